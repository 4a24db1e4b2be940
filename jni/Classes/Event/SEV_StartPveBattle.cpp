/*
 * Streams the id of the monster to fight as one int after the GameEvent part, and registers the
 * prototype from a static initialiser.
 */
#include "SEV_StartPveBattle.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

SEV_StartPveBattle::SEV_StartPveBattle()
    : GameEvent(ID)
    , monsterId(0)
{
}

GameEventPtr SEV_StartPveBattle::create() const
{
    return boost::make_shared<SEV_StartPveBattle>();
}

void SEV_StartPveBattle::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

// Overwrites this object in place: on a blank event from create(), monsterId goes from 0 to the
// value sent.
void SEV_StartPveBattle::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool SEV_StartPveBattle::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new SEV_StartPveBattle);
}

bool SEV_StartPveBattle::m_initCreator_ = SEV_StartPveBattle::registerCreator();

OutputStream& operator<<(OutputStream& os, const SEV_StartPveBattle& e)
{
    os << e.monsterId;
    return os;
}

InputStream& operator>>(InputStream& is, SEV_StartPveBattle& e)
{
    is >> e.monsterId;
    return is;
}
