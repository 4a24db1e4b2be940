/*
 * Writes, reads and registers event 177, which carries only the base body.
 */
#include "EV_ReceiveRoleData.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

EV_ReceiveRoleData::EV_ReceiveRoleData()
    : GameEvent(ID)
{
}

GameEventPtr EV_ReceiveRoleData::create() const
{
    return boost::make_shared<EV_ReceiveRoleData>();
}

// Must stay matched with readFrom: writing the body once would leave the second read short, and
// the frame reader would then drop the event.
void EV_ReceiveRoleData::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << static_cast<const GameEvent&>(*this);
}

void EV_ReceiveRoleData::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> static_cast<GameEvent&>(*this);
}

bool EV_ReceiveRoleData::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new EV_ReceiveRoleData);
}

bool EV_ReceiveRoleData::m_initCreator_ = EV_ReceiveRoleData::registerCreator();
