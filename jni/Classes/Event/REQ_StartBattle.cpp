/*
 * Streams the request to begin a battle as the GameEvent part and two ints, the second of which is
 * the stage code.
 */
#include "REQ_StartBattle.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

REQ_StartBattle::REQ_StartBattle()
    : GameEvent(ID)
    , reserved(0)
    , stageCode(0)
{
}

GameEventPtr REQ_StartBattle::create() const
{
    return boost::make_shared<REQ_StartBattle>();
}

void REQ_StartBattle::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void REQ_StartBattle::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool REQ_StartBattle::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new REQ_StartBattle);
}

bool REQ_StartBattle::m_initCreator_ = REQ_StartBattle::registerCreator();

// reserved still takes four bytes ahead of stageCode; leaving it out on one side would make the
// other read stageCode from the wrong place.
OutputStream& operator<<(OutputStream& os, const REQ_StartBattle& e)
{
    os << e.reserved << e.stageCode;
    return os;
}

InputStream& operator>>(InputStream& is, REQ_StartBattle& e)
{
    is >> e.reserved >> e.stageCode;
    return is;
}
