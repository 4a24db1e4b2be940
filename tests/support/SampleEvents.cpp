/*
 * Builds fixed events for frame tests, each paired with the number of bytes its frame must take,
 * and the board steps that the largest of them carries. sampleEvents fills each event by hand and
 * adds its size up from literal byte counts, not from the encoder, so a change in a frame's layout
 * shows as a mismatch. sampleSteps supplies the steps for NTF_BBAnalysis_steps, and the sum beside
 * that event follows them group by group, so the two must change together.
 */
#include "support/SampleEvents.h"

#include "CBBInit.h"
#include "EVF_BattleEvent.h"
#include "EV_Attack.h"
#include "EV_ChangeStone.h"
#include "EV_CreatureDie.h"
#include "EV_Eliminate.h"
#include "EV_ExplodeStone.h"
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
#include "NTF_BBAnalysis.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "NTF_ChangeTurn.h"
#include "NTF_RemoveEffect.h"
#include "NTF_SelectTarget.h"
#include "NTF_Sommon.h"
#include "NTF_TrigerEffect.h"
#include "NTF_UseSkill.h"
#include "REQ_BBAnalysis.h"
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

// The header comes to 8 bytes and is part of each size below, so an event that sends nothing more,
// such as REQ_SceneMove, expects exactly 8.
const int kHeader = 2 + 2 + 4;
// 14 bytes: the header and another 2 + 4. Entries with this size expect it whatever their fields
// hold: EV_ChangeStone with a cell in its list and EV_ResetSelectControl with nothing set are
// equally long.
const int kTwice = kHeader + 2 + 4;

// Returns the concrete type so the caller can still set the fields of E before the pointer goes
// into a SampleEvent. m_playerId is separate from payload fields with a similar name: the
// RSP_PlayerEnter sample has m_playerId 18 and playerId 2.
template <typename E> boost::shared_ptr<E> make(int playerId)
{
    boost::shared_ptr<E> e(new E);
    e->m_playerId = playerId;
    return e;
}

} // namespace

// Returns six groups holding nine steps in all. Each call builds new objects, so a test may alter
// its result without touching another's. Adding a step, run or cell here also changes the size
// expected for NTF_BBAnalysis_steps.
CCAnalysisPtrVrVr sampleSteps()
{
    CCAnalysisPtrVrVr groups;

    CCAnalysisPtr swap(new CCAnalysis(AT_SWAP));
    swap->m_CXY1 = CCXY(1, 2);
    swap->m_CXY2 = CCXY(1, 3);
    groups.push_back(CCAnalysisPtrVr(1, swap));

    // Two runs of unequal length, three cells and two, make each run's own length matter: a reader
    // that took one length for both would lose its place.
    CCAnalysisPtr eliminate(new CCAnalysis(AT_ELIMINATE));
    CCXYZTOPtrVr run;
    run.push_back(CCXYZTOPtr(new CCXYZTO(1, 3, 1, 2)));
    run.push_back(CCXYZTOPtr(new CCXYZTO(2, 3, 1, 2)));
    run.push_back(CCXYZTOPtr(new CCXYZTO(3, 3, 0, 2)));
    eliminate->m_Eliminate.push_back(run);
    CCXYZTOPtrVr run2;
    run2.push_back(CCXYZTOPtr(new CCXYZTO(5, 0, 1, 4)));
    run2.push_back(CCXYZTOPtr(new CCXYZTO(5, 1, 1, 4)));
    eliminate->m_Eliminate.push_back(run2);
    CCAnalysisPtr combin(new CCAnalysis(AT_COMBIN));
    CCXYZTOPtrVr special;
    // One cell of the combination carries 7 and 55 in its last two places and the other carries
    // zeros, so filled and zero values both travel in one list.
    special.push_back(CCXYZTOPtr(new CCXYZTO(2, 3, 0, 7, 55)));
    special.push_back(CCXYZTOPtr(new CCXYZTO(3, 3, 0, 0, 0)));
    combin->m_Combin.push_back(special);
    CCAnalysisPtr explode(new CCAnalysis(AT_EXPLODE));
    explode->m_Explode.push_back(CCXYZTOPtrVr(1, CCXYZTOPtr(new CCXYZTO(4, 4, 2))));
    // Three steps of different kinds share this group, so its step count is 3, while the groups
    // before and after it hold one step each.
    CCAnalysisPtrVr pass;
    pass.push_back(eliminate);
    pass.push_back(combin);
    pass.push_back(explode);
    groups.push_back(pass);

    CCAnalysisPtr down(new CCAnalysis(AT_DOWN));
    CCXYTOMoveOrPtrVr column;
    // This stone leaves (1, 2) for (1, 3), and the new one below starts at row -1, above the
    // board, and drops into the cell left free. A move of a stone already on the board takes 17
    // bytes, a new stone 25.
    CCXYTOMoveOrPtr fall(new CCXYTOMoveOr);
    fall->from = CCXY(1, 2);
    fall->to = CCXY(1, 3);
    column.push_back(fall);
    CCXYTOMoveOrPtr fresh(new CCXYTOMoveOr);
    fresh->isNew = true;
    fresh->from = CCXY(1, -1);
    fresh->to = CCXY(1, 2);
    fresh->t = 3;
    fresh->o = 60;
    column.push_back(fresh);
    // The column is copied into the step here, so both moves have to be in it by now.
    down->m_Down.push_back(column);
    // The copy keeps isNew and t = 3, so only the cells and o are replaced. It has to be a
    // separate object: the first column already points at fresh, and changing that one in place
    // would change both columns.
    CCXYTOMoveOrPtr fresh2(new CCXYTOMoveOr(*fresh));
    fresh2->from = CCXY(2, -1);
    fresh2->to = CCXY(2, 0);
    fresh2->o = 61;
    down->m_Down.push_back(CCXYTOMoveOrPtrVr(1, fresh2));
    groups.push_back(CCAnalysisPtrVr(1, down));

    CCAnalysisPtr change(new CCAnalysis(AT_CHANGE));
    change->m_Change.push_back(CCXYZTOPtrVr(1, CCXYZTOPtr(new CCXYZTO(6, 6, 1, 14, 62))));
    groups.push_back(CCAnalysisPtrVr(1, change));

    CCAnalysisPtr redeal(new CCAnalysis(AT_REDEAL));
    redeal->m_BBInit.reset(new CBBInit);
    // The grids are indexed row first, so this is the cell at x = 4, y = 3. The unequal indexes
    // would reveal rows and columns being swapped.
    redeal->m_BBInit->m_mxTID[3][4] = 5;
    redeal->m_BBInit->m_mxOID[3][4] = 70;
    // Without a board the step still travels, as its 4-byte type and a single byte: 5 bytes
    // against 407 for the one above.
    CCAnalysisPtr redealEmpty(new CCAnalysis(AT_REDEAL));
    CCAnalysisPtrVr redeals;
    redeals.push_back(redeal);
    redeals.push_back(redealEmpty);
    groups.push_back(redeals);

    // One step fills two lists here, and they must be sent in a fixed order, eliminated cells
    // first. An eliminated cell counts 8 bytes in this kind but 12 in a plain AT_ELIMINATE step,
    // so a cell's size depends on the kind of step and not just on its list.
    CCAnalysisPtr both(new CCAnalysis(AT_ELIMINATE_EXPLODE));
    both->m_Eliminate.push_back(CCXYZTOPtrVr(1, CCXYZTOPtr(new CCXYZTO(0, 0))));
    both->m_Explode.push_back(CCXYZTOPtrVr(1, CCXYZTOPtr(new CCXYZTO(0, 1, 3))));
    groups.push_back(CCAnalysisPtrVr(1, both));
    return groups;
}

std::vector<SampleEvent> sampleEvents()
{
    std::vector<SampleEvent> out;
    // Events made with pid++ get ids of their own from 11 upwards, so one taken for another shows
    // in m_playerId. Those made with -1 do not advance the counter. Inserting an event shifts the
    // ids of the ones after it.
    int pid = 11;
    {
        boost::shared_ptr<EVF_BattleEvent> e = make<EVF_BattleEvent>(pid++);
        e->battleId = 5;
        // The inner event has its own player id, 3, apart from the outer 11. Only 6 bytes are
        // expected after the header, fewer than the 12 of a whole EV_RoleDie frame.
        e->event = make<EV_RoleDie>(3);
        out.push_back(SampleEvent{"EVF_BattleEvent", e, kTwice});
    }
    {
        boost::shared_ptr<REQ_CreateBattle> e = make<REQ_CreateBattle>(pid++);
        e->roleDataId = 101;
        e->mode = BattleMode_Monster;
        e->level = 7;
        e->power = 1200;
        // The four fields set above take 4 bytes each, and one more byte follows: 8 + 16 + 1 = 25.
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
        for (int y = 0; y < BB_SIZE_Y; ++y)
        {
            for (int x = 0; x < BB_SIZE_X; ++x)
            {
                // The board is written through at once, so a new NTF_BattleBegin must already own
                // one. Type ids cycle through 1 to 5, while object ids count up row by row and
                // never repeat, so a misplaced cell shows in the object ids even where the types
                // happen to agree.
                e->board->m_mxTID[y][x] = 1 + (x + y) % 5;
                e->board->m_mxOID[y][x] = 1 + y * BB_SIZE_X + x;
            }
        }
        out.push_back(SampleEvent{"NTF_BattleBegin", e, kHeader + 1 + 1 + 4 + 6 + 392});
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
        // Null roles give the shortest possible entries: 4 bytes for the count and 1 for each
        // empty entry.
        e->roles.push_back(RolePtr());
        e->roles.push_back(RolePtr());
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
        // 65536 does not fit in 16 bits: a field narrowed to two bytes on the way would come back
        // as 0.
        e->colour = 65536;
        e->mana = 0;
        e->count = 4;
        out.push_back(SampleEvent{"EV_Eliminate", e, kHeader + 16});
    }
    {
        boost::shared_ptr<EV_ChangeStone> e = make<EV_ChangeStone>(pid++);
        e->casterOid = 2;
        e->cells.push_back(CCXYZTOPtr(new CCXYZTO(1, 2, 0, 14, 30)));
        out.push_back(SampleEvent{"EV_ChangeStone", e, kTwice});
    }
    {
        boost::shared_ptr<EV_ExplodeStone> e = make<EV_ExplodeStone>(pid++);
        e->casterOid = 2;
        e->stone.reset(new CCXYZTO(3, 3, 0, 7, 31));
        out.push_back(SampleEvent{"EV_ExplodeStone", e, kTwice});
    }
    {
        boost::shared_ptr<REQ_BBAnalysis> e = make<REQ_BBAnalysis>(pid++);
        e->request.m_Type = AT_SWAP;
        e->request.m_CXY1 = CCXY(2, 3);
        e->request.m_CXY2 = CCXY(3, 3);
        // 4 bytes for the type and 8 for each of the two cells, the same as the swap step inside
        // NTF_BBAnalysis_steps.
        out.push_back(SampleEvent{"REQ_BBAnalysis_swap", e, kHeader + 20});
    }
    {
        boost::shared_ptr<REQ_BBAnalysis> e = make<REQ_BBAnalysis>(pid++);
        e->request.m_Type = AT_CHANGE;
        e->request.m_Change.push_back(CCXYZTOPtr(new CCXYZTO(0, 6, 1, 14, 40)));
        e->request.m_Change.push_back(CCXYZTOPtr(new CCXYZTO(6, 0, 2, 3, 41)));
        // 4 for the type, 4 for the number of cells and 20 for each of the two: 8 + 8 + 40 = 56.
        out.push_back(SampleEvent{"REQ_BBAnalysis_change", e, kHeader + 8 + 40});
    }
    {
        boost::shared_ptr<REQ_BBAnalysis> e = make<REQ_BBAnalysis>(pid++);
        // For this type a request sends nothing after the type itself, not even an empty list's
        // count, so the frame is 12 bytes.
        e->request.m_Type = AT_DOWN;
        out.push_back(SampleEvent{"REQ_BBAnalysis_nodata", e, kHeader + 4});
    }
    {
        boost::shared_ptr<NTF_BBAnalysis> e = make<NTF_BBAnalysis>(-1);
        // With no groups only their count, zero, follows the header.
        out.push_back(SampleEvent{"NTF_BBAnalysis_empty", e, kHeader + 4});
    }
    {
        boost::shared_ptr<NTF_BBAnalysis> e = make<NTF_BBAnalysis>(pid++);
        e->analysis = sampleSteps();
        // groups: swap; eliminate, combine and explode; fall; change; both
        // re-deal forms; eliminate with explode
        int size = 4;
        // The 4 above counts the groups. Each group then begins with 4 bytes for its number of
        // steps, each step with 4 for its type, and each list with 4 for its length. The swap
        // group is 4 + 4 + 16 = 24, which brings the sum to 28.
        size += 4 + (4 + 16);
        // The elimination has a count of runs and then a length before each run: 4 + 4 + (4 + 36)
        // + (4 + 24) = 76. The combination takes 44 with 16 bytes a cell and the explosion 24, so
        // the group adds 148 and the sum is 176.
        size += 4 + (4 + 4 + 4 + 3 * 12 + 4 + 2 * 12) + (4 + 4 + 4 + 2 * 16) + (4 + 4 + 4 + 12);
        // Two columns: the first holds the 17-byte move and a 25-byte new stone, the second one
        // more new stone. The group adds 87, giving 263.
        size += 4 + (4 + 4 + 4 + 17 + 25 + 4 + 25);
        size += 4 + (4 + 4 + 4 + 20);
        // Both re-deals share one group: 407 bytes with the board and 5 without, plus the group's
        // count, which takes the sum from 299 to 715.
        size += 4 + (4 + 1 + 4 + 6 + 392) + (4 + 1);
        size += 4 + (4 + 4 + 4 + 8 + 4 + 4 + 12);
        // The last group adds 44, so size is 759 and the whole frame 767 bytes.
        out.push_back(SampleEvent{"NTF_BBAnalysis_steps", e, kHeader + size});
    }
    out.push_back(SampleEvent{"EV_ResetSelectControl", make<EV_ResetSelectControl>(pid++), kTwice});
    {
        boost::shared_ptr<EV_ManaChange> e = make<EV_ManaChange>(pid++);
        e->roleOid = 1;
        e->mana[4] = 12;
        e->mana[1] = 3;
        // 4 for the role, 4 for the number of entries, and 8 for each of the two, a key and its
        // value.
        out.push_back(SampleEvent{"EV_ManaChange", e, kHeader + 4 + 4 + 16});
    }
    {
        boost::shared_ptr<EV_PropertyChange> e = make<EV_PropertyChange>(pid++);
        e->oid = 3;
        e->name = "m_hp";
        e->value = "-15";
        // Each string costs 4 bytes beyond its characters: "m_hp" takes 8 and "-15" takes 7.
        // Changing either text changes the expected size.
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
        // A negative amount among positive fields checks that the sign survives the trip.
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
        // A count of zero still takes its 4 bytes, so the three fields make 12.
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
        // The size stays at kTwice although levels is set, so a frame of the right length says
        // nothing about this value.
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
