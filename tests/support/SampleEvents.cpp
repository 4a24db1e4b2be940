#include "support/SampleEvents.h"

#include "EVF_BattleEvent.h"
#include "EV_Attack.h"
#include "EV_CreatureDie.h"
#include "EV_Eliminate.h"
#include "EV_ManaChange.h"
#include "EV_PlayerEnter.h"
#include "EV_PlayerLeave.h"
#include "EV_PropertyChange.h"
#include "EV_ReceiveDaylyData.h"
#include "EV_ReceiveRoleData.h"
#include "EV_ReceiveSceneData.h"
#include "EV_ResetSelectControl.h"
#include "EV_RoleDie.h"
#include "EV_UpdateDiamend.h"
#include "EV_UserLevelUp.h"
#include "NTF_AddEffect.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "NTF_ChangeTurn.h"
#include "NTF_RemoveEffect.h"
#include "NTF_SelectTarget.h"
#include "NTF_Sommon.h"
#include "NTF_TrigerEffect.h"
#include "NTF_UseSkill.h"
#include "REQ_BackControl.h"
#include "REQ_CancleSkill.h"
#include "REQ_ChangeTurn.h"
#include "REQ_CreateBattle.h"
#include "REQ_EnterScene.h"
#include "REQ_RandomJoinBattle.h"
#include "REQ_SceneMove.h"
#include "REQ_SelectRole.h"
#include "REQ_SelectTargetOk.h"
#include "REQ_StartBattle.h"
#include "REQ_UseSkill.h"
#include "RSP_EnterScene.h"
#include "RSP_JoinBattle.h"
#include "RSP_PlayerEnter.h"
#include "RSP_RoleList.h"
#include "RSP_RoleReady.h"
#include "SEV_PvPRoleJoin.h"
#include "SEV_StartPveBattle.h"

namespace testsupport
{

namespace
{

const int kHeader = 2 + 2 + 4;
const int kTwice = kHeader + 2 + 4;

template <typename E> boost::shared_ptr<E> make(int playerId)
{
    boost::shared_ptr<E> e(new E);
    e->m_playerId = playerId;
    return e;
}

} // namespace

std::vector<SampleEvent> sampleEvents()
{
    std::vector<SampleEvent> out;
    int pid = 11;
    {
        boost::shared_ptr<EVF_BattleEvent> e = make<EVF_BattleEvent>(pid++);
        e->battleId = 5;
        e->event = make<EV_RoleDie>(3);
        out.push_back(SampleEvent{"EVF_BattleEvent", e, kTwice});
    }
    {
        boost::shared_ptr<REQ_CreateBattle> e = make<REQ_CreateBattle>(pid++);
        e->roleDataId = 101;
        e->mode = BattleMode_Monster;
        e->level = 7;
        e->power = 1200;
        out.push_back(SampleEvent{"REQ_CreateBattle", e, kHeader + 16 + 1});
    }
    out.push_back(SampleEvent{"REQ_RandomJoinBattle", make<REQ_RandomJoinBattle>(pid++), kTwice});
    {
        boost::shared_ptr<RSP_JoinBattle> e = make<RSP_JoinBattle>(pid++);
        e->battleId = 42;
        out.push_back(SampleEvent{"RSP_JoinBattle", e, kHeader + 4});
    }
    {
        boost::shared_ptr<REQ_StartBattle> e = make<REQ_StartBattle>(pid++);
        e->reserved = 9;
        e->stageCode = 10102;
        out.push_back(SampleEvent{"REQ_StartBattle", e, kHeader + 8});
    }
    {
        boost::shared_ptr<NTF_BattleBegin> e = make<NTF_BattleBegin>(pid++);
        e->board.reset();
        out.push_back(SampleEvent{"NTF_BattleBegin", e, kHeader + 1 + 1});
    }
    {
        boost::shared_ptr<NTF_BattleEnd> e = make<NTF_BattleEnd>(pid++);
        e->winnerOid = 3;
        out.push_back(SampleEvent{"NTF_BattleEnd", e, kHeader + 4});
    }
    {
        boost::shared_ptr<RSP_PlayerEnter> e = make<RSP_PlayerEnter>(pid++);
        e->playerId = 2;
        out.push_back(SampleEvent{"RSP_PlayerEnter", e, kHeader + 4});
    }
    {
        boost::shared_ptr<EV_PlayerEnter> e = make<EV_PlayerEnter>(-1);
        e->playerId = 4;
        out.push_back(SampleEvent{"EV_PlayerEnter", e, kHeader + 4});
    }
    {
        boost::shared_ptr<EV_PlayerLeave> e = make<EV_PlayerLeave>(-1);
        e->playerId = 6;
        out.push_back(SampleEvent{"EV_PlayerLeave", e, kHeader + 4});
    }
    {
        boost::shared_ptr<RSP_RoleList> e = make<RSP_RoleList>(pid++);
        e->roles.push_back(SerializableObjPtr());
        e->roles.push_back(SerializableObjPtr());
        out.push_back(SampleEvent{"RSP_RoleList", e, kHeader + 4 + 2});
    }
    out.push_back(SampleEvent{"REQ_SelectRole", make<REQ_SelectRole>(pid++), kHeader + 1});
    out.push_back(SampleEvent{"SEV_PvPRoleJoin", make<SEV_PvPRoleJoin>(pid++), kHeader});
    {
        boost::shared_ptr<NTF_ChangeTurn> e = make<NTF_ChangeTurn>(pid++);
        e->roleOid = 2;
        e->controllerPid = 8;
        out.push_back(SampleEvent{"NTF_ChangeTurn", e, kHeader + 8});
    }
    {
        boost::shared_ptr<REQ_BackControl> e = make<REQ_BackControl>(pid++);
        e->roleOid = 1;
        out.push_back(SampleEvent{"REQ_BackControl", e, kHeader + 4});
    }
    {
        boost::shared_ptr<REQ_ChangeTurn> e = make<REQ_ChangeTurn>(pid++);
        e->side = 2;
        out.push_back(SampleEvent{"REQ_ChangeTurn", e, kHeader + 4});
    }
    {
        boost::shared_ptr<EV_Eliminate> e = make<EV_Eliminate>(pid++);
        e->roleOid = 1;
        e->colour = 65536;
        e->mana = 0;
        e->count = 4;
        out.push_back(SampleEvent{"EV_Eliminate", e, kHeader + 16});
    }
    out.push_back(SampleEvent{"EV_ResetSelectControl", make<EV_ResetSelectControl>(pid++), kTwice});
    {
        boost::shared_ptr<EV_ManaChange> e = make<EV_ManaChange>(pid++);
        e->roleOid = 1;
        e->mana[4] = 12;
        e->mana[1] = 3;
        out.push_back(SampleEvent{"EV_ManaChange", e, kHeader + 4 + 4 + 16});
    }
    {
        boost::shared_ptr<EV_PropertyChange> e = make<EV_PropertyChange>(pid++);
        e->oid = 3;
        e->name = "m_hp";
        e->value = "-15";
        out.push_back(SampleEvent{"EV_PropertyChange", e, kHeader + 4 + 8 + 7});
    }
    {
        boost::shared_ptr<NTF_SelectTarget> e = make<NTF_SelectTarget>(pid++);
        e->kind = 3;
        e->side = 2;
        e->actionType = 1;
        e->roleOid = 1;
        e->skillId = 2005;
        out.push_back(SampleEvent{"NTF_SelectTarget", e, kHeader + 20});
    }
    {
        boost::shared_ptr<REQ_SelectTargetOk> e = make<REQ_SelectTargetOk>(pid++);
        e->roleOid = 1;
        e->kind = 32;
        e->targetId = 77;
        e->actionType = 1;
        e->side = 1;
        out.push_back(SampleEvent{"REQ_SelectTargetOk", e, kHeader + 20});
    }
    {
        boost::shared_ptr<EV_Attack> e = make<EV_Attack>(pid++);
        e->attackerOid = 2;
        e->kind = 1;
        e->sourceId = 2001;
        e->amount = -30;
        e->targetOid = 3;
        e->targetHp = 130;
        e->targetShield = 5;
        out.push_back(SampleEvent{"EV_Attack", e, kHeader + 28});
    }
    {
        boost::shared_ptr<EV_CreatureDie> e = make<EV_CreatureDie>(pid++);
        e->oid = 4;
        out.push_back(SampleEvent{"EV_CreatureDie", e, kHeader + 4});
    }
    {
        boost::shared_ptr<EV_RoleDie> e = make<EV_RoleDie>(pid++);
        e->oid = 1;
        out.push_back(SampleEvent{"EV_RoleDie", e, kHeader + 4});
    }
    {
        boost::shared_ptr<REQ_UseSkill> e = make<REQ_UseSkill>(pid++);
        e->roleOid = 1;
        e->skillId = 2002;
        out.push_back(SampleEvent{"REQ_UseSkill", e, kHeader + 8});
    }
    {
        boost::shared_ptr<REQ_CancleSkill> e = make<REQ_CancleSkill>(pid++);
        e->roleOid = 1;
        e->skillId = 2003;
        out.push_back(SampleEvent{"REQ_CancleSkill", e, kHeader + 8});
    }
    {
        boost::shared_ptr<NTF_UseSkill> e = make<NTF_UseSkill>(pid++);
        e->casterOid = 2;
        e->skillId = 2004;
        out.push_back(SampleEvent{"NTF_UseSkill", e, kHeader + 8});
    }
    {
        boost::shared_ptr<NTF_Sommon> e = make<NTF_Sommon>(pid++);
        e->ownerOid = 1;
        e->slot = 3;
        out.push_back(SampleEvent{"NTF_Sommon", e, kHeader + 8 + 1});
    }
    {
        boost::shared_ptr<NTF_AddEffect> e = make<NTF_AddEffect>(pid++);
        e->sourceOid = 1;
        e->targetOid = 5;
        e->effectId = 301;
        out.push_back(SampleEvent{"NTF_AddEffect", e, kHeader + 12});
    }
    {
        boost::shared_ptr<NTF_TrigerEffect> e = make<NTF_TrigerEffect>(pid++);
        e->oid = 5;
        e->effectId = 302;
        out.push_back(SampleEvent{"NTF_TrigerEffect", e, kHeader + 8});
    }
    {
        boost::shared_ptr<NTF_RemoveEffect> e = make<NTF_RemoveEffect>(pid++);
        e->oid = 5;
        e->effectId = 303;
        e->count = 0;
        out.push_back(SampleEvent{"NTF_RemoveEffect", e, kHeader + 12});
    }
    {
        boost::shared_ptr<REQ_EnterScene> e = make<REQ_EnterScene>(pid++);
        e->param1 = 1;
        e->param2 = 0;
        out.push_back(SampleEvent{"REQ_EnterScene", e, kHeader + 8});
    }
    out.push_back(SampleEvent{"RSP_EnterScene", make<RSP_EnterScene>(pid++), kHeader + 1});
    out.push_back(SampleEvent{"REQ_SceneMove", make<REQ_SceneMove>(pid++), kHeader});
    {
        boost::shared_ptr<SEV_StartPveBattle> e = make<SEV_StartPveBattle>(pid++);
        e->monsterId = 3001;
        out.push_back(SampleEvent{"SEV_StartPveBattle", e, kHeader + 4});
    }
    out.push_back(SampleEvent{"EV_ReceiveRoleData", make<EV_ReceiveRoleData>(pid++), kTwice});
    out.push_back(SampleEvent{"EV_ReceiveSceneData", make<EV_ReceiveSceneData>(pid++), kTwice});
    out.push_back(SampleEvent{"EV_ReceiveDaylyData", make<EV_ReceiveDaylyData>(pid++), kTwice});
    {
        boost::shared_ptr<EV_UserLevelUp> e = make<EV_UserLevelUp>(pid++);
        e->levels = 2;
        out.push_back(SampleEvent{"EV_UserLevelUp", e, kTwice});
    }
    {
        boost::shared_ptr<EV_UpdateDiamend> e = make<EV_UpdateDiamend>(pid++);
        e->diamonds = 350;
        out.push_back(SampleEvent{"EV_UpdateDiamend", e, kTwice});
    }
    {
        boost::shared_ptr<RSP_RoleReady> e = make<RSP_RoleReady>(pid++);
        e->roleOid = 1;
        e->side = 2;
        out.push_back(SampleEvent{"RSP_RoleReady", e, kHeader + 8});
    }
    return out;
}

} // namespace testsupport
