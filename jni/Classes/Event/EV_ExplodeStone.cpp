/*
 * Registers the stone explosion event at static initialisation; its streaming covers the base part
 * only.
 */
#include "EV_ExplodeStone.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

EV_ExplodeStone::EV_ExplodeStone()
    : GameEvent(ID)
    , casterOid(0)
{
}

GameEventPtr EV_ExplodeStone::create() const
{
    // Not a copy: the new event has casterOid 0 and takes nothing from this object.
    return boost::make_shared<EV_ExplodeStone>();
}

void EV_ExplodeStone::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << static_cast<const GameEvent&>(*this);
}

// Two base bodies are consumed to match writeTo; casterOid and stone stay untouched.
void EV_ExplodeStone::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> static_cast<GameEvent&>(*this);
}

bool EV_ExplodeStone::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new EV_ExplodeStone);
}

bool EV_ExplodeStone::m_initCreator_ = EV_ExplodeStone::registerCreator();
