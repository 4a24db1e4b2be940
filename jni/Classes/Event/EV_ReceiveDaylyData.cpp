/*
 * Writes, reads and registers event 179, whose content is just the base body.
 */
#include "EV_ReceiveDaylyData.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

EV_ReceiveDaylyData::EV_ReceiveDaylyData()
    : GameEvent(ID)
{
}

GameEventPtr EV_ReceiveDaylyData::create() const
{
    return boost::make_shared<EV_ReceiveDaylyData>();
}

void EV_ReceiveDaylyData::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << static_cast<const GameEvent&>(*this);
}

// Both reads fill the same m_playerId, so the second copy wins. Each takes 6 bytes (id 2, player
// id 4), 12 in all.
void EV_ReceiveDaylyData::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> static_cast<GameEvent&>(*this);
}

bool EV_ReceiveDaylyData::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new EV_ReceiveDaylyData);
}

bool EV_ReceiveDaylyData::m_initCreator_ = EV_ReceiveDaylyData::registerCreator();
