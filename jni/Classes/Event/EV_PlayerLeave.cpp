/*
 * Gives event 143 its wire form and registers a prototype during static initialisation, so the
 * factory can rebuild it from its id. writeTo and readFrom handle the base body first, then
 * playerId.
 */
#include "EV_PlayerLeave.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

EV_PlayerLeave::EV_PlayerLeave()
    : GameEvent(ID)
    , playerId(0)
{
}

GameEventPtr EV_PlayerLeave::create() const
{
    return boost::make_shared<EV_PlayerLeave>();
}

void EV_PlayerLeave::writeTo(OutputStream& os) const
{
    // The cast selects GameEvent's operator; plain *this selects the one below, adding playerId.
    os << static_cast<const GameEvent&>(*this) << *this;
}

void EV_PlayerLeave::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool EV_PlayerLeave::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new EV_PlayerLeave);
}

bool EV_PlayerLeave::m_initCreator_ = EV_PlayerLeave::registerCreator();

OutputStream& operator<<(OutputStream& os, const EV_PlayerLeave& e)
{
    os << e.playerId;
    return os;
}

InputStream& operator>>(InputStream& is, EV_PlayerLeave& e)
{
    is >> e.playerId;
    return is;
}
