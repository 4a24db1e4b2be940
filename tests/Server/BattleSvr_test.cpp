/*
 * Puts requests into a real ServerLogic under chosen player ids and checks what its battle service
 * sends back, which battles and computer opponents it keeps, and how battle, hero and board fields
 * change. The base fixture wires the server to a recording network; a test usually enters players,
 * gives them heroes, creates a battle, lets a second player join if needed, starts it, and then
 * remembers the length of net.deliveries so that later deliveries can be told apart. A derived
 * fixture adds skill requests, whose effects show up in the static list RecordingAction::runs(),
 * so tests that use it clear it first. The last test leaves the fixtures aside and sends its
 * requests through GameApp and the in-process network.
 */
#include "AI.h"
#include "Battle.h"
#include "BattleSvr.h"
#include "CBBInit.h"
#include "CBejeweledBoardS.h"
#include "CardData.h"
#include "ClientLogic.h"
#include "EVF_BattleEvent.h"
#include "EV_ChangeStone.h"
#include "EV_RoleDie.h"
#include "GameApp.h"
#include "GameRes.h"
#include "LocalNetWork.h"
#include "NTF_BBAnalysis.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "NTF_ChangeTurn.h"
#include "NTF_SelectTarget.h"
#include "NTF_Sommon.h"
#include "REQ_BBAnalysis.h"
#include "REQ_BackControl.h"
#include "REQ_CancleSkill.h"
#include "REQ_ChangeTurn.h"
#include "REQ_CreateBattle.h"
#include "REQ_RandomJoinBattle.h"
#include "REQ_SelectRole.h"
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
#include "support/BoardReplay.h"
#include "support/EventRecorder.h"
#include "support/RecordingAction.h"
#include "support/RecordingController.h"
#include "support/RecordingNetWork.h"
#include "support/ScopedGameData.h"
#include "support/ScriptedBoardRandom.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::RecordingNetWork;

namespace
{

// Copies a board's two matrices when it is built. The copy doesn't follow later changes to the
// board, so a test can take one before a request and compare it with a second one taken
// afterwards.
struct Matrices
{
    int tid[BB_SIZE_Y][BB_SIZE_X];
    int oid[BB_SIZE_Y][BB_SIZE_X];

    explicit Matrices(const CBejeweledBoardS& board)
    {
        board.getTIDMatrix(tid);
        board.getOIDMatrix(oid);
    }
    bool operator==(const Matrices& o) const
    {
        // tid and oid are member arrays, so sizeof gives the size of the whole matrix and not of a
        // pointer. They hold plain ints without padding, so equal bytes mean equal cells.
        return std::memcmp(tid, o.tid, sizeof tid) == 0 && std::memcmp(oid, o.oid, sizeof oid) == 0;
    }
};

// A computer-like controller (type 1) that can feed requests into the
// server while it is being notified, as the computer opponent does.
class FeedingComputer : public RecordingController
{
public:
    // The -1 is the same id that the tests put on requests sent in the computer's name.
    FeedingComputer()
        : RecordingController(-1)
    {
    }
    int getType() override { return 1; }
    // The event is recorded before react runs. A reaction may send a request that makes the server
    // notify this controller again, and recording first keeps m_events in order of arrival even
    // when calls are nested.
    void notify(const GameEventPtr& event) override
    {
        RecordingController::notify(event);
        // An empty std::function throws when called, and tests that merely watch leave react
        // unset.
        if (react)
        {
            react(event);
        }
    }
    // Called with an event while the server is still inside its notification. A reaction that
    // sends a request therefore re-enters the server.
    std::function<void(const GameEventPtr&)> react;
};

class BattleSvrTest : public ::testing::Test
{
protected:
    // The server gets the address of net, so net has to live at least as long as the server does.
    BattleSvrTest() { server.init(&net); }

    // Dereferences the service without a check, so it may be called only once init has installed
    // one.
    BattleSvr& svr() { return *server.getBattleSvr(); }

    // Registers a player under a fresh id but selects no hero. Tests use it directly when they
    // need a player who can create a battle without having anyone to place in it.
    int enter()
    {
        const int pid = ServerLogic::nextPID();
        server.playerEnter(pid);
        return pid;
    }

    // A hero of the given class, selected by the player.
    RolePtr selectHero(int pid, int roleDataId = 1)
    {
        // Builds the hero from the role data as a client would and sends it in. The result is
        // looked up in the server by player id, so callers work with the hero the server knows and
        // need not care whether that is the instance they sent.
        RolePtr role(new Role);
        role->import(GameRes::resFindRoleData(roleDataId));
        role->recover(-1);
        boost::shared_ptr<REQ_SelectRole> request(new REQ_SelectRole);
        request->role = role;
        send(pid, request);
        return server.findPlayerRole(pid);
    }

    // The usual starting point for a player: entered, and with a hero from role data 1. The id is
    // returned because requests and lookups go by it; the hero can be fetched with findPlayerRole.
    int playerWithHero()
    {
        const int pid = enter();
        selectHero(pid);
        return pid;
    }

    // Overwrites the sender's id on the event before handing it over, so one request object can be
    // sent again in another player's name. Unregistered ids such as 9999 and the computer's -1
    // pass through unchecked, which the refusal tests rely on. The server handles the event before
    // the call returns.
    void send(int pid, const GameEventPtr& event)
    {
        event->m_playerId = pid;
        server.receiveClientEvent(event.get());
    }

    // Mode 0 opens a battle against a monster made from roleDataId, level and power. Mode 1 leaves
    // side 2 open for another player, and mode 2 puts the given role there. The null default for
    // role is therefore of interest to mode 2, where it leaves side 2 empty.
    void create(int pid, int mode, int roleDataId = 1, int level = 3, int power = 0,
                const RolePtr& role = RolePtr())
    {
        boost::shared_ptr<REQ_CreateBattle> request(new REQ_CreateBattle);
        request->mode = mode;
        request->roleDataId = roleDataId;
        request->level = level;
        request->power = power;
        request->role = role;
        send(pid, request);
    }

    // The request names no battle; the service picks one among those open to the sender.
    void join(int pid) { send(pid, GameEventPtr(new REQ_RandomJoinBattle)); }

    // The default stage lies outside 10101 to 10103, the stages that deal the fixed board, so a
    // plain start gets a board from the random source.
    void start(int pid, int stageCode = 20203)
    {
        boost::shared_ptr<REQ_StartBattle> request(new REQ_StartBattle);
        request->stageCode = stageCode;
        // The service is tested with an idle opponent: the computer that
        // plays the side-2 hero is sent off its hero, and tests drive it.
        if (BattlePtr battle = svr().findBattleWithPlayer(pid))
        {
            // Keys in the map are pairs that begin with the battle id, so computers in other
            // battles keep their heroes. This has to happen before the request goes out, because
            // the start itself hands over the first turn and a computer still on its hero could
            // play at once.
            for (BattleSvr::AIMap::const_iterator it = svr().getAIs().begin();
                 it != svr().getAIs().end(); ++it)
            {
                if (it->first.first == battle->m_id)
                {
                    it->second->resetRole();
                }
            }
        }
        send(pid, request);
    }

    // Two players in one started battle: the creator's hero on side 1.
    BattlePtr twoPlayerBattle(int& a, int& b)
    {
        // Both ids are handed back through the references. As creator, a gets side 1 and object id
        // 1, and b gets side 2 and object id 2. Which of them moves first is left to the battle,
        // so callers ask mover() and don't assume it is a.
        a = playerWithHero();
        b = playerWithHero();
        create(a, 1);
        join(b);
        start(a);
        return svr().findBattleWithPlayer(a);
    }

    // The player whose hero has the move, and the other one.
    void mover(const BattlePtr& battle, int a, int b, int& moving, int& waiting)
    {
        // Compares hero pointers, not ids. If the current hero is not a's, b is taken to be the
        // mover, so the answer makes sense only for a battle between exactly these two players.
        const bool aMoves = battle->getCurrentRole() == server.findPlayerRole(a);
        moving = aMoves ? a : b;
        waiting = aMoves ? b : a;
    }

    // Sends the cells as given, with no check of range or neighbourhood, so that it serves legal
    // and illegal moves alike.
    void swap(int pid, int x1, int y1, int x2, int y2)
    {
        boost::shared_ptr<REQ_BBAnalysis> request(new REQ_BBAnalysis);
        request->request.m_Type = AT_SWAP;
        request->request.m_CXY1 = CCXY(x1, y1);
        request->request.m_CXY2 = CCXY(x2, y2);
        send(pid, request);
    }

    // "<event id> to <player>" for every delivery from the mark on.
    std::vector<std::string> deliveriesFrom(size_t mark) const
    {
        // Keeps the event id and the receiver and drops the content, so a whole exchange can be
        // compared as a list such as "140 to 5", "137 to 5". A mark equal to the current size
        // gives an empty list, which is how tests state that nothing was sent. Tests that need the
        // content cast the recorded event instead.
        std::vector<std::string> out;
        for (size_t i = mark; i < net.deliveries.size(); ++i)
        {
            out.push_back(std::to_string(net.deliveries[i].id) + " to " +
                          std::to_string(net.deliveries[i].to));
        }
        return out;
    }

    // A neighbouring swap that makes a run on the battle's board.
    static CCXYZ2Ptr matchingSwap(const BattlePtr& battle)
    {
        // The result is a pointer to the two cells and may be null when the board offers no such
        // swap, so callers check it before they read the cells.
        return battle->getBoard().seekEliminateMaxXY();
    }

    // A neighbouring swap that makes no run, tried on a copy of the stones.
    static bool dullSwap(const BattlePtr& battle, CCXY& a, CCXY& b)
    {
        // Tries each horizontal pair of neighbours, from (0,0)-(1,0) on, row by row. If none fails
        // to match, the result is false and a and b are left as they were.
        Matrices now(battle->getBoard());
        for (int y = 0; y < BB_SIZE_Y; ++y)
        {
            for (int x = 0; x + 1 < BB_SIZE_X; ++x)
            {
                // A new probe is filled for each pair, so a swap that does match and changes the
                // stones cannot influence the next try. The battle's own board is not touched.
                CBejeweledBoardS probe;
                probe.init(now.tid);
                CCAnalysisPtrVrVr steps;
                if (!probe.replaceBejeweled(steps, CCXY(x, y), CCXY(x + 1, y)))
                {
                    a = CCXY(x, y);
                    b = CCXY(x + 1, y);
                    return true;
                }
            }
        }
        return false;
    }

    // Declaration order matters here. Members are built from top to bottom and destroyed in
    // reverse, so the game data and the random source are in place before the server exists, and
    // the network whose address the server holds outlives it.
    ScopedGameData data;
    ScopedBoardRandom random;
    RecordingNetWork net;
    ServerLogic server;
};

// ---------------------------------------------------------------- creating

TEST_F(BattleSvrTest, ServiceIsInstalledAsBattle)
{
    // Asserted rather than expected, because svr() below dereferences the pointer.
    ASSERT_TRUE(server.getBattleSvr());
    EXPECT_EQ("battle", svr().getName());
    EXPECT_EQ(&server, svr().App());
}

TEST_F(BattleSvrTest, BattlesAreNumberedFromOneAndAHerolessCreatorGetsNoAnswer)
{
    create(9999, 1); // not a registered player
    EXPECT_TRUE(svr().getBattles().empty());

    const int pid = enter();
    // Taken after the player has entered, so anything sent on entry doesn't count against the
    // claim that creation gets no answer.
    const size_t mark = net.deliveries.size();
    create(pid, 1);
    ASSERT_EQ(1u, svr().getBattles().size());
    ASSERT_TRUE(svr().findBattle(1));
    EXPECT_EQ(pid, svr().findBattle(1)->m_creatorPid);
    // The hero-less battle waits only until the player opens the next one:
    // requests cannot pile battles up.
    for (int i = 0; i < 50; ++i)
    {
        // Each pass makes the service close the battle of the pass before. The first battle had
        // number 1, so these fifty get 2 to 51.
        create(pid, 1);
    }
    ASSERT_EQ(1u, svr().getBattles().size());
    // One battle is left and it carries number 51. Numbers keep rising although the earlier
    // battles are gone, so an old id does not come to mean a new battle.
    EXPECT_TRUE(svr().findBattle(51));
    // Covers the closings too: with no hero in the battles there is nobody to tell that one ended.
    EXPECT_TRUE(deliveriesFrom(mark).empty());
}

TEST_F(BattleSvrTest, ABattleLeftBehindByAnotherHeroIsClosedAtTheNextCreation)
{
    const int a = playerWithHero();
    create(a, 0);
    // Holding the pointer keeps the object alive after the service has dropped it, so its id can
    // still be read below.
    BattlePtr old = svr().findBattleWithPlayer(a);
    ASSERT_TRUE(old);
    // The player now has a different hero from the one in the battle, so the lookup by player
    // finds nothing. The next creation has to recognise the old battle in some other way, or it
    // would stay registered for good.
    selectHero(a);
    EXPECT_FALSE(svr().findBattleWithPlayer(a));
    create(a, 0);
    EXPECT_FALSE(svr().findBattle(old->m_id));
    // The computer is looked up by battle id and by its hero's object id, which is 1 for the
    // monster. It must go along with its battle.
    EXPECT_FALSE(svr().findAI(old->m_id, 1));
    ASSERT_EQ(1u, svr().getBattles().size());
    EXPECT_TRUE(svr().findBattleWithPlayer(a));

    // Another player's battle stays.
    const int b = playerWithHero();
    create(b, 0);
    // Closes a's previous battle and opens a new one. With b's battle that makes two, where
    // closing too much would leave one and closing too little three.
    create(a, 0);
    EXPECT_EQ(2u, svr().getBattles().size());
    EXPECT_TRUE(svr().findBattleWithPlayer(b));
}

// Covers the three modes one after another. With an opponent present at creation, that opponent is
// numbered 1 and the player's hero 2; between two players the creator is 1 and the joiner 2. Other
// tests rely on these numbers when they compare winners.
TEST_F(BattleSvrTest, ObjectIdsFollowTheModeAndTheCreatorIsAnswered)
{
    const int a = playerWithHero();
    size_t mark = net.deliveries.size();
    // Role data, level and power all differ from the helper's defaults of 1, 3 and 0, so the
    // values found on the monster below must have come through the request.
    create(a, 0, 101, 7, 4);
    BattlePtr monster = svr().findBattleWithPlayer(a);
    ASSERT_TRUE(monster);
    EXPECT_EQ(0, monster->m_mode);
    EXPECT_EQ(2, server.findPlayerRole(a)->m_oid);
    RolePtr enemy = monster->m_team2->getRoleByIndex(0);
    ASSERT_TRUE(enemy);
    EXPECT_EQ(1, enemy->m_oid);
    EXPECT_EQ(7, enemy->m_level);
    EXPECT_EQ(4, enemy->m_power);
    EXPECT_EQ(enemy->getMaxHp(), enemy->m_hp);
    // Type 1 is a computer's controller, the same value FeedingComputer returns.
    EXPECT_EQ(1, enemy->m_controller->getType());
    EXPECT_TRUE(svr().findAI(monster->m_id, 1));
    // 137 is the id of RSP_JoinBattle. The creator gets it exactly once, and the assertion makes
    // it certain that the last delivery can be cast to that type below.
    ASSERT_EQ((std::vector<std::string>{"137 to " + std::to_string(a)}), deliveriesFrom(mark));
    EXPECT_EQ(monster->m_id,
              boost::dynamic_pointer_cast<RSP_JoinBattle>(net.deliveries.back().event)->battleId);

    const int b = playerWithHero();
    RolePtr stored(new Role);
    stored->import(GameRes::resFindRoleData(2));
    stored->recover(-1);
    create(b, 2, 0, 0, 0, stored);
    BattlePtr storedBattle = svr().findBattleWithPlayer(b);
    ASSERT_TRUE(storedBattle);
    // The service writes the number into the role that came with the request and puts that same
    // instance on side 2, so the test can check it through its own pointer.
    EXPECT_EQ(1, stored->m_oid);
    EXPECT_EQ(2, server.findPlayerRole(b)->m_oid);
    EXPECT_EQ(stored, storedBattle->m_team2->getRoleByIndex(0));
    EXPECT_TRUE(svr().findAI(storedBattle->m_id, 1));

    const int c = playerWithHero();
    const int d = playerWithHero();
    create(c, 1);
    // Taken after the creation, so the creator's own answer isn't counted. The single delivery
    // that follows goes to the joiner; the creator is not told of the join.
    mark = net.deliveries.size();
    join(d);
    BattlePtr pvp = svr().findBattleWithPlayer(c);
    ASSERT_TRUE(pvp);
    EXPECT_EQ(pvp, svr().findBattleWithPlayer(d));
    EXPECT_EQ(1, server.findPlayerRole(c)->m_oid);
    EXPECT_EQ(2, server.findPlayerRole(d)->m_oid);
    EXPECT_EQ(2, server.findPlayerRole(d)->m_side);
    EXPECT_EQ((std::vector<std::string>{"137 to " + std::to_string(d)}), deliveriesFrom(mark));
}

TEST_F(BattleSvrTest, MonsterWithoutRoleDataAndStoredModeWithoutRole)
{
    const int a = playerWithHero();
    // No role data belongs to this id. The battle opens all the same, with a monster that keeps a
    // fresh Role's name but takes level 9 and power 6 from the request.
    create(a, 0, 424242, 9, 6);
    BattlePtr battle = svr().findBattleWithPlayer(a);
    ASSERT_TRUE(battle);
    RolePtr enemy = battle->m_team2->getRoleByIndex(0);
    ASSERT_TRUE(enemy);
    EXPECT_EQ(9, enemy->m_level);
    EXPECT_EQ(6, enemy->m_power);
    EXPECT_EQ(Role().m_name, enemy->m_name);

    const int b = playerWithHero();
    // Mode 2 without a role leaves side 2 empty. Nobody is numbered ahead of the player's hero
    // then, so it gets object id 1 here and not 2.
    create(b, 2);
    BattlePtr empty = svr().findBattleWithPlayer(b);
    ASSERT_TRUE(empty);
    EXPECT_EQ(0, empty->m_team2->getRoleCount());
    EXPECT_EQ(1, server.findPlayerRole(b)->m_oid);
}

TEST_F(BattleSvrTest, CreatingWhileInABattleClosesTheOldOneFirst)
{
    const int a = playerWithHero();
    create(a, 0);
    BattlePtr old = svr().findBattleWithPlayer(a);
    ASSERT_TRUE(old);
    const size_t mark = net.deliveries.size();
    create(a, 0);
    BattlePtr now = svr().findBattleWithPlayer(a);
    ASSERT_TRUE(now);
    // Comparing pointers is sound because old still holds the first battle, so the new one cannot
    // have been placed at the same address.
    EXPECT_NE(old, now);
    EXPECT_FALSE(svr().findBattle(old->m_id));
    EXPECT_FALSE(svr().findAI(old->m_id, 1));
    EXPECT_TRUE(svr().findAI(now->m_id, 1));
    EXPECT_EQ(1u, svr().getBattles().size());
    // The end of the old battle (140) has to reach the player before the answer for the new one
    // (137). In the other order the end notice would seem to belong to the battle just opened.
    EXPECT_EQ(
        (std::vector<std::string>{"140 to " + std::to_string(a), "137 to " + std::to_string(a)}),
        deliveriesFrom(mark));
}

TEST_F(BattleSvrTest, ComputerOpponentsAreKeptPerBattle)
{
    const int a = playerWithHero();
    const int b = playerWithHero();
    create(a, 0);
    create(b, 0);
    BattlePtr first = svr().findBattleWithPlayer(a);
    BattlePtr second = svr().findBattleWithPlayer(b);
    ASSERT_TRUE(first && second);
    // Both monsters have object id 1, so a map keyed by object id alone would hold one entry here,
    // and the second computer would have displaced the first.
    ASSERT_EQ(2u, svr().getAIs().size());
    AIPtr secondAI = svr().findAI(second->m_id, 1);
    ASSERT_TRUE(secondAI);

    // Marks the battle as ended without a winner being decided; the next tick removes it together
    // with its computer.
    first->setEnded();
    server.tick(16);
    EXPECT_FALSE(svr().findBattle(first->m_id));
    EXPECT_EQ(1u, svr().getAIs().size());
    EXPECT_EQ(secondAI, svr().findAI(second->m_id, 1));
    // The controller is a plain pointer, so removing the wrong computer would leave the second
    // monster with one that dangles. Computer and hero must still point at each other.
    EXPECT_EQ(secondAI.get(), second->m_team2->getRoleByIndex(0)->m_controller);
    EXPECT_EQ(secondAI->getRole(), second->m_team2->getRoleByIndex(0));
}

// ----------------------------------------------------------------- joining

TEST_F(BattleSvrTest, RandomJoinTakesOnlyABattleThatWaitsForItsSecondSide)
{
    const int joiner = playerWithHero();
    size_t mark = net.deliveries.size();
    // With no battle registered the request passes without an answer, not even a refusal to the
    // client.
    join(joiner); // nothing registered
    EXPECT_TRUE(deliveriesFrom(mark).empty());

    // Full (a monster battle), started, and the sender's own: none is open.
    const int a = playerWithHero();
    // Side 2 is taken by the monster from the outset, so this battle is not open although it
    // hasn't started.
    create(a, 0);
    const int b = playerWithHero();
    const int c = playerWithHero();
    create(b, 1);
    join(c);
    start(b);
    ASSERT_TRUE(svr().findBattleWithPlayer(b)->m_running);
    // The joiner's own battle is the one battle with a free side. Were it not ruled out, the
    // player would be placed on both sides of it.
    create(joiner, 1);
    BattlePtr own = svr().findBattleWithPlayer(joiner);
    ASSERT_TRUE(own);

    mark = net.deliveries.size();
    join(joiner);
    EXPECT_TRUE(deliveriesFrom(mark).empty());
    EXPECT_EQ(own, svr().findBattleWithPlayer(joiner));
    // The team counts show that nobody was added on the quiet: one hero on side 2 in the two full
    // battles, none in the joiner's own.
    EXPECT_EQ(1, svr().findBattleWithPlayer(a)->m_team2->getRoleCount());
    EXPECT_EQ(1, svr().findBattleWithPlayer(b)->m_team2->getRoleCount());
    EXPECT_EQ(0, own->m_team2->getRoleCount());
}

TEST_F(BattleSvrTest, RandomJoinDrawsAmongTheOpenBattlesInIdOrder)
{
    const int creators[3] = {playerWithHero(), playerWithHero(), playerWithHero()};
    for (int creator : creators)
    {
        // Created in array order, so battle ids rise with the index and position n among the open
        // battles is the one of creators[n].
        create(creator, 1);
    }
    // The first pass scripts 2 + 3 * 7 = 23, and 23 % 3 = 2 picks the last of three open battles.
    // The next is 1 + 2 * 7 = 15 with 15 % 2 = 1, then 0 + 1 * 7 = 7 with 7 % 1 = 0. Counting down
    // fills the last open battle each time, so the indexes of the others don't shift.
    for (int drawn = 2; drawn >= 0; --drawn)
    {
        const int joiner = playerWithHero();
        // Open battles left: drawn + 1; the remainder picks.
        random->m_script.push_back(drawn + (drawn + 1) * 7);
        join(joiner);
        BattlePtr joined = svr().findBattleWithPlayer(joiner);
        ASSERT_TRUE(joined);
        EXPECT_EQ(svr().findBattleWithPlayer(creators[drawn]), joined) << drawn;
    }
}

TEST_F(BattleSvrTest, JoiningAnotherBattleClosesTheJoinersOwnFirst)
{
    const int a = playerWithHero();
    const int b = playerWithHero();
    create(a, 1);
    create(b, 1);
    BattlePtr own = svr().findBattleWithPlayer(b);
    const size_t mark = net.deliveries.size();
    // Two battles are waiting, but b's own is no candidate, so the draw has one possible result
    // and needs no script.
    join(b);
    EXPECT_FALSE(svr().findBattle(own->m_id));
    EXPECT_EQ(svr().findBattleWithPlayer(a), svr().findBattleWithPlayer(b));
    // b is told that its old battle ended and then that it has joined. Nothing goes to a, whose
    // battle gained an opponent.
    EXPECT_EQ(
        (std::vector<std::string>{"140 to " + std::to_string(b), "137 to " + std::to_string(b)}),
        deliveriesFrom(mark));
}

// ---------------------------------------------------------------- starting

TEST_F(BattleSvrTest, MonsterBattleStartsInOrderAndOnlyTheCreatorStartsOnce)
{
    const int a = playerWithHero();
    create(a, 0);
    BattlePtr battle = svr().findBattleWithPlayer(a);
    RolePtr enemy = battle->m_team2->getRoleByIndex(0);
    FeedingComputer* watcher = new FeedingComputer;
    enemy->setBackControl(watcher);
    enemy->m_hosting = true; // sees what the computer sees

    const size_t mark = net.deliveries.size();
    start(a);
    ASSERT_TRUE(battle->m_running);
    const std::string to = " to " + std::to_string(a);
    // The player receives its ready notice (182), the battle with its board (139) and the first
    // turn (148). The indexes mark, mark + 1 and mark + 2 below depend on this order.
    EXPECT_EQ((std::vector<std::string>{"182" + to, "139" + to, "148" + to}), deliveriesFrom(mark));
    boost::shared_ptr<RSP_RoleReady> ready =
        boost::dynamic_pointer_cast<RSP_RoleReady>(net.deliveries[mark].event);
    // Object id 2 on side 1: the monster was numbered first, so object id and side don't agree in
    // this mode.
    EXPECT_EQ(2, ready->roleOid);
    EXPECT_EQ(1, ready->side);
    boost::shared_ptr<NTF_BattleBegin> begin =
        boost::dynamic_pointer_cast<NTF_BattleBegin>(net.deliveries[mark + 1].event);
    ASSERT_TRUE(begin && begin->board);
    EXPECT_EQ(battle, begin->battle);
    // Matrices can only be built from a board, so one is filled with the stones sent in the
    // notice. A board initialised from stones need not have the same object ids, so these are
    // copied over from the notice before the comparison.
    EXPECT_TRUE(Matrices(battle->getBoard()) == ([&] {
                    CBejeweledBoardS copy;
                    copy.init(begin->board->m_mxTID);
                    Matrices m(copy);
                    std::memcpy(m.oid, begin->board->m_mxOID, sizeof m.oid);
                    return m;
                })());
    boost::shared_ptr<NTF_ChangeTurn> turn =
        boost::dynamic_pointer_cast<NTF_ChangeTurn>(net.deliveries[mark + 2].event);
    EXPECT_EQ(battle->getCurrentRole()->m_oid, turn->roleOid);
    EXPECT_EQ(battle->getCurrentRole()->m_playerId, turn->controllerPid);

    // The computer's side got its own ready notice, and the same begin.
    std::vector<boost::shared_ptr<RSP_RoleReady>> computerReady =
        watcher->eventsOf<RSP_RoleReady>();
    // One ready notice per receiver, about its own hero: the computer's names object id 1 on side
    // 2, while the player's named 2 on side 1.
    ASSERT_EQ(1u, computerReady.size());
    EXPECT_EQ(1, computerReady[0]->roleOid);
    EXPECT_EQ(2, computerReady[0]->side);
    EXPECT_EQ(1u, watcher->eventsOf<NTF_BattleBegin>().size());

    // A second start changes nothing.
    const Matrices before(battle->getBoard());
    // The matrices were copied just before, since a start that was carried out twice would deal a
    // new board under players who had already received the first.
    const size_t again = net.deliveries.size();
    start(a);
    EXPECT_TRUE(deliveriesFrom(again).empty());
    EXPECT_TRUE(before == Matrices(battle->getBoard()));
    watcher->m_events.clear(); // they hold the battle, which holds the watcher
}

TEST_F(BattleSvrTest, StartRefusals)
{
    // Side 2 is empty: nobody joined.
    const int a = playerWithHero();
    create(a, 1);
    size_t mark = net.deliveries.size();
    start(a);
    EXPECT_FALSE(svr().findBattleWithPlayer(a)->m_running);
    EXPECT_TRUE(deliveriesFrom(mark).empty());
    // The refusal and its reason are in the debug log.
    const engine::Logger::Line& refusal = engine::Logger::getInstance().getLines().back();
    // The reference points at the newest log line, so nothing may be logged between the refused
    // start and these checks.
    EXPECT_EQ(engine::LogLevel::Debug, refusal.level);
    // The whole text is compared, prefix included, so a change to the service's wording has to be
    // made here as well.
    EXPECT_EQ("battle service: REQ_StartBattle from player " + std::to_string(a) +
                  " refused: a side has no hero",
              refusal.text);

    // The joiner is not the creator.
    const int b = playerWithHero();
    join(b);
    mark = net.deliveries.size();
    // Both sides have a hero now, so the earlier reason for refusing no longer applies. What
    // remains is that b did not create the battle.
    start(b);
    EXPECT_FALSE(svr().findBattleWithPlayer(a)->m_running);
    EXPECT_TRUE(deliveriesFrom(mark).empty());

    // Nobody's battle.
    const int c = playerWithHero();
    mark = net.deliveries.size();
    start(c);
    // Two more senders without a battle: c is registered but in none, and 9999 isn't registered at
    // all.
    start(9999);
    EXPECT_TRUE(deliveriesFrom(mark).empty());
}

TEST_F(BattleSvrTest, TutorialStagesDealTheFixedBoard)
{
    CBejeweledBoardS fixedBoard;
    // Serves as the reference; its stones are compared with those of the battles below.
    fixedBoard.fixedInit();
    int fixedTID[BB_SIZE_Y][BB_SIZE_X];
    fixedBoard.getTIDMatrix(fixedTID);
    struct Case
    {
        int stage;
        bool fixed;
    };
    // The false rows include 10100 and 10104, the neighbours on either side of the range, so a
    // bound that is off by one is caught.
    const Case cases[] = {{10101, true},  {10102, true},  {10103, true},
                          {10100, false}, {10104, false}, {20101, false}};
    for (const Case& c : cases)
    {
        const int pid = playerWithHero();
        create(pid, 0);
        start(pid, c.stage);
        BattlePtr battle = svr().findBattleWithPlayer(pid);
        ASSERT_TRUE(battle && battle->m_running) << c.stage;
        int tid[BB_SIZE_Y][BB_SIZE_X];
        battle->getBoard().getTIDMatrix(tid);
        // The equality itself is compared with c.fixed, so rows marked false require a board that
        // differs. Object ids play no part, since just the stones are fixed.
        EXPECT_EQ(c.fixed, std::memcmp(tid, fixedTID, sizeof tid) == 0) << c.stage;
    }
}

TEST_F(BattleSvrTest, StartSummonsTheCardsGrownToThePowerBetweenBeginAndTurn)
{
    const int a = playerWithHero();
    RolePtr hero = server.findPlayerRole(a);
    CardDataPtr card(new CardData);
    // The hero's one usable card goes into slot 1, with slot 0 left empty and a card without a
    // creature in slot 2. The summoned creature is looked up under index 1 below, so a card's slot
    // decides the creature's place.
    card->cardIndex = 1001;
    card->level = 3;
    card->start = 1;
    hero->SetEquipCard(1, card);
    CardDataPtr unknown(new CardData);
    unknown->cardIndex = 4242; // no creature: skipped
    hero->SetEquipCard(2, unknown);
    create(a, 0, 101, 5, 12); // a footman and a wolf, which has haste
    BattlePtr battle = svr().findBattleWithPlayer(a);
    RolePtr monster = battle->m_team2->getRoleByIndex(0);

    const size_t mark = net.deliveries.size();
    start(a);
    // The start's own notices in order; effect notices come with the summons.
    std::vector<int> order;
    std::vector<int> owners;
    for (size_t i = mark; i < net.deliveries.size(); ++i)
    {
        EXPECT_EQ(a, net.deliveries[i].to);
        const int id = net.deliveries[i].id;
        // Other notices may arrive along with the summons, so the list is narrowed to four kinds.
        // That keeps the order check independent of how many effects a creature brings.
        if (id == RSP_RoleReady::ID || id == NTF_BattleBegin::ID || id == NTF_Sommon::ID ||
            id == NTF_ChangeTurn::ID)
        {
            order.push_back(id);
        }
        if (id == NTF_Sommon::ID)
        {
            owners.push_back(
                boost::dynamic_pointer_cast<NTF_Sommon>(net.deliveries[i].event)->ownerOid);
        }
    }
    // The three summons (169) stand between the battle's beginning (139) and the first turn (148):
    // one for the hero's card and two for the monster's. A client thus knows the battle before
    // creatures appear in it.
    EXPECT_EQ((std::vector<int>{182, 139, 169, 169, 169, 148}), order);
    // Side 1 summons before side 2, which also decides the creatures' object ids checked further
    // down.
    EXPECT_EQ((std::vector<int>{hero->m_oid, monster->m_oid, monster->m_oid}), owners);

    // The monster's power grows its cards; the player's hero has none.
    for (int slot = 0; slot < 2; ++slot)
    {
        // The 12 is the power given to create(). The hero's card, by contrast, still has its level
        // 3 after the start.
        EXPECT_EQ(12, monster->m_equipCards[slot]->level);
        EXPECT_EQ(2, monster->m_equipCards[slot]->start);
    }
    EXPECT_EQ(3, card->level);

    CreaturePtr mine = battle->m_team1->getCreatureByIndex(1);
    CreaturePtr footman = battle->m_team2->getCreatureByIndex(0);
    CreaturePtr wolf = battle->m_team2->getCreatureByIndex(1);
    ASSERT_TRUE(mine && footman && wolf);
    // The two heroes hold object ids 1 and 2, so creatures go on from 3 in the order of their
    // summons: the player's, then the footman, then the wolf.
    EXPECT_EQ(3, mine->m_oid);
    EXPECT_EQ(4, footman->m_oid);
    EXPECT_EQ(5, wolf->m_oid);
    EXPECT_EQ(3, mine->m_level);
    EXPECT_EQ(12, footman->m_level);
    // Effect 4 sits on the footman and is absent from the wolf, whose haste spares it.
    EXPECT_TRUE(footman->findEffect(4));
    EXPECT_FALSE(wolf->findEffect(4));
}

// ----------------------------------------------------------------- closing

TEST_F(BattleSvrTest, ClosingNamesTheWinnerAndDetachesTheHeroes)
{
    struct Case
    {
        bool firstDead;
        bool secondDead;
        int winner; // object id: the monster is 1, the player's hero 2
    };
    // The one hero left alive wins, so a dead monster gives 2 and a dead player 1. If both are
    // dead or both alive there is no winner and the notice carries 0.
    const Case cases[] = {{false, true, 2}, {true, false, 1}, {true, true, 0}, {false, false, 0}};
    for (const Case& c : cases)
    {
        const int pid = playerWithHero();
        create(pid, 0);
        start(pid);
        BattlePtr battle = svr().findBattleWithPlayer(pid);
        ASSERT_TRUE(battle);
        RolePtr hero = server.findPlayerRole(pid);
        RolePtr monster = battle->m_team2->getRoleByIndex(0);
        // Hit points are set by hand and the death event is posted separately. The event ends the
        // battle in all four rows, even where both heroes live, so the row alone decides which
        // winner is named.
        hero->m_hp = c.firstDead ? 0 : 50;
        monster->m_hp = c.secondDead ? 0 : 50;
        battle->postEvent(GameEventPtr(new EV_RoleDie));
        ASSERT_TRUE(battle->m_ended);
        EXPECT_TRUE(svr().findBattle(battle->m_id)); // closed on the next tick

        const size_t mark = net.deliveries.size();
        server.tick(16);
        // Asserted, because the next check reads this delivery and casts it to the end notice.
        ASSERT_EQ((std::vector<std::string>{"140 to " + std::to_string(pid)}),
                  deliveriesFrom(mark));
        EXPECT_EQ(
            c.winner,
            boost::dynamic_pointer_cast<NTF_BattleEnd>(net.deliveries[mark].event)->winnerOid);
        EXPECT_FALSE(svr().findBattle(battle->m_id));
        EXPECT_FALSE(svr().findBattleWithPlayer(pid));
        EXPECT_FALSE(svr().findAI(battle->m_id, 1));
        EXPECT_EQ(nullptr, hero->m_battle);
        // The computer behind this controller has just been removed, so the monster must not keep
        // a pointer to it. The test still holds the monster and can look.
        EXPECT_EQ(nullptr, monster->m_controller);
        // Leaving heals by 2 * m_mag_bk + 10, so a hero at 0 ends up with that amount and one at
        // 50 with that much more. Since a dead hero no longer looks dead afterwards, the winner
        // has to be worked out before the heroes leave.
        EXPECT_EQ((c.firstDead ? 0 : 50) + 2 * hero->m_mag_bk + 10, hero->m_hp); // left
        EXPECT_EQ(0, battle->m_team1->getRoleCount());
    }
}

TEST_F(BattleSvrTest, OneEndedBattleClosesPerTickAndTheLaterOneIsNotTicked)
{
    const int a = playerWithHero();
    const int b = playerWithHero();
    create(a, 0);
    create(b, 0);
    start(a);
    start(b);
    BattlePtr first = svr().findBattleWithPlayer(a);
    BattlePtr second = svr().findBattleWithPlayer(b);
    first->setEnded();
    second->setEnded();
    // Each tick passes a full second. The second battle's timer staying the same shows that the
    // tick stopped after the one closing and didn't go on to the next battle.
    const float timer = second->m_timer;
    server.tick(1000);
    EXPECT_FALSE(svr().findBattle(first->m_id));
    EXPECT_TRUE(svr().findBattle(second->m_id));
    EXPECT_EQ(timer, second->m_timer);
    // The remaining battle is closed by the next tick, so ended battles go one by one and none is
    // forgotten.
    server.tick(1000);
    EXPECT_FALSE(svr().findBattle(second->m_id));
    EXPECT_TRUE(svr().getBattles().empty());
}

// A player who leaves a running battle loses it: by leaving the server, or
// by creating or joining another battle while the other side is a player.
TEST_F(BattleSvrTest, LeavingARunningBattleLosesIt)
{
    enum How
    {
        GONE,
        CREATES,
        JOINS
    };
    struct Case
    {
        const char* name;
        How how;
        bool creatorLeaves;
    };
    const Case cases[] = {
        {"creator gone", GONE, true},       {"joiner gone", GONE, false},
        {"creator creates", CREATES, true}, {"joiner creates", CREATES, false},
        {"creator joins", JOINS, true},     {"joiner joins", JOINS, false},
    };
    for (const Case& c : cases)
    {
        int a = 0;
        int b = 0;
        BattlePtr battle = twoPlayerBattle(a, b);
        ASSERT_TRUE(battle && battle->m_running) << c.name;
        const int leaver = c.creatorLeaves ? a : b;
        const int stayer = c.creatorLeaves ? b : a;
        // Read while the battle still stands, because the checks after the closing compare against
        // it.
        const int winner = server.findPlayerRole(stayer)->m_oid;
        // Joining needs another open battle to go to; without one the request would find nothing
        // and the leaver would stay where it is. For the other two ways the id stays -1.
        const int other = c.how == JOINS ? playerWithHero() : -1;
        if (c.how == JOINS)
        {
            create(other, 1);
        }
        const size_t mark = net.deliveries.size();
        switch (c.how)
        {
        case GONE:
            server.playerLeave(leaver);
            break;
        case CREATES:
            create(leaver, 1);
            break;
        case JOINS:
            join(leaver);
            break;
        }
        EXPECT_FALSE(svr().findBattle(battle->m_id)) << c.name;
        int ends = 0;
        for (size_t i = mark; i < net.deliveries.size(); ++i)
        {
            if (boost::shared_ptr<NTF_BattleEnd> end =
                    boost::dynamic_pointer_cast<NTF_BattleEnd>(net.deliveries[i].event))
            {
                EXPECT_EQ(winner, end->winnerOid) << c.name;
                ++ends;
            }
        }
        // The player who leaves is told as well, even when leaving the server, and both notices
        // name the stayer as winner.
        EXPECT_EQ(2, ends) << c.name; // one for each hero
        EXPECT_FALSE(svr().findBattleWithPlayer(stayer)) << c.name;
        // Creating or joining puts the leaver straight into another battle, whereas one who has
        // left the server is in none. The conversion to bool makes the pointer comparable with the
        // flag.
        EXPECT_EQ(c.how != GONE, bool(svr().findBattleWithPlayer(leaver))) << c.name;
        // Clears the table for the next case. In the first two cases the leaver is already gone,
        // and outside the joining cases other is -1, so a leave for an id that isn't registered
        // has to do nothing.
        for (int pid : {a, b, other})
        {
            server.playerLeave(pid);
        }
        EXPECT_TRUE(svr().getBattles().empty()) << c.name;
    }
}

TEST_F(BattleSvrTest, LeavingABattleThatIsNotPlayedAgainstAPlayerDecidesNothingMore)
{
    // Against the computer a new creation closes the old battle as it
    // stands; leaving the server leaves the win to the computer.
    const int pid = playerWithHero();
    create(pid, 0);
    start(pid);
    BattlePtr battle = svr().findBattleWithPlayer(pid);
    size_t mark = net.deliveries.size();
    create(pid, 0);
    // Makes certain that there is a delivery at mark before it is read and cast.
    ASSERT_LT(mark, net.deliveries.size());
    // Winner 0: the running battle against the computer is closed without a decision, unlike one
    // against a player, where the same step is a defeat.
    EXPECT_EQ(0, boost::dynamic_pointer_cast<NTF_BattleEnd>(net.deliveries[mark].event)->winnerOid);
    start(pid);
    battle = svr().findBattleWithPlayer(pid);
    const int monster = battle->m_team2->getRoleByIndex(0)->m_oid;
    mark = net.deliveries.size();
    server.playerLeave(pid);
    EXPECT_TRUE(svr().getBattles().empty());
    EXPECT_TRUE(svr().getAIs().empty());
    // Even a player on the way out gets the end notice (140), as the second of two deliveries. The
    // index mark + 1 below rests on that.
    ASSERT_EQ((std::vector<std::string>{"143 to " + std::to_string(pid),
                                        "140 to " + std::to_string(pid)}),
              deliveriesFrom(mark));
    EXPECT_EQ(
        monster,
        boost::dynamic_pointer_cast<NTF_BattleEnd>(net.deliveries[mark + 1].event)->winnerOid);

    // A battle that waits for its second side closes with nobody winning, and
    // so does every battle the player opened.
    const int a = playerWithHero();
    const int b = playerWithHero();
    // This battle has both sides filled but is not started, so leaving it is no defeat.
    create(a, 1);
    join(b);
    const int heroless = enter();
    create(heroless, 1);
    ASSERT_EQ(2u, svr().getBattles().size());
    mark = net.deliveries.size();
    // The joiner's departure closes the battle although its creator stays. The next leave closes a
    // battle that holds no hero at all and can be tied to the player only through its creator id.
    server.playerLeave(b);
    server.playerLeave(heroless);
    EXPECT_TRUE(svr().getBattles().empty());
    for (size_t i = mark; i < net.deliveries.size(); ++i)
    {
        if (boost::shared_ptr<NTF_BattleEnd> end =
                boost::dynamic_pointer_cast<NTF_BattleEnd>(net.deliveries[i].event))
        {
            EXPECT_EQ(0, end->winnerOid);
        }
    }
}

// A hero at 0 hit points or below from the start cannot hold its battle:
// the battle ends at the first turn that would rest with it, and the other
// side wins.
TEST_F(BattleSvrTest, ADeadHeroCannotHangItsBattle)
{
    struct Case
    {
        const char* name;
        bool storedHero; // a stored hero played by the computer, else a player
        bool deadFirst;  // the dead hero moves first
        bool deadSwaps;  // its player makes a move rather than wait
    };
    const Case cases[] = {
        {"dead player first, waits", false, true, false},
        {"dead player first, moves", false, true, true},
        {"dead player second", false, false, false},
        {"dead stored hero first", true, true, false},
        {"dead stored hero second", true, false, false},
    };
    for (const Case& c : cases)
    {
        const int a = playerWithHero();
        RolePtr alive = server.findPlayerRole(a);
        RolePtr dead;
        int b = -1;
        if (c.storedHero)
        {
            // Not recovered like the other test heroes, since its hit points are set to 0 right
            // away.
            dead.reset(new Role);
            dead->import(GameRes::resFindRoleData(2));
            dead->m_hp = 0;
            // The hero with the higher power moves first, so 50 against 0 settles the order. The
            // check on getCurrentRole below confirms this before anything is built on it.
            dead->m_power = c.deadFirst ? 50 : 0;
            alive->m_power = c.deadFirst ? 0 : 50;
            create(a, 2, 1, 3, 0, dead);
            start(a);
        }
        else
        {
            b = playerWithHero();
            dead = server.findPlayerRole(b);
            // Below zero on purpose, where the stored hero has exactly 0; both count as dead.
            dead->m_hp = -5;
            (c.deadFirst ? dead : alive)->m_power = 50;
            create(a, 1);
            join(b);
            start(a);
        }
        BattlePtr battle = svr().findBattleWithPlayer(a);
        ASSERT_TRUE(battle && battle->m_running) << c.name;
        EXPECT_EQ(c.deadFirst ? dead : alive, battle->getCurrentRole()) << c.name;
        // A valid swap by the dead hero's player ends the battle within the request itself, with
        // no turn limit having to run out. The row with deadSwaps has no stored hero, so b is a
        // real player here.
        if (c.deadSwaps)
        {
            CCXYZ2Ptr move = matchingSwap(battle);
            ASSERT_TRUE(move);
            swap(b, move->first.x, move->first.y, move->second.x, move->second.y);
            EXPECT_TRUE(battle->m_ended) << c.name;
        }
        // The end notice is sent when a tick closes the battle and not when it ends, so it falls
        // behind this mark even if the swap above has ended the battle already.
        const size_t mark = net.deliveries.size();
        // Three turn limits at most: the living hero's, then the dead one's.
        for (int i = 0; i < 3 && svr().findBattle(battle->m_id); ++i)
        {
            // 36000 ms is more than the 35 seconds a turn may last, so one long tick runs the turn
            // out. The short one after it gives the service the chance to close a battle that
            // ended in the first.
            server.tick(36000);
            server.tick(16);
        }
        EXPECT_FALSE(svr().findBattle(battle->m_id)) << c.name;
        // Without this flag the loop below would pass when no end notice had been sent at all.
        bool ended = false;
        for (size_t i = mark; i < net.deliveries.size(); ++i)
        {
            if (boost::shared_ptr<NTF_BattleEnd> end =
                    boost::dynamic_pointer_cast<NTF_BattleEnd>(net.deliveries[i].event))
            {
                EXPECT_EQ(alive->m_oid, end->winnerOid) << c.name;
                ended = true;
            }
        }
        EXPECT_TRUE(ended) << c.name;
    }
}

// ------------------------------------------------------------------- moves

TEST_F(BattleSvrTest, ValidSwapGoesToTheMoverWithoutItsSwapGroupFirst)
{
    int a = 0;
    int b = 0;
    BattlePtr battle = twoPlayerBattle(a, b);
    ASSERT_TRUE(battle && battle->m_running);
    int moving = 0;
    int waiting = 0;
    mover(battle, a, b, moving, waiting);
    CCXYZ2Ptr move = matchingSwap(battle);
    ASSERT_TRUE(move);

    const size_t mark = net.deliveries.size();
    swap(moving, move->first.x, move->first.y, move->second.x, move->second.y);
    std::vector<std::string> got = deliveriesFrom(mark);
    ASSERT_GE(got.size(), 2u);
    // Both get a 152, the mover ahead of its opponent, whichever of them has the lower id.
    EXPECT_EQ("152 to " + std::to_string(moving), got[0]);
    EXPECT_EQ("152 to " + std::to_string(waiting), got[1]);
    const CCAnalysisPtrVrVr& mine =
        boost::dynamic_pointer_cast<NTF_BBAnalysis>(net.deliveries[mark].event)->analysis;
    const CCAnalysisPtrVrVr& theirs =
        boost::dynamic_pointer_cast<NTF_BBAnalysis>(net.deliveries[mark + 1].event)->analysis;
    // If the opponent receives five groups, the mover receives four, because its own client has
    // already shown the swap. Sending it again would make that client swap the stones back.
    ASSERT_EQ(theirs.size(), mine.size() + 1);
    ASSERT_FALSE(theirs[0].empty());
    EXPECT_EQ(AT_SWAP, theirs[0][0]->m_Type);
    for (size_t i = 0; i < mine.size(); ++i)
    {
        // The groups are vectors of shared pointers, so equality means the very same steps and not
        // just similar ones. The mover's group i is the opponent's group i + 1.
        EXPECT_EQ(theirs[i + 1], mine[i]);
    }
}

TEST_F(BattleSvrTest, SwapThatMatchesNothingSendsNothingAndKeepsTheMove)
{
    int a = 0;
    int b = 0;
    BattlePtr battle = twoPlayerBattle(a, b);
    int moving = 0;
    int waiting = 0;
    mover(battle, a, b, moving, waiting);
    CCXY p;
    CCXY q;
    ASSERT_TRUE(dullSwap(battle, p, q));
    RolePtr hero = battle->getCurrentRole();
    const Matrices before(battle->getBoard());
    const size_t mark = net.deliveries.size();
    // The service tries the swap, finds no run and leaves the stones as they were. The mover gets
    // no word of it, so its client has to judge for itself that the swap failed.
    swap(moving, p.x, p.y, q.x, q.y);
    EXPECT_TRUE(deliveriesFrom(mark).empty());
    EXPECT_TRUE(before == Matrices(battle->getBoard()));
    EXPECT_EQ(hero, battle->getCurrentRole());
    // The flag staying false is what allows the second attempt below; had the failed swap set it,
    // the hero would have used up its move.
    EXPECT_FALSE(hero->m_moved);

    // The same hero may try again.
    CCXYZ2Ptr move = matchingSwap(battle);
    ASSERT_TRUE(move);
    swap(moving, move->first.x, move->first.y, move->second.x, move->second.y);
    // The old mark still serves, since the failed swap added nothing behind it.
    EXPECT_FALSE(deliveriesFrom(mark).empty());
}

TEST_F(BattleSvrTest, BoardRequestsOutsideTheRulesAreRefused)
{
    int a = 0;
    int b = 0;
    BattlePtr battle = twoPlayerBattle(a, b);
    int moving = 0;
    int waiting = 0;
    mover(battle, a, b, moving, waiting);
    CCXYZ2Ptr move = matchingSwap(battle);
    ASSERT_TRUE(move);
    RolePtr hero = battle->getCurrentRole();

    struct Case
    {
        const char* what;
        int pid;
        int type;
        CCXY c1;
        CCXY c2;
    };
    const CCXY m1(move->first.x, move->first.y);
    const CCXY m2(move->second.x, move->second.y);
    // The first five rows use a swap that would match, so they can be refused only for their
    // sender or their type. The later rows come from the rightful mover with the right type, which
    // leaves the cells as the reason.
    const Case cases[] = {
        {"the waiting player", waiting, AT_SWAP, m1, m2},
        {"the computer's id", -1, AT_SWAP, m1, m2},
        {"an unregistered player", 9999, AT_SWAP, m1, m2},
        {"a change request", moving, AT_CHANGE, m1, m2},
        {"an unknown type", moving, 5, m1, m2},
        {"cells that are not neighbours", moving, AT_SWAP, CCXY(0, 0), CCXY(2, 0)},
        {"a diagonal", moving, AT_SWAP, CCXY(0, 0), CCXY(1, 1)},
        {"one cell twice", moving, AT_SWAP, CCXY(3, 3), CCXY(3, 3)},
        {"a cell off the board", moving, AT_SWAP, CCXY(6, 0), CCXY(7, 0)},
        {"a negative cell", moving, AT_SWAP, CCXY(0, -1), CCXY(0, 0)},
    };
    for (const Case& c : cases)
    {
        boost::shared_ptr<REQ_BBAnalysis> request(new REQ_BBAnalysis);
        // The cast lets a number through that belongs to no named type, as a client could send it.
        request->request.m_Type = static_cast<emAnalysisType>(c.type);
        request->request.m_CXY1 = c.c1;
        request->request.m_CXY2 = c.c2;
        // A change request gets a real cell to change, so it cannot pass as refused merely because
        // it was empty.
        if (c.type == AT_CHANGE)
        {
            CCXYZTOPtr cell(new CCXYZTO(0, 0));
            cell->t = 8;
            request->request.m_Change.push_back(cell);
        }
        const Matrices before(battle->getBoard());
        const size_t mark = net.deliveries.size();
        send(c.pid, request);
        EXPECT_TRUE(deliveriesFrom(mark).empty()) << c.what;
        EXPECT_TRUE(before == Matrices(battle->getBoard())) << c.what;
        EXPECT_EQ(hero, battle->getCurrentRole()) << c.what;
        EXPECT_FALSE(hero->m_moved) << c.what;
    }
}

TEST_F(BattleSvrTest, NothingIsPlayedBeforeTheStartOrAfterTheEnd)
{
    const int a = playerWithHero();
    const int b = playerWithHero();
    create(a, 1);
    join(b);
    BattlePtr battle = svr().findBattleWithPlayer(a);
    // The start deals the board, so before it one is laid out by hand. The refused swap is then
    // one that would match, and its refusal is due to the battle not running.
    battle->getBoard().fixedInit();
    CCXYZ2Ptr move = matchingSwap(battle);
    ASSERT_TRUE(move);

    const size_t mark = net.deliveries.size();
    swap(a, move->first.x, move->first.y, move->second.x, move->second.y);
    boost::shared_ptr<REQ_ChangeTurn> turn(new REQ_ChangeTurn);
    turn->side = 1;
    send(a, turn);
    EXPECT_TRUE(deliveriesFrom(mark).empty());
    EXPECT_FALSE(server.findPlayerRole(a)->m_moved);

    start(a);
    int moving = 0;
    int waiting = 0;
    mover(battle, a, b, moving, waiting);
    // The flag is set directly and no tick follows, so the battle is still registered and found.
    // The requests below are turned down because of the flag, not because the battle is missing.
    battle->m_ended = true;
    // Looked up again, since the start replaced the board on which the first swap was found.
    move = matchingSwap(battle);
    const size_t after = net.deliveries.size();
    swap(moving, move->first.x, move->first.y, move->second.x, move->second.y);
    // The same request object is reused with the side that does have the turn, so sender and side
    // are both right this time.
    turn->side = battle->m_curSide;
    send(moving, turn);
    EXPECT_TRUE(deliveriesFrom(after).empty());
}

// ------------------------------------------------------- turns and hosting

TEST_F(BattleSvrTest, TurnEndOnlyFromTheSideThatHasTheTurn)
{
    int a = 0;
    int b = 0;
    BattlePtr battle = twoPlayerBattle(a, b);
    int moving = 0;
    int waiting = 0;
    mover(battle, a, b, moving, waiting);
    RolePtr hero = battle->getCurrentRole();
    const int side = battle->m_curSide;

    struct Case
    {
        const char* what;
        int pid;
        int side;
    };
    // side % 2 + 1 turns 1 into 2 and 2 into 1. Two things have to agree: the sender must own the
    // hero with the turn, and the request must name that hero's side. The rows break one or both.
    const Case refused[] = {
        {"the other side named", moving, side % 2 + 1},
        {"the waiting player naming the moving side", waiting, side},
        {"the waiting player naming its own side", waiting, side % 2 + 1},
        {"the computer's id", -1, side},
    };
    for (const Case& c : refused)
    {
        boost::shared_ptr<REQ_ChangeTurn> request(new REQ_ChangeTurn);
        request->side = c.side;
        const size_t mark = net.deliveries.size();
        send(c.pid, request);
        EXPECT_TRUE(deliveriesFrom(mark).empty()) << c.what;
        EXPECT_EQ(hero, battle->getCurrentRole()) << c.what;
    }

    boost::shared_ptr<REQ_ChangeTurn> request(new REQ_ChangeTurn);
    request->side = side;
    const size_t mark = net.deliveries.size();
    send(moving, request);
    EXPECT_NE(hero, battle->getCurrentRole());
    // With one hero on each side, passing the turn leads to the opponent, and the turn notice is
    // the last thing sent.
    EXPECT_EQ(server.findPlayerRole(waiting), battle->getCurrentRole());
    ASSERT_FALSE(deliveriesFrom(mark).empty());
    boost::shared_ptr<NTF_ChangeTurn> notice =
        boost::dynamic_pointer_cast<NTF_ChangeTurn>(net.deliveries.back().event);
    ASSERT_TRUE(notice);
    EXPECT_EQ(battle->getCurrentRole()->m_oid, notice->roleOid);
}

TEST_F(BattleSvrTest, TheServerEndsAMoveAfterThirtyFiveSeconds)
{
    int a = 0;
    int b = 0;
    BattlePtr battle = twoPlayerBattle(a, b);
    RolePtr hero = battle->getCurrentRole();
    // 2187 ticks of 16 ms make 34992 ms, just short of the limit. The one tick after the loop
    // brings it to 35008 ms and so past 35000.
    for (int i = 0; i < 2187; ++i)
    {
        server.tick(16);
    }
    EXPECT_EQ(hero, battle->getCurrentRole());
    const size_t mark = net.deliveries.size();
    server.tick(16);
    EXPECT_NE(hero, battle->getCurrentRole());
    ASSERT_FALSE(deliveriesFrom(mark).empty());
    EXPECT_EQ(NTF_ChangeTurn::ID, net.deliveries.back().id);
}

TEST_F(BattleSvrTest, HostingTogglesAndHandsTheCurrentTurnToTheBackUp)
{
    int a = 0;
    int b = 0;
    BattlePtr battle = twoPlayerBattle(a, b);
    int moving = 0;
    int waiting = 0;
    mover(battle, a, b, moving, waiting);
    RolePtr movingHero = server.findPlayerRole(moving);
    RolePtr waitingHero = server.findPlayerRole(waiting);
    RecordingController* movingBackUp = new RecordingController(moving);
    RecordingController* waitingBackUp = new RecordingController(waiting);
    movingHero->setBackControl(movingBackUp);
    waitingHero->setBackControl(waitingBackUp);

    // Someone else's hero, or the computer's id: refused.
    boost::shared_ptr<REQ_BackControl> request(new REQ_BackControl);
    request->roleOid = movingHero->m_oid;
    // One request object is sent under three ids in turn, as send() replaces the id each time. The
    // hero it names stays the same, so only the sender makes the difference.
    send(waiting, request);
    send(-1, request);
    EXPECT_FALSE(movingHero->m_hosting);

    const size_t mark = net.deliveries.size();
    send(moving, request);
    EXPECT_TRUE(movingHero->m_hosting);
    // The turn notice went out before hosting was switched on, so the back-up would not know that
    // it has to move. It therefore gets its own copy at once.
    ASSERT_EQ(1u, movingBackUp->m_events.size());
    boost::shared_ptr<NTF_ChangeTurn> turn =
        boost::dynamic_pointer_cast<NTF_ChangeTurn>(movingBackUp->m_events[0]);
    ASSERT_TRUE(turn);
    EXPECT_EQ(movingHero->m_oid, turn->roleOid);
    // The notice still names the player's id, although the back-up is now in charge.
    EXPECT_EQ(moving, turn->controllerPid);
    EXPECT_TRUE(deliveriesFrom(mark).empty()); // not to the player
    // The request carries no on or off; the same one sent again switches hosting back.
    send(moving, request);
    EXPECT_FALSE(movingHero->m_hosting);

    // During the other side's turn the back-up gets nothing.
    request->roleOid = waitingHero->m_oid;
    send(waiting, request);
    EXPECT_TRUE(waitingHero->m_hosting);
    // This hero isn't on turn, so there is nothing to hand over yet. A notice now would invite the
    // back-up to play out of turn.
    EXPECT_TRUE(waitingBackUp->m_events.empty());
}

// ---------------------------------------------------------- stone events

TEST_F(BattleSvrTest, StoneChangeOfASkillGoesToEveryPlayerEvenWhenEmpty)
{
    int a = 0;
    int b = 0;
    BattlePtr battle = twoPlayerBattle(a, b);
    RolePtr hero = battle->getCurrentRole();
    // Set by hand as though the hero had just made its board move, so that giving the move back
    // can be seen.
    hero->m_moved = true;
    const size_t mark = net.deliveries.size();
    battle->postEvent(GameEventPtr(new EV_ChangeStone));
    // Here the deliveries go out by ascending player id, hence min and max, while a swap is sent
    // to the mover first. Neither player has seen the change yet, so nobody is served specially.
    EXPECT_EQ((std::vector<std::string>{"152 to " + std::to_string(std::min(a, b)),
                                        "152 to " + std::to_string(std::max(a, b))}),
              deliveriesFrom(mark));
    // An empty change gives the move back.
    EXPECT_FALSE(hero->m_moved);
    EXPECT_EQ(hero, battle->getCurrentRole());

    // A battle that is gone is ignored.
    boost::shared_ptr<EVF_BattleEvent> stray(new EVF_BattleEvent);
    stray->battleId = 77;
    stray->event = GameEventPtr(new EV_ChangeStone);
    const size_t after = net.deliveries.size();
    // Handed straight to the service, because no battle with the number 77 exists that could post
    // it.
    svr().handleBattleEvent(stray.get());
    EXPECT_TRUE(deliveriesFrom(after).empty());
}

// ---------------------------------------------------- the computer's ids

TEST_F(BattleSvrTest, RequestsWithTheComputersIdOutsideItsTurnAreRefused)
{
    const int a = playerWithHero();
    create(a, 0);
    start(a);
    BattlePtr battle = svr().findBattleWithPlayer(a);
    RolePtr monster = battle->m_team2->getRoleByIndex(0);
    // The current hero follows from these two fields, so setting them gives the monster the turn
    // without a turn notice. The computer thus has the move but isn't at work on it.
    battle->m_curSide = 2; // as if it were the computer's move
    battle->m_curRoleIndex = 0;
    ASSERT_EQ(monster, battle->getCurrentRole());
    FeedingComputer* watcher = new FeedingComputer;
    monster->setBackControl(watcher);
    monster->m_hosting = true;

    const size_t mark = net.deliveries.size();
    boost::shared_ptr<REQ_UseSkill> use(new REQ_UseSkill);
    use->roleOid = monster->m_oid;
    use->skillId = 101;
    // The monster's turn alone doesn't make the id -1 acceptable; the same kind of request is
    // honoured when it is sent from within a notification, as a later test shows.
    send(-1, use);
    boost::shared_ptr<REQ_BackControl> host(new REQ_BackControl);
    host->roleOid = monster->m_oid;
    send(-1, host);
    EXPECT_TRUE(deliveriesFrom(mark).empty());
    EXPECT_TRUE(watcher->m_events.empty());
    // Hosting works as a toggle, so an accepted request would have switched it off.
    EXPECT_TRUE(monster->m_hosting);
}

// ------------------------------------------------------------------ skills

// A skill without costs whose one action records its runs.
SkillPtr recordingSkill(int id, int castType, int regionType)
{
    // The region type decides which side may be aimed at, and the cast type whether a target is
    // asked for first. A test can tell from RecordingAction::runs() whether, how often and at what
    // the skill was cast.
    SkillPtr skill(new Skill);
    skill->id = id;
    skill->cast_type = castType;
    skill->ragion_type = regionType;
    skill->m_actions.push_back(SkillActionPtr(new RecordingAction));
    return skill;
}

// Gives every skill test a running battle between two players, with hero as the one that has the
// turn and enemy as the other. Tests are written from the mover's point of view and don't depend
// on which player that turns out to be.
class BattleSvrSkillTest : public BattleSvrTest
{
protected:
    void SetUp() override
    {
        // The list is static and would otherwise carry runs over from an earlier test.
        RecordingAction::runs().clear();
        battle = twoPlayerBattle(a, b);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use battle
        // and hero without checking them again.
        ASSERT_TRUE(battle && battle->m_running);
        mover(battle, a, b, moving, waiting);
        hero = server.findPlayerRole(moving);
        enemy = server.findPlayerRole(waiting);
        side = hero->m_side;
    }

    // Replaces whatever skill the slot held. The skill goes straight to the server's hero, with no
    // request involved.
    void give(const SkillPtr& skill, int slot) { hero->m_skills[slot] = skill; }

    // Sender and hero are separate arguments so that a player can be made to name someone else's
    // hero.
    void use(int pid, int roleOid, int skillId)
    {
        boost::shared_ptr<REQ_UseSkill> request(new REQ_UseSkill);
        request->roleOid = roleOid;
        request->skillId = skillId;
        send(pid, request);
    }

    // Plays the client's reply to NTF_SelectTarget. The action type is the 1 that the question
    // carries; the other fields are free, so that replies which don't fit can be sent too.
    void answer(int pid, int roleOid, int kind, int targetId, int targetSide)
    {
        boost::shared_ptr<REQ_SelectTargetOk> request(new REQ_SelectTargetOk);
        request->roleOid = roleOid;
        request->kind = kind;
        request->targetId = targetId;
        request->actionType = 1;
        request->side = targetSide;
        send(pid, request);
    }

    // Null when nothing is waiting and also when the waiting command is of another type. The
    // battle keeps ownership, so the pointer is good only until the command is replaced or
    // cleared.
    UseSkillCmd* pending() const { return dynamic_cast<UseSkillCmd*>(battle->m_pendingCmd.get()); }

    int a = 0;
    int b = 0;
    int moving = 0;
    int waiting = 0;
    int side = 0;
    BattlePtr battle;
    RolePtr hero;
    RolePtr enemy;
};

TEST_F(BattleSvrSkillTest, TargetSkillAsksItsCasterWithTheOfferedSide)
{
    struct Case
    {
        int region;
        int offered;
    };
    // Region 0 offers the caster's own side and region 1 the other one: with side 1 these are 1
    // and 1 % 2 + 1 = 2. Region 2 offers both, written as 3, and the unknown region 7 offers none,
    // written as 0.
    const Case cases[] = {{0, side}, {1, side % 2 + 1}, {2, 3}, {7, 0}};
    int id = 950;
    for (const Case& c : cases)
    {
        // Each case gets a new id, from 951 on, in the same slot. A command left over from the
        // case before can then be told from the new one.
        give(recordingSkill(++id, Skill::CAST_STONE, c.region), 1);
        const size_t mark = net.deliveries.size();
        use(moving, hero->m_oid, id);
        // The question goes to the caster alone; the opponent learns nothing of a skill that is
        // still waiting for its target.
        ASSERT_EQ((std::vector<std::string>{"161 to " + std::to_string(moving)}),
                  deliveriesFrom(mark))
            << c.region;
        boost::shared_ptr<NTF_SelectTarget> ask =
            boost::dynamic_pointer_cast<NTF_SelectTarget>(net.deliveries.back().event);
        EXPECT_EQ(Skill::CAST_STONE, ask->kind);
        EXPECT_EQ(c.offered, ask->side) << c.region;
        EXPECT_EQ(1, ask->actionType);
        EXPECT_EQ(hero->m_oid, ask->roleOid);
        EXPECT_EQ(id, ask->skillId);
        // The later request replaces the waiting one.
        ASSERT_TRUE(pending());
        EXPECT_EQ(id, pending()->m_skillId);
        EXPECT_EQ(hero->m_oid, pending()->m_roleId);
    }
    // Asking and replacing a question never runs the skill; that takes an answer.
    EXPECT_TRUE(RecordingAction::runs().empty());
}

TEST_F(BattleSvrSkillTest, SkillWithoutTargetIsCastAtOnceAtTheHeroTheRegionNames)
{
    give(recordingSkill(960, Skill::CAST_NONE, 1), 1);
    give(recordingSkill(961, Skill::CAST_NONE, 0), 2);
    const size_t mark = net.deliveries.size();
    // Skill 960 has region 1 and so hits the enemy, 961 has region 0 and hits the caster. Both are
    // cast in the same turn, so casting one does not use the turn up.
    use(moving, hero->m_oid, 960);
    use(moving, hero->m_oid, 961);
    ASSERT_EQ(2u, RecordingAction::runs().size());
    EXPECT_EQ(0, RecordingAction::runs()[0].targetKind);
    EXPECT_EQ(enemy->m_oid, RecordingAction::runs()[0].targetId);
    EXPECT_EQ(0, RecordingAction::runs()[1].targetKind);
    EXPECT_EQ(hero->m_oid, RecordingAction::runs()[1].targetId);
    for (size_t i = mark; i < net.deliveries.size(); ++i)
    {
        EXPECT_NE(NTF_SelectTarget::ID, net.deliveries[i].id);
    }
    // No command is stored when no target is needed. One left behind would let a later answer cast
    // the skill a second time.
    EXPECT_FALSE(battle->m_pendingCmd);
    EXPECT_EQ(hero, battle->getCurrentRole());
}

TEST_F(BattleSvrSkillTest, SkillRequestsOutsideTheRulesAreRefused)
{
    give(recordingSkill(962, Skill::CAST_NONE, 1), 1);
    // The enemy gets a skill of its own, so the rows that name it cannot fail for want of the
    // skill.
    enemy->m_skills[1] = recordingSkill(963, Skill::CAST_NONE, 1);
    struct Case
    {
        const char* what;
        int pid;
        int oid;
        int skill;
    };
    const Case cases[] = {
        {"a skill the hero lacks", moving, hero->m_oid, 4242},
        {"another player's hero", moving, enemy->m_oid, 963},
        {"acting for the mover", waiting, hero->m_oid, 962},
        {"out of turn", waiting, enemy->m_oid, 963},
        {"the computer's id", -1, hero->m_oid, 962},
        {"an unregistered player", 9999, hero->m_oid, 962},
    };
    for (const Case& c : cases)
    {
        const size_t mark = net.deliveries.size();
        use(c.pid, c.oid, c.skill);
        EXPECT_TRUE(deliveriesFrom(mark).empty()) << c.what;
        EXPECT_TRUE(RecordingAction::runs().empty()) << c.what;
    }
    // The request below is one the mover could have made a moment ago; only the ended battle
    // stands against it.
    battle->m_ended = true;
    use(moving, hero->m_oid, 962);
    EXPECT_TRUE(RecordingAction::runs().empty());
}

TEST_F(BattleSvrSkillTest, TargetAnswerCastsTheWaitingSkillAndEndsTheMove)
{
    give(recordingSkill(970, Skill::CAST_STONE, 0), 1);
    use(moving, hero->m_oid, 970);
    // A target is named by its object id, so it has to be read from the live board. The position
    // itself is arbitrary.
    const int stone = battle->getBoard().getBejeweled(2, 3)->m_nOID;
    answer(moving, hero->m_oid, Skill::CAST_STONE, stone, side);
    ASSERT_EQ(1u, RecordingAction::runs().size());
    EXPECT_EQ(Skill::CAST_STONE, RecordingAction::runs()[0].targetKind);
    EXPECT_EQ(stone, RecordingAction::runs()[0].targetId);
    // The command is used up by the cast. Otherwise a repeated answer would cast the skill again
    // without a new request.
    EXPECT_FALSE(battle->m_pendingCmd);
    // No board move yet: the hero keeps the turn.
    EXPECT_EQ(hero, battle->getCurrentRole());

    // Not once the battle has ended.
    use(moving, hero->m_oid, 970);
    battle->m_ended = true;
    answer(moving, hero->m_oid, Skill::CAST_STONE, stone, side);
    EXPECT_EQ(1u, RecordingAction::runs().size());
    // The refused answer leaves the command in place.
    EXPECT_TRUE(pending());
    // Ended flag and command are both reset by hand, so the last answer meets a running battle and
    // can fail only for lack of a command.
    battle->m_ended = false;
    battle->m_pendingCmd.reset();

    // Without a waiting command an answer does nothing.
    answer(moving, hero->m_oid, Skill::CAST_STONE, stone, side);
    EXPECT_EQ(1u, RecordingAction::runs().size());
}

TEST_F(BattleSvrSkillTest, CancelClearsOnlyTheSendersOwnWaitingSkill)
{
    give(recordingSkill(971, Skill::CAST_STONE, 0), 1);
    use(moving, hero->m_oid, 971);
    boost::shared_ptr<REQ_CancleSkill> cancel(new REQ_CancleSkill);
    cancel->roleOid = hero->m_oid;
    cancel->skillId = 971;
    // Neither the opponent nor the computer's id can withdraw the skill, though both name the
    // right hero and the right skill.
    send(waiting, cancel);
    send(-1, cancel);
    EXPECT_TRUE(pending());
    battle->m_ended = true;
    send(moving, cancel);
    EXPECT_TRUE(pending());
    battle->m_ended = false;

    send(moving, cancel);
    EXPECT_FALSE(battle->m_pendingCmd);
    const int stone = battle->getBoard().getBejeweled(0, 0)->m_nOID;
    const size_t mark = net.deliveries.size();
    // A well-formed answer that would have cast the skill before the cancellation. It now casts
    // nothing and gets no reply.
    answer(moving, hero->m_oid, Skill::CAST_STONE, stone, side);
    EXPECT_TRUE(RecordingAction::runs().empty());
    EXPECT_TRUE(deliveriesFrom(mark).empty());
}

TEST_F(BattleSvrSkillTest, TheHeroTheTurnFlowRestsOnCanDoNothingUntilTheTurnPasses)
{
    give(recordingSkill(990, Skill::CAST_NONE, 0), 1);
    give(recordingSkill(991, Skill::CAST_STONE, 0), 2);
    // Stunned during its own turn, the hero keeps the move it was given.
    hero->m_isStun = 1;
    // Being stunned counts when a turn is handed out, not when a request arrives, so this cast
    // still goes through.
    use(moving, hero->m_oid, 990);
    EXPECT_EQ(1u, RecordingAction::runs().size());
    RecordingAction::runs().clear();

    // Nobody can act: a whole round passes and the turn flow rests on the hero.
    enemy->m_isStun = 1;
    // Runs out the turn limit while both heroes are stunned. The search for the next hero comes
    // round to where it began and the battle rests there: the hero is current but has no move.
    server.tick(35000);
    ASSERT_TRUE(battle->isResting());
    ASSERT_EQ(hero, battle->getCurrentRole());

    // Placed by hand because a request to use the skill is refused while the battle rests. The
    // answer and the cancellation below thereby have a command they could act on.
    boost::shared_ptr<UseSkillCmd> asked(new UseSkillCmd(0));
    asked->m_roleId = hero->m_oid;
    asked->m_skillId = 991;
    battle->m_pendingCmd = asked;
    const Matrices before(battle->getBoard());
    const CCXYZ2Ptr run = matchingSwap(battle);
    ASSERT_TRUE(run);
    const int stone = battle->getBoard().getBejeweled(0, 0)->m_nOID;
    boost::shared_ptr<REQ_CancleSkill> cancel(new REQ_CancleSkill);
    cancel->roleOid = hero->m_oid;
    cancel->skillId = 991;

    const size_t mark = net.deliveries.size();
    // These five requests would each be in order on a normal turn: the swap matches, the hero has
    // both skills, and the answer and cancellation fit the waiting command. The resting battle is
    // what they have in common.
    swap(moving, run->first.x, run->first.y, run->second.x, run->second.y);
    use(moving, hero->m_oid, 990);
    use(moving, hero->m_oid, 991);
    answer(moving, hero->m_oid, Skill::CAST_STONE, stone, side);
    send(moving, cancel);
    // Hosting switches, but the computer is not handed the move either.
    RecordingController* backUp = new RecordingController(moving);
    hero->setBackControl(backUp);
    boost::shared_ptr<REQ_BackControl> host(new REQ_BackControl);
    host->roleOid = hero->m_oid;
    send(moving, host);
    EXPECT_TRUE(hero->m_hosting);
    EXPECT_TRUE(backUp->m_events.empty());
    EXPECT_TRUE(deliveriesFrom(mark).empty());
    EXPECT_TRUE(RecordingAction::runs().empty());
    EXPECT_TRUE(before == Matrices(battle->getBoard()));
    // The same pointer as before, so the command was not cast, cancelled or replaced by the second
    // skill request.
    EXPECT_EQ(asked, battle->m_pendingCmd);
    EXPECT_TRUE(battle->isResting());
    EXPECT_EQ(hero, battle->getCurrentRole());

    // The timer passes the turn on to the hero that can act again.
    enemy->m_isStun = 0;
    // The limit keeps running while the battle rests, which is the way out of it: once someone can
    // act again, the next expiry hands over the turn.
    server.tick(35000);
    EXPECT_FALSE(battle->isResting());
    EXPECT_EQ(enemy, battle->getCurrentRole());
}

TEST_F(BattleSvrSkillTest, TargetAnswersThatDoNotFitTheSkillAreRefused)
{
    const int other = side % 2 + 1;
    // Each of the four skills asks for a different kind of target. They offer the other side, the
    // caster's side, the caster's side again and both sides.
    give(recordingSkill(980, Skill::CAST_CREATURE, 1), 1); // an enemy fighter
    give(recordingSkill(981, Skill::CAST_STONE, 0), 2);
    give(recordingSkill(982, Skill::CAST_SOMMON, 0), 3);
    give(recordingSkill(983, Skill::CAST_ROLE, 2), 4);
    const int stone = battle->getBoard().getBejeweled(1, 1)->m_nOID;
    struct Case
    {
        const char* what;
        int skill;
        int pid;
        int oid;
        int kind;
        int target;
        int side;
    };
    // The first number picks the skill that is set waiting before the answer is sent. For the slot
    // skill, 4 and -1 are out of range, while 3 is accepted further down, so slots run from 0 to
    // 3.
    const Case cases[] = {
        {"a stone for a fighter skill", 980, moving, hero->m_oid, Skill::CAST_STONE, stone, other},
        {"the caster's own side", 980, moving, hero->m_oid, Skill::CAST_ROLE, hero->m_oid, side},
        {"both sides when one is offered", 980, moving, hero->m_oid, Skill::CAST_ROLE, enemy->m_oid,
         3},
        {"a target on no side named", 980, moving, hero->m_oid, Skill::CAST_ROLE, enemy->m_oid, 0},
        {"an unknown target", 980, moving, hero->m_oid, Skill::CAST_ROLE, 4242, other},
        {"a hero as a creature", 980, moving, hero->m_oid, Skill::CAST_MONSTER, enemy->m_oid,
         other},
        {"the opponent answering", 980, waiting, enemy->m_oid, Skill::CAST_ROLE, enemy->m_oid,
         other},
        {"the opponent naming the caster", 980, waiting, hero->m_oid, Skill::CAST_ROLE,
         enemy->m_oid, other},
        {"the computer's id", 980, -1, hero->m_oid, Skill::CAST_ROLE, enemy->m_oid, other},
        {"a stone not on the board", 981, moving, hero->m_oid, Skill::CAST_STONE, 987654, side},
        {"a fighter for a stone skill", 981, moving, hero->m_oid, Skill::CAST_ROLE, hero->m_oid,
         side},
        {"a stone on a side not offered", 981, moving, hero->m_oid, Skill::CAST_STONE, stone, 3},
        {"a slot past the last", 982, moving, hero->m_oid, Skill::CAST_SOMMON, 4, side},
        {"a negative slot", 982, moving, hero->m_oid, Skill::CAST_SOMMON, -1, side},
        {"a slot of the other side", 982, moving, hero->m_oid, Skill::CAST_SOMMON, 1, other},
        {"a slot on no side", 982, moving, hero->m_oid, Skill::CAST_SOMMON, 1, 0},
        {"a summon for a hero skill", 983, moving, hero->m_oid, Skill::CAST_SOMMON, 1, side},
    };
    for (const Case& c : cases)
    {
        // Asking again replaces the waiting command, so each row starts from a fresh one even
        // though the row before left its own in place.
        use(moving, hero->m_oid, c.skill);
        ASSERT_TRUE(pending()) << c.what;
        answer(c.pid, c.oid, c.kind, c.target, c.side);
        EXPECT_TRUE(RecordingAction::runs().empty()) << c.what;
        // A wrong answer doesn't cost the caster the skill; it may answer again.
        EXPECT_TRUE(pending()) << c.what;
    }

    struct Fit
    {
        int skill;
        int kind;
        int target;
        int side;
    };
    // A creature skill also takes a hero, under either kind. A skill that offers both sides
    // accepts 3 or just one side, while for one that offers a single side the rows above show 3
    // being refused.
    const Fit fits[] = {
        {980, Skill::CAST_ROLE, enemy->m_oid, other},
        {980, Skill::CAST_CREATURE, enemy->m_oid, other},
        {981, Skill::CAST_STONE, stone, side},
        {982, Skill::CAST_SOMMON, 3, side},
        {983, Skill::CAST_ROLE, hero->m_oid, 3},
        {983, Skill::CAST_ROLE, enemy->m_oid, other},
    };
    size_t runs = 0;
    for (const Fit& f : fits)
    {
        use(moving, hero->m_oid, f.skill);
        answer(moving, hero->m_oid, f.kind, f.target, f.side);
        // Runs add up over the loop because the list isn't cleared, so the count has to grow by
        // exactly one with each answer.
        ASSERT_EQ(++runs, RecordingAction::runs().size()) << f.skill;
        EXPECT_EQ(f.kind, RecordingAction::runs().back().targetKind);
        EXPECT_EQ(f.target, RecordingAction::runs().back().targetId);
    }
}

TEST_F(BattleSvrTest, ObjectIdsRepeatAcrossBattlesButRequestsStayInTheSendersBattle)
{
    RecordingAction::runs().clear();
    int a = 0;
    int b = 0;
    BattlePtr first = twoPlayerBattle(a, b);
    int c = 0;
    int d = 0;
    BattlePtr second = twoPlayerBattle(c, d);
    ASSERT_NE(first, second);
    int moving = 0;
    int waiting = 0;
    mover(first, a, b, moving, waiting);
    RolePtr hero = server.findPlayerRole(moving);
    hero->m_skills[1] = recordingSkill(995, Skill::CAST_STONE, 0);
    // The player of the other battle whose hero has the same object id.
    const int twin = server.findPlayerRole(c)->m_oid == hero->m_oid ? c : d;
    RolePtr twinHero = server.findPlayerRole(twin);
    // The two conditions the test stands on: the numbers are equal, so a lookup by object id alone
    // could find either hero, and yet the heroes are different objects.
    ASSERT_EQ(hero->m_oid, twinHero->m_oid);
    ASSERT_NE(hero, twinHero);

    const Matrices board(first->getBoard());
    boost::shared_ptr<REQ_UseSkill> use(new REQ_UseSkill);
    use->roleOid = hero->m_oid;
    use->skillId = 995;
    // The number is resolved within the sender's own battle, where the hero behind it has no skill
    // 995. A lookup across battles would have set the skill waiting in the first one.
    send(twin, use);
    EXPECT_FALSE(first->m_pendingCmd);
    boost::shared_ptr<REQ_BackControl> host(new REQ_BackControl);
    host->roleOid = hero->m_oid;
    send(twin, host);
    EXPECT_FALSE(hero->m_hosting);
    EXPECT_TRUE(twinHero->m_hosting); // its own hero, in its own battle
    CCXYZ2Ptr move = matchingSwap(first);
    ASSERT_TRUE(move);
    // The cells were chosen on the first battle's board, where the swap would match. What it does
    // on the second board isn't checked; the first must stay as it was.
    swap(twin, move->first.x, move->first.y, move->second.x, move->second.y);
    EXPECT_TRUE(board == Matrices(first->getBoard()));
    EXPECT_EQ(hero, first->getCurrentRole());

    // The mover of the first battle still plays it.
    send(moving, use);
    ASSERT_TRUE(first->m_pendingCmd);
    // The second battle has taken no harm from either skill request, neither the twin's nor the
    // mover's.
    EXPECT_FALSE(second->m_pendingCmd);
}

TEST_F(BattleSvrTest, TheComputersOwnRequestsAreHonouredForItsHeroDuringItsWork)
{
    RecordingAction::runs().clear();
    const int a = playerWithHero();
    create(a, 0);
    BattlePtr battle = svr().findBattleWithPlayer(a);
    RolePtr monster = battle->m_team2->getRoleByIndex(0);
    monster->m_skills[1] = recordingSkill(990, Skill::CAST_ROLE, 1);
    // The computer's part, played by a test controller of the same kind.
    FeedingComputer computer;
    // Installed before the start, so the very first turn notice already reaches this controller.
    monster->setControl(&computer);
    // Everything happens in nested calls. The turn notice triggers a skill request, the server
    // answers with a question to this same controller, and the reply is sent from inside that
    // second notification. By the time the outer call returns the skill has been cast.
    computer.react = [&](const GameEventPtr& event)
    {
        if (boost::shared_ptr<NTF_ChangeTurn> turn =
                boost::dynamic_pointer_cast<NTF_ChangeTurn>(event))
        {
            // Turn notices for the player's hero arrive here as well and must not start the skill.
            if (turn->roleOid != monster->m_oid)
                return;
            boost::shared_ptr<REQ_UseSkill> request(new REQ_UseSkill);
            request->roleOid = monster->m_oid;
            request->skillId = 990;
            send(-1, request);
        }
        else if (boost::shared_ptr<NTF_SelectTarget> ask =
                     boost::dynamic_pointer_cast<NTF_SelectTarget>(event))
        {
            boost::shared_ptr<REQ_SelectTargetOk> request(new REQ_SelectTargetOk);
            request->roleOid = monster->m_oid;
            request->kind = Skill::CAST_ROLE;
            request->targetId = server.findPlayerRole(a)->m_oid;
            // Type and side are copied from the question, so the reply fits whatever was offered.
            // For the monster on side 2 with region 1 that is 2 % 2 + 1 = 1, the player's side.
            request->actionType = ask->actionType;
            request->side = ask->side;
            send(-1, request);
        }
    };
    start(a);
    // If the player was given the first move, it passes, and the monster's turn comes within that
    // request. Either way the skill has run once before the check below.
    if (battle->getCurrentRole() != monster)
    {
        boost::shared_ptr<REQ_ChangeTurn> pass(new REQ_ChangeTurn);
        pass->side = 1;
        send(a, pass);
    }
    ASSERT_EQ(1u, RecordingAction::runs().size());
    EXPECT_EQ(server.findPlayerRole(a)->m_oid, RecordingAction::runs()[0].targetId);
    EXPECT_EQ(1u, computer.eventsOf<NTF_SelectTarget>().size());
    // The controller is a local of this test and is destroyed before the fixture's server, so the
    // monster must let go of it first.
    monster->setControl(NULL);
}

// ------------------------------------------------------ a whole battle

TEST_F(BattleSvrTest, AWholeSeededBattlePlayedThroughRequests)
{
    const int a = playerWithHero();
    const int b = playerWithHero();
    create(a, 1);
    join(b);
    size_t mark = net.deliveries.size();
    start(a);
    BattlePtr battle = svr().findBattleWithPlayer(a);
    ASSERT_TRUE(battle && battle->m_running);
    RolePtr heroA = server.findPlayerRole(a);
    RolePtr heroB = server.findPlayerRole(b);

    // The start: both ready notices, the battle with its board, the turn.
    std::vector<std::string> startOrder;
    for (size_t i = mark; i < net.deliveries.size(); ++i)
    {
        startOrder.push_back(std::to_string(net.deliveries[i].id));
    }
    // Each kind of notice reaches both players before the next kind goes out, which puts the first
    // begin notice at mark + 2.
    EXPECT_EQ((std::vector<std::string>{"182", "182", "139", "139", "148", "148"}), startOrder);
    boost::shared_ptr<NTF_BattleBegin> begin =
        boost::dynamic_pointer_cast<NTF_BattleBegin>(net.deliveries[mark + 2].event);
    ASSERT_TRUE(begin && begin->board);

    // Short of health, so that the grey stones settle it soon.
    heroA->m_hp = 150;
    heroB->m_hp = 150;

    // Player a's view of the board, kept from what a receives.
    BoardReplay mirror(battle->getBoard());
    EXPECT_EQ(0, std::memcmp(mirror.tid, begin->board->m_mxTID, sizeof mirror.tid));
    EXPECT_EQ(0, std::memcmp(mirror.oid, begin->board->m_mxOID, sizeof mirror.oid));

    int requests = 0;
    bool deadA = false;
    bool deadB = false;
    // The limit keeps a battle that doesn't end from running for ever; the check after the loop
    // reports it.
    while (svr().findBattle(battle->m_id) && requests < 3000)
    {
        int moving = 0;
        int waiting = 0;
        mover(battle, a, b, moving, waiting);
        mark = net.deliveries.size();
        CCXYZ2Ptr move = battle->m_ended ? CCXYZ2Ptr() : matchingSwap(battle);
        CCXY p;
        CCXY q;
        // Applies to requests 3, 10, 17 and so on. The failed swap still counts as a request, so
        // the next round goes on with a real one.
        if (move && requests % 7 == 3 && dullSwap(battle, p, q))
        {
            // Now and then a swap that fails: nothing is sent, the move stays.
            RolePtr before = battle->getCurrentRole();
            swap(moving, p.x, p.y, q.x, q.y);
            EXPECT_TRUE(deliveriesFrom(mark).empty());
            EXPECT_EQ(before, battle->getCurrentRole());
        }
        else if (move)
        {
            swap(moving, move->first.x, move->first.y, move->second.x, move->second.y);
            // Has to come before the received groups are applied further down, because those
            // describe the board as it is after the swap.
            if (moving == a)
            {
                // a's copy lacks the swap, which a's screen has shown.
                CCAnalysisPtrVr swapGroup;
                CCAnalysisPtr step(new CCAnalysis);
                step->m_Type = AT_SWAP;
                step->m_CXY1 = CCXY(move->first.x, move->first.y);
                step->m_CXY2 = CCXY(move->second.x, move->second.y);
                swapGroup.push_back(step);
                mirror.apply(swapGroup);
            }
        }
        else
        {
            // Reached when the board offers no matching swap; without passing, the loop would
            // stand still until the turn ran out.
            boost::shared_ptr<REQ_ChangeTurn> pass(new REQ_ChangeTurn);
            pass->side = battle->m_curSide;
            send(moving, pass);
        }
        if (battle->m_ended)
        {
            // Leaving the battle heals the heroes a little: look now.
            deadA = heroA->isDie();
            deadB = heroB->isDie();
        }
        // Closes a battle that ended in this round, so the loop condition then fails to find it
        // and the loop stops.
        server.tick(16);
        ++requests;
        for (size_t i = mark; i < net.deliveries.size(); ++i)
        {
            // Takes notices for both players' moves, as long as they went to a. Those for b's
            // moves contain the swap group, so nothing has to be added for them.
            if (net.deliveries[i].to == a && net.deliveries[i].id == NTF_BBAnalysis::ID)
            {
                mirror.apply(
                    boost::dynamic_pointer_cast<NTF_BBAnalysis>(net.deliveries[i].event)->analysis);
            }
        }
        // Asserted, since after the first difference every later comparison would fail too and
        // hide where it began.
        ASSERT_TRUE(mirror.sameAs(battle->getBoard())) << "after request " << requests;
        const RolePtr heroes[] = {heroA, heroB};
        for (const RolePtr& h : heroes)
        {
            for (std::map<int, int>::const_iterator it = h->m_mana.begin(); it != h->m_mana.end();
                 ++it)
            {
                // No gain of mana may carry a hero past its limit, so this is looked at after each
                // request and not just at the end.
                ASSERT_LE(it->second, h->getMaxMana(it->first)) << "after request " << requests;
            }
        }
    }
    ASSERT_FALSE(svr().findBattle(battle->m_id)) << "no end after " << requests << " requests";
    ASSERT_EQ(NTF_BattleEnd::ID, net.deliveries.back().id);
    // The cast result can be read without a check because the assertion above has established the
    // event's id.
    const int winner =
        boost::dynamic_pointer_cast<NTF_BattleEnd>(net.deliveries.back().event)->winnerOid;
    // Exactly one hero must have died, otherwise there would be no winner to compare with.
    ASSERT_NE(deadA, deadB);
    EXPECT_EQ(deadA ? heroB->m_oid : heroA->m_oid, winner);
    EXPECT_EQ(nullptr, heroA->m_battle);
    EXPECT_EQ(nullptr, heroB->m_battle);
}

// -------------------------------------------------- through the transport

TEST(InProcessBattle, TheClientGetsTheBattleAndItsBoardAcrossTheTransport)
{
    // Set up before the app, whose server draws on both, and torn down after it.
    ScopedGameData data;
    ScopedBoardRandom random;
    GameApp app;
    std::vector<std::string> log;
    // All four recorders write to one log, which shows the order across event types. Each also
    // keeps its own events in seen for the closer checks below.
    testsupport::EventRecorder<RSP_JoinBattle> joined(&log, "join");
    testsupport::EventRecorder<RSP_RoleReady> ready(&log, "ready");
    testsupport::EventRecorder<NTF_BattleBegin> begun(&log, "begin");
    testsupport::EventRecorder<NTF_ChangeTurn> turned(&log, "turn");
    // Installed before the app runs, so no notice can slip past before a handler is there.
    app.installRemoteEventHandle(joined.callback());
    app.installRemoteEventHandle(ready.callback());
    app.installRemoteEventHandle(begun.callback());
    app.installRemoteEventHandle(turned.callback());
    app.run();
    // Read after run(), when the player has been given an id.
    const int me = DC()->m_playerId;

    RolePtr role(new Role);
    role->import(GameRes::resFindRoleData(2));
    role->recover(-1);
    boost::shared_ptr<REQ_SelectRole> select(new REQ_SelectRole);
    select->role = role;
    // The order of the three requests matters: a battle needs a hero to be placed in it, and the
    // start needs the battle.
    app.sentToServer(select);
    boost::shared_ptr<REQ_CreateBattle> create(new REQ_CreateBattle);
    create->mode = 0;
    create->roleDataId = 1;
    // Not the level 3 that the fixture's helper would give, and found again on the monster in the
    // received battle.
    create->level = 4;
    app.sentToServer(create);
    boost::shared_ptr<REQ_StartBattle> start(new REQ_StartBattle);
    start->stageCode = 10101;
    app.sentToServer(start);

    const std::string stamp = " " + std::to_string(me);
    // The battle's notices reach the player through its hero's controller;
    // the computer may have played its first move by the time the start
    // returns, so only the opening is fixed.
    ASSERT_LE(4u, log.size());
    // The entries have the form "join 7" for player 7. The assertion above guarantees four of them
    // before the iterators are formed.
    EXPECT_EQ((std::vector<std::string>{"join" + stamp, "ready" + stamp, "begin" + stamp,
                                        "turn" + stamp}),
              std::vector<std::string>(log.begin(), log.begin() + 4));
    // Reaches through the local network to the server object in the same process, so that what the
    // client received can be compared with what the server holds.
    ServerLogic& server = *static_cast<LocalNetWork&>(*app.getNetWork()).serverLogic;
    BattlePtr battle = server.getBattleSvr()->findBattleWithPlayer(me);
    ASSERT_TRUE(battle);
    ASSERT_EQ(1u, begun.seen.size());
    const NTF_BattleBegin& begin = begun.seen[0];
    ASSERT_TRUE(begin.battle && begin.board);
    EXPECT_NE(battle, begin.battle); // a copy
    // The copy is compared field by field: battle, creator, teams, heroes, object ids and level
    // all have to survive the crossing.
    EXPECT_EQ(battle->m_id, begin.battle->m_id);
    EXPECT_EQ(me, begin.battle->m_creatorPid);
    ASSERT_TRUE(begin.battle->m_team1 && begin.battle->m_team2);
    ASSERT_EQ(1, begin.battle->m_team1->getRoleCount());
    ASSERT_EQ(1, begin.battle->m_team2->getRoleCount());
    // The same numbering as without the transport: 2 for the player's hero, 1 for the monster.
    EXPECT_EQ(2, begin.battle->m_team1->getRoleByIndex(0)->m_oid);
    EXPECT_EQ(1, begin.battle->m_team2->getRoleByIndex(0)->m_oid);
    EXPECT_EQ(4, begin.battle->m_team2->getRoleByIndex(0)->m_level);
    // Stage 10101 deals the fixed board.
    CBejeweledBoardS fixedBoard;
    fixedBoard.fixedInit();
    int fixedTID[BB_SIZE_Y][BB_SIZE_X];
    fixedBoard.getTIDMatrix(fixedTID);
    EXPECT_EQ(0, std::memcmp(fixedTID, begin.board->m_mxTID, sizeof fixedTID));
    ASSERT_FALSE(turned.seen.empty());
    // The order of moves isn't fixed by this setup, so either hero may be the first; the turn must
    // merely name one of the two.
    const int firstMover = turned.seen[0].roleOid;
    EXPECT_TRUE(firstMover == 1 || firstMover == 2) << firstMover;
}

} // namespace
