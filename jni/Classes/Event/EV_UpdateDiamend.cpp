/*
 * Writes, reads and registers event 181, sending only the base body.
 */
#include "EV_UpdateDiamend.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

EV_UpdateDiamend::EV_UpdateDiamend()
    : GameEvent(ID)
    , diamonds(0)
{
}

GameEventPtr EV_UpdateDiamend::create() const
{
    return boost::make_shared<EV_UpdateDiamend>();
}

// diamonds is not written: an event sent with diamonds at 50 is read back with the constructor's
// 0, so only in-process handlers see the count.
void EV_UpdateDiamend::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << static_cast<const GameEvent&>(*this);
}

void EV_UpdateDiamend::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> static_cast<GameEvent&>(*this);
}

bool EV_UpdateDiamend::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new EV_UpdateDiamend);
}

bool EV_UpdateDiamend::m_initCreator_ = EV_UpdateDiamend::registerCreator();
