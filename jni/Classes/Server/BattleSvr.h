#ifndef GAME_SERVER_BATTLESVR_H
#define GAME_SERVER_BATTLESVR_H

#include "AI.h"
#include "BattleEventListener.h"
#include "CombatTypes.h"
#include "EventOperator.h"
#include "IDGE.h"
#include "ISubSystem.h"

#include <map>
#include <string>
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
class BattleSvr : public ISubSystem, public BattleEventListener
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

    const BattleMap& getBattles() const { return m_battles; }
    const AIMap& getAIs() const { return m_aiMap; }

    // The side mask offered for a target choice: the caster's own side for
    // region type 0, the other side for 1, both (3) for 2, none (0) else.
    static int targetSides(int casterSide, int regionType);

private:
    BattleSvr(const BattleSvr&) = delete;
    BattleSvr& operator=(const BattleSvr&) = delete;

    // Marks the battle the service is working on while it lives.
    class Working
    {
    public:
        Working(BattleSvr& svr, int battleId);
        ~Working();

    private:
        BattleSvr& m_svr;
        int m_previous;
    };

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
};

typedef boost::shared_ptr<BattleSvr> BattleSvrPtr;

#endif
