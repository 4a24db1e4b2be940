#include "NTF_AddEffect.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

NTF_AddEffect::NTF_AddEffect()
    : GameEvent(ID)
    , sourceOid(0)
    , targetOid(0)
    , effectId(0)
{
}

GameEventPtr NTF_AddEffect::create() const
{
    return boost::make_shared<NTF_AddEffect>();
}

void NTF_AddEffect::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void NTF_AddEffect::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool NTF_AddEffect::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new NTF_AddEffect);
}

bool NTF_AddEffect::m_initCreator_ = NTF_AddEffect::registerCreator();

OutputStream& operator<<(OutputStream& os, const NTF_AddEffect& e)
{
    os << e.sourceOid << e.targetOid << e.effectId;
    return os;
}

InputStream& operator>>(InputStream& is, NTF_AddEffect& e)
{
    is >> e.sourceOid >> e.targetOid >> e.effectId;
    return is;
}
