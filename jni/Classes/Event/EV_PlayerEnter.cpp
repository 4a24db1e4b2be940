/*
 * Makes, registers and streams the player event, whose own body after the base part is just the
 * player id.
 */
#include "EV_PlayerEnter.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

EV_PlayerEnter::EV_PlayerEnter()
    : GameEvent(ID)
    , playerId(0)
{
}

GameEventPtr EV_PlayerEnter::create() const
{
    // Starts with playerId 0 rather than this object's value, ready for readFrom to fill.
    return boost::make_shared<EV_PlayerEnter>();
}

void EV_PlayerEnter::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void EV_PlayerEnter::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool EV_PlayerEnter::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new EV_PlayerEnter);
}

// Runs registerCreator() during static initialisation, so this definition must stay even if
// nothing reads the flag.
bool EV_PlayerEnter::m_initCreator_ = EV_PlayerEnter::registerCreator();

OutputStream& operator<<(OutputStream& os, const EV_PlayerEnter& e)
{
    os << e.playerId;
    return os;
}

InputStream& operator>>(InputStream& is, EV_PlayerEnter& e)
{
    is >> e.playerId;
    return is;
}
