/*
 * Runs a match as a chain of moves. Board results or the move timer lead to moveEnd, which gives
 * the turn to the next role of the side, then to the other side, and at last runs the creature
 * fight and nextRound. m_curSide and m_curRoleIndex name the role on turn, and its m_moved flag
 * must be set before moveEnd will advance. A role that cannot act is passed over through the same
 * calls, so they nest until a role gets the turn, the battle ends or the flow rests. Gem effects
 * applied by initBattle are undone by endBattle.
 */
#include "Battle.h"

#include "ActionFactory.h"
#include "BattleClockListener.h"
#include "BattleCmd.h"
#include "BattleEventListener.h"
#include "BoardRandom.h"
#include "CBejeweledBoardS.h"
#include "CombatMath.h"
#include "EVF_BattleEvent.h"
#include "Equipment.h"
#include "GameRes.h"
#include "Item.h"
#include "NTF_ChangeTurn.h"
#include "NTF_Sommon.h"
#include "Role.h"
#include "SerializableObjFactory.h"
#include "SkillAction.h"
#include "SkillActionContex.h"
#include "StreamOperators.h"
#include "Team.h"
#include <cassert>
#include <map>
#include <tinyxml.h>

const float Battle::MOVE_SECONDS = 35.0f;

bool Battle::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new Battle);
}

// Initialising this static does the registration at program start, so no other code has to call
// it.
bool Battle::m_initCreator_ = Battle::registerCreator();

Battle::Battle()
    : m_id(0)
    , m_creatorPid(0)
    , m_mode(0)
    , m_board(new CBejeweledBoardS)
    , m_clockListener(0)
{
    resetState();
}

Battle::Battle(int id, int creatorPid)
    : m_id(id)
    , m_creatorPid(creatorPid)
    , m_mode(0)
    , m_board(new CBejeweledBoardS)
    , m_clockListener(0)
{
    resetState();
}

void Battle::resetState()
{
    m_round = 1;
    m_curSide = 1;
    m_curRoleIndex = 0;
    m_running = false;
    m_ended = false;
    // 0 means undecided; checkFirstTeam replaces it once and then keeps the answer.
    m_firstSide = 0;
    m_listener = 0;
    m_timer = MOVE_SECONDS;
    m_gemActions.clear();
    // The battle service announces the first turn itself.
    m_turnGiven = true;
    m_idleRounds = 0;
    m_resting = false;
}

void Battle::writeTo(OutputStream& os) const
{
    // readFrom takes the fields in this same order, so change both together. Round, turn and timer
    // are not in the stream.
    os << m_id << m_creatorPid << m_team1 << m_team2 << m_mode;
}

void Battle::readFrom(InputStream& is)
{
    is >> m_id >> m_creatorPid >> m_team1 >> m_team2 >> m_mode;
}

void Battle::runAnalysis(int, CCAnalysisRequest&)
{
    // The move counts as made once analysis begins; endAnalysisS takes that back when no step
    // comes out.
    moveBegin();
}

void Battle::endAnalysisS(int, CCAnalysisPtrVrVr& steps)
{
    if (steps.empty())
    {
        // The swap made no run: the role keeps its move.
        RolePtr role = getCurrentRole();
        if (!role)
        {
            assert(false);
            return;
        }
        // With the flag clear, the moveEnd below restarts the timer but leaves the turn where it
        // is.
        role->m_moved = false;
    }

    for (size_t i = 0; i < steps.size(); ++i)
    {
        for (size_t j = 0; j < steps[i].size(); ++j)
        {
            const CCAnalysisPtr& step = steps[i][j];
            if (!step)
            {
                assert(false);
                continue;
            }
            switch (static_cast<int>(step->m_Type))
            {
            case AT_ELIMINATE:
            case AT_COMBIN:
            case AT_EXPLODE:
            {
                RolePtr role = getCurrentRole();
                if (!role)
                {
                    assert(false);
                    continue;
                }
                if (step->m_Type == AT_ELIMINATE)
                    role->eliminateBall(step->m_Eliminate);
                else if (step->m_Type == AT_COMBIN)
                    role->combinBall(step->m_Combin);
                else
                    role->explorBall(step->m_Explode);
                break;
            }
            // These steps are expected but do nothing to the role.
            case AT_SWAP:
            case 2:
            case 3:
            case AT_DOWN:
            case AT_CHANGE:
            case AT_REDEAL:
                break;
            default:
                assert(false);
                break;
            }
        }
    }

    // A skill waiting for its target ends the move once the target is chosen.
    if (!m_pendingCmd)
        moveEnd();
}

void Battle::endAnalysisC(int, CCAnalysisPtr& step)
{
    if (!step)
    {
        assert(false);
        return;
    }
    if (step->m_Type == AT_COMBIN || step->m_Type == AT_REMOVE)
        assert(false);
}

void Battle::addRole(int side, const RolePtr& role)
{
    if (!role)
        return;
    // The id is drawn from the battle's own counter before the role joins, so the team gets it
    // with its id already set.
    role->m_oid = m_idge.nextInt();
    if (TeamPtr team = getTeam(side))
        team->addRole(role);
    role->m_battle = this;
}

void Battle::registEventHandle(BattleEventListener* listener)
{
    m_listener = listener;
}

void Battle::initBattle()
{
    // Who starts is settled before any gem effect is applied.
    checkFirstTeam();
    m_curSide = m_firstSide;
    m_running = true;
    timerSet();
    onActiveGemEffect();
}

void Battle::endBattle()
{
    // Must come before the roles are cleared, since the undo finds each role by its id.
    onRemoveGemEffect();
    if (m_team1)
        m_team1->m_roles.clear();
    if (m_team2)
        m_team2->m_roles.clear();
    setEnded();
}

void Battle::setEnded()
{
    m_ended = true;
    if (m_clockListener)
        m_clockListener->onBattleEnded(*this);
}

void Battle::timerSet()
{
    if (m_clockListener)
        m_clockListener->onBattleTimerSet(*this);
}

void Battle::rebindBattle()
{
    if (m_team1)
        m_team1->rebindBattle(this);
    if (m_team2)
        m_team2->rebindBattle(this);
}

void Battle::moveBegin()
{
    RolePtr role = getCurrentRole();
    if (!role)
    {
        assert(false);
        return;
    }
    role->m_moved = true;
}

void Battle::moveEnd()
{
    RolePtr role = getCurrentRole();
    if (!role)
        return;
    // Restarted on every call that finds a role, even when the role then keeps its turn.
    m_timer = MOVE_SECONDS;
    timerSet();
    // A dead hero would keep the turn for ever, and one that began dead
    // never dies again: the battle ends as at a death.
    if (role->isDie())
    {
        setEnded();
        return;
    }
    if (role->isDie() || !role->m_moved)
        return;
    m_resting = false;

    TeamPtr side = getCurrentTeam();
    // A negative index means this side has nobody left to move.
    int next = side->getNextAvalableRoleIndex();
    if (next < 0)
    {
        side->onEndTurn();
        // Turns 1 into 2 and 2 into 1.
        m_curSide = m_curSide % 2 + 1;
        side = getCurrentTeam();
        next = side ? side->getNextAvalableRoleIndex() : -1;
        // Reached when neither side has a role left to move, which ends the round.
        if (next < 0)
        {
            creatureAttack();
            // Does nothing once m_ended is set, so a battle that ends during the fight gets no
            // further round.
            nextRound();
            return;
        }
    }
    m_curRoleIndex = next;
    announceTurnOrPass();
}

void Battle::nextRound()
{
    if (m_ended)
        return;
    // The flag still describes the round just finished. It starts out true, so entering round 2
    // leaves the idle count at 0; if nobody gets the turn in round 2, entering round 3 makes it 1.
    if (m_turnGiven)
    {
        m_idleRounds = 0;
    }
    else if (m_idleRounds < MAX_IDLE_ROUNDS)
    {
        ++m_idleRounds;
    }
    m_turnGiven = false;
    m_round += 1;
    if (m_team1)
        m_team1->resetRound();
    if (m_team2)
        m_team2->resetRound();
    // The answer is kept from the first call, so every round starts with the same side.
    m_curSide = checkFirstTeam();
    TeamPtr side = getCurrentTeam();
    m_curRoleIndex = side ? side->getNextAvalableRoleIndex() : -1;

    RolePtr role = getCurrentRole();
    if (!role)
        return;
    if (role->canAttack())
    {
        announceTurnOrPass();
        return;
    }
    moveBegin();
    // After a whole round in which nobody could act, the chain rests here
    // when nobody of this round can act either, instead of running round
    // after round at once: the move timer ends this move and so plays the
    // next round. Idle rounds that go on although someone could act at their
    // start rest as well, after a bound.
    if (m_idleRounds > 0 && (m_idleRounds >= MAX_IDLE_ROUNDS || !anyRoleCanAct()))
    {
        m_resting = true;
        return;
    }
    // This can lead back into nextRound; the limit on idle rounds keeps the nesting bounded.
    moveEnd();
}

bool Battle::anyRoleCanAct() const
{
    for (const TeamPtr& side : {m_team1, m_team2})
    {
        if (!side)
        {
            continue;
        }
        for (const RolePtr& role : side->m_roles)
        {
            // A dead role does not count, whatever canAttack says.
            if (role && !role->isDie() && role->canAttack())
            {
                return true;
            }
        }
    }
    return false;
}

void Battle::tick(unsigned long ms)
{
    if (!m_running || m_timer <= 0)
        return;
    // A tick of 1500 ms takes a fresh timer from 35 to 33.5.
    m_timer = countDown(m_timer, ms);
    if (m_timer > 0)
        return;
    // The move is over: a skill still waiting for its target goes with it.
    m_pendingCmd.reset();
    if (RolePtr role = getCurrentRole())
        role->m_moved = true;
    moveEnd();
}

int Battle::checkFirstTeam()
{
    if (m_firstSide != 0)
        return m_firstSide;
    RolePtr first1 = m_team1 ? m_team1->getRoleByIndex(0) : RolePtr();
    RolePtr first2 = m_team2 ? m_team2->getRoleByIndex(0) : RolePtr();
    if (!first1 || !first2)
    {
        // A side without a role cannot start.
        m_firstSide = first2 && !first1 ? 2 : 1;
        return m_firstSide;
    }
    // The side whose first role has more battle points starts. On a tie the draw decides:
    // remainder 0 gives side 1, remainder 1 gives side 2.
    int point1 = first1->getBattlePoint();
    int point2 = first2->getBattlePoint();
    if (point1 > point2)
        m_firstSide = 1;
    else if (point2 > point1)
        m_firstSide = 2;
    else
        m_firstSide = static_cast<int>(BoardRandom::getInstance().draw() % 2) + 1;
    return m_firstSide;
}

TeamPtr Battle::getTeam(int side)
{
    if (side == 1)
        return m_team1;
    if (side == 2)
        return m_team2;
    // Any other number gives an empty pointer, which callers must test for.
    return TeamPtr();
}

TeamPtr Battle::getCurrentTeam()
{
    return getTeam(m_curSide);
}

RolePtr Battle::getCurrentRole()
{
    TeamPtr side = getCurrentTeam();
    return side ? side->getRoleByIndex(m_curRoleIndex) : RolePtr();
}

RolePtr Battle::findRole(int oid)
{
    RolePtr role = m_team1 ? m_team1->findRole(oid) : RolePtr();
    if (!role && m_team2)
        role = m_team2->findRole(oid);
    return role;
}

RolePtr Battle::findPlayerRole(int pid)
{
    RolePtr role = m_team1 ? m_team1->findRoleByPID(pid) : RolePtr();
    if (!role && m_team2)
        role = m_team2->findRoleByPID(pid);
    return role;
}

CreaturePtr Battle::findCreature(int oid, bool includeDead)
{
    CreaturePtr creature = m_team1 ? m_team1->findCreature(oid, includeDead) : CreaturePtr();
    if (!creature && m_team2)
        creature = m_team2->findCreature(oid, includeDead);
    return creature;
}

TeamPtr Battle::getEnemyTeam(int oid)
{
    // The dead are included, so a fallen creature still has an opposing side.
    CreaturePtr creature = findCreature(oid, true);
    if (!creature)
        return TeamPtr();
    if (creature->m_side == 2)
        return m_team1;
    if (creature->m_side == 1)
        return m_team2;
    return TeamPtr();
}

RolePtr Battle::getEnemyRole(int oid, int index)
{
    TeamPtr enemy = getEnemyTeam(oid);
    return enemy ? enemy->getRoleByIndex(index) : RolePtr();
}

void Battle::broadcast(const GameEventPtr& event)
{
    if (m_team1)
        m_team1->broadcast(event);
    if (m_team2)
        m_team2->broadcast(event);
}

void Battle::postEvent(const GameEventPtr& event)
{
    if (!m_listener)
        return;
    // The wrapper adds the battle id to the event; with no listener set the event is dropped.
    EVF_BattleEventPtr wrapped(new EVF_BattleEvent);
    wrapped->battleId = m_id;
    wrapped->event = event;
    m_listener->handleBattleEvent(wrapped.get());
}

bool Battle::sommon(const CreaturePtr& creature, Role* owner, int slot)
{
    if (!creature || !owner)
        return false;
    TeamPtr side = getTeam(owner->m_side);
    if (!side)
        return false;

    creature->m_battle = this;
    // Level and star are settled before getMaxHp is asked, so keep this order. The star is never
    // below the rank: rank 3 with star 1 becomes 3, while star 5 stays 5.
    creature->m_level = creature->m_power;
    if (creature->m_star < creature->m_rank)
        creature->m_star = creature->m_rank;
    creature->m_hp = creature->getMaxHp();
    creature->m_ap = owner->m_ap;

    // The team can refuse the slot; then no notice goes out and no aura is added.
    if (!side->sommon(creature, owner, slot))
        return false;

    NTF_SommonPtr notice(new NTF_Sommon);
    notice->ownerOid = owner->m_oid;
    notice->slot = slot;
    notice->creature = creature;
    broadcast(notice);

    // Comes after the notice, so the controllers are told of the creature before auras touch it.
    side->addAuraEffect(creature);
    return true;
}

void Battle::creatureAttack()
{
    if (!m_team1 || !m_team2)
        return;
    for (int slot = 0; slot < 4; ++slot)
    {
        CreaturePtr p = m_team1->getCreatureByIndex(slot);
        CreaturePtr q = m_team2->getCreatureByIndex(slot);
        // One double striker is enough to give both creatures of the slot a second exchange.
        int exchanges = (p && p->m_doubleStrick > 0) || (q && q->m_doubleStrick > 0) ? 2 : 1;
        for (int n = 0; n < exchanges; ++n)
        {
            // Read again for each exchange, because the first may have emptied a place; the
            // survivor then strikes the opposing hero.
            p = m_team1->getCreatureByIndex(slot);
            q = m_team2->getCreatureByIndex(slot);
            if (p && q && (p->canAttack() || q->canAttack()))
            {
                duel(p, q);
            }
            else if (p)
            {
                RolePtr hero = m_team2->getRoleByIndex(0);
                if (p->canAttack() && hero && !hero->isDie())
                    p->attack(hero, false);
            }
            else if (q)
            {
                RolePtr hero = m_team1->getRoleByIndex(0);
                if (q->canAttack() && hero && !hero->isDie())
                    q->attack(hero, false);
            }
        }
    }
}

void Battle::duel(const CreaturePtr& p, const CreaturePtr& q)
{
    // First strike counts only when one of the two has it. The other then hits back only if it
    // survived.
    if (p->canFirstStrick() && !q->canFirstStrick())
    {
        p->trigerEffect(3);
        strike(p, q);
        if (!q->isDie())
            strike(q, p);
    }
    else if (q->canFirstStrick() && !p->canFirstStrick())
    {
        q->trigerEffect(3);
        strike(q, p);
        if (!p->isDie())
            strike(p, q);
    }
    else
    {
        // Both blows are struck even if the first one kills, which is why deaths are handled only
        // after the exchange.
        strike(p, q);
        strike(q, p);
    }
    if (p->isDie())
        p->die();
    if (q->isDie())
        q->die();
}

void Battle::strike(const CreaturePtr& attacker, const CreaturePtr& defender)
{
    if (attacker->isStun())
        return;
    // A creature that cannot attack by itself still hits back, unless the defender's m_unBreakAble
    // is set. A stunned one never gets this far.
    if (attacker->canAttack() || defender->m_unBreakAble == 0)
        attacker->attack(defender, true);
}

void Battle::onActiveGemEffect()
{
    for (int sideNumber = 1; sideNumber <= 2; ++sideNumber)
    {
        TeamPtr side = getTeam(sideNumber);
        RolePtr role = side ? side->getRoleByIndex(0) : RolePtr();
        // Monster heroes wear no gems.
        if (!role || role->m_power > 0)
            continue;

        // Sums by effect id over all gems in equipment parts 0 to 2, so equal effects from
        // different pieces count together towards one level.
        std::map<int, int> totals;
        for (int part = 0; part <= 2; ++part)
        {
            std::map<int, EquipmentPtr>::iterator piece = role->m_equipments.find(part);
            if (piece == role->m_equipments.end() || !piece->second)
                continue;
            for (int slot = 0; slot < Equipment::GEM_SLOTS; ++slot)
            {
                const ItemPtr& gem = piece->second->m_gems[slot];
                if (!gem)
                    continue;
                for (std::map<int, int>::const_iterator it = gem->m_gemEffects.begin();
                     it != gem->m_gemEffects.end(); ++it)
                {
                    int& total = totals[it->first];
                    // Added as long long, then limited, so large values cannot overflow the int.
                    total = CombatMath::saturate(static_cast<long long>(total) + it->second);
                }
            }
        }

        for (std::map<int, int>::iterator total = totals.begin(); total != totals.end(); ++total)
        {
            TiXmlElement* _gemEffectNode = GameRes::resFindGemEffectData(total->first);
            if (!_gemEffectNode)
            {
                assert(_gemEffectNode);
                continue;
            }
            TiXmlElement* chosen = 0;
            TiXmlElement* levels = _gemEffectNode->FirstChildElement("levels");
            for (TiXmlElement* level = levels ? levels->FirstChildElement("level") : 0; level;
                 level = level->NextSiblingElement("level"))
            {
                int attr = 0;
                level->QueryIntAttribute("attr", &attr);
                // Levels must be listed with rising attr, as the search stops at the first one out
                // of reach. With levels at 5, 10 and 20, a total of 12 picks 10 and a total of 3
                // picks none.
                if (attr > total->second)
                    break;
                chosen = level;
            }
            TiXmlElement* active = chosen ? chosen->FirstChildElement("Active") : 0;
            for (TiXmlElement* element = active ? active->FirstChildElement() : 0; element;
                 element = element->NextSiblingElement())
            {
                SkillActionPtr _action = ActionFactory::createIns(element->Value());
                if (!_action)
                {
                    assert(_action);
                    continue;
                }
                _action->import(element);
                SkillActionContex ctx;
                _action->exec(role.get(), ctx, 0, role->m_oid, false);
                // The same action object is kept because some actions remember what they gave,
                // such as m_increase in AddAttackToAction, and need it for the undo.
                m_gemActions.push_back(GemAction(_action, role->m_oid));
            }
        }
    }
}

void Battle::onRemoveGemEffect()
{
    // Taken out first, so that the effects are undone once only.
    std::list<GemAction> actions;
    actions.swap(m_gemActions);
    for (std::list<GemAction>::iterator it = actions.begin(); it != actions.end(); ++it)
    {
        // Found by id at this moment; an action whose role has left the battle is skipped.
        RolePtr role = findRole(it->second);
        if (!role || !it->first)
            continue;
        SkillActionContex ctx;
        it->first->exec(role.get(), ctx, 0, it->second, true);
    }
}

void Battle::cleanupDieCreature()
{
    if (m_team1)
        m_team1->cleanupDieCreature();
    if (m_team2)
        m_team2->cleanupDieCreature();
}

CBejeweledBoardS& Battle::getBoard()
{
    assert(m_board);
    return *m_board;
}

void Battle::announceTurnOrPass()
{
    RolePtr role = getCurrentRole();
    if (!role)
        return;
    if (role->canAttack())
    {
        // Marks the round as not idle, which makes the next nextRound reset its count.
        m_turnGiven = true;
        NTF_ChangeTurnPtr notice(new NTF_ChangeTurn);
        notice->roleOid = role->m_oid;
        notice->controllerPid = role->m_playerId;
        broadcast(notice);
        return;
    }
    // A role that cannot act loses its move.
    moveBegin();
    // Needs the flag set by moveBegin to go on. It picks the next role and comes back here for it,
    // or closes the round.
    moveEnd();
}
