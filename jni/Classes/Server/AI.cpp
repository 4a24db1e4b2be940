/*
 * Plays a hero's turns for the computer inside the server. A change-of-turn notice for its hero
 * starts a turn, or queues it in the server's ComputerTurns while another is being played, so that
 * turns do not nest. A turn tries a skill, then a board swap, and repeats while the hero keeps its
 * move. Skills travel through ServerLogic as requests with player id -1, and the target question
 * comes back to onEventS2CSelectTarget; swaps run on the board directly. Those requests find their
 * battle through BattleSvr::Working, so a turn has to be played inside such a scope.
 */
#include "AI.h"

#include "Battle.h"
#include "BattleSvr.h"
#include "CBejeweledBoardS.h"
#include "ColorAdvice.h"
#include "CombatMath.h"
#include "ComputerTurns.h"
#include "NTF_BBAnalysis.h"
#include "NTF_ChangeTurn.h"
#include "NTF_SelectTarget.h"
#include "REQ_SelectTargetOk.h"
#include "REQ_UseSkill.h"
#include "Role.h"
#include "ServerLogic.h"
#include "Skill.h"
#include "Team.h"

#include <cassert>

AI::AI(ServerLogic* logic)
    : m_logic(logic)
{
}

void AI::notify(const boost::shared_ptr<GameEvent>& event)
{
    if (event)
    {
        m_operator.notify(event.get());
    }
}

void AI::controlRole(const RolePtr& role)
{
    m_role = role;
    if (role)
    {
        role->setControl(this);
    }
    install();
}

void AI::backcontrolRole(const RolePtr& role)
{
    m_role = role;
    if (role)
    {
        role->setBackControl(this);
    }
    install();
}

void AI::resetRole()
{
    m_role.reset();
}

void AI::install()
{
    // Clearing first keeps a second controlRole or backcontrolRole from installing the handlers
    // twice, which would answer one notice two times.
    m_operator.clear();
    m_operator.install(EventCallback(this, &AI::onEventS2CChangeTurn));
    m_operator.install(EventCallback(this, &AI::onEventS2CSelectTarget));
}

void AI::onEventS2CChangeTurn(NTF_ChangeTurn* e)
{
    RolePtr self = m_role.lock();
    if (!self || e->roleOid != self->m_oid || self->isDie() || !self->m_battle || !m_logic ||
        !m_logic->getBattleSvr())
    {
        return;
    }
    // The hero's own link is a plain pointer; looking the battle up by id gives a shared one that
    // keeps it alive for the whole turn, even if a move closes it.
    BattlePtr battle = m_logic->getBattleSvr()->findBattle(self->m_battle->m_id);
    // Only its own hero's move: the notice may come from outside the
    // battle's change of turn.
    if (!battle || battle->m_ended || battle->getCurrentRole() != self)
    {
        return;
    }
    ComputerTurns& turns = m_logic->getComputerTurns();
    if (turns.busy())
    {
        // Another computer turn is on the stack: this one follows it.
        turns.push(battle->m_id, self->m_oid);
        return;
    }
    // Holds the queue busy until this function returns, so a turn notice raised by the moves below
    // is pushed above instead of recursing into another turn.
    ComputerTurns::Playing playing(turns);
    playTurn(battle);
    // The turn just played counts towards the allowance: with turnsPerCall() at 4, up to 3 queued
    // turns follow here. What is left waits for playQueuedTurns.
    drainQueuedTurns(m_logic, turns.turnsPerCall() - 1, false);
}

void AI::playQueuedTurns(ServerLogic* logic)
{
    ComputerTurns& turns = logic->getComputerTurns();
    if (turns.busy() || turns.empty())
    {
        return;
    }
    ComputerTurns::Playing playing(turns);
    drainQueuedTurns(logic, turns.turnsPerCall(), true);
}

void AI::drainQueuedTurns(ServerLogic* logic, int count, bool fromTick)
{
    ComputerTurns& turns = logic->getComputerTurns();
    ComputerTurns::Turn next;
    // The count is tested before the pop, so a turn beyond the limit stays queued instead of being
    // taken out and lost. A popped turn that turns out to be stale still uses up one of the count.
    for (int played = 0; played < count && turns.pop(next); ++played)
    {
        playQueuedTurn(logic, next.first, next.second, fromTick);
    }
}

void AI::playTurn(const BattlePtr& battle)
{
    TeamPtr team = battle->getCurrentTeam();
    RolePtr role = battle->getCurrentRole();
    run(battle, team, role);
}

void AI::playQueuedTurn(ServerLogic* logic, int battleId, int roleOid, bool fromTick)
{
    // The hero's controller is looked up afresh: the opponent that queued
    // the turn may be gone with its battle.
    BattlePtr battle = logic->getBattleSvr()->findBattle(battleId);
    if (!battle || battle->m_ended)
    {
        return;
    }
    RolePtr role = battle->findRole(roleOid);
    // Between queueing and playing, the hero may have died or the move may have passed on; such a
    // turn is dropped without effect.
    if (!role || role->isDie() || battle->getCurrentRole() != role)
    {
        return;
    }
    AI* ai = NULL;
    if (role->m_controller && role->m_controller->getType() == 1)
    {
        ai = dynamic_cast<AI*>(role->m_controller);
    }
    // The back-up controller counts only while the hero is hosted, and the main controller comes
    // first when both are computers.
    if (!ai && role->m_hosting && role->m_backController && role->m_backController->getType() == 1)
    {
        ai = dynamic_cast<AI*>(role->m_backController);
    }
    // An opponent that has let go through resetRole returns an empty hero here and is passed over.
    if (ai && ai->getRole() == role)
    {
        if (fromTick)
        {
            // Within a call the service is working on the battle already;
            // from the tick its requests need the same.
            BattleSvr::Working working(*logic->getBattleSvr(), battleId);
            ai->playTurn(battle);
            return;
        }
        ai->playTurn(battle);
    }
}

ColorAdvicePtr AI::buildAdvice(Role& role)
{
    ColorAdvicePtr advice(new ColorAdvice);
    for (std::map<int, SkillPtr>::const_iterator s = role.m_skills.begin();
         s != role.m_skills.end(); ++s)
    {
        if (!s->second)
        {
            continue;
        }
        const std::map<int, int>& costs = s->second->m_costs;
        for (std::map<int, int>::const_iterator c = costs.begin(); c != costs.end(); ++c)
        {
            std::map<int, int>::const_iterator held = role.m_mana.find(c->first);
            // What is still missing for this cost, at least 1 so that a colour already covered
            // keeps some weight. A cost of 5 with 2 held gives 3; with 7 held the difference is -2
            // and the priority 1. The subtraction is done in long long so that it cannot overflow
            // int before it is narrowed.
            const int need = CombatMath::saturate(static_cast<long long>(c->second) -
                                                  (held == role.m_mana.end() ? 0 : held->second));
            advice->addPriority(static_cast<emBejeweledColour>(c->first), need >= 1 ? need : 1);
        }
    }
    return advice;
}

void AI::castSkill(const BattlePtr& battle, const RolePtr& role)
{
    SkillPtr skill = role->getCanCastSkillRand();
    if (!skill || !skill->canCast(role))
    {
        return;
    }
    if (skill->cast_type == Skill::CAST_MONSTER)
    {
        // A skill aimed at a monster needs one on the side it reaches. Without this check the
        // target question would find nobody to name, and the command would be left waiting.
        TeamPtr side = skill->ragion_type == 0 ? battle->getTeam(role->m_side)
                                               : battle->getEnemyTeam(role->m_oid);
        if (!side || !side->getFirstCreature())
        {
            return;
        }
    }
    boost::shared_ptr<REQ_UseSkill> use(new REQ_UseSkill);
    use->roleOid = role->m_oid;
    use->skillId = skill->id;
    // The battle service takes -1 as the computer's id and looks for the hero in the battle being
    // worked on, not through a player.
    use->m_playerId = -1;
    m_logic->receiveClientEvent(use.get());
}

bool AI::boardMove(const BattlePtr& battle, const RolePtr& role)
{
    CBejeweledBoardS& board = battle->getBoard();
    CCXYZ2Ptr best = board.seekEliminateBest(BC_NONE, buildAdvice(*role));
    if (!best)
    {
        return false;
    }
    CCAnalysisRequest request;
    request.m_Type = AT_SWAP;
    request.m_CXY1 = CCXY(best->first.x, best->first.y);
    request.m_CXY2 = CCXY(best->second.x, best->second.y);
    // Same order as for a player's swap in BattleSvr::onEventC2SAnalysis: runAnalysis, then the
    // change of the board, then the notice, and endAnalysisS last.
    battle->runAnalysis(role->m_playerId, request);

    boost::shared_ptr<NTF_BBAnalysis> notice(new NTF_BBAnalysis);
    board.replaceBejeweled(notice->analysis, request.m_CXY1, request.m_CXY2);
    if (notice->analysis.empty())
    {
        // Cannot happen for a swap the search offered; it would leave the
        // move open for ever, so it counts as no move.
        return false;
    }
    // The full list goes to everybody, the swap step included, since no client has shown this swap
    // yet.
    m_logic->broadcast(notice);
    battle->endAnalysisS(role->m_playerId, notice->analysis);
    return true;
}

void AI::run(const BattlePtr& battle, const TeamPtr& team, const RolePtr& role)
{
    if (!battle || !team || !role)
    {
        assert(false);
        return;
    }
    // Each pass is one move; a move that earns another makes a further pass.
    for (;;)
    {
        // A skill that needs a target is settled inside this call: the request sets the pending
        // command and asks, onEventS2CSelectTarget answers, and the service executes the command
        // and ends the move. That is why the state is checked again right after it.
        castSkill(battle, role);
        // The cast may have ended the move, the turn or the battle.
        if (battle->m_ended || role->isDie() || battle->getCurrentRole() != role)
        {
            return;
        }
        if (!boardMove(battle, role))
        {
            // No swap on the board: the hero gives up its move rather than
            // keeping the turn.
            battle->m_pendingCmd.reset();
            // The move is marked as used before moveEnd, as BattleSvr::onEventC2SChangeTurn does
            // when a player gives up the turn.
            role->m_moved = true;
            battle->moveEnd();
            return;
        }
        if (battle->m_pendingCmd)
        {
            // A skill whose target was never chosen.
            battle->m_pendingCmd.reset();
            battle->moveEnd();
        }
        // The loop goes on only while the same hero is current and has not used its move;
        // otherwise a hero whose turn has passed would keep swapping.
        if (battle->m_ended || battle->getCurrentRole() != role || role->m_moved)
        {
            return;
        }
    }
}

void AI::run_(const BattlePtr& battle, const TeamPtr& team, const RolePtr& role)
{
    run(battle, team, role);
}

// Answers the service's target question for the hero's waiting skill. The answer must pass
// BattleSvr::targetFits; if it is refused, or none is sent, the command stays pending and run
// drops it after the board move.
void AI::onEventS2CSelectTarget(NTF_SelectTarget* e)
{
    RolePtr self = m_role.lock();
    if (!self)
    {
        assert(false);
        return;
    }
    if (e->roleOid != self->m_oid)
    {
        return;
    }
    Battle* battle = self->m_battle;
    SkillPtr skill = self->findSkill(e->skillId, true);
    if (!battle || !skill)
    {
        assert(false);
        return;
    }
    int kind = e->kind;
    int side = e->side;
    int target = 0;
    if (side == 3)
    {
        // Side 3 means both sides are allowed, but the answer needs one team to pick from, so the
        // enemy is chosen: a hero on side 1 gets 2, one on side 2 gets 1.
        side = self->m_side % 2 + 1;
    }
    switch (skill->cast_type)
    {
    case Skill::CAST_NONE:
        assert(false);
        return;
    case Skill::CAST_MONSTER:
    {
        TeamPtr team = battle->getTeam(side);
        if (!team)
        {
            return;
        }
        CreaturePtr c = team->getRandomCreature();
        target = c ? c->m_oid : 0;
        kind = Skill::CAST_MONSTER;
        break;
    }
    case Skill::CAST_ROLE:
    {
        TeamPtr team = battle->getTeam(side);
        if (!team)
        {
            return;
        }
        RolePtr r = team->getRoleByIndex(0);
        target = r ? r->m_oid : 0;
        kind = Skill::CAST_ROLE;
        break;
    }
    case Skill::CAST_CREATURE:
    {
        TeamPtr team = battle->getTeam(side);
        if (!team)
        {
            return;
        }
        // Creatures are preferred and the hero is the fallback. The kind names what was actually
        // picked, because the service checks it against the fighter behind the id.
        if (CreaturePtr c = team->getRandomCreature())
        {
            target = c->m_oid;
            kind = Skill::CAST_MONSTER;
        }
        else
        {
            RolePtr r = team->getRoleByIndex(0);
            target = r ? r->m_oid : 0;
            kind = Skill::CAST_ROLE;
        }
        break;
    }
    case Skill::CAST_STONE:
    {
        CBejeweledBoardS& board = battle->getBoard();
        CCXYZ2Ptr swap = board.seekEliminateMaxXY();
        if (swap && board.getBejeweled(swap->first.x, swap->first.y) &&
            board.getBejeweled(swap->second.x, swap->second.y))
        {
            // Names the stone in the first cell of the swap found. Without a swap the target stays
            // 0, which the service refuses for a stone; the kind is kept as the question gave it.
            target = board.getBejeweled(swap->first.x, swap->first.y)->m_nOID;
        }
        break;
    }
    case Skill::CAST_SOMMON:
    {
        TeamPtr team = battle->getTeam(side);
        if (!team)
        {
            return;
        }
        int slot = 0;
        // Finds the lowest free slot from 0 to 3: with slots 0 and 1 taken the target is 2. With
        // all four taken, slot reaches 4 and no answer is sent.
        while (slot <= 3 && team->getCreatureByIndex(slot))
        {
            ++slot;
        }
        if (slot > 3)
        {
            return;
        }
        target = slot;
        kind = Skill::CAST_SOMMON;
        break;
    }
    default:
        break;
    }
    boost::shared_ptr<REQ_SelectTargetOk> answer(new REQ_SelectTargetOk);
    answer->roleOid = self->m_oid;
    answer->kind = kind;
    answer->targetId = target;
    answer->actionType = e->actionType;
    answer->side = side;
    answer->m_playerId = -1;
    m_logic->receiveClientEvent(answer.get());
}
