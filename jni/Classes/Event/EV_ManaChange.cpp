/*
 * Makes, registers and streams the mana event, sending the whole colour map after the role's oid.
 */
#include "EV_ManaChange.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"
#include "StreamOperators.h"

EV_ManaChange::EV_ManaChange()
    : GameEvent(ID)
    , roleOid(0)
{
}

GameEventPtr EV_ManaChange::create() const
{
    return boost::make_shared<EV_ManaChange>();
}

void EV_ManaChange::writeTo(OutputStream& os) const
{
    // Base body first, then the overload below; readFrom follows the same order.
    os << static_cast<const GameEvent&>(*this) << *this;
}

void EV_ManaChange::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool EV_ManaChange::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new EV_ManaChange);
}

bool EV_ManaChange::m_initCreator_ = EV_ManaChange::registerCreator();

OutputStream& operator<<(OutputStream& os, const EV_ManaChange& e)
{
    // The map needs a stream operator of its own, as it is not a plain value like roleOid.
    os << e.roleOid << e.mana;
    return os;
}

InputStream& operator>>(InputStream& is, EV_ManaChange& e)
{
    is >> e.roleOid >> e.mana;
    return is;
}
