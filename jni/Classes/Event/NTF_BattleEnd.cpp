#include "NTF_BattleEnd.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

NTF_BattleEnd::NTF_BattleEnd()
    : GameEvent(ID)
    , winnerOid(0)
{
}

GameEventPtr NTF_BattleEnd::create() const
{
    return boost::make_shared<NTF_BattleEnd>();
}

void NTF_BattleEnd::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void NTF_BattleEnd::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool NTF_BattleEnd::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new NTF_BattleEnd);
}

bool NTF_BattleEnd::m_initCreator_ = NTF_BattleEnd::registerCreator();

OutputStream& operator<<(OutputStream& os, const NTF_BattleEnd& e)
{
    os << e.winnerOid;
    return os;
}

InputStream& operator>>(InputStream& is, NTF_BattleEnd& e)
{
    is >> e.winnerOid;
    return is;
}
