#include "NTF_RemoveEffect.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

NTF_RemoveEffect::NTF_RemoveEffect()
    : GameEvent(ID)
    , oid(0)
    , effectId(0)
    , count(0)
{
}

GameEventPtr NTF_RemoveEffect::create() const
{
    return boost::make_shared<NTF_RemoveEffect>();
}

void NTF_RemoveEffect::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void NTF_RemoveEffect::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool NTF_RemoveEffect::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new NTF_RemoveEffect);
}

bool NTF_RemoveEffect::m_initCreator_ = NTF_RemoveEffect::registerCreator();

OutputStream& operator<<(OutputStream& os, const NTF_RemoveEffect& e)
{
    os << e.oid << e.effectId << e.count;
    return os;
}

InputStream& operator>>(InputStream& is, NTF_RemoveEffect& e)
{
    is >> e.oid >> e.effectId >> e.count;
    return is;
}
