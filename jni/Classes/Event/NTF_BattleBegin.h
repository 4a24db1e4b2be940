#ifndef GAME_EVENT_NTF_BATTLEBEGIN_H
#define GAME_EVENT_NTF_BATTLEBEGIN_H

#include "BoardRecords.h"
#include "CombatTypes.h"
#include "GameEvent.h"

class InputStream;
class OutputStream;

// The battle has begun.
class NTF_BattleBegin : public GameEvent
{
public:
    enum
    {
        ID = 139
    };

    NTF_BattleBegin();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    BattlePtr battle; // the whole battle with both teams
    CBBInitPtr board; // the stones dealt; an empty board when new
};

typedef boost::shared_ptr<NTF_BattleBegin> NTF_BattleBeginPtr;

OutputStream& operator<<(OutputStream& os, const NTF_BattleBegin& e);
InputStream& operator>>(InputStream& is, NTF_BattleBegin& e);

#endif
