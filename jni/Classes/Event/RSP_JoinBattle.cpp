/*
 * Moves a single battle id between an event object and a stream, behind the GameEvent part. A
 * static initialiser hands EventFactory the prototype for this type.
 */
#include "RSP_JoinBattle.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

RSP_JoinBattle::RSP_JoinBattle()
    : GameEvent(ID)
    , battleId(0)
{
}

GameEventPtr RSP_JoinBattle::create() const
{
    return boost::make_shared<RSP_JoinBattle>();
}

// Has to stay in step with readFrom: a battleId of 7 goes out as one int, directly after the base
// part.
void RSP_JoinBattle::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void RSP_JoinBattle::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool RSP_JoinBattle::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new RSP_JoinBattle);
}

bool RSP_JoinBattle::m_initCreator_ = RSP_JoinBattle::registerCreator();

OutputStream& operator<<(OutputStream& os, const RSP_JoinBattle& e)
{
    os << e.battleId;
    return os;
}

InputStream& operator>>(InputStream& is, RSP_JoinBattle& e)
{
    is >> e.battleId;
    return is;
}
