/*
 * Writes, reads and registers event 156, which has only the base body to send.
 */
#include "EV_ResetSelectControl.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

EV_ResetSelectControl::EV_ResetSelectControl()
    : GameEvent(ID)
{
}

GameEventPtr EV_ResetSelectControl::create() const
{
    return boost::make_shared<EV_ResetSelectControl>();
}

void EV_ResetSelectControl::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << static_cast<const GameEvent&>(*this);
}

void EV_ResetSelectControl::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> static_cast<GameEvent&>(*this);
}

bool EV_ResetSelectControl::registerCreator()
{
    // The factory keeps this raw pointer as its prototype for id 156, so it must not be deleted;
    // received events are separate objects made by create().
    return EventFactory::getInstance().registerEvent(new EV_ResetSelectControl);
}

bool EV_ResetSelectControl::m_initCreator_ = EV_ResetSelectControl::registerCreator();
