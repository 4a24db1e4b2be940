/*
 * Streams the one int that answers a client's admission, after the GameEvent part, and registers
 * the event's prototype with EventFactory.
 */
#include "RSP_PlayerEnter.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

RSP_PlayerEnter::RSP_PlayerEnter()
    : GameEvent(ID)
    , playerId(0)
{
}

GameEventPtr RSP_PlayerEnter::create() const
{
    return boost::make_shared<RSP_PlayerEnter>();
}

void RSP_PlayerEnter::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void RSP_PlayerEnter::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool RSP_PlayerEnter::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new RSP_PlayerEnter);
}

// Runs while static objects are being initialised, so EventFactory::getInstance() has to work that
// early, whatever the order of the files.
bool RSP_PlayerEnter::m_initCreator_ = RSP_PlayerEnter::registerCreator();

OutputStream& operator<<(OutputStream& os, const RSP_PlayerEnter& e)
{
    os << e.playerId;
    return os;
}

InputStream& operator>>(InputStream& is, RSP_PlayerEnter& e)
{
    is >> e.playerId;
    return is;
}
