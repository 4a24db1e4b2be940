/*
 * Moves an effect trigger through a stream as the GameEvent part followed by two ints, and
 * registers a prototype with EventFactory during static initialisation.
 */
#include "NTF_TrigerEffect.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

NTF_TrigerEffect::NTF_TrigerEffect()
    : GameEvent(ID)
    , oid(0)
    , effectId(0)
{
}

GameEventPtr NTF_TrigerEffect::create() const
{
    return boost::make_shared<NTF_TrigerEffect>();
}

void NTF_TrigerEffect::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void NTF_TrigerEffect::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool NTF_TrigerEffect::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new NTF_TrigerEffect);
}

bool NTF_TrigerEffect::m_initCreator_ = NTF_TrigerEffect::registerCreator();

// Each int takes four bytes, low byte first, so effectId 258 goes out as 2, 1, 0, 0.
OutputStream& operator<<(OutputStream& os, const NTF_TrigerEffect& e)
{
    os << e.oid << e.effectId;
    return os;
}

InputStream& operator>>(InputStream& is, NTF_TrigerEffect& e)
{
    is >> e.oid >> e.effectId;
    return is;
}
