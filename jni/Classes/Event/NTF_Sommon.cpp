/*
 * Carries a newly summoned creature through a stream, with the role that owns it and the slot it
 * takes. The GameEvent part goes ahead of these fields in both directions.
 */
#include "NTF_Sommon.h"

#include "Creature.h"
#include "EventFactory.h"
#include "EventRecords.h"
#include "InputStream.h"
#include "OutputStream.h"
#include "StreamOperators.h"

NTF_Sommon::NTF_Sommon()
    : GameEvent(ID)
    , ownerOid(0)
    , slot(0)
{
}

GameEventPtr NTF_Sommon::create() const
{
    return boost::make_shared<NTF_Sommon>();
}

void NTF_Sommon::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void NTF_Sommon::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool NTF_Sommon::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new NTF_Sommon);
}

bool NTF_Sommon::m_initCreator_ = NTF_Sommon::registerCreator();

OutputStream& operator<<(OutputStream& os, const NTF_Sommon& e)
{
    os << e.ownerOid << e.slot << e.creature;
    return os;
}

// The two ints must be consumed first, since the creature record starts right behind them;
// readEventRecord then reads into e.creature.
InputStream& operator>>(InputStream& is, NTF_Sommon& e)
{
    is >> e.ownerOid >> e.slot;
    readEventRecord(is, e.creature);
    return is;
}
