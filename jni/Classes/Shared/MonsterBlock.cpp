/*
 * Turns a role's arrival on the block into a request for a battle, naming the monster and the
 * player.
 */
#include "MonsterBlock.h"

#include "EventOperator.h"
#include "IRoleController.h"
#include "Role.h"
#include "SEV_StartPveBattle.h"

MonsterBlock::MonsterBlock(int id, int monsterId)
    : SceneBlock(id)
    , m_monsterId(monsterId)
{
}

void MonsterBlock::active(Role* role, EventOperator* op)
{
    if (!role || !op || !role->m_controller)
    {
        return;
    }
    boost::shared_ptr<SEV_StartPveBattle> start(new SEV_StartPveBattle);
    start->monsterId = m_monsterId;
    // Read from the controller, hence the null check above.
    start->m_playerId = role->m_controller->getPID();
    op->notify(start.get());
}
