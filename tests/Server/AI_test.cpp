/*
 * Tests the computer player (AI) inside a ServerLogic whose network only records what is
 * delivered. A notice given to the AI is handled before notify returns: a turn notice leads to a
 * swap or a given-up move, a target notice to a request that the recorder collects. Tests
 * therefore mark the delivery count, or clear the answers, before a notice and look at the result
 * right after it. The rest covers the colour advice behind its swaps, the queue that keeps
 * successive computer turns from nesting, and the back-up computer that each selected hero
 * receives.
 */
#include "AI.h"
#include "Battle.h"
#include "BattleSvr.h"
#include "CBejeweledBoardS.h"
#include "ColorAdvice.h"
#include "ComputerTurns.h"
#include "Creature.h"
#include "NTF_BBAnalysis.h"
#include "NTF_ChangeTurn.h"
#include "NTF_SelectTarget.h"
#include "REQ_SelectRole.h"
#include "REQ_SelectTargetOk.h"
#include "Role.h"
#include "ServerLogic.h"
#include "Skill.h"
#include "Team.h"
#include "support/RecordingNetWork.h"
#include "support/ScopedGameData.h"
#include "support/ScriptedBoardRandom.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using testsupport::RecordingNetWork;

namespace
{

SkillPtr skillCosting(int id, const std::map<int, int>& costs, int castType = Skill::CAST_NONE)
{
    SkillPtr skill(new Skill);
    skill->id = id;
    skill->m_costs = costs;
    skill->cast_type = castType;
    return skill;
}

// For each colour a skill costs, the advice is cost minus mana, but at least 1, and the results of
// all skills are added up. In the first case red gives 2 - 1 = 1, and blue gives 3 - 5 = -2, which
// is raised to 1. Colours that no skill costs stay out of the advice.
TEST(ColorAdvice, EveryCostedColourGetsItsShortfallOrOnePerSkill)
{
    struct Case
    {
        std::vector<std::map<int, int>> skills;
        std::map<int, int> mana;
        std::map<int, int> advice;
    };
    // Each row holds the cost map of every skill, then the hero's mana, then the expected advice.
    const Case cases[] = {
        {{{{BC_RED, 2}, {BC_BLUE, 3}}}, {{BC_RED, 1}, {BC_BLUE, 5}}, {{BC_RED, 1}, {BC_BLUE, 1}}},
        {{{{BC_RED, 2}, {BC_BLUE, 3}}}, {}, {{BC_RED, 2}, {BC_BLUE, 3}}},
        {{{{BC_RED, 2}, {BC_BLUE, 3}}}, {{BC_RED, 2}, {BC_BLUE, 0}}, {{BC_RED, 1}, {BC_BLUE, 3}}},
        // Two skills that both cost red add up.
        {{{{BC_RED, 4}}, {{BC_RED, 1}, {BC_GREEN, 2}}},
         {{BC_RED, 1}},
         {{BC_RED, 3 + 1}, {BC_GREEN, 2}}},
        {{}, {{BC_RED, 9}}, {}},
        // Costs and mana at the int limits saturate the shortfall and the sum.
        {{{{BC_RED, INT_MAX}}}, {{BC_RED, -5}}, {{BC_RED, INT_MAX}}},
        {{{{BC_RED, INT_MAX}}, {{BC_RED, 2}}}, {}, {{BC_RED, INT_MAX}}},
        {{{{BC_RED, INT_MIN}}}, {{BC_RED, 5}}, {{BC_RED, 1}}},
    };
    for (const Case& c : cases)
    {
        Role role;
        for (size_t i = 0; i < c.skills.size(); ++i)
        {
            role.m_skills[static_cast<int>(i) + 1] =
                skillCosting(static_cast<int>(i) + 1, c.skills[i]);
        }
        role.m_mana = c.mana;
        ColorAdvicePtr advice = AI::buildAdvice(role);
        std::map<int, int> got(advice->m_colourPriority.begin(), advice->m_colourPriority.end());
        EXPECT_EQ(c.advice, got);
    }
}

TEST(ComputerTurns, QueueKeepsOrderAndCountsItsLongestRun)
{
    ComputerTurns turns;
    EXPECT_FALSE(turns.busy());
    {
        // The queue is busy for as long as this object lives. Turns pushed meanwhile stay queued
        // after it is gone.
        ComputerTurns::Playing playing(turns);
        EXPECT_TRUE(turns.busy());
        turns.push(1, 2);
        turns.push(3, 4);
    }
    EXPECT_FALSE(turns.busy());
    ComputerTurns::Turn t;
    ASSERT_TRUE(turns.pop(t));
    EXPECT_EQ(ComputerTurns::Turn(1, 2), t);
    turns.push(5, 6);
    ASSERT_TRUE(turns.pop(t));
    EXPECT_EQ(ComputerTurns::Turn(3, 4), t);
    ASSERT_TRUE(turns.pop(t));
    EXPECT_EQ(ComputerTurns::Turn(5, 6), t);
    EXPECT_FALSE(turns.pop(t));
    // The first figure counts every push ever made and does not fall with a pop. The second is the
    // peak length: two after the first pushes, one after the pop, two again after the third push.
    EXPECT_EQ(3, turns.queuedCount());
    EXPECT_EQ(2, turns.longestQueue());
}

// Keeps every target answer that reaches the server.
struct AnswerRecorder
{
    // Copies the request, so the answer can be read after the event itself is gone.
    void onAnswer(REQ_SelectTargetOk* e) { answers.push_back(*e); }
    std::vector<REQ_SelectTargetOk> answers;
};

class AITest : public ::testing::Test
{
protected:
    AITest()
    {
        server.init(&net);
        // One watching player, so that what the computer broadcasts shows.
        server.playerEnter(ServerLogic::nextPID());
    }

    BattleSvr& svr() { return *server.getBattleSvr(); }

    // A battle between players registered with the service: one hero on
    // each side, side 1 to move, and a computer on `side`'s hero.
    BattlePtr battleWithComputer(int side, AIPtr& ai)
    {
        BattlePtr battle = svr().initBattle(1, 0, 1, 0, 0);
        for (int s = 1; s <= 2; ++s)
        {
            RolePtr role(new Role);
            role->m_name = s == 1 ? "one" : "two";
            battle->addRole(s, role);
        }
        // Handed back to the caller, which has to keep the AI alive for as long as the hero is
        // controlled by it.
        ai.reset(new AI(&server));
        ai->controlRole(battle->getTeam(side)->getRoleByIndex(0));
        // The running state is set by hand, so no turn notice goes out before the test sends its
        // own.
        battle->m_running = true;
        battle->m_curSide = 1;
        battle->m_curRoleIndex = 0;
        battle->getBoard().randInit();
        return battle;
    }

    CreaturePtr addCreature(const BattlePtr& battle, int side, int slot)
    {
        CreaturePtr c(new Creature);
        // Ids come from the battle's own counter, so a target id in an answer points to one
        // creature only.
        c->m_oid = battle->m_idge.nextInt();
        c->m_hp = 10;
        c->m_maxHp = 10;
        EXPECT_TRUE(battle->getTeam(side)->sommon(c, NULL, slot));
        return c;
    }

    // Ids of the messages delivered since the mark `from`; earlier traffic from the setup is left
    // out.
    std::vector<unsigned short> deliveredIds(size_t from) const
    {
        std::vector<unsigned short> ids;
        for (size_t i = from; i < net.deliveries.size(); ++i)
        {
            ids.push_back(net.deliveries[i].id);
        }
        return ids;
    }

    // Members are built in this order and destroyed in reverse, so the game data, the board random
    // and the network exist before the server and outlive it. `answers` refers into `recorder` and
    // has to come after it.
    ScopedGameData data;
    ScopedBoardRandom random;
    RecordingNetWork net;
    ServerLogic server;
    AnswerRecorder recorder;
    std::vector<REQ_SelectTargetOk>& answers = recorder.answers;
};

TEST_F(AITest, ControllerIdentityAndHandlersInstalledOnce)
{
    AIPtr ai;
    BattlePtr battle = battleWithComputer(1, ai);
    EXPECT_EQ(1, ai->getType());
    EXPECT_EQ(-1, ai->getPID());
    RolePtr hero = battle->m_team1->getRoleByIndex(0);
    EXPECT_EQ(ai.get(), hero->m_controller);
    // Taking control also gives the hero the computer's player id.
    EXPECT_EQ(-1, hero->m_playerId);

    // Binding again must not double the answers.
    ai->controlRole(hero);
    ai->install();
    server.installRemoteEventHandle(EventCallback(&recorder, &AnswerRecorder::onAnswer));
    // A skill of this cast type is answered without anything to choose, so the number of answers
    // depends only on how many handlers are installed.
    hero->m_skills[7] = skillCosting(7, {}, Skill::CAST_SKILL);
    boost::shared_ptr<NTF_SelectTarget> ask(new NTF_SelectTarget);
    ask->kind = Skill::CAST_SKILL;
    ask->side = 1;
    ask->roleOid = hero->m_oid;
    ask->skillId = 7;
    ai->notify(ask);
    EXPECT_EQ(1u, answers.size());
    // The AI belongs to this test's pointer, so the hero lets go of it while both still exist.
    hero->setControl(NULL);
}

TEST_F(AITest, TurnNoticesTheComputerDoesNotPlay)
{
    AIPtr ai;
    BattlePtr battle = battleWithComputer(1, ai);
    RolePtr mine = battle->m_team1->getRoleByIndex(0);
    RolePtr other = battle->m_team2->getRoleByIndex(0);
    struct Case
    {
        const char* name;
        std::function<void()> setup;
        int oid;
        bool plays;
    };
    // Each of the first rows breaks one condition for playing. The last breaks none and proves
    // that a played move is really detected; it stays last because it changes the battle.
    const Case cases[] = {
        {"another hero", [] {}, other->m_oid, false},
        {"not its move", [&] { battle->m_curSide = 2; }, mine->m_oid, false},
        {"dead", [&] { mine->m_hp = 0; }, mine->m_oid, false},
        {"battle ended", [&] { battle->m_ended = true; }, mine->m_oid, false},
        {"no hero", [&] { ai->resetRole(); }, mine->m_oid, false},
        {"its own move", [] {}, mine->m_oid, true},
    };
    for (const Case& c : cases)
    {
        // Undoes what the previous row changed, including the hero that "no hero" took away,
        // before this row's setup runs.
        battle->m_curSide = 1;
        battle->m_ended = false;
        mine->m_hp = 100;
        ai->controlRole(mine);
        c.setup();
        const size_t mark = net.deliveries.size();
        boost::shared_ptr<NTF_ChangeTurn> turn(new NTF_ChangeTurn);
        turn->roleOid = c.oid;
        ai->notify(turn);
        const std::vector<unsigned short> ids = deliveredIds(mark);
        // A delivered board analysis is the sign that the computer made a swap.
        const bool moved = std::find(ids.begin(), ids.end(), NTF_BBAnalysis::ID) != ids.end();
        EXPECT_EQ(c.plays, moved) << c.name;
    }
    mine->setControl(NULL);
}

TEST_F(AITest, WithNoSwapOnTheBoardTheComputerGivesUpItsMove)
{
    AIPtr ai;
    BattlePtr battle = battleWithComputer(1, ai);
    RolePtr mine = battle->m_team1->getRoleByIndex(0);
    // Five plain colours on diagonals: no swap makes a run of three.
    int tid[BB_SIZE_Y][BB_SIZE_X];
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            // Row 0 reads 8 9 10 11 12 8 and row 1 reads 10 11 12 8 9 10. Equal stones in one row
            // or column are five apart, while a swap needs two of them within two cells to
            // complete a run of three.
            tid[y][x] = 8 + (x + 2 * y) % 5;
        }
    }
    battle->getBoard().init(tid);
    // Checks the board itself first; if a swap existed, the test would say nothing about giving
    // up.
    ASSERT_FALSE(battle->getBoard().seekEliminateBest(BC_NONE, ColorAdvicePtr(new ColorAdvice)));
    const size_t mark = net.deliveries.size();
    boost::shared_ptr<NTF_ChangeTurn> turn(new NTF_ChangeTurn);
    turn->roleOid = mine->m_oid;
    ai->notify(turn);
    const std::vector<unsigned short> ids = deliveredIds(mark);
    EXPECT_EQ(ids.end(), std::find(ids.begin(), ids.end(), NTF_BBAnalysis::ID));
    // Giving up still ends the move: the turn has passed to the other side's hero.
    EXPECT_EQ(battle->m_team2->getRoleByIndex(0), battle->getCurrentRole());
    mine->setControl(NULL);
}

TEST_F(AITest, TargetAnswersByCastType)
{
    AIPtr ai;
    BattlePtr battle = battleWithComputer(1, ai);
    server.installRemoteEventHandle(EventCallback(&recorder, &AnswerRecorder::onAnswer));
    RolePtr hero = battle->m_team1->getRoleByIndex(0);
    RolePtr enemy = battle->m_team2->getRoleByIndex(0);
    // Own creatures fill slots 0 and 1, which makes 2 the first free slot. The enemy's only
    // creature stands in slot 3, so the search has to go past empty slots.
    CreaturePtr own0 = addCreature(battle, 1, 0);
    CreaturePtr own1 = addCreature(battle, 1, 1);
    CreaturePtr foe = addCreature(battle, 2, 3);

    CBejeweledBoardS& board = battle->getBoard();
    // The expected stone is the first one of the longest swap, taken before any request is sent.
    // Answering does not change the board, so it holds for the whole table.
    CCXYZ2Ptr longest = board.seekEliminateMaxXY();
    ASSERT_TRUE(longest);
    const int stoneOid = board.getBejeweled(longest->first.x, longest->first.y)->m_nOID;

    struct Case
    {
        const char* name;
        int castType;
        int side;
        bool answered;
        int kind;
        int target;
        int answerSide;
    };
    // After the name come the cast type and side asked for, whether an answer is due, and then its
    // kind, target and side. Side 3 is resolved from the hero's own side, so for this hero it
    // becomes 2. Where no answer is due the last three values are not looked at.
    const Case cases[] = {
        {"monster of the enemy", Skill::CAST_MONSTER, 2, true, 1, foe->m_oid, 2},
        {"monster, either side means the enemy", Skill::CAST_MONSTER, 3, true, 1, foe->m_oid, 2},
        {"role", Skill::CAST_ROLE, 2, true, 2, enemy->m_oid, 2},
        {"creature found", Skill::CAST_CREATURE, 2, true, 1, foe->m_oid, 2},
        {"stone of the longest swap", Skill::CAST_STONE, 1, true, 32, stoneOid, 1},
        {"first free slot", Skill::CAST_SOMMON, 1, true, 64, 2, 1},
        {"skill: nothing to choose", Skill::CAST_SKILL, 1, true, 8, 0, 1},
        {"unknown keyword", Skill::CAST_UNKNOWN, 2, true, Skill::CAST_UNKNOWN, 0, 2},
        {"no such team", Skill::CAST_MONSTER, 0, false, 0, 0, 0},
        {"no such team for a summon", Skill::CAST_SOMMON, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        hero->m_skills.clear();
        hero->m_skills[50] = skillCosting(50, {}, c.castType);
        answers.clear();
        boost::shared_ptr<NTF_SelectTarget> ask(new NTF_SelectTarget);
        ask->kind = c.castType;
        ask->side = c.side;
        ask->actionType = 1;
        ask->roleOid = hero->m_oid;
        ask->skillId = 50;
        ai->notify(ask);
        // Has to stop the test on a mismatch, because the checks below read answers[0].
        ASSERT_EQ(c.answered ? 1u : 0u, answers.size()) << c.name;
        if (!c.answered)
        {
            continue;
        }
        EXPECT_EQ(hero->m_oid, answers[0].roleOid) << c.name;
        EXPECT_EQ(c.kind, answers[0].kind) << c.name;
        EXPECT_EQ(c.target, answers[0].targetId) << c.name;
        EXPECT_EQ(c.answerSide, answers[0].side) << c.name;
        EXPECT_EQ(1, answers[0].actionType) << c.name;
    }

    // Without creatures on the chosen side.
    battle->m_team2->removeCreature(3);
    struct Empty
    {
        int castType;
        int kind;
        int target;
    };
    // With no creature left the two cast types differ: the monster request is answered with target
    // 0, while the creature request falls back to the enemy hero, and its kind changes from 1 to
    // 2.
    const Empty empties[] = {{Skill::CAST_MONSTER, 1, 0}, {Skill::CAST_CREATURE, 2, enemy->m_oid}};
    for (const Empty& c : empties)
    {
        hero->m_skills[50] = skillCosting(50, {}, c.castType);
        answers.clear();
        boost::shared_ptr<NTF_SelectTarget> ask(new NTF_SelectTarget);
        ask->kind = c.castType;
        ask->side = 2;
        ask->roleOid = hero->m_oid;
        ask->skillId = 50;
        ai->notify(ask);
        ASSERT_EQ(1u, answers.size());
        EXPECT_EQ(c.kind, answers[0].kind);
        EXPECT_EQ(c.target, answers[0].targetId);
    }

    // Every slot of the side taken: a summon is not answered.
    addCreature(battle, 1, 2);
    // Slots 0 and 1 have been taken since the start of the test, so this fills the fourth and last
    // one.
    addCreature(battle, 1, 3);
    hero->m_skills[50] = skillCosting(50, {}, Skill::CAST_SOMMON);
    answers.clear();
    boost::shared_ptr<NTF_SelectTarget> full(new NTF_SelectTarget);
    full->kind = Skill::CAST_SOMMON;
    full->side = 1;
    full->roleOid = hero->m_oid;
    full->skillId = 50;
    ai->notify(full);
    EXPECT_TRUE(answers.empty());

    // A notice for another hero is not the computer's.
    full->roleOid = enemy->m_oid;
    ai->notify(full);
    EXPECT_TRUE(answers.empty());
    (void)own0;
    (void)own1;
    hero->setControl(NULL);
}

// The mirror of the side 3 case above: asked from side 2, it means side 1. Side 1 is also the one
// to move here, so a target request is answered whether or not it is the computer's turn.
TEST_F(AITest, TeamThreeFromSideTwoMeansSideOne)
{
    AIPtr ai;
    BattlePtr battle = battleWithComputer(2, ai);
    server.installRemoteEventHandle(EventCallback(&recorder, &AnswerRecorder::onAnswer));
    RolePtr hero = battle->m_team2->getRoleByIndex(0);
    hero->m_skills[50] = skillCosting(50, {}, Skill::CAST_ROLE);
    boost::shared_ptr<NTF_SelectTarget> ask(new NTF_SelectTarget);
    ask->kind = Skill::CAST_ROLE;
    ask->side = 3;
    ask->roleOid = hero->m_oid;
    ask->skillId = 50;
    ai->notify(ask);
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(1, answers[0].side);
    EXPECT_EQ(battle->m_team1->getRoleByIndex(0)->m_oid, answers[0].targetId);
    hero->setControl(NULL);
}

using AIDeathTest = AITest;

// Each statement runs in a child process, so the AI and the request can be used again after a
// death. The pattern "false" matches the text of the failed assertion, so the checks need a build
// with assertions on. The suite name ending in DeathTest makes googletest run it before the
// others.
TEST_F(AIDeathTest, TargetRequestsThatCannotBeAnswered)
{
    AIPtr ai;
    BattlePtr battle = battleWithComputer(1, ai);
    RolePtr hero = battle->m_team1->getRoleByIndex(0);
    boost::shared_ptr<NTF_SelectTarget> ask(new NTF_SelectTarget);
    ask->roleOid = hero->m_oid;
    ask->skillId = 50;
    // A skill the hero does not have.
    EXPECT_DEATH(ai->notify(ask), "false");
    // A skill that needs no target.
    hero->m_skills[50] = skillCosting(50, {}, Skill::CAST_NONE);
    EXPECT_DEATH(ai->notify(ask), "false");
    // No hero at all.
    AI idle(&server);
    // Installed but never given a hero, so both the notice and a direct run have to fail.
    idle.install();
    EXPECT_DEATH(idle.notify(ask), "false");
    EXPECT_DEATH(idle.run(battle, TeamPtr(), hero), "false");
    hero->setControl(NULL);
}

TEST_F(AITest, EverySelectedHeroGetsAComputerBackUpThatWaitsForHosting)
{
    const int pid = ServerLogic::nextPID();
    server.playerEnter(pid);
    boost::shared_ptr<REQ_SelectRole> select(new REQ_SelectRole);
    select->role = RolePtr(new Role);
    select->m_playerId = pid;
    server.receiveClientEvent(select.get());
    RolePtr hero = server.findPlayerRole(pid);
    ASSERT_TRUE(hero);
    // The back-up sits in a field of its own, beside the controller that plays the hero.
    AI* backup = dynamic_cast<AI*>(hero->m_backController);
    ASSERT_TRUE(backup);
    EXPECT_EQ(hero, backup->getRole());
    EXPECT_NE(static_cast<IRoleController*>(backup), hero->m_controller);

    // Hosting off: the back-up hears nothing, so it plays nothing.
    AIPtr ai;
    BattlePtr battle = battleWithComputer(2, ai);
    battle->addRole(1, hero);
    // Index 1 is the selected hero, who joined side 1 after the hero made by the helper.
    battle->m_curRoleIndex = 1;
    ASSERT_EQ(hero, battle->getCurrentRole());
    const size_t mark = net.deliveries.size();
    boost::shared_ptr<NTF_ChangeTurn> turn(new NTF_ChangeTurn);
    turn->roleOid = hero->m_oid;
    hero->notify(turn);
    for (unsigned short id : deliveredIds(mark))
    {
        EXPECT_NE(NTF_BBAnalysis::ID, id);
    }
    // An unchanged current hero shows that the move was not given up either, which the check for a
    // board analysis alone would miss.
    EXPECT_EQ(hero, battle->getCurrentRole());

    // A new selection gives the new hero a back-up of its own.
    select->role = RolePtr(new Role);
    // The same player selects again. The old hero is still held here and by the battle, so the two
    // back-ups can be compared.
    server.receiveClientEvent(select.get());
    RolePtr next = server.findPlayerRole(pid);
    ASSERT_TRUE(next && next != hero);
    ASSERT_TRUE(dynamic_cast<AI*>(next->m_backController));
    EXPECT_NE(hero->m_backController, next->m_backController);
    battle->m_team2->getRoleByIndex(0)->setControl(NULL);

    // The back-up does not keep its hero alive: the hero frees it.
    RolePtr alone(new Role);
    (new AI(&server))->backcontrolRole(alone);
    // Expires only if the back-up holds no owning pointer to the hero; otherwise hero and back-up
    // would keep each other alive.
    boost::weak_ptr<Role> watch(alone);
    alone.reset();
    EXPECT_TRUE(watch.expired());
}

// A computer that only passes: it records how deep the stack is when its
// turn begins and ends its move, except for the last hero, which keeps it.
class PassingAI : public AI
{
public:
    // All instances write to the same `depths`, in the order in which they play. `base` is the
    // address of a local variable in the test and serves as the zero point for the depth.
    PassingAI(ServerLogic* logic, std::vector<long>& depths, const char* base, bool last)
        : AI(logic)
        , m_depths(depths)
        , m_base(base)
        , m_last(last)
    {
    }
    void run(const BattlePtr& battle, const TeamPtr&, const RolePtr& role) override
    {
        char here = 0;
        // The distance from the test's frame to this one; it grows with nesting on a stack that
        // grows downwards.
        m_depths.push_back(static_cast<long>(m_base - &here));
        EXPECT_EQ(role, getRole());
        if (!m_last)
        {
            // Ending the move sends the next hero's turn notice while this run is still on the
            // stack, which is the nesting the queue has to prevent.
            battle->moveBegin();
            battle->moveEnd();
        }
    }

private:
    std::vector<long>& m_depths;
    const char* m_base;
    bool m_last;
};

TEST_F(AITest, ComputerTurnsThatFollowEachOtherDoNotNestOnTheStack)
{
    // Many computer heroes on one side: each move ends with the next
    // hero's turn notice, which the computer would play nested inside.
    const int heroes = 60;
    BattlePtr battle = svr().initBattle(1, 0, 1, 0, 0);
    std::vector<boost::shared_ptr<PassingAI>> ais;
    std::vector<long> depths;
    char base = 0;
    for (int i = 0; i < heroes; ++i)
    {
        RolePtr role(new Role);
        battle->addRole(1, role);
        ais.push_back(
            boost::shared_ptr<PassingAI>(new PassingAI(&server, depths, &base, i + 1 == heroes)));
        ais.back()->controlRole(role);
    }
    RolePtr enemy(new Role);
    battle->addRole(2, enemy);
    battle->m_running = true;
    battle->m_curSide = 1;
    battle->m_curRoleIndex = 0;

    RolePtr first = battle->m_team1->getRoleByIndex(0);
    boost::shared_ptr<NTF_ChangeTurn> turn(new NTF_ChangeTurn);
    turn->roleOid = first->m_oid;
    // Starts the whole chain: the first hero plays at once, and later turns go through the queue.
    first->notify(turn);

    // One call plays a bounded number of turns; each tick plays the next
    // ones, in order, until the last hero keeps its move.
    const size_t perCall = static_cast<size_t>(server.getComputerTurns().turnsPerCall());
    ASSERT_EQ(perCall, depths.size());
    EXPECT_EQ(battle->m_team1->getRoleByIndex(static_cast<int>(perCall)), battle->getCurrentRole());
    // If one call played 8 turns, the ticks would bring the total to 16, 24 and so on up to 56,
    // and then to 60, where the minimum cuts off the last step.
    for (size_t played = perCall; played < static_cast<size_t>(heroes); played += perCall)
    {
        server.tick(0);
        ASSERT_EQ(std::min(played + perCall, static_cast<size_t>(heroes)), depths.size());
    }
    // One tick more finds nothing queued and must play nothing.
    server.tick(0);
    ASSERT_EQ(static_cast<size_t>(heroes), depths.size());
    EXPECT_EQ(battle->m_team1->getRoleByIndex(heroes - 1), battle->getCurrentRole());
    // The first turn came straight from the notice, so 59 of the 60 were queued. Each move
    // announces a single successor, so no more than one turn was ever waiting.
    EXPECT_EQ(heroes - 1, server.getComputerTurns().queuedCount());
    EXPECT_EQ(1, server.getComputerTurns().longestQueue());
    // The last turn runs no deeper than the second.
    EXPECT_LE(depths.back(), depths[1]);
    EXPECT_FALSE(server.getComputerTurns().busy());
    for (int i = 0; i < heroes; ++i)
    {
        battle->m_team1->getRoleByIndex(i)->setControl(NULL);
    }
}

} // namespace
