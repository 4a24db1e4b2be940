/*
 * Registers the stone change event at static initialisation and makes blank instances of it on
 * request.
 */
#include "EV_ChangeStone.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

EV_ChangeStone::EV_ChangeStone()
    : GameEvent(ID)
    , casterOid(0)
{
}

GameEventPtr EV_ChangeStone::create() const
{
    return boost::make_shared<EV_ChangeStone>();
}

void EV_ChangeStone::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << static_cast<const GameEvent&>(*this);
}

// Leaves casterOid and cells as they were, since both extractions fill only the base part.
void EV_ChangeStone::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> static_cast<GameEvent&>(*this);
}

bool EV_ChangeStone::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new EV_ChangeStone);
}

bool EV_ChangeStone::m_initCreator_ = EV_ChangeStone::registerCreator();
