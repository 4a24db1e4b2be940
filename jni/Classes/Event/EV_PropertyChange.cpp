/*
 * Serialises event 160 as the base body followed by oid, name and value, and registers its
 * prototype before main so that frames with this id can be recreated.
 */
#include "EV_PropertyChange.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"
#include "StreamOperators.h"

EV_PropertyChange::EV_PropertyChange()
    : GameEvent(ID)
    , oid(0)
{
}

GameEventPtr EV_PropertyChange::create() const
{
    return boost::make_shared<EV_PropertyChange>();
}

void EV_PropertyChange::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void EV_PropertyChange::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool EV_PropertyChange::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new EV_PropertyChange);
}

bool EV_PropertyChange::m_initCreator_ = EV_PropertyChange::registerCreator();

OutputStream& operator<<(OutputStream& os, const EV_PropertyChange& e)
{
    os << e.oid << e.name << e.value;
    return os;
}

// Must read in the order operator<< writes: with no field tags, swapping name and value would go
// unnoticed.
InputStream& operator>>(InputStream& is, EV_PropertyChange& e)
{
    is >> e.oid >> e.name >> e.value;
    return is;
}
