#pragma once

#include "CombatTypes.h"
#include "IDGE.h"
#include "SerializableObj.h"
#include <list>
#include <string>
#include <utility>

// One match between two sides on one board: turn flow, move timer, the
// round-end creature fight, summoning and the heroes' gem effects.
class Battle : public SerializableObj
{
public:
    // A gem action run at the start, with the object id of the role it ran on.
    typedef std::pair<SkillActionPtr, int> GemAction;

    // Seconds a move may last.
    static const float MOVE_SECONDS;
    // Idle rounds in a row after which the turn flow rests even though a
    // role could act when the round began.
    static const int MAX_IDLE_ROUNDS = 8;

    Battle();
    Battle(int id, int creatorPid);

    std::string getName() const override { return "Battle"; }
    SerializableObjPtr create() const override { return boost::make_shared<Battle>(); }
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;
    virtual void runAnalysis(int pid, CCAnalysisRequest& request);
    virtual void endAnalysisS(int pid, CCAnalysisPtrVrVr& steps);
    virtual void endAnalysisC(int pid, CCAnalysisPtr& step);

    // Set-up.
    void addRole(int side, const RolePtr& role);
    void registEventHandle(BattleEventListener* listener);
    void initBattle();
    void endBattle();
    void rebindBattle();

    // Turn flow.
    void moveBegin();
    void moveEnd();
    void nextRound();
    void tick(unsigned long ms);
    int checkFirstTeam();
    // The timer after one tick of that many milliseconds, as `tick` counts.
    static float countDown(float timer, unsigned long ms) { return timer - ms / 1000.0f; }
    // Sets the ended flag and tells the clock listener.
    void setEnded();
    // Told of timer changes other than a tick's count-down and of the end;
    // not owned.
    void setClockListener(BattleClockListener* listener) { m_clockListener = listener; }
    // True while the turn flow rests on a role that cannot act, until the
    // move timer ends that move.
    bool isResting() const { return m_resting; }

    // Lookups; empty when nothing matches.
    TeamPtr getTeam(int side);
    TeamPtr getCurrentTeam();
    RolePtr getCurrentRole();
    RolePtr findRole(int oid);
    RolePtr findPlayerRole(int pid);
    CreaturePtr findCreature(int oid, bool includeDead);
    TeamPtr getEnemyTeam(int oid);
    RolePtr getEnemyRole(int oid, int index);

    // Events: to every role's controllers, or to the battle's listener.
    void broadcast(const GameEventPtr& event);
    void postEvent(const GameEventPtr& event);

    // Summoning, round-end fight and gem effects.
    bool sommon(const CreaturePtr& creature, Role* owner, int slot);
    void creatureAttack();
    void onActiveGemEffect();
    void onRemoveGemEffect();
    void cleanupDieCreature();

    CBejeweledBoardS& getBoard();

    static bool registerCreator();
    static bool m_initCreator_;

    int m_id;
    TeamPtr m_team1;
    TeamPtr m_team2;
    int m_creatorPid;
    int m_round;
    int m_curSide;
    int m_curRoleIndex;
    bool m_running;
    int m_mode;
    // Owned; created with the battle.
    boost::shared_ptr<CBejeweledBoardS> m_board;
    IDGE m_idge;
    BattleCmdPtr m_pendingCmd;
    // Set through setEnded (or endBattle), so that the clock listener hears of it.
    bool m_ended;
    int m_firstSide;
    float m_timer;
    BattleEventListener* m_listener;
    std::list<GemAction> m_gemActions;

private:
    // Set when a role is given the turn; a round that ends with it clear
    // passed with nobody able to act.
    bool m_turnGiven;
    // Rounds in a row that passed with nobody given the turn.
    int m_idleRounds;
    bool m_resting;
    BattleClockListener* m_clockListener;

    void resetState();
    void timerSet();
    bool anyRoleCanAct() const;
    void announceTurnOrPass();
    void duel(const CreaturePtr& p, const CreaturePtr& q);
    void strike(const CreaturePtr& attacker, const CreaturePtr& defender);
};
