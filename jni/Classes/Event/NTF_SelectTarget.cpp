/*
 * Sends and restores the notice that a skill is waiting for a target. writeTo puts the GameEvent
 * part first and the event's own fields after it, and readFrom takes them back in that order.
 */
#include "NTF_SelectTarget.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

NTF_SelectTarget::NTF_SelectTarget()
    : GameEvent(ID)
    , kind(0)
    , actionType(0)
    , side(0)
    , roleOid(0)
    , skillId(0)
{
}

GameEventPtr NTF_SelectTarget::create() const
{
    return boost::make_shared<NTF_SelectTarget>();
}

void NTF_SelectTarget::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void NTF_SelectTarget::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool NTF_SelectTarget::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new NTF_SelectTarget);
}

bool NTF_SelectTarget::m_initCreator_ = NTF_SelectTarget::registerCreator();

// The order here is kind, side, actionType, unlike the declaration, and operator>> must follow it.
OutputStream& operator<<(OutputStream& os, const NTF_SelectTarget& e)
{
    os << e.kind << e.side << e.actionType << e.roleOid << e.skillId;
    return os;
}

InputStream& operator>>(InputStream& is, NTF_SelectTarget& e)
{
    is >> e.kind >> e.side >> e.actionType >> e.roleOid >> e.skillId;
    return is;
}
