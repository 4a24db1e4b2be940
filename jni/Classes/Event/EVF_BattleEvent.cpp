/*
 * Registers a blank battle event with the factory during static initialisation and streams two
 * base bodies each way.
 */
#include "EVF_BattleEvent.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

EVF_BattleEvent::EVF_BattleEvent()
    : GameEvent(ID)
    , battleId(0)
{
}

GameEventPtr EVF_BattleEvent::create() const
{
    return boost::make_shared<EVF_BattleEvent>();
}

void EVF_BattleEvent::writeTo(OutputStream& os) const
{
    // Both casts select the GameEvent operator; readFrom has to take in the same two bodies to
    // leave the stream at the next value.
    os << static_cast<const GameEvent&>(*this) << static_cast<const GameEvent&>(*this);
}

void EVF_BattleEvent::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> static_cast<GameEvent&>(*this);
}

bool EVF_BattleEvent::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new EVF_BattleEvent);
}

bool EVF_BattleEvent::m_initCreator_ = EVF_BattleEvent::registerCreator();
