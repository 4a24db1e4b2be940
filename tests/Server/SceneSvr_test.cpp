/*
 * Exercises the walk of a hero through a scene on a server wired to a recording network, so each
 * test can read what was sent to whom. A player enters, selects a hero and enters the scene, which
 * hangs a walk on the hero; each move then advances one block and has the server create and start
 * a battle there. That battle must have ended before the next move counts. Tests take the length
 * of the delivery list as a mark before an action and look only at what follows it.
 */
#include "Battle.h"
#include "BattleSvr.h"
#include "EV_RoleDie.h"
#include "GameRes.h"
#include "IRoleController.h"
#include "MemoryFactory.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "NTF_ChangeTurn.h"
#include "OutputStream.h"
#include "REQ_BackControl.h"
#include "REQ_CreateBattle.h"
#include "REQ_EnterScene.h"
#include "REQ_SceneMove.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "RSP_EnterScene.h"
#include "RSP_JoinBattle.h"
#include "Role.h"
#include "SEV_StartPveBattle.h"
#include "SceneData.h"
#include "ServerLogic.h"
#include "Team.h"
#include "support/EventRecorder.h"
#include "support/RecordingNetWork.h"
#include "support/ScopedGameData.h"
#include "support/ScriptedBoardRandom.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::EventRecorder;
using testsupport::RecordingNetWork;

namespace
{

class SceneSvrTest : public ::testing::Test
{
protected:
    // init comes first because it installs the services; handlers added later are called earlier,
    // which lets the recorders see a request even if a service then acts on it.
    SceneSvrTest()
    {
        server.init(&net);
        // Installed last, so they hear each request before the services do.
        server.installRemoteEventHandle(creates.callback());
        server.installRemoteEventHandle(starts.callback());
    }

    BattleSvr& battles() { return *server.getBattleSvr(); }

    // Ids come from a counter shared by all servers in the process, so tests compare against the
    // returned id and never a fixed number.
    int enter()
    {
        const int pid = ServerLogic::nextPID();
        server.playerEnter(pid);
        return pid;
    }

    // Goes through the same select request a client would send, so the server registers the hero
    // by its normal path.
    int playerWithHero()
    {
        const int pid = enter();
        RolePtr role(new Role);
        role->import(GameRes::resFindRoleData(1));
        role->recover(-1);
        boost::shared_ptr<REQ_SelectRole> request(new REQ_SelectRole);
        request->role = role;
        send(pid, request);
        return pid;
    }

    // Stamps the sender, as the network would, and then calls the server directly. The handlers
    // have run when this returns; the server gets a bare pointer, kept alive by the caller's
    // reference for the length of the call.
    void send(int pid, const GameEventPtr& event)
    {
        event->m_playerId = pid;
        server.receiveClientEvent(event.get());
    }

    void enterScene(int pid) { send(pid, GameEventPtr(new REQ_EnterScene)); }
    void move(int pid) { send(pid, GameEventPtr(new REQ_SceneMove)); }

    // The player must have a hero, for the result is dereferenced; a hero that has not entered the
    // scene gives null.
    SceneDataPtr walkOf(int pid) { return server.findPlayerRole(pid)->m_scene; }

    // The sender's battle comes to an end as it does when a hero dies.
    void endBattle(int pid)
    {
        // Holds the battle so it can still be inspected after the event. Ending does not remove it
        // from the service: that takes a server tick or the creation of the player's next battle.
        // A failed ASSERT here leaves only this helper, not the calling test.
        BattlePtr battle = battles().findBattleWithPlayer(pid);
        ASSERT_TRUE(battle);
        battle->postEvent(GameEventPtr(new EV_RoleDie));
        ASSERT_TRUE(battle->m_ended);
    }

    // The ids delivered to the player from the mark on.
    std::vector<int> idsFrom(size_t mark, int pid) const
    {
        std::vector<int> out;
        for (size_t i = mark; i < net.deliveries.size(); ++i)
        {
            if (net.deliveries[i].to == pid)
                out.push_back(net.deliveries[i].id);
        }
        return out;
    }

    // Members are destroyed in reverse order, so the server goes first, while the network, the
    // recorders, the board random source and the game data it may use still exist.
    ScopedGameData data;
    ScopedBoardRandom random;
    EventRecorder<REQ_CreateBattle> creates;
    EventRecorder<REQ_StartBattle> starts;
    RecordingNetWork net;
    ServerLogic server;
};

// Covers a first entry, the size of the walk when written out, and a second entry that replaces a
// walk already under way.
TEST_F(SceneSvrTest, EnteringGivesTheHeroAFreshWalkAndTellsThePlayer)
{
    const int pid = playerWithHero();
    // A bystander, to show that entering the scene gives a walk and a notice to the sender alone.
    const int other = playerWithHero();
    size_t mark = net.deliveries.size();
    enterScene(pid);

    SceneDataPtr walk = walkOf(pid);
    ASSERT_TRUE(walk);
    EXPECT_EQ(0, walk->m_curBlock);
    // Block 0 is the start, without a battle, followed by ten blocks that each hold one.
    EXPECT_EQ(11u, walk->m_blocks.size());
    EXPECT_FALSE(walkOf(other));
    ASSERT_EQ(mark + 1, net.deliveries.size());
    const RecordingNetWork::Delivery& d = net.deliveries[mark];
    EXPECT_EQ(RSP_EnterScene::ID, d.id);
    EXPECT_EQ(pid, d.to);
    EXPECT_EQ(pid, d.stamp);
    // The recording network keeps the event itself, so its scene can be compared by identity with
    // the hero's walk.
    EXPECT_EQ(walk, boost::dynamic_pointer_cast<RSP_EnterScene>(d.event)->scene);

    // On the wire the walk is four bytes after the record header.
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    os << walk;
    // The header takes 14 bytes and the walk 4, 18 in all, which leaves no room for the eleven
    // blocks themselves.
    EXPECT_EQ(1 + 4 + 9 + 4, io->available());

    // Entering again, after some moves, starts again at block 0.
    move(pid);
    // Without this the next move would be ignored, since the hero would still be in the battle of
    // block 1, and the walk would not reach block 2.
    endBattle(pid);
    move(pid);
    ASSERT_EQ(2, walk->m_curBlock);
    endBattle(pid);
    mark = net.deliveries.size();
    enterScene(pid);
    ASSERT_TRUE(walkOf(pid));
    // The old pointer is still held, so a different address shows that entering made a new walk
    // and did not rewind the old one.
    EXPECT_NE(walk, walkOf(pid));
    EXPECT_EQ(0, walkOf(pid)->m_curBlock);
    EXPECT_EQ(std::vector<int>{RSP_EnterScene::ID}, idsFrom(mark, pid));
    move(pid);
    EXPECT_EQ(1, walkOf(pid)->m_curBlock);
    EXPECT_EQ(2, walk->m_curBlock); // the old walk is left alone
}

// Each round checks one move from the requests it raises to the battle that results, then ends and
// closes that battle so that the next round starts with none.
TEST_F(SceneSvrTest, TenMovesReachTheBlocksInOrderAndEachMonsterBlockStartsABattle)
{
    const int pid = playerWithHero();
    enterScene(pid);
    RolePtr hero = server.findPlayerRole(pid);
    // Ids of the battles so far; each new battle must have one not seen before.
    std::vector<int> battleIds;
    for (int block = 1; block <= 10; ++block)
    {
        SCOPED_TRACE(block);
        const size_t mark = net.deliveries.size();
        move(pid);
        EXPECT_EQ(block, walkOf(pid)->m_curBlock);

        // The player's own create and start requests, with defined values
        // for the monster and the deal.
        ASSERT_EQ(size_t(block), creates.seen.size());
        // Refers into the recorder's list, so it is good only until the next create request is
        // recorded; the next move comes after its last use.
        const REQ_CreateBattle& create = creates.seen.back();
        EXPECT_EQ(pid, create.m_playerId);
        EXPECT_EQ(101, create.roleDataId);
        EXPECT_EQ(0, create.mode);
        EXPECT_EQ(1, create.level);
        EXPECT_EQ(0, create.power);
        // No hero is sent along for the opponent: the monster is made from the data row and level
        // given above.
        EXPECT_FALSE(create.role);
        ASSERT_EQ(size_t(block), starts.seen.size());
        EXPECT_EQ(pid, starts.seen.back().m_playerId);
        EXPECT_EQ(0, starts.seen.back().reserved);
        EXPECT_EQ(0, starts.seen.back().stageCode);

        BattlePtr battle = battles().findBattleWithPlayer(pid);
        ASSERT_TRUE(battle);
        EXPECT_TRUE(battle->m_running);
        EXPECT_EQ(pid, battle->m_creatorPid);
        EXPECT_EQ(0, battle->m_mode);
        // The walking hero itself fights in team 1, not a copy of it.
        EXPECT_EQ(hero, battle->m_team1->getRoleByIndex(0));
        RolePtr monster = battle->m_team2->getRoleByIndex(0);
        ASSERT_TRUE(monster);
        ASSERT_TRUE(monster->m_controller);
        EXPECT_EQ(1, monster->m_controller->getType());
        EXPECT_EQ(1, monster->m_level);
        // The name shows that the opponent was built from the row named in the create request.
        EXPECT_EQ(GameRes::resFindRoleData(101)->Attribute("m_name"), monster->m_name);
        EXPECT_TRUE(std::find(battleIds.begin(), battleIds.end(), battle->m_id) == battleIds.end());
        battleIds.push_back(battle->m_id);

        // Joined, then the start: begin and the first turn.
        const std::vector<int> ids = idsFrom(mark, pid);
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(RSP_JoinBattle::ID, ids.front());
        const std::vector<int>::const_iterator begin =
            std::find(ids.begin(), ids.end(), int(NTF_BattleBegin::ID));
        ASSERT_TRUE(begin != ids.end());
        // Searching from the begin event onward also proves the order: a turn change delivered
        // before it would not count.
        EXPECT_TRUE(std::find(begin, ids.end(), int(NTF_ChangeTurn::ID)) != ids.end());

        endBattle(pid);
        server.tick(16); // closes it
        EXPECT_FALSE(battles().findBattleWithPlayer(pid));
    }

    // Past the last block nothing happens.
    const size_t mark = net.deliveries.size();
    // Moving twice shows that the walk stays put at block 10 and neither wraps to 0 nor repeats
    // the last battle.
    move(pid);
    move(pid);
    EXPECT_EQ(10, walkOf(pid)->m_curBlock);
    EXPECT_EQ(mark, net.deliveries.size());
    EXPECT_EQ(10u, creates.seen.size());
    EXPECT_EQ(10u, starts.seen.size());
    EXPECT_TRUE(battles().getBattles().empty());
}

// Waits for the computer opponent to play a hosted hero.
TEST_F(SceneSvrTest, DISABLED_EveryMonsterOfTheWalkIsFoughtToTheEndByTheComputer)
{
    // GoogleTest skips tests with the DISABLED_ prefix unless told to run them too.
    const int pid = playerWithHero();
    enterScene(pid);
    RolePtr hero = server.findPlayerRole(pid);
    for (int block = 1; block <= 10; ++block)
    {
        SCOPED_TRACE(block);
        move(pid);
        ASSERT_EQ(block, walkOf(pid)->m_curBlock);
        BattlePtr battle = battles().findBattleWithPlayer(pid);
        ASSERT_TRUE(battle && battle->m_running);
        // Taken after the move, so the battle's end has to come from the play below and not from
        // the events that started it.
        const size_t mark = net.deliveries.size();
        // Hosting may carry over from the battle before, so it is requested only when it is off.
        if (!hero->m_hosting)
        {
            // The computer plays the hero too.
            boost::shared_ptr<REQ_BackControl> host(new REQ_BackControl);
            host->roleOid = hero->m_oid;
            send(pid, host);
            ASSERT_TRUE(hero->m_hosting);
        }
        // Frames close the ended battle and end moves that run out of time.
        for (int frame = 0; frame < 60 * 60 * 60 && battles().findBattle(battle->m_id); ++frame)
            server.tick(16);
        // Tells the two ways out of the loop apart: the battle was closed, or the limit of 216,000
        // frames of 16 ms, about 58 minutes of game time, ran out.
        EXPECT_FALSE(battles().findBattle(battle->m_id));
        const std::vector<int> ids = idsFrom(mark, pid);
        EXPECT_TRUE(std::find(ids.begin(), ids.end(), int(NTF_BattleEnd::ID)) != ids.end());
    }
    const size_t mark = net.deliveries.size();
    move(pid);
    EXPECT_EQ(10, walkOf(pid)->m_curBlock);
    EXPECT_EQ(mark, net.deliveries.size());
}

// Tries to start a second battle by a move and then by a direct event, both while the first is
// running, and then moves on after it has ended.
TEST_F(SceneSvrTest, AHeroInABattleDoesNotWalkIntoAnother)
{
    const int pid = playerWithHero();
    enterScene(pid);
    move(pid);
    BattlePtr first = battles().findBattleWithPlayer(pid);
    ASSERT_TRUE(first);

    const size_t mark = net.deliveries.size();
    move(pid);
    EXPECT_EQ(1, walkOf(pid)->m_curBlock);
    // A refused move is silent: the player is sent nothing, not even an error.
    EXPECT_EQ(mark, net.deliveries.size());
    EXPECT_EQ(1u, creates.seen.size());
    EXPECT_EQ(first, battles().findBattleWithPlayer(pid));
    EXPECT_TRUE(first->m_running);

    // Nor does a monster met some other way.
    boost::shared_ptr<SEV_StartPveBattle> met(new SEV_StartPveBattle);
    met->monsterId = 101;
    met->m_playerId = pid;
    // Posted to the walk itself, past the move request, so the check for a running battle has to
    // hold on this path too.
    walkOf(pid)->postEvent(met);
    EXPECT_EQ(1u, creates.seen.size());

    // Once the battle has ended, even before it is closed, the walk goes on
    // and the ended battle gives way to the next.
    endBattle(pid);
    // No tick comes between the end and this move, so the ended battle is still registered when
    // the next one is requested.
    move(pid);
    EXPECT_EQ(2, walkOf(pid)->m_curBlock);
    EXPECT_EQ(2u, creates.seen.size());
    BattlePtr second = battles().findBattleWithPlayer(pid);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(second->m_running);
    // Creating the second battle removed the first from the service; only the pointer held here
    // keeps it alive.
    EXPECT_FALSE(battles().findBattle(first->m_id));
}

TEST_F(SceneSvrTest, RequestsWithoutAHeroOrAWalkAreIgnored)
{
    const int heroless = enter();
    const int walkless = playerWithHero();
    // Taken after both players are set up, so deliveries from entering and selecting a hero are
    // not counted.
    const size_t mark = net.deliveries.size();
    enterScene(heroless);
    move(heroless);
    move(walkless);
    enterScene(9999); // no such player
    move(9999);
    EXPECT_EQ(mark, net.deliveries.size());
    EXPECT_FALSE(walkOf(walkless));
    EXPECT_TRUE(creates.seen.empty());
    EXPECT_TRUE(battles().getBattles().empty());

    // A new hero has no walk; the old one's walk goes with it.
    enterScene(walkless);
    // Keeps the old hero and its walk alive after the server has switched to the new one, so both
    // can be checked at the end.
    RolePtr old = server.findPlayerRole(walkless);
    ASSERT_TRUE(old->m_scene);
    RolePtr fresh(new Role);
    fresh->import(GameRes::resFindRoleData(2));
    boost::shared_ptr<REQ_SelectRole> select(new REQ_SelectRole);
    select->role = fresh;
    send(walkless, select);
    ASSERT_EQ(fresh, server.findPlayerRole(walkless));
    // The move is looked up through the current hero, which has no walk, so the old walk must stay
    // at block 0 and no battle may be requested.
    move(walkless);
    EXPECT_EQ(0, old->m_scene->m_curBlock);
    EXPECT_TRUE(creates.seen.empty());
}

// The hero lives outside the inner scope and so outlasts the server. Its walk points back to the
// server side through m_operator, which must be cleared when the server goes.
TEST(SceneSvr, AWalkThatOutlivesItsServerNotifiesNothing)
{
    ScopedGameData data;
    RolePtr hero(new Role);
    hero->import(GameRes::resFindRoleData(1));
    {
        RecordingNetWork net;
        ServerLogic server;
        server.init(&net);
        const int pid = ServerLogic::nextPID();
        server.playerEnter(pid);
        boost::shared_ptr<REQ_SelectRole> select(new REQ_SelectRole);
        select->role = hero;
        select->m_playerId = pid;
        server.receiveClientEvent(select.get());
        // An event on the stack will do, because the server handles it before the call returns.
        REQ_EnterScene enter;
        enter.m_playerId = pid;
        server.receiveClientEvent(&enter);
        ASSERT_TRUE(hero->m_scene);
        // Set while the server lives, so the null found afterwards comes from its destruction and
        // not from a pointer that was never filled in.
        EXPECT_TRUE(hero->m_scene->m_operator);
    }
    ASSERT_TRUE(hero->m_scene);
    EXPECT_EQ(nullptr, hero->m_scene->m_operator);
    // Nothing is asserted here: the test passes if the event finds no operator and returns without
    // touching the destroyed server.
    hero->postEvent(GameEventPtr(new SEV_StartPveBattle));
}

} // namespace
