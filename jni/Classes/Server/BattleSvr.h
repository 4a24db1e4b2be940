#ifndef GAME_SERVER_BATTLESVR_H
#define GAME_SERVER_BATTLESVR_H

#include "AI.h"
#include "BattleClockListener.h"
#include "BattleEventListener.h"
#include "CombatTypes.h"
#include "EventOperator.h"
#include "IDGE.h"
#include "ISubSystem.h"
#include "MoveDeadlines.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

class EV_RoleDie;
class EV_ChangeStone;
class EV_ExplodeStone;
class REQ_CreateBattle;
class REQ_RandomJoinBattle;
class REQ_StartBattle;
class REQ_BBAnalysis;
class REQ_SelectTargetOk;
class REQ_UseSkill;
class REQ_CancleSkill;
class REQ_BackControl;
class REQ_ChangeTurn;
class REQ_SelectTargetOk;

// The battle service: creates, starts, plays, ticks and closes the battles
// of its server, and receives the events the battles post for it.
//
// Every request acts only on the sender's own hero, in the sender's own
// battle. Requests with player id -1 come from the server's computer
// opponents; they are honoured only while the service is working on a
// battle (the request is fed in from inside that work) and only for a hero
// of that battle that a computer opponent plays.
//
// A tick touches only the battles whose move runs out in it and the first
// ended one: the timers are kept as deadlines (each battle tells the service
// when its timer is set or it ends), counted exactly as if every battle were
// ticked in id order.
class BattleSvr : public ISubSystem, public BattleEventListener, public BattleClockListener
{
public:
    typedef std::map<int, BattlePtr> BattleMap;
    // Computer opponents by battle id and object id: object ids start again
    // at 1 in every battle.
    typedef std::map<std::pair<int, int>, AIPtr> AIMap;

    BattleSvr();
    ~BattleSvr() override;

    std::string getName() override { return "battle"; }
    void onInstall() override;
    // Ticks the battles in id order; the first ended one is closed instead,
    // and the battles after it wait for the next tick.
    void tick(unsigned long elapsed) override;
    void handleBattleEvent(EVF_BattleEvent* event) override;
    void onBattleTimerSet(Battle& battle) override;
    void onBattleEnded(Battle& battle) override;

    // Creating, joining, starting and closing.
    void handelReqCreateBattle(REQ_CreateBattle* e);
    // Builds and registers a battle; empty when no id can be had.
    BattlePtr initBattle(int mode, int roleDataId, int creatorPid, int level, int power);
    int getNextBattleId();
    void handelReqRandomJoin(REQ_RandomJoinBattle* e);
    void handelReqStartBattleBegin(REQ_StartBattle* e);
    void BattleBeginSommon(const BattlePtr& battle, int side);
    void endBatttle(int battleId);
    void onBattleEnd(EV_RoleDie* e);
    // The player is gone from the server: its running battle is won by the
    // other side, and every battle it is in or opened is closed.
    void playerLeave(int playerId);

    // Playing.
    void onEventC2SAnalysis(REQ_BBAnalysis* e);
    void handelReqUseSkill(REQ_UseSkill* e);
    void onSelectTargetOk(REQ_SelectTargetOk* e);
    void handelReqCancleSkill(REQ_CancleSkill* e);
    void onEventC2SBkControl(REQ_BackControl* e);
    void onEventC2SChangeTurn(REQ_ChangeTurn* e);
    void onChangeStone(EV_ChangeStone* e);
    void onExplodeStone(EV_ExplodeStone* e);

    // Lookups; empty when nothing matches.
    BattlePtr findBattle(int battleId) const;
    BattlePtr findBattleWithPlayer(int playerId) const;
    // The first battle in id order holding a hero with that object id.
    RolePtr findRole(int oid) const;
    BattlePtr currentEventBattle() const;
    AIPtr findAI(int battleId, int oid) const;
    // The battle's move timer as it stands now: the battles' own timer
    // fields are brought up to date only when a move runs out or they end.
    float moveTimeLeft(int battleId) const;

    const BattleMap& getBattles() const { return m_battles; }
    const AIMap& getAIs() const { return m_aiMap; }

    // The side mask offered for a target choice: the caster's own side for
    // region type 0, the other side for 1, both (3) for 2, none (0) else.
    static int targetSides(int casterSide, int regionType);

    // Marks the battle the service is working on while it lives: the
    // computer opponents' requests are honoured for that battle only.
    class Working
    {
    public:
        Working(BattleSvr& svr, int battleId);
        ~Working();

    private:
        BattleSvr& m_svr;
        int m_previous;
    };

private:
    BattleSvr(const BattleSvr&) = delete;
    BattleSvr& operator=(const BattleSvr&) = delete;

    // Where a tick's walk over the battles in id order stands: the battles
    // above `after` and at most `last` are still to be reached.
    struct Walk
    {
        bool on;
        int after;
        int last;
    };

    bool registered(const Battle& battle) const;
    void forget(const BattlePtr& battle);
    // The tick up to which a battle's timer has counted at this moment.
    MoveDeadlines::Tick counted(int battleId) const;
    // The lowest ended battle still to be reached; -1 when none.
    int nextEnded();
    // Restarts the timers of battles whose ended flag was cleared.
    void reviveUnended();

    // The hero that the request's sender may act for under that object id,
    // with its battle.
    bool findSenderRole(int playerId, int oid, BattlePtr& battle, RolePtr& role) const;
    // The sender's own hero and battle, by player id.
    bool findPlayerBattle(int playerId, BattlePtr& battle, RolePtr& role) const;
    // Started, not ended, and the hero has the move.
    static bool hasMove(const BattlePtr& battle, const RolePtr& role);
    static bool playedByComputer(const RolePtr& role);
    bool targetFits(Battle& battle, const Role& caster, const Skill& skill,
                    const REQ_SelectTargetOk& answer) const;
    void detachRoles(const BattlePtr& battle);
    // Announces the winner, detaches the heroes and removes the battle.
    void closeBattle(const BattlePtr& battle, int winnerOid);
    // The sender's hero leaves its battle. A running one is won by the other
    // side when that side is another player's, or whoever holds it when the
    // player is gone; otherwise the battle closes as it stands.
    void leaveBattle(int playerId, bool gone);
    // Closes every battle the player opened.
    void closeOpenedBattles(int playerId);

    BattleMap m_battles;
    EventOperator m_battleEventOperator;
    IDGE m_battleIdGen;
    int m_curEventBattleId;
    AIMap m_aiMap;
    // The battle whose request, tick or start is being handled; -1 when none.
    int m_workingBattleId;
    // Ticks begun.
    MoveDeadlines::Tick m_ticks;
    MoveDeadlines m_deadlines;
    Walk m_walk;
    // Battles whose ended flag was set, still registered.
    std::set<int> m_endedIds;
    // Battle ids by battle, for the heroes' links to their battle.
    std::unordered_map<const Battle*, int> m_idsByBattle;
    // (creator's player id, battle id).
    std::set<std::pair<int, int>> m_openedBy;
};

typedef boost::shared_ptr<BattleSvr> BattleSvrPtr;

#endif
