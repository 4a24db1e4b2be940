/*
 * Builds, registers and streams the attack event: the base body goes first, then the seven fields
 * through the operators at the end.
 */
#include "EV_Attack.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

EV_Attack::EV_Attack()
    : GameEvent(ID)
    , attackerOid(0)
    , kind(0)
    , sourceId(0)
    , amount(0)
    , targetOid(0)
    , targetHp(0)
    , targetShield(0)
{
}

GameEventPtr EV_Attack::create() const
{
    return boost::make_shared<EV_Attack>();
}

void EV_Attack::writeTo(OutputStream& os) const
{
    // The cast picks the base operator; without it the EV_Attack overload would run twice and the
    // base body would be lost.
    os << static_cast<const GameEvent&>(*this) << *this;
}

void EV_Attack::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool EV_Attack::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new EV_Attack);
}

bool EV_Attack::m_initCreator_ = EV_Attack::registerCreator();

OutputStream& operator<<(OutputStream& os, const EV_Attack& e)
{
    // No field names are written, so operator>> must read the values in exactly this order.
    os << e.attackerOid << e.kind << e.sourceId << e.amount << e.targetOid << e.targetHp
       << e.targetShield;
    return os;
}

InputStream& operator>>(InputStream& is, EV_Attack& e)
{
    is >> e.attackerOid >> e.kind >> e.sourceId >> e.amount >> e.targetOid >> e.targetHp >>
        e.targetShield;
    return is;
}
