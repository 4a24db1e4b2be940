/*
 * Streams a join request that has no fields of its own.
 */
#include "REQ_RandomJoinBattle.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

REQ_RandomJoinBattle::REQ_RandomJoinBattle()
    : GameEvent(ID)
{
}

GameEventPtr REQ_RandomJoinBattle::create() const
{
    return boost::make_shared<REQ_RandomJoinBattle>();
}

void REQ_RandomJoinBattle::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << static_cast<const GameEvent&>(*this);
}

// Reads the base part twice because writeTo sends it twice; dropping one pass would leave the
// second copy in the stream for whatever is read next.
void REQ_RandomJoinBattle::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> static_cast<GameEvent&>(*this);
}

bool REQ_RandomJoinBattle::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new REQ_RandomJoinBattle);
}

bool REQ_RandomJoinBattle::m_initCreator_ = REQ_RandomJoinBattle::registerCreator();
