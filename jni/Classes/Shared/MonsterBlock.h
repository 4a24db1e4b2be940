#ifndef GAME_SHARED_MONSTERBLOCK_H
#define GAME_SHARED_MONSTERBLOCK_H

#include "SceneBlock.h"

// A block guarded by a monster: arriving on it asks for a battle against it.
class MonsterBlock : public SceneBlock
{
public:
    MonsterBlock(int id, int monsterId);

    int getType() const override { return 1; }
    // Notifies the dispatcher with an SEV_StartPveBattle for the player of
    // the role's main controller; a role without one meets nobody.
    void active(Role* role, EventOperator* op) override;

    int m_monsterId; // role data id of the monster
};

#endif
