/*
 * Runs the server's battles from creation or joining through their moves to their end. Client
 * requests are checked against the sender's battle and move, then carried out on it; events that
 * battles post come in through handleBattleEvent. m_battles holds the registered battles, and the
 * indexes beside it (ids by pointer, battles by creator, computer opponents, deadlines, ended ids)
 * must change together with it, in initBattle and closeBattle. A hero's death marks its battle as
 * ended, and a later walk of tick closes it. Work that can set off a computer's move runs inside
 * Working, which tells the computer's requests which battle they belong to.
 */
#include "BattleSvr.h"

#include "Battle.h"
#include "BoardRandom.h"
#include "CBBInit.h"
#include "CBejeweledBoardS.h"
#include "CBejeweledTableMap.h"
#include "CardData.h"
#include "Creature.h"
#include "EVF_BattleEvent.h"
#include "EV_ChangeStone.h"
#include "EV_ExplodeStone.h"
#include "EV_RoleDie.h"
#include "EventCallback.h"
#include "GameRes.h"
#include "NTF_BBAnalysis.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "NTF_ChangeTurn.h"
#include "NTF_SelectTarget.h"
#include "REQ_BBAnalysis.h"
#include "REQ_BackControl.h"
#include "REQ_CancleSkill.h"
#include "REQ_ChangeTurn.h"
#include "REQ_CreateBattle.h"
#include "REQ_RandomJoinBattle.h"
#include "REQ_SelectTargetOk.h"
#include "REQ_StartBattle.h"
#include "REQ_UseSkill.h"
#include "RSP_JoinBattle.h"
#include "RSP_RoleReady.h"
#include "Role.h"
#include "ServerLogic.h"
#include "Skill.h"
#include "Team.h"
#include "UseSkillCmd.h"
#include "engine/base/Logger.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace
{

// The engine's frame: the step the timers are counted in until a tick says
// otherwise.
const unsigned long FRAME_MS = 16;

bool onBoard(const CCXY& cell)
{
    return cell.x >= 0 && cell.x < BB_SIZE_X && cell.y >= 0 && cell.y < BB_SIZE_Y;
}

bool neighbours(const CCXY& a, const CCXY& b)
{
    // The distances in x and y must add up to 1: cells (2,3) and (2,4) pass, while a diagonal pair
    // gives 2 and a cell with itself 0.
    return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1;
}

int roleCount(const TeamPtr& team)
{
    return team ? team->getRoleCount() : 0;
}

RolePtr firstRole(const TeamPtr& team)
{
    return team ? team->getRoleByIndex(0) : RolePtr();
}

// A request that fails a check is dropped without an answer; the debug log
// says which and why.
void refuse(const char* request, int playerId, const char* reason)
{
    engine::logDebug("battle service: %s from player %d refused: %s", request, playerId, reason);
}

// The stage codes that deal the fixed tutorial board.
bool fixedBoardStage(int stageCode)
{
    return stageCode >= 10101 && stageCode <= 10103;
}

} // namespace

BattleSvr::Working::Working(BattleSvr& svr, int battleId)
    : m_svr(svr)
    , m_previous(svr.m_workingBattleId)
{
    // Scopes may nest, for instance when a computer's skill request is handled within a player's
    // swap. The destructor puts the previous id back, so the outer work still finds its battle
    // afterwards.
    svr.m_workingBattleId = battleId;
}

BattleSvr::Working::~Working()
{
    m_svr.m_workingBattleId = m_previous;
}

BattleSvr::BattleSvr()
    : m_curEventBattleId(-1)
    , m_workingBattleId(-1)
    , m_ticks(0)
    , m_deadlines(FRAME_MS)
{
    // With the walk off, counted() reports the running tick number for every battle.
    m_walk.on = false;
    m_walk.after = 0;
    m_walk.last = 0;
}

BattleSvr::~BattleSvr()
{
    // The heroes may outlive the service; none may keep a link to a battle
    // or a computer opponent that goes with it. Their other controllers may
    // be gone already, so only links are compared here.
    for (BattleMap::iterator it = m_battles.begin(); it != m_battles.end(); ++it)
    {
        const BattlePtr& battle = it->second;
        if (!battle)
        {
            continue;
        }
        // A battle may be kept alive by other owners, so it must not call back into a service that
        // is gone.
        battle->registEventHandle(NULL);
        battle->setClockListener(NULL);
        const TeamPtr sides[2] = {battle->m_team1, battle->m_team2};
        for (int s = 0; s < 2; ++s)
        {
            const int count = roleCount(sides[s]);
            for (int i = 0; i < count; ++i)
            {
                RolePtr role = sides[s]->getRoleByIndex(i);
                if (!role)
                {
                    continue;
                }
                if (role->m_battle == battle.get())
                {
                    role->m_battle = NULL;
                }
                AIPtr ai = findAI(battle->m_id, role->m_oid);
                // The controller is compared by address against the opponent held in m_aiMap and
                // is not called through the hero's pointer, which may be stale. Only the service's
                // own opponents are detached.
                if (ai && role->m_controller == ai.get())
                {
                    ai->resetRole();
                    role->setControl(NULL);
                }
            }
        }
    }
}

void BattleSvr::onInstall()
{
    // Requests from players and computers arrive through ServerLogic; the last three handlers
    // listen on the service's own operator, which handleBattleEvent feeds with the battles'
    // events.
    ServerLogic* logic = App();
    logic->installRemoteEventHandle(EventCallback(this, &BattleSvr::handelReqCreateBattle));
    logic->installRemoteEventHandle(EventCallback(this, &BattleSvr::handelReqRandomJoin));
    logic->installRemoteEventHandle(EventCallback(this, &BattleSvr::handelReqStartBattleBegin));
    logic->installRemoteEventHandle(EventCallback(this, &BattleSvr::onEventC2SAnalysis));
    logic->installRemoteEventHandle(EventCallback(this, &BattleSvr::onSelectTargetOk));
    logic->installRemoteEventHandle(EventCallback(this, &BattleSvr::handelReqUseSkill));
    logic->installRemoteEventHandle(EventCallback(this, &BattleSvr::handelReqCancleSkill));
    logic->installRemoteEventHandle(EventCallback(this, &BattleSvr::onEventC2SBkControl));
    logic->installRemoteEventHandle(EventCallback(this, &BattleSvr::onEventC2SChangeTurn));
    m_battleEventOperator.install(EventCallback(this, &BattleSvr::onBattleEnd));
    m_battleEventOperator.install(EventCallback(this, &BattleSvr::onChangeStone));
    m_battleEventOperator.install(EventCallback(this, &BattleSvr::onExplodeStone));
}

void BattleSvr::tick(unsigned long elapsed)
{
    // The walk reaches the battles registered when the tick begins, in id
    // order: those whose move runs out in this tick are ticked, the others
    // count the tick without being touched. At the first ended battle the
    // walk stops; the battles after it do not count the tick.
    const Walk outer = m_walk;
    // The tick number moves on before the walk, while battles still ahead of it have counted up to
    // m_ticks - 1. That difference is why the calls below use both numbers and why counted()
    // exists.
    ++m_ticks;
    m_deadlines.setStep(elapsed, m_ticks - 1);
    m_walk.on = true;
    m_walk.after = 0;
    // Fixes the walk's upper end now, so a battle registered with a higher id during the walk does
    // not take part in this tick.
    m_walk.last = m_battles.empty() ? 0 : m_battles.rbegin()->first;
    // Runs with the walk already on, so a battle that gets its deadline back is filed as not
    // having counted this tick yet.
    reviveUnended();
    m_deadlines.prepare(m_ticks);
    for (;;)
    {
        const int due = m_deadlines.nextDue(m_ticks, m_walk.after, m_walk.last);
        // Asked again on each pass, because ticking a battle may end that one or another further
        // along.
        int ended = nextEnded();
        BattlePtr battle = due >= 0 ? findBattle(due) : BattlePtr();
        // A battle can carry m_ended without its id being in m_endedIds; the one that is due is
        // therefore checked directly and taken if it comes before the recorded one.
        if (battle && battle->m_ended && (ended < 0 || due < ended))
        {
            ended = due;
        }
        // Whichever id comes first is handled first, and an ended battle wins a tie so that it is
        // closed rather than ticked. Example: 3 is due, 5 and 9 have ended. Battle 3 is ticked, 5
        // is closed and the walk stops; 9 waits for the next tick.
        if (ended >= 0 && (due < 0 || ended <= due))
        {
            // The walk is switched off before the battle is closed, so timers set as a result are
            // filed under the current tick.
            m_walk.on = false;
            m_deadlines.skipTick(ended, m_walk.last);
            endBatttle(ended);
            break;
        }
        if (due < 0)
        {
            break;
        }
        // Advanced before the battle runs: if the battle sets its timer during its own tick,
        // counted() must already treat it as having counted this one.
        m_walk.after = due;
        if (!battle)
        {
            // The battle is gone but its deadline remained; dropping the deadline lets the walk go
            // on.
            m_deadlines.remove(due);
            continue;
        }
        // Loads the time left before this tick, because battle->tick is handed the elapsed time
        // itself. Using the value at m_ticks would take the same time off twice.
        battle->m_timer = m_deadlines.value(due, m_ticks - 1);
        // While the battle ticks, its own m_timer is the valid value; a deadline kept beside it
        // would give a second, older one.
        m_deadlines.remove(due);
        {
            Working working(*this, due);
            battle->tick(elapsed);
        }
        // The tick may have closed, ended or stopped the battle. It gets a new deadline only if it
        // is still registered and running, counted from this tick.
        if (registered(*battle) && !battle->m_ended && battle->m_running)
        {
            m_deadlines.set(due, battle->m_timer, m_ticks);
        }
    }
    // Restores the state found on entry, which switches the walk off, or gives an enclosing tick
    // its own position back.
    m_walk = outer;
}

// Called by a battle when its timer is set. The time left then lives in m_deadlines, so that tick
// need not touch battles whose move is not running out; a battle that is not running has no
// deadline.
void BattleSvr::onBattleTimerSet(Battle& battle)
{
    if (!registered(battle) || battle.m_ended)
    {
        return;
    }
    if (battle.m_running)
    {
        m_deadlines.set(battle.m_id, battle.m_timer, counted(battle.m_id));
    }
    else
    {
        m_deadlines.remove(battle.m_id);
    }
}

void BattleSvr::onBattleEnded(Battle& battle)
{
    if (!registered(battle))
    {
        return;
    }
    // The timer stops where it stands.
    if (m_deadlines.has(battle.m_id))
    {
        // Written back before the deadline is removed, since moveTimeLeft falls back to m_timer
        // when there is none.
        battle.m_timer = m_deadlines.value(battle.m_id, counted(battle.m_id));
        m_deadlines.remove(battle.m_id);
    }
    m_endedIds.insert(battle.m_id);
}

MoveDeadlines::Tick BattleSvr::counted(int battleId) const
{
    // A battle the walk has yet to reach is one tick behind. With m_ticks at 10 and the walk
    // between 4 and 9, battle 7 has counted 9 ticks and battle 3 has counted 10.
    const bool ahead = m_walk.on && battleId > m_walk.after && battleId <= m_walk.last;
    return ahead ? m_ticks - 1 : m_ticks;
}

int BattleSvr::nextEnded()
{
    // Looks in the part of the walk still ahead, above after and up to last. An id whose battle is
    // gone or no longer ended is removed on the way, and a battle that lives on gets its deadline
    // back.
    std::set<int>::iterator it = m_endedIds.upper_bound(m_walk.after);
    while (it != m_endedIds.end() && *it <= m_walk.last)
    {
        BattlePtr battle = findBattle(*it);
        if (battle && battle->m_ended)
        {
            return *it;
        }
        // The iterator is moved on before the erase, which would make it invalid.
        m_endedIds.erase(it++);
        if (battle)
        {
            onBattleTimerSet(*battle);
        }
    }
    return -1;
}

void BattleSvr::reviveUnended()
{
    std::vector<BattlePtr> revived;
    for (std::set<int>::iterator it = m_endedIds.begin(); it != m_endedIds.end();)
    {
        BattlePtr battle = findBattle(*it);
        if (battle && battle->m_ended)
        {
            ++it;
            continue;
        }
        if (battle)
        {
            revived.push_back(battle);
        }
        m_endedIds.erase(it++);
    }
    // The deadlines are set once the loop over m_endedIds is finished, so that nothing called from
    // here can disturb its iterator.
    for (const BattlePtr& battle : revived)
    {
        onBattleTimerSet(*battle);
    }
}

bool BattleSvr::registered(const Battle& battle) const
{
    BattleMap::const_iterator it = m_battles.find(battle.m_id);
    // The id alone is not enough: the registered object must be this very battle, so notices from
    // one that was closed or not yet registered are ignored.
    return it != m_battles.end() && it->second.get() == &battle;
}

// Takes the battle out of the indexes but leaves it in m_battles, which closeBattle clears last.
// Without the clock listener, whatever the battle still does to its timer cannot create a new
// deadline.
void BattleSvr::forget(const BattlePtr& battle)
{
    m_deadlines.remove(battle->m_id);
    m_endedIds.erase(battle->m_id);
    m_idsByBattle.erase(battle.get());
    m_openedBy.erase(std::make_pair(battle->m_creatorPid, battle->m_id));
    battle->setClockListener(NULL);
}

float BattleSvr::moveTimeLeft(int battleId) const
{
    BattlePtr battle = findBattle(battleId);
    if (!battle)
    {
        return 0.0f;
    }
    // While a deadline exists, the battle's m_timer is out of date and the time left has to be
    // worked out from the ticks counted so far.
    return m_deadlines.has(battleId) ? m_deadlines.value(battleId, counted(battleId))
                                     : battle->m_timer;
}

void BattleSvr::handleBattleEvent(EVF_BattleEvent* event)
{
    if (!event || !event->event)
    {
        return;
    }
    // The battle's id is set aside for the length of the call: the stone and death handlers find
    // their battle through it. Afterwards it is -1, for which no battle is registered.
    m_curEventBattleId = event->battleId;
    m_battleEventOperator.notify(event->event.get());
    m_curEventBattleId = -1;
}

int BattleSvr::getNextBattleId()
{
    return m_battleIdGen.nextInt();
}

BattlePtr BattleSvr::initBattle(int mode, int roleDataId, int creatorPid, int level, int power)
{
    const int id = getNextBattleId();
    // The generator reports with -1 that it has no id to give. As -1 also stands for "no battle"
    // elsewhere, such a battle must not be registered.
    if (id == -1)
    {
        return BattlePtr();
    }
    BattlePtr battle(new Battle(id, creatorPid));
    battle->m_team1 = TeamPtr(new Team(1));
    battle->m_team2 = TeamPtr(new Team(2));
    battle->m_mode = mode;
    if (mode == 0)
    {
        RolePtr monster(new Role);
        if (TiXmlElement* row = GameRes::resFindRoleData(roleDataId))
        {
            monster->import(row);
        }
        monster->m_level = level;
        monster->m_power = power;
        // Comes after the level and power are set, so that the monster recovers with those values.
        monster->recover(-1);
        AIPtr ai(new AI(App()));
        ai->controlRole(monster);
        battle->addRole(2, monster);
        // m_aiMap keeps the opponent alive, as the hero is given a plain pointer to it. The key is
        // read after addRole, so it holds the oid the monster has within the battle.
        m_aiMap[std::make_pair(id, monster->m_oid)] = ai;
    }
    m_battles[id] = battle;
    m_idsByBattle[battle.get()] = id;
    m_openedBy.insert(std::make_pair(creatorPid, id));
    // Set after the battle is in m_battles, because notices from an unregistered battle are
    // ignored.
    battle->setClockListener(this);
    return battle;
}

// Opens a battle for the sender and puts its hero on side 1. Side 2 is filled at once in mode 0,
// from the game data, and in mode 2 when the request brings a hero; otherwise it stays empty, and
// handelReqRandomJoin can offer the battle to others.
void BattleSvr::handelReqCreateBattle(REQ_CreateBattle* e)
{
    PlayerPtr player = App()->findPlayer(e->m_playerId);
    if (!player)
    {
        refuse("REQ_CreateBattle", e->m_playerId, "unknown player");
        return;
    }
    // A hero is in one battle at a time: the one it leaves is closed first,
    // and a running one against another player is lost by leaving it.
    leaveBattle(e->m_playerId, false);
    // So is any other the player opened: without a hero then, or with
    // another hero since, it could never be played.
    closeOpenedBattles(e->m_playerId);
    BattlePtr battle = initBattle(e->mode, e->roleDataId, e->m_playerId, e->level, e->power);
    if (!battle)
    {
        refuse("REQ_CreateBattle", e->m_playerId, "no battle id left");
        return;
    }
    if (e->mode == 2 && e->role)
    {
        AIPtr ai(new AI(App()));
        ai->controlRole(e->role);
        battle->addRole(2, e->role);
        m_aiMap[std::make_pair(battle->m_id, e->role->m_oid)] = ai;
    }
    battle->registEventHandle(this);
    RolePtr hero = player->getCurrentRole();
    // The battle is registered at this point and stays so without a hero; closeOpenedBattles finds
    // it through m_openedBy when the player creates another battle or leaves.
    if (!hero)
    {
        refuse("REQ_CreateBattle", e->m_playerId, "no hero selected");
        return;
    }
    battle->addRole(1, hero);
    boost::shared_ptr<RSP_JoinBattle> answer(new RSP_JoinBattle);
    answer->battleId = battle->m_id;
    App()->send2Client(answer, e->m_playerId);
}

void BattleSvr::handelReqRandomJoin(REQ_RandomJoinBattle* e)
{
    if (m_battles.empty())
    {
        refuse("REQ_RandomJoinBattle", e->m_playerId, "no battle to join");
        return;
    }
    PlayerPtr player = App()->findPlayer(e->m_playerId);
    RolePtr hero = player ? player->getCurrentRole() : RolePtr();
    if (!hero)
    {
        refuse("REQ_RandomJoinBattle", e->m_playerId, "no hero selected");
        return;
    }
    // Only a battle that waits for its second side, and is not the
    // sender's own, can be joined.
    const BattlePtr own = findBattleWithPlayer(e->m_playerId);
    std::vector<BattlePtr> open;
    for (BattleMap::iterator it = m_battles.begin(); it != m_battles.end(); ++it)
    {
        const BattlePtr& b = it->second;
        if (!b || b == own || b->m_creatorPid == e->m_playerId || b->m_running || b->m_ended)
        {
            continue;
        }
        // Side 1 must have its hero and side 2 must be empty, which is the state of a battle that
        // waits for an opponent.
        if (roleCount(b->m_team1) == 0 || roleCount(b->m_team2) != 0)
        {
            continue;
        }
        open.push_back(b);
    }
    if (open.empty())
    {
        refuse("REQ_RandomJoinBattle", e->m_playerId, "no battle waits for a second side");
        return;
    }
    const unsigned long pick =
        static_cast<unsigned long>(BoardRandom::getInstance().draw()) % open.size();
    BattlePtr battle = open[pick];
    // The old battle is given up only now that a new one is certain; a join that finds nothing
    // open leaves the player where it was.
    if (own)
    {
        leaveBattle(e->m_playerId, false);
    }
    battle->addRole(2, hero);
    boost::shared_ptr<RSP_JoinBattle> answer(new RSP_JoinBattle);
    answer->battleId = battle->m_id;
    App()->send2Client(answer, e->m_playerId);
}

void BattleSvr::handelReqStartBattleBegin(REQ_StartBattle* e)
{
    BattlePtr battle = findBattleWithPlayer(e->m_playerId);
    // Only the creator can start the battle; a player who joined has to wait for that.
    if (!battle || battle->m_creatorPid != e->m_playerId)
    {
        refuse("REQ_StartBattle", e->m_playerId, "not in a battle of the sender's");
        return;
    }
    // A battle starts once, with a hero on each side.
    if (battle->m_running || battle->m_ended)
    {
        refuse("REQ_StartBattle", e->m_playerId, "the battle has started already");
        return;
    }
    RolePtr first = firstRole(battle->m_team1);
    RolePtr second = firstRole(battle->m_team2);
    if (!first || !second)
    {
        refuse("REQ_StartBattle", e->m_playerId, "a side has no hero");
        return;
    }
    // Covers the whole start, because a computer hero may play its first turn from within the last
    // broadcast, and its requests need the battle's id.
    Working working(*this, battle->m_id);

    boost::shared_ptr<RSP_RoleReady> ready1(new RSP_RoleReady);
    ready1->roleOid = first->m_oid;
    ready1->side = 1;
    first->notify(ready1);
    boost::shared_ptr<RSP_RoleReady> ready2(new RSP_RoleReady);
    ready2->roleOid = second->m_oid;
    ready2->side = 2;
    second->notify(ready2);

    boost::shared_ptr<NTF_BattleBegin> begin(new NTF_BattleBegin);
    begin->battle = battle;
    battle->initBattle();
    CBejeweledBoardS& board = battle->getBoard();
    if (fixedBoardStage(e->stageCode))
    {
        board.fixedInit();
    }
    else
    {
        board.randInit();
    }
    // The board is copied into the notice after it has been dealt, so clients get the ids and
    // types the server will use for the moves.
    CBBInitPtr deal(new CBBInit);
    board.getTIDMatrix(deal->m_mxTID);
    board.getOIDMatrix(deal->m_mxOID);
    begin->board = deal;
    battle->broadcast(begin);

    // Both sides' creatures are summoned after the clients have heard of the battle and before the
    // first turn is announced, since a computer may act on that notice at once.
    BattleBeginSommon(battle, 1);
    BattleBeginSommon(battle, 2);

    RolePtr current = battle->getCurrentRole();
    if (!current)
    {
        return;
    }
    boost::shared_ptr<NTF_ChangeTurn> turn(new NTF_ChangeTurn);
    turn->roleOid = current->m_oid;
    turn->controllerPid = current->m_playerId;
    battle->broadcast(turn);
}

// Summons a creature for each equipped card of the side's first hero. Empty cards and cards
// without creature data are skipped, so slots may stay free.
void BattleSvr::BattleBeginSommon(const BattlePtr& battle, int side)
{
    RolePtr hero = firstRole(side == 1 ? battle->m_team1 : battle->m_team2);
    if (!hero)
    {
        return;
    }
    // Copy: a summon may run actions that touch the hero's cards.
    const std::map<int, CardDataPtr> cards = hero->m_equipCards;
    for (std::map<int, CardDataPtr>::const_iterator it = cards.begin(); it != cards.end(); ++it)
    {
        const CardDataPtr& card = it->second;
        if (!card)
        {
            continue;
        }
        TiXmlElement* row = GameRes::resFindCreatureData(card->cardIndex);
        if (!row)
        {
            continue;
        }
        CreaturePtr creature(new Creature);
        creature->import(row);
        if (hero->m_power > 0)
        {
            // The card has to grow before its level is read below, or the creature would get the
            // level from before.
            card->UpGrowWithPower(hero->m_power);
        }
        creature->m_level = card->level;
        creature->m_power = card->level;
        creature->m_star = card->start;
        creature->recover(-1);
        // The oid comes from the battle's own generator and must be set before the summon, which
        // makes the creature known under it.
        creature->m_oid = battle->m_idge.nextInt();
        creature->recover(-1);
        // The equip slot (0 to 3), not the web service's number of the card.
        battle->sommon(creature, hero.get(), it->first);
        creature->onSommon();
        if (!creature->canHast())
        {
            creature->addEffect(4, hero.get(), SkillEffectPtr());
        }
        else
        {
            creature->trigerEffect(2);
        }
    }
}

// Closes a battle and derives the winner from the deaths. There is one when exactly one first hero
// is dead and the other side has a hero; if both are dead, both alive or a side is empty, the
// winner's oid is 0.
void BattleSvr::endBatttle(int battleId)
{
    BattlePtr battle = findBattle(battleId);
    if (!battle)
    {
        return;
    }
    RolePtr first = firstRole(battle->m_team1);
    RolePtr second = firstRole(battle->m_team2);
    const bool firstDead = first && first->isDie();
    const bool secondDead = second && second->isDie();
    int winner = 0;
    if (firstDead && !secondDead && second)
    {
        winner = second->m_oid;
    }
    else if (secondDead && !firstDead && first)
    {
        winner = first->m_oid;
    }
    closeBattle(battle, winner);
}

// Closes a registered battle with a given winner. The caller must hold its own pointer to the
// battle, because the entry in m_battles is erased at the end.
void BattleSvr::closeBattle(const BattlePtr& battle, int winnerOid)
{
    const int battleId = battle->m_id;
    boost::shared_ptr<NTF_BattleEnd> end(new NTF_BattleEnd);
    end->winnerOid = winnerOid;
    // Sent first, while the heroes are still attached to the battle and can pass the notice on.
    battle->broadcast(end);

    detachRoles(battle);
    // Every computer opponent of this battle goes with it, and only those.
    AIMap::iterator first = m_aiMap.lower_bound(std::make_pair(battleId, INT_MIN));
    AIMap::iterator it = first;
    for (; it != m_aiMap.end() && it->first.first == battleId; ++it)
    {
        if (it->second)
        {
            // An opponent may have other owners and outlive its entry; without its hero it ignores
            // later notices.
            it->second->resetRole();
        }
    }
    m_aiMap.erase(first, it);
    // The indexes and the clock listener go before endBattle, so that closing down cannot file a
    // deadline or an ended id for a battle about to be erased.
    forget(battle);
    battle->endBattle();
    battle->registEventHandle(NULL);
    m_battles.erase(battleId);
}

void BattleSvr::detachRoles(const BattlePtr& battle)
{
    const TeamPtr sides[2] = {battle->m_team1, battle->m_team2};
    for (int s = 0; s < 2; ++s)
    {
        const int count = roleCount(sides[s]);
        for (int i = 0; i < count; ++i)
        {
            RolePtr role = sides[s]->getRoleByIndex(i);
            if (!role)
            {
                continue;
            }
            if (role->m_controller && role->m_controller->getType() == 1)
            {
                role->m_controller->resetRole();
                // Erasing the entry may destroy the opponent, so the hero's plain pointer to it is
                // cleared directly afterwards and must not be used in between.
                m_aiMap.erase(std::make_pair(battle->m_id, role->m_oid));
                role->setControl(NULL);
            }
            else
            {
                role->leaveBattle();
            }
            // Cleared only if it still points here; the hero may have been put into another battle
            // by now.
            if (role->m_battle == battle.get())
            {
                role->m_battle = NULL;
            }
        }
    }
}

// Ends the player's current battle. With gone set, the player has left for good and the opponent
// wins a running battle, even a computer. Otherwise only another player wins that way; against a
// computer, endBatttle decides, which gives no winner while both heroes live.
void BattleSvr::leaveBattle(int playerId, bool gone)
{
    BattlePtr battle = findBattleWithPlayer(playerId);
    RolePtr hero = App()->findPlayerRole(playerId);
    if (!battle || !hero)
    {
        return;
    }
    // A death already decides an ended battle.
    RolePtr other = firstRole(battle->getTeam(hero->m_side % 2 + 1));
    if (!battle->m_running || battle->m_ended || !other)
    {
        endBatttle(battle->m_id);
        return;
    }
    const bool otherPlayer = other->m_controller && other->m_controller->getType() == 0;
    if (gone || otherPlayer)
    {
        closeBattle(battle, other->m_oid);
        return;
    }
    endBatttle(battle->m_id);
}

void BattleSvr::closeOpenedBattles(int playerId)
{
    // The ids are collected first because endBatttle removes entries from m_openedBy through
    // forget, which would invalidate the iterator.
    std::vector<int> opened;
    for (std::set<std::pair<int, int>>::iterator it =
             m_openedBy.lower_bound(std::make_pair(playerId, INT_MIN));
         it != m_openedBy.end() && it->first == playerId; ++it)
    {
        opened.push_back(it->second);
    }
    for (size_t i = 0; i < opened.size(); ++i)
    {
        endBatttle(opened[i]);
    }
}

void BattleSvr::playerLeave(int playerId)
{
    // This comes first so that a running battle goes to the opponent. The call below would close
    // the same battle, if the player opened it, without a winner while both heroes live.
    leaveBattle(playerId, true);
    closeOpenedBattles(playerId);
}

void BattleSvr::onBattleEnd(EV_RoleDie*)
{
    if (BattlePtr battle = findBattle(m_curEventBattleId))
    {
        // The battle is marked but not closed: it posts this event from the middle of its own
        // work, and the heroes and teams must last until that is done. A walk of tick closes it.
        battle->setEnded();
    }
}

// Gives the sides a skill may reach as bits: 1 and 2 for a single side, 3 for both and 0 for none.
// A caster on side 2 with region type 1 gets 2 % 2 + 1 = 1, the enemy.
int BattleSvr::targetSides(int casterSide, int regionType)
{
    switch (regionType)
    {
    case 0:
        return casterSide;
    case 1:
        return casterSide % 2 + 1;
    case 2:
        return 3;
    default:
        return 0;
    }
}

bool BattleSvr::playedByComputer(const RolePtr& role)
{
    if (role->m_controller && role->m_controller->getType() == 1)
    {
        return true;
    }
    return role->m_hosting && role->m_backController && role->m_backController->getType() == 1;
}

// Finds the battle and hero a request speaks for. The outputs may be filled even when the result
// is false, so callers must not use them then.
bool BattleSvr::findSenderRole(int playerId, int oid, BattlePtr& battle, RolePtr& role) const
{
    if (playerId == -1)
    {
        // Outside a Working scope the id is -1, which finds no battle, so a request with player id
        // -1 is refused there.
        battle = findBattle(m_workingBattleId);
        role = battle ? battle->findRole(oid) : RolePtr();
        // The computer may speak for a hero only while it plays it, as main controller or as
        // back-up of a hosted one.
        return role && playedByComputer(role);
    }
    if (!findPlayerBattle(playerId, battle, role))
    {
        return false;
    }
    return role->m_oid == oid;
}

// Like findSenderRole, but for requests that only a player can make; -1 is turned away at once.
bool BattleSvr::findPlayerBattle(int playerId, BattlePtr& battle, RolePtr& role) const
{
    if (playerId == -1)
    {
        return false;
    }
    role = App()->findPlayerRole(playerId);
    battle = findBattleWithPlayer(playerId);
    if (!role || !battle)
    {
        return false;
    }
    // The hero must still be that player's.
    return role->m_controller && role->m_controller->getPID() == playerId;
}

bool BattleSvr::hasMove(const BattlePtr& battle, const RolePtr& role)
{
    // A hero the turn flow rests on has no move until the timer passes it on.
    return battle->m_running && !battle->m_ended && !battle->isResting() &&
           battle->getCurrentRole() == role;
}

void BattleSvr::onEventC2SAnalysis(REQ_BBAnalysis* e)
{
    BattlePtr battle;
    RolePtr role;
    if (!findPlayerBattle(e->m_playerId, battle, role) || !hasMove(battle, role))
    {
        refuse("REQ_BBAnalysis", e->m_playerId, "not the sender's move");
        return;
    }
    // Clients send swaps of two neighbouring cells and nothing else.
    const CCAnalysisRequest& request = e->request;
    if (request.m_Type != AT_SWAP || !onBoard(request.m_CXY1) || !onBoard(request.m_CXY2) ||
        !neighbours(request.m_CXY1, request.m_CXY2))
    {
        refuse("REQ_BBAnalysis", e->m_playerId, "not a swap of two neighbouring cells");
        return;
    }
    // Opened before the board changes, because the end of the analysis may pass the turn to a
    // computer.
    Working working(*this, battle->m_id);
    battle->runAnalysis(e->m_playerId, e->request);

    boost::shared_ptr<NTF_BBAnalysis> mine(new NTF_BBAnalysis);
    boost::shared_ptr<NTF_BBAnalysis> others(new NTF_BBAnalysis);
    CCAnalysisPtrVrVr steps;
    const bool matched = battle->getBoard().replaceBejeweled(steps, request.m_CXY1, request.m_CXY2);
    // Both notices start from the same steps. With three steps the other players receive three,
    // while the mover receives the last two, the first being its own swap.
    others->analysis = steps;
    mine->analysis = steps;
    if (matched)
    {
        // The mover's client has shown its own swap already.
        if (!mine->analysis.empty())
        {
            mine->analysis.erase(mine->analysis.begin());
        }
    }
    else
    {
        // A swap that matches nothing is not announced to anyone; the empty list is still passed
        // to endAnalysisS, so the analysis is closed in that case too.
        mine->analysis.clear();
    }

    if (!mine->analysis.empty())
    {
        if (!others->analysis.empty())
        {
            App()->send2Client(mine, e->m_playerId);
            App()->broadcast(others, e->m_playerId);
        }
        else
        {
            App()->broadcast(mine);
        }
    }
    battle->endAnalysisS(e->m_playerId, mine->analysis);
}

// Handles a skill request in two ways. A skill of type CAST_NONE is cast at once on the hero or
// the first enemy hero; the others are stored as the battle's pending command, and the hero is
// asked for a target, which onSelectTargetOk receives.
void BattleSvr::handelReqUseSkill(REQ_UseSkill* e)
{
    BattlePtr battle;
    RolePtr role;
    if (!findSenderRole(e->m_playerId, e->roleOid, battle, role) || !hasMove(battle, role))
    {
        refuse("REQ_UseSkill", e->m_playerId, "not the sender's move");
        return;
    }
    SkillPtr skill = role->findSkill(e->skillId, false);
    if (!skill)
    {
        refuse("REQ_UseSkill", e->m_playerId, "the hero has no such skill");
        return;
    }
    Working working(*this, battle->m_id);
    if (skill->cast_type != Skill::CAST_NONE)
    {
        boost::shared_ptr<UseSkillCmd> cmd(new UseSkillCmd(0));
        cmd->m_roleId = role->m_oid;
        cmd->m_skillId = e->skillId;
        // Must be stored before the hero is notified. A computer answers from inside notify, and
        // onSelectTargetOk would refuse that answer if no command were waiting. A command already
        // waiting is replaced.
        battle->m_pendingCmd = cmd;

        boost::shared_ptr<NTF_SelectTarget> ask(new NTF_SelectTarget);
        ask->kind = skill->cast_type;
        ask->side = targetSides(role->m_side, skill->ragion_type);
        ask->actionType = 1;
        ask->roleOid = role->m_oid;
        ask->skillId = e->skillId;
        role->notify(ask);
        return;
    }
    RolePtr target = role;
    if (skill->ragion_type == 1)
    {
        target = battle->getEnemyRole(role->m_oid, 0);
        if (!target)
        {
            refuse("REQ_UseSkill", e->m_playerId, "no enemy hero to target");
            return;
        }
    }
    skill->cast(role, 0, target->m_oid);
}

bool BattleSvr::targetFits(Battle& battle, const Role& caster, const Skill& skill,
                           const REQ_SelectTargetOk& answer) const
{
    const int offered = targetSides(caster.m_side, skill.ragion_type);
    // The answer may name no side outside the offered ones. With 1 offered, an answer of 3 leaves
    // 3 & ~1 = 2 and is refused; with 3 offered, 1, 2 and 3 pass.
    if (answer.side < 0 || answer.side > 3 || (answer.side & ~offered) != 0)
    {
        return false;
    }
    // A fighter on a side the answer names (side bits 1 and 2).
    CreaturePtr fighter;
    if (skill.cast_type == Skill::CAST_MONSTER || skill.cast_type == Skill::CAST_ROLE ||
        skill.cast_type == Skill::CAST_CREATURE)
    {
        fighter = battle.findCreature(answer.targetId, false);
        // The fighter has to be alive and stand on a side the answer names. An answer with side 0
        // passes the check above but fails here, as 0 shares no bit with a side.
        if (!fighter || fighter->isDie() || (fighter->m_side & answer.side) == 0 ||
            (fighter->m_side != 1 && fighter->m_side != 2))
        {
            return false;
        }
    }
    switch (skill.cast_type)
    {
    case Skill::CAST_MONSTER:
        return answer.kind == Skill::CAST_MONSTER && !fighter->isRole();
    case Skill::CAST_ROLE:
        return answer.kind == Skill::CAST_ROLE && fighter->isRole();
    case Skill::CAST_CREATURE:
        // This skill takes heroes and monsters alike. The answer may repeat the skill's own type
        // or name the narrower kind, as the computer does, but then the kind must match the
        // fighter.
        return answer.kind == Skill::CAST_CREATURE ||
               (answer.kind == Skill::CAST_MONSTER && !fighter->isRole()) ||
               (answer.kind == Skill::CAST_ROLE && fighter->isRole());
    case Skill::CAST_STONE:
    {
        int x = 0;
        int y = 0;
        // The target is a stone's oid, which must be above 0 and still be found on the board.
        return answer.kind == Skill::CAST_STONE && answer.targetId > 0 &&
               battle.getBoard().seekBejeweledXY(answer.targetId, x, y);
    }
    case Skill::CAST_SOMMON:
        // The target is a slot number here, not an oid, so exactly one side must be named to say
        // whose slot it is.
        return answer.kind == Skill::CAST_SOMMON && (answer.side == 1 || answer.side == 2) &&
               answer.targetId >= 0 && answer.targetId <= 3;
    default:
        return answer.kind == skill.cast_type;
    }
}

void BattleSvr::onSelectTargetOk(REQ_SelectTargetOk* e)
{
    BattlePtr battle;
    RolePtr role;
    if (!findSenderRole(e->m_playerId, e->roleOid, battle, role) || !hasMove(battle, role))
    {
        refuse("REQ_SelectTargetOk", e->m_playerId, "not the sender's move");
        return;
    }
    // A copy of the pointer keeps the command alive while it runs, even if its effects replace the
    // battle's pending one.
    BattleCmdPtr cmd = battle->m_pendingCmd;
    if (!cmd)
    {
        refuse("REQ_SelectTargetOk", e->m_playerId, "no skill waits for a target");
        return;
    }
    UseSkillCmd* use = dynamic_cast<UseSkillCmd*>(cmd.get());
    if (!use || use->m_roleId != role->m_oid)
    {
        refuse("REQ_SelectTargetOk", e->m_playerId, "the waiting skill is not the hero's");
        return;
    }
    SkillPtr skill = role->findSkill(use->m_skillId, false);
    // After a refusal the command stays pending, so the sender can answer again or cancel.
    if (!skill || !targetFits(*battle, *role, *skill, *e))
    {
        refuse("REQ_SelectTargetOk", e->m_playerId, "the target does not fit the skill");
        return;
    }
    Working working(*this, battle->m_id);
    cmd->excute(battle.get(), e->kind, e->targetId);
    // Dropped before moveEnd, so the next move, which a computer may play inside that call, does
    // not start with an old command waiting.
    battle->m_pendingCmd.reset();
    battle->moveEnd();
}

void BattleSvr::handelReqCancleSkill(REQ_CancleSkill* e)
{
    BattlePtr battle;
    RolePtr role;
    if (!findPlayerBattle(e->m_playerId, battle, role) || !hasMove(battle, role))
    {
        refuse("REQ_CancleSkill", e->m_playerId, "not the sender's move");
        return;
    }
    // With nothing pending the cast gives NULL and the request is refused. Cancelling only drops
    // the command; the hero keeps its move.
    UseSkillCmd* use = dynamic_cast<UseSkillCmd*>(battle->m_pendingCmd.get());
    if (!use || use->m_roleId != role->m_oid)
    {
        refuse("REQ_CancleSkill", e->m_playerId, "no skill of the hero's waits");
        return;
    }
    battle->m_pendingCmd.reset();
}

// Switches hosting on or off for the sender's hero. Switching it off just clears the flag, and the
// player moves again.
void BattleSvr::onEventC2SBkControl(REQ_BackControl* e)
{
    BattlePtr battle;
    RolePtr role;
    if (!findSenderRole(e->m_playerId, e->roleOid, battle, role))
    {
        refuse("REQ_BackControl", e->m_playerId, "not the sender's hero");
        return;
    }
    if (role->m_hosting)
    {
        role->m_hosting = false;
        return;
    }
    // Set before the back-up controller is notified: requests it sends from within that call pass
    // playedByComputer only if the hero is hosted.
    role->m_hosting = true;
    // The computer takes over the move at once when it is the hero's side's
    // turn in a running battle, and the turn flow does not rest on a hero.
    if (!battle->m_running || battle->m_ended || battle->isResting() ||
        battle->m_curSide != role->m_side || !role->m_backController)
    {
        return;
    }
    boost::shared_ptr<NTF_ChangeTurn> turn(new NTF_ChangeTurn);
    turn->roleOid = role->m_oid;
    turn->controllerPid = role->m_playerId;
    Working working(*this, battle->m_id);
    // The notice goes to the back-up controller alone, not to the players, since the turn itself
    // has not changed. The opponent checks for itself that its hero is the current one.
    role->m_backController->notify(turn);
}

void BattleSvr::onEventC2SChangeTurn(REQ_ChangeTurn* e)
{
    BattlePtr battle;
    RolePtr role;
    if (!findPlayerBattle(e->m_playerId, battle, role))
    {
        refuse("REQ_ChangeTurn", e->m_playerId, "not in a battle");
        return;
    }
    // Both the request and the sender's hero must be on the side whose turn it is; a request that
    // arrives after the turn has passed is dropped here.
    if (e->side != battle->m_curSide || role->m_side != e->side)
    {
        refuse("REQ_ChangeTurn", e->m_playerId, "not the sender's side's turn");
        return;
    }
    if (!battle->m_running || battle->m_ended)
    {
        refuse("REQ_ChangeTurn", e->m_playerId, "the battle is not running");
        return;
    }
    RolePtr current = battle->getCurrentRole();
    if (!current)
    {
        refuse("REQ_ChangeTurn", e->m_playerId, "no hero to move");
        return;
    }
    Working working(*this, battle->m_id);
    // The current hero's move is marked as used before moveEnd, so that the hero does not keep it.
    // This may be another hero of the side than the sender's.
    current->m_moved = true;
    battle->moveEnd();
}

// Carries out a change of stones that a battle's own effects ask for. No client has shown it yet,
// so the whole list is broadcast, and the analysis is closed with player id 0 instead of a
// mover's.
void BattleSvr::onChangeStone(EV_ChangeStone* e)
{
    BattlePtr battle = findBattle(m_curEventBattleId);
    if (!battle)
    {
        return;
    }
    boost::shared_ptr<NTF_BBAnalysis> notice(new NTF_BBAnalysis);
    battle->getBoard().changeBejeweled(notice->analysis, e->cells);
    App()->broadcast(notice);
    battle->endAnalysisS(0, notice->analysis);
}

void BattleSvr::onExplodeStone(EV_ExplodeStone* e)
{
    BattlePtr battle = findBattle(m_curEventBattleId);
    if (!battle)
    {
        return;
    }
    // Follows the same path as onChangeStone, with the board's explosion steps filling the notice.
    boost::shared_ptr<NTF_BBAnalysis> notice(new NTF_BBAnalysis);
    battle->getBoard().explodeBejeweled(notice->analysis, e->stone);
    App()->broadcast(notice);
    battle->endAnalysisS(0, notice->analysis);
}

BattlePtr BattleSvr::findBattle(int battleId) const
{
    BattleMap::const_iterator it = m_battles.find(battleId);
    return it == m_battles.end() ? BattlePtr() : it->second;
}

BattlePtr BattleSvr::findBattleWithPlayer(int playerId) const
{
    if (!App())
    {
        return BattlePtr();
    }
    RolePtr role = App()->findPlayerRole(playerId);
    if (!role || !role->m_battle)
    {
        return BattlePtr();
    }
    // The link is looked up, never followed: only a registered battle counts.
    std::unordered_map<const Battle*, int>::const_iterator it = m_idsByBattle.find(role->m_battle);
    return it == m_idsByBattle.end() ? BattlePtr() : findBattle(it->second);
}

// Searches the battles in id order and returns the first hero with this oid, or an empty pointer
// when there is none.
RolePtr BattleSvr::findRole(int oid) const
{
    for (BattleMap::const_iterator it = m_battles.begin(); it != m_battles.end(); ++it)
    {
        if (!it->second)
        {
            continue;
        }
        if (RolePtr role = it->second->findRole(oid))
        {
            return role;
        }
    }
    return RolePtr();
}

BattlePtr BattleSvr::currentEventBattle() const
{
    // Empty outside handleBattleEvent, where the id is -1.
    return findBattle(m_curEventBattleId);
}

AIPtr BattleSvr::findAI(int battleId, int oid) const
{
    AIMap::const_iterator it = m_aiMap.find(std::make_pair(battleId, oid));
    return it == m_aiMap.end() ? AIPtr() : it->second;
}
