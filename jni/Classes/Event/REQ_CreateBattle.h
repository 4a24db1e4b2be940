#ifndef GAME_EVENT_REQ_CREATEBATTLE_H
#define GAME_EVENT_REQ_CREATEBATTLE_H

#include "BattleMode.h"
#include "CombatTypes.h"
#include "GameEvent.h"

class InputStream;
class OutputStream;

// Creates a battle; answered with RSP_JoinBattle.
class REQ_CreateBattle : public GameEvent
{
public:
    enum
    {
        ID = 135
    };

    REQ_CreateBattle();

    GameEventPtr create() const override;
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int roleDataId; // mode 0: the monster's role data id
    int power;      // mode 0: the monster's power
    int level;      // mode 0: the monster's level
    int mode;       // a BattleMode
    RolePtr role;   // mode 2: the stored opponent
};

typedef boost::shared_ptr<REQ_CreateBattle> REQ_CreateBattlePtr;

OutputStream& operator<<(OutputStream& os, const REQ_CreateBattle& e);
InputStream& operator>>(InputStream& is, REQ_CreateBattle& e);

#endif
