#include "NTF_BattleBegin.h"

#include "Battle.h"
#include "CBBInit.h"
#include "EventFactory.h"
#include "EventRecords.h"
#include "InputStream.h"
#include "OutputStream.h"
#include "StreamOperators.h"

NTF_BattleBegin::NTF_BattleBegin()
    : GameEvent(ID)
    , board(new CBBInit)
{
}

GameEventPtr NTF_BattleBegin::create() const
{
    return boost::make_shared<NTF_BattleBegin>();
}

void NTF_BattleBegin::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void NTF_BattleBegin::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool NTF_BattleBegin::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new NTF_BattleBegin);
}

bool NTF_BattleBegin::m_initCreator_ = NTF_BattleBegin::registerCreator();

OutputStream& operator<<(OutputStream& os, const NTF_BattleBegin& e)
{
    os << e.battle << e.board;
    return os;
}

InputStream& operator>>(InputStream& is, NTF_BattleBegin& e)
{
    readEventRecord(is, e.battle);
    readEventRecord(is, e.board);
    return is;
}
