/*
 * Drives a ServerLogic over a recording transport and checks which messages go out, to whom, in
 * what order and with which player id stamped on them. A typical test lets players enter, clears
 * the recorded deliveries so that the entry notices don't count, triggers one operation and
 * compares the whole list. The stamp tells two ways of sending apart: a message for one client
 * carries that client's id, while a broadcast leaves the event as it was, -1 when new. Lookups
 * then show whether the links between players and roles were set or cut.
 */
#include "EV_PlayerEnter.h"
#include "EV_PlayerLeave.h"
#include "GameApp.h"
#include "REQ_EnterScene.h"
#include "REQ_SelectRole.h"
#include "RSP_JoinBattle.h"
#include "RSP_PlayerEnter.h"
#include "Role.h"
#include "SEV_PvPRoleJoin.h"
#include "ServerLogic.h"
#include "support/EventRecorder.h"
#include "support/FakeService.h"
#include "support/RecordingNetWork.h"
#include "support/ScopedGameData.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using testsupport::EventRecorder;
using testsupport::FakeService;
using testsupport::RecordingNetWork;

namespace
{

class ServerLogicTest : public ::testing::Test
{
protected:
    ServerLogicTest() { server.init(&net); }

    // "<id> to <player> stamp <player id>" for every delivery so far.
    std::vector<std::string> deliveries() const
    {
        std::vector<std::string> out;
        for (const RecordingNetWork::Delivery& d : net.deliveries)
        {
            out.push_back(std::to_string(d.id) + " to " + std::to_string(d.to) + " stamp " +
                          std::to_string(d.stamp));
        }
        return out;
    }

    // The order of these members matters: the server is built last and destroyed first, so the
    // game data and the transport it points to outlive it.
    ScopedGameData data;
    RecordingNetWork net;
    ServerLogic server;
};

TEST(ServerLogicPlayerIds, CountGoesOnAcrossServers)
{
    // The counter belongs to the process and other tests may have drawn from it, so the ids are
    // checked relative to the first one and not against fixed numbers.
    const int first = ServerLogic::nextPID();
    EXPECT_EQ(first + 1, ServerLogic::nextPID());
    EXPECT_EQ(first + 2, ServerLogic::nextPID());
}

// Needs a fresh process: the counter starts at zero with the program.
TEST(ServerLogicPlayerIdsDeathTest, FirstIdOfTheProcessIsOneAndTheNextTransportGetsTwo)
{
    // The threadsafe style starts the test program again for the child. A plain fork would inherit
    // whatever count earlier tests had reached, and the first id would not be 1.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's variables are lost to the parent, so the verdict travels as the exit code. The
    // inner block ends before std::exit because exit does not destroy locals, and the app and data
    // should be torn down normally.
    EXPECT_EXIT(
        {
            bool ok = false;
            {
                ScopedGameData data;
                GameApp app;
                app.run();
                const int first = DC()->m_playerId;
                app.useLocalNetWork();
                ok = first == 1 && DC()->m_playerId == 2;
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ServerLogicTest, EnteringAnnouncesToEveryoneThenAnswersTheNewPlayer)
{
    server.playerEnter(1);
    // The newcomer is already among the players when the notice (142) is broadcast, so it hears of
    // itself before it gets its own answer (141).
    EXPECT_EQ((std::vector<std::string>{"142 to 1 stamp -1", "141 to 1 stamp 1"}), deliveries());
    const RecordingNetWork::Delivery& notice = net.deliveries[0];
    EXPECT_EQ(1, boost::dynamic_pointer_cast<EV_PlayerEnter>(notice.event)->playerId);
    EXPECT_EQ(1, boost::dynamic_pointer_cast<RSP_PlayerEnter>(net.deliveries[1].event)->playerId);

    server.playerEnter(2);
    net.deliveries.clear();
    // The notice goes out in ascending player id, then the answer goes to player 3 alone: four
    // deliveries for three players.
    server.playerEnter(3);
    EXPECT_EQ((std::vector<std::string>{"142 to 1 stamp -1", "142 to 2 stamp -1",
                                        "142 to 3 stamp -1", "141 to 3 stamp 3"}),
              deliveries());
    EXPECT_EQ(3, boost::dynamic_pointer_cast<EV_PlayerEnter>(net.deliveries[0].event)->playerId);
}

TEST_F(ServerLogicTest, Send2ClientStampsAndBroadcastLeavesThePlayerIdAsItIs)
{
    server.playerEnter(1);
    server.playerEnter(2);
    server.playerEnter(3);
    net.deliveries.clear();

    GameEventPtr e(new RSP_JoinBattle);
    // Player 7 never entered, yet the message is delivered: sending to one client does not look
    // the player up. It writes the 7 into the shared event itself.
    server.send2Client(e, 7);
    EXPECT_EQ(7, e->m_playerId);
    // The same event goes out again, so players 1, 2 and 3 all receive it with the stamp 7 left
    // from the send before.
    server.broadcast(e);
    EXPECT_EQ(7, e->m_playerId);

    GameEventPtr fresh(new RSP_JoinBattle);
    // The second argument is the player to leave out, so of 1, 2 and 3 only 1 and 3 are served.
    server.broadcast(fresh, 2);
    EXPECT_EQ(-1, fresh->m_playerId);

    EXPECT_EQ(
        (std::vector<std::string>{"137 to 7 stamp 7", "137 to 1 stamp 7", "137 to 2 stamp 7",
                                  "137 to 3 stamp 7", "137 to 1 stamp -1", "137 to 3 stamp -1"}),
        deliveries());
}

TEST(ServerLogicWithoutNetWork, DeliversNothingAndLeavesTheEventAlone)
{
    // Without init there is no transport. Entering must still register the player, and send2Client
    // must return before it stamps, which is why the id stays -1.
    ServerLogic server;
    server.playerEnter(1);
    GameEventPtr e(new RSP_JoinBattle);
    server.send2Client(e, 7);
    server.broadcast(e);
    EXPECT_EQ(-1, e->m_playerId);
    EXPECT_TRUE(server.findPlayer(1));
}

TEST(ServerLogicWithoutNetWorkDeathTest, BroadcastLeavingOneOutIsAnInvariantFailure)
{
    ServerLogic server;
    GameEventPtr e(new RSP_JoinBattle);
    // Unlike the plain broadcast, which quietly does nothing without a transport, the form that
    // leaves a player out stops the program. The pattern is matched against the failure text on
    // stderr.
    EXPECT_DEATH(server.broadcast(e, 1), "false");
}

TEST_F(ServerLogicTest, ChangingTheNetWorkKeepsTheOldOneForAnEmptyArgument)
{
    RecordingNetWork other;
    // An empty argument is ignored, so the next message still reaches net. After the real change
    // only the new transport is used.
    server.OnChangeNetWork(NULL);
    server.send2Client(GameEventPtr(new RSP_JoinBattle), 1);
    server.OnChangeNetWork(&other);
    server.send2Client(GameEventPtr(new RSP_JoinBattle), 2);
    ASSERT_EQ(1u, net.deliveries.size());
    ASSERT_EQ(1u, other.deliveries.size());
    EXPECT_EQ(2, other.deliveries[0].to);
}

TEST_F(ServerLogicTest, ServicesTickInNameOrderAndANameIsTakenOnce)
{
    std::vector<std::string> log;
    boost::shared_ptr<FakeService> battle(new FakeService("battle", &log));
    // The capital letter is deliberate: 'S' sorts before 'b' in a byte comparison, so Scene ticks
    // first although it was installed second.
    boost::shared_ptr<FakeService> scene(new FakeService("Scene", &log));
    boost::shared_ptr<FakeService> second(new FakeService("battle", &log));
    // A server without its standard services.
    ServerLogic bare;
    bare.installSubSystem(battle);
    bare.installSubSystem(scene);
    // A second service under a taken name is refused and its install is not called, so the log has
    // no third install line. The empty pointer after it is skipped as well.
    bare.installSubSystem(second);
    bare.installSubSystem(ISubSystemPtr());
    EXPECT_EQ(&bare, battle->installedIn);
    EXPECT_EQ(nullptr, second->installedIn);

    bare.tick(16);
    EXPECT_EQ((std::vector<std::string>{"battle install", "Scene install", "Scene tick 16",
                                        "battle tick 16"}),
              log);
}

TEST_F(ServerLogicTest, RequestsGoToTheRemoteHandlersAndLocalEventsToTheLocalOnes)
{
    EventRecorder<REQ_EnterScene> remote;
    EventRecorder<REQ_EnterScene> local;
    server.installRemoteEventHandle(remote.callback());
    server.installLocalEventHandle(local.callback());

    // The request lives on the stack and is passed by address, so the server must not take
    // ownership. The handler sees this very object, not a copy.
    REQ_EnterScene request;
    request.param1 = 5;
    server.receiveClientEvent(&request);
    ASSERT_EQ(1u, remote.seen.size());
    EXPECT_EQ(&request, remote.addresses[0]);
    EXPECT_TRUE(local.seen.empty());

    server.postLocalEvent(GameEventPtr(new REQ_EnterScene));
    EXPECT_EQ(1u, remote.seen.size());
    EXPECT_EQ(1u, local.seen.size());
    // A null request is ignored; getting past this call is the whole check.
    server.receiveClientEvent(NULL);
}

TEST_F(ServerLogicTest, LookupsOfAnAbsentPlayerAreEmpty)
{
    server.playerEnter(4);
    EXPECT_FALSE(server.findPlayer(5));
    EXPECT_FALSE(server.findPlayerRole(5));
    ASSERT_TRUE(server.findPlayer(4));
    EXPECT_EQ(4, server.findPlayer(4)->getPID());
    EXPECT_EQ(0, server.findPlayer(4)->getType());
    EXPECT_FALSE(server.findPlayerRole(4));
}

TEST_F(ServerLogicTest, PlayerNotifySendsToItsOwnClient)
{
    server.playerEnter(4);
    net.deliveries.clear();
    server.findPlayer(4)->notify(GameEventPtr(new RSP_JoinBattle));
    EXPECT_EQ((std::vector<std::string>{"137 to 4 stamp 4"}), deliveries());
}

TEST_F(ServerLogicTest, EnteringAgainReplacesThePlayerAndItsRoleForgetsIt)
{
    server.playerEnter(4);
    // Holding the old player keeps its address from being reused, so the later inequality really
    // compares two different objects.
    PlayerPtr first = server.findPlayer(4);
    RolePtr role(new Role);
    first->controlRole(role);
    EXPECT_EQ(first.get(), role->m_controller);
    EXPECT_EQ(4, role->m_playerId);

    net.deliveries.clear();
    server.playerEnter(4);
    EXPECT_NE(first, server.findPlayer(4));
    EXPECT_FALSE(server.findPlayerRole(4));
    // The role outlives the player it pointed to, so the pointer has to be cleared on replacement.
    // The player id on the role is kept.
    EXPECT_EQ(nullptr, role->m_controller);
    EXPECT_EQ(4, role->m_playerId);
    // A repeated entry looks like a first one to the clients: no leave notice (143) is sent for
    // the replaced player.
    EXPECT_EQ((std::vector<std::string>{"142 to 4 stamp -1", "141 to 4 stamp 4"}), deliveries());
}

TEST_F(ServerLogicTest, LeavingAnnouncesToEveryoneThenRemovesThePlayer)
{
    server.playerEnter(1);
    server.playerEnter(2);
    server.playerEnter(3);
    RolePtr role(new Role);
    server.findPlayer(2)->controlRole(role);
    net.deliveries.clear();

    server.playerLeave(2);
    // Player 2 is told of its own leaving, which works because the broadcast comes before the
    // removal.
    EXPECT_EQ(
        (std::vector<std::string>{"143 to 1 stamp -1", "143 to 2 stamp -1", "143 to 3 stamp -1"}),
        deliveries());
    EXPECT_EQ(2, boost::dynamic_pointer_cast<EV_PlayerLeave>(net.deliveries[0].event)->playerId);
    EXPECT_FALSE(server.findPlayer(2));
    EXPECT_EQ(2u, server.getPlayers().size());
    EXPECT_EQ(nullptr, role->m_controller);

    // Gone already, or never there: nothing.
    net.deliveries.clear();
    server.playerLeave(2);
    server.playerLeave(9);
    EXPECT_TRUE(net.deliveries.empty());
    EXPECT_EQ(2u, server.getPlayers().size());
}

TEST_F(ServerLogicTest, AfterALeaveTheNextPlayerMakesTwoAgain)
{
    server.playerEnter(1);
    server.playerEnter(2);
    server.playerLeave(2);
    // Three players have entered but two are present, 1 and 3. The notice depends on who is
    // present now, so player 1 is told.
    server.playerEnter(3);
    net.deliveries.clear();

    REQ_SelectRole request;
    request.m_playerId = 3;
    request.role = RolePtr(new Role);
    server.receiveClientEvent(&request);
    EXPECT_EQ((std::vector<std::string>{"146 to 1 stamp 1"}), deliveries());
}

// The player-versus-player notice when a role is selected.
TEST_F(ServerLogicTest, SelectingARoleWithExactlyTwoPlayersTellsTheOther)
{
    // Each row gives the players present, the id in the request and the expected notices. With
    // sender 9, who is not present, neither of the two is the sender, so both are told, each with
    // its own stamp.
    struct Case
    {
        std::vector<int> players;
        int sender;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {{1, 2}, 1, {"146 to 2 stamp 2"}},
        {{1, 2}, 2, {"146 to 1 stamp 1"}},
        {{1}, 1, {}},
        {{1, 2, 3}, 1, {}},
        {{1, 2}, 9, {"146 to 1 stamp 1", "146 to 2 stamp 2"}},
    };
    for (const Case& c : cases)
    {
        // A new server for each row keeps the number of players exact, since players left from an
        // earlier row would change the outcome.
        ServerLogic fresh;
        RecordingNetWork freshNet;
        fresh.init(&freshNet);
        for (int id : c.players)
        {
            fresh.playerEnter(id);
        }
        freshNet.deliveries.clear();

        REQ_SelectRole request;
        request.m_playerId = c.sender;
        request.role = RolePtr(new Role);
        fresh.receiveClientEvent(&request);

        std::vector<std::string> sent;
        for (const RecordingNetWork::Delivery& d : freshNet.deliveries)
        {
            sent.push_back(std::to_string(d.id) + " to " + std::to_string(d.to) + " stamp " +
                           std::to_string(d.stamp));
        }
        EXPECT_EQ(c.sent, sent) << "sender " << c.sender << " of " << c.players.size();
        // The ids of present players end at 3, so the bound separates them from sender 9, for whom
        // no role may be found. Both sides are brought to the base pointer type to be comparable.
        EXPECT_EQ(c.sender <= 3 ? request.role : SerializableObjPtr(),
                  SerializableObjPtr(fresh.findPlayerRole(c.sender)));
    }
}

TEST_F(ServerLogicTest, ARequestWithoutARoleChangesNothing)
{
    server.playerEnter(1);
    // With two players present a valid selection would notify player 2, so the empty delivery list
    // shows that the request was dropped before the notice too.
    server.playerEnter(2);
    net.deliveries.clear();

    REQ_SelectRole request;
    request.m_playerId = 1;
    server.receiveClientEvent(&request);
    // A record of another class is no role either.
    request.role = SerializableObjPtr(new Creature);
    server.receiveClientEvent(&request);

    EXPECT_TRUE(net.deliveries.empty());
    EXPECT_FALSE(server.findPlayerRole(1));
}

TEST_F(ServerLogicTest, SelectingARoleMakesThePlayerItsControllerAndFreesTheOldOne)
{
    server.playerEnter(3);
    RolePtr first(new Role);
    RolePtr second(new Role);

    REQ_SelectRole request;
    request.m_playerId = 3;
    request.role = first;
    server.receiveClientEvent(&request);
    PlayerPtr player = server.findPlayer(3);
    EXPECT_EQ(first, server.findPlayerRole(3));
    EXPECT_EQ(player.get(), first->m_controller);
    EXPECT_EQ(3, first->m_playerId);

    // Selecting again must cut the old role loose as well as link the new one. The old role keeps
    // player id 3, so that id alone doesn't prove a role is still controlled.
    request.role = second;
    server.receiveClientEvent(&request);
    EXPECT_EQ(second, server.findPlayerRole(3));
    EXPECT_EQ(player.get(), second->m_controller);
    EXPECT_EQ(nullptr, first->m_controller);
    EXPECT_EQ(3, first->m_playerId);
}

} // namespace

// A delivery that lets players leave and enter: the broadcast goes on with
// the next player id above the last one served, among those present then.
namespace
{
class ChangingNetWork : public RecordingNetWork
{
public:
    void sentToClient(const GameEventPtr& event, int playerId) override
    {
        // Recording comes before the change, so the delivery that triggers it stands in the log
        // ahead of the notices it causes.
        RecordingNetWork::sentToClient(event, playerId);
        // Leaving and entering broadcast through this same method, so the event id is checked to
        // react to the outer broadcast alone.
        if (event->getId() == RSP_JoinBattle().getId() && playerId == changeAt && server)
        {
            ServerLogic* logic = server;
            // Cleared before the calls below, which re-enter this method, so that the change
            // happens once.
            server = nullptr;
            logic->playerLeave(leaving);
            logic->playerEnter(entering);
        }
    }
    ServerLogic* server = nullptr;
    int changeAt = 0;
    int leaving = 0;
    int entering = 0;
};
} // namespace

TEST(ServerLogicBroadcast, PlayersThatLeaveOrEnterDuringADeliveryAreSeenAsTheyStandThen)
{
    struct Case
    {
        int changeAt, leaving, entering;
        std::vector<int> reached;
    };
    // In the first row, after player 2 is served, 3 leaves and 5 enters: the next id above 2 is 4,
    // then 5. In the second, newcomer 0 lies below 2 and is passed over. In the third, 9 enters
    // while the last player is served and is still reached.
    const Case cases[] = {
        {2, 3, 5, {1, 2, 4, 5}}, // a later one leaves, a new one enters above all
        {2, 2, 0, {1, 2, 3, 4}}, // the one served leaves, one enters below
        {4, 1, 9, {1, 2, 3, 4, 9}},
    };
    for (const Case& c : cases)
    {
        ScopedGameData data;
        ChangingNetWork net;
        ServerLogic server;
        server.init(&net);
        for (int pid = 1; pid <= 4; ++pid)
        {
            server.playerEnter(pid);
        }
        // Set after the four entries, because a null server keeps the transport passive during the
        // setup.
        net.server = &server;
        net.changeAt = c.changeAt;
        net.leaving = c.leaving;
        net.entering = c.entering;
        net.deliveries.clear();
        server.broadcast(GameEventPtr(new RSP_JoinBattle));
        std::vector<int> reached;
        for (const RecordingNetWork::Delivery& d : net.deliveries)
        {
            // The change in mid-broadcast adds its own enter and leave messages to the log, so
            // these are filtered out.
            if (d.id == RSP_JoinBattle().getId())
            {
                reached.push_back(d.to);
            }
        }
        EXPECT_EQ(c.reached, reached) << c.changeAt << " " << c.leaving << " " << c.entering;
    }
}
