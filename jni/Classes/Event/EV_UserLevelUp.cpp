/*
 * Writes, reads and registers event 180, sending only the base body.
 */
#include "EV_UserLevelUp.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

EV_UserLevelUp::EV_UserLevelUp()
    : GameEvent(ID)
    , levels(0)
{
}

GameEventPtr EV_UserLevelUp::create() const
{
    return boost::make_shared<EV_UserLevelUp>();
}

void EV_UserLevelUp::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << static_cast<const GameEvent&>(*this);
}

// Leaves levels untouched, so an event rebuilt from a frame reports 0 whatever the sender had set;
// the field is meaningful only in process.
void EV_UserLevelUp::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> static_cast<GameEvent&>(*this);
}

bool EV_UserLevelUp::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new EV_UserLevelUp);
}

bool EV_UserLevelUp::m_initCreator_ = EV_UserLevelUp::registerCreator();
