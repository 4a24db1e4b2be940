/*
 * Drives the in-process transport, which hands events between the client and the server inside the
 * sending call, with no waiting and no tick. Recorders installed on either side note what arrives,
 * and where order matters they share one log, so its lines show which handler ran inside which.
 * Because delivery is immediate, a recorder has to be installed before the call that causes the
 * event. The fixture starts a whole application first, so its client has already entered once when
 * a test body begins; the last test starts its own to watch that entry.
 */
#include "ClientLogic.h"
#include "EV_PlayerEnter.h"
#include "GameApp.h"
#include "LocalNetWork.h"
#include "NTF_BattleEnd.h"
#include "REQ_CreateBattle.h"
#include "REQ_EnterScene.h"
#include "REQ_SceneMove.h"
#include "RSP_EnterScene.h"
#include "RSP_JoinBattle.h"
#include "RSP_PlayerEnter.h"
#include "ServerLogic.h"
#include "support/EventRecorder.h"
#include "support/FakeService.h"
#include "support/ScopedGameData.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::EventRecorder;
using testsupport::FakeService;

namespace
{

// An event class that no prototype stands for in the factory.
class UnregisteredEvent : public GameEvent
{
public:
    UnregisteredEvent()
        : GameEvent(134)
    {
    }
};

// A running application on the in-process transport.
class LocalNetWorkTest : public ::testing::Test
{
protected:
    // Running the application here enters the client, so DC() and its player id are set before a
    // test body starts.
    LocalNetWorkTest() { app.run(); }

    // The cast is unchecked: it holds only while the application runs on the in-process transport.
    LocalNetWork& local() { return static_cast<LocalNetWork&>(*app.getNetWork()); }
    ServerLogic& server() { return *local().serverLogic; }

    // Declared before the application, so the game data is there before the application is built
    // and is released after it is gone.
    ScopedGameData data;
    GameApp app;
};

// The fixture has already entered one player, so building a second transport on the same client
// enters another. Both events must be recorded by the time the constructor returns, since nothing
// is ticked afterwards.
TEST_F(LocalNetWorkTest, ConstructionDeliversBothEnterEventsBeforeItReturns)
{
    std::vector<std::string> log;
    EventRecorder<EV_PlayerEnter> notices(&log, "EV_PlayerEnter");
    EventRecorder<RSP_PlayerEnter> answers(&log, "RSP_PlayerEnter");
    app.installRemoteEventHandle(notices.callback());
    app.installRemoteEventHandle(answers.callback());
    const int before = DC()->m_playerId;

    LocalNetWork net(DC());

    // Player ids count up by one, so a client that entered as 7 becomes 8 when the second
    // transport is built.
    const int id = before + 1;
    EXPECT_EQ(
        (std::vector<std::string>{"EV_PlayerEnter -1", "RSP_PlayerEnter " + std::to_string(id)}),
        log);
    // The log shows the address an event carries, -1 for the notice; the player it is about
    // travels in a separate field, which is the new id in both events.
    EXPECT_EQ(id, notices.seen[0].playerId);
    EXPECT_EQ(id, answers.seen[0].playerId);
    EXPECT_EQ(id, DC()->m_playerId);
    EXPECT_TRUE(DC()->m_playerEntered);
    ASSERT_TRUE(net.serverLogic->findPlayer(id));
    // The new transport has a server of its own, which knows the new player and not the one
    // entered by the fixture.
    EXPECT_EQ(1u, net.serverLogic->getPlayers().size());
    EXPECT_EQ(DC(), net.clientLogic);
}

TEST_F(LocalNetWorkTest, EveryServerEventReachesTheOneClientWhateverItsAddress)
{
    EventRecorder<RSP_JoinBattle> answers;
    app.installRemoteEventHandle(answers.callback());
    // The client's own id, an id no player was given here, and the -1 that broadcasts carry; all
    // three must arrive.
    const int players[] = {DC()->m_playerId, 999, -1};
    for (int to : players)
    {
        GameEventPtr e(new RSP_JoinBattle);
        local().sentToClient(e, to);
    }
    EXPECT_EQ(3u, answers.seen.size());
}

// Neither side may share an event object with the other, so a receiver that changes its event
// cannot alter the sender's. Both directions are checked.
TEST_F(LocalNetWorkTest, TheOtherSideGetsADistinctCopyWithEqualFields)
{
    EventRecorder<REQ_EnterScene> atServer;
    server().installRemoteEventHandle(atServer.callback());
    boost::shared_ptr<REQ_EnterScene> request(new REQ_EnterScene);
    // Sent on the transport itself, the request keeps the sender id it was given; it is the
    // application's own sentToServer that writes the real player id.
    request->m_playerId = 42;
    request->param1 = 11;
    request->param2 = -3;
    local().sentToServer(request);
    ASSERT_EQ(1u, atServer.seen.size());
    // The original is still held here, so its address cannot have been reused and a different
    // address does prove a copy.
    EXPECT_NE(request.get(), atServer.addresses[0]);
    EXPECT_EQ(42, atServer.seen[0].m_playerId);
    EXPECT_EQ(11, atServer.seen[0].param1);
    EXPECT_EQ(-3, atServer.seen[0].param2);

    EventRecorder<RSP_JoinBattle> atClient;
    app.installRemoteEventHandle(atClient.callback());
    boost::shared_ptr<RSP_JoinBattle> answer(new RSP_JoinBattle);
    answer->battleId = 77;
    server().send2Client(answer, DC()->m_playerId);
    ASSERT_EQ(1u, atClient.seen.size());
    EXPECT_NE(answer.get(), atClient.addresses[0]);
    EXPECT_EQ(77, atClient.seen[0].battleId);
    // The answer was never given a player id: send2Client stamps the addressee.
    EXPECT_EQ(DC()->m_playerId, atClient.seen[0].m_playerId);
}

TEST_F(LocalNetWorkTest, AnEventWithoutAPrototypeIsNotDelivered)
{
    // Both sides listen for the event, so an empty recorder means that it was dropped on the way
    // and not merely unheard.
    EventRecorder<UnregisteredEvent> atServer;
    EventRecorder<UnregisteredEvent> atClient;
    server().installRemoteEventHandle(atServer.callback());
    app.installRemoteEventHandle(atClient.callback());
    local().sentToServer(GameEventPtr(new UnregisteredEvent));
    local().sentToClient(GameEventPtr(new UnregisteredEvent), DC()->m_playerId);
    EXPECT_TRUE(atServer.seen.empty());
    EXPECT_TRUE(atClient.seen.empty());
    // A null event yields a null copy.
    EXPECT_FALSE(LocalNetWork::copyEvent(GameEventPtr()));
}

// A request whose broadcast makes the client send a second request: both
// are handled, with every answer, depth-first before the first send returns.
TEST_F(LocalNetWorkTest, NestedRequestsAndNotificationsRunDepthFirst)
{
    std::vector<std::string> log;
    EventRecorder<REQ_EnterScene> first(&log, "server REQ_EnterScene");
    EventRecorder<REQ_SceneMove> second(&log, "server REQ_SceneMove");
    EventRecorder<RSP_EnterScene> notice(&log, "client RSP_EnterScene");
    EventRecorder<RSP_JoinBattle> answer(&log, "client RSP_JoinBattle");
    // A recorder logs the arrival before it runs its action, and the action logs "done" once its
    // nested send has returned. Each pair of lines therefore encloses all that happened in
    // between.
    first.action = [&](REQ_EnterScene*)
    {
        server().broadcast(GameEventPtr(new RSP_EnterScene));
        log.push_back("server REQ_EnterScene done");
    };
    notice.action = [&](RSP_EnterScene*)
    {
        app.sentToServer(GameEventPtr(new REQ_SceneMove));
        log.push_back("client RSP_EnterScene done");
    };
    second.action = [&](REQ_SceneMove* e)
    {
        // The answer goes to the id the client's application stamped on the nested request.
        server().send2Client(GameEventPtr(new RSP_JoinBattle), e->m_playerId);
        log.push_back("server REQ_SceneMove done");
    };
    server().installRemoteEventHandle(first.callback());
    server().installRemoteEventHandle(second.callback());
    app.installRemoteEventHandle(notice.callback());
    app.installRemoteEventHandle(answer.callback());

    const std::string me = std::to_string(DC()->m_playerId);
    app.sentToServer(GameEventPtr(new REQ_EnterScene));
    // Both requests and the notice open before any of them is done, and they close in reverse
    // order. A transport that queued events would put "server REQ_EnterScene done" second.
    EXPECT_EQ((std::vector<std::string>{
                  "server REQ_EnterScene " + me,
                  "client RSP_EnterScene -1",
                  "server REQ_SceneMove " + me,
                  "client RSP_JoinBattle " + me,
                  "server REQ_SceneMove done",
                  "client RSP_EnterScene done",
                  "server REQ_EnterScene done",
              }),
              log);
}

TEST_F(LocalNetWorkTest, AlwaysConnectedAndKeepsTickingItsServerAfterExit)
{
    // The service and the test share this log, so the install and each tick can be compared as one
    // sequence.
    std::vector<std::string> log;
    server().installSubSystem(ISubSystemPtr(new FakeService("extra", &log)));
    EXPECT_EQ(0, local().getNetWorkType());
    EXPECT_TRUE(local().isConnect());

    // The first tick goes through the application and the second straight to the transport. Each
    // must reach the service exactly once, with the elapsed time unchanged.
    app.tick(16);
    local().onExit();
    EXPECT_TRUE(local().isConnect());
    local().tick(40);
    EXPECT_EQ((std::vector<std::string>{"extra install", "extra tick 16", "extra tick 40"}), log);
}

// A test service that answers a battle request with a join answer for the
// sender and a notice for everyone.
class AnsweringService : public ISubSystem
{
public:
    std::string getName() override { return "answering"; }
    void onInstall() override
    {
        // Inside a service App() is the server, so this handler hears requests from clients.
        App()->installRemoteEventHandle(EventCallback(this, &AnsweringService::onCreate));
    }
    void tick(unsigned long) override {}

    void onCreate(REQ_CreateBattle* e)
    {
        boost::shared_ptr<RSP_JoinBattle> joined(new RSP_JoinBattle);
        joined->battleId = 1;
        // The answer is addressed before the broadcast goes out, and as delivery is immediate the
        // client sees them in that order.
        App()->send2Client(joined, e->m_playerId);
        App()->broadcast(GameEventPtr(new NTF_BattleEnd));
    }
};

// Does without the fixture, because the recorders must be in place before run(), during which the
// client enters.
TEST(InProcessGame, ClientEntersTheServerAndGetsItsAnswersSynchronously)
{
    ScopedGameData data;
    GameApp app;
    std::vector<std::string> log;
    EventRecorder<RSP_PlayerEnter> entered(&log, "RSP_PlayerEnter");
    EventRecorder<RSP_JoinBattle> joined(&log, "RSP_JoinBattle");
    EventRecorder<NTF_BattleEnd> ended(&log, "NTF_BattleEnd");
    app.installRemoteEventHandle(entered.callback());
    app.installRemoteEventHandle(joined.callback());
    app.installRemoteEventHandle(ended.callback());

    app.run();
    ClientLogicPtr client = DC();
    ASSERT_TRUE(client);
    ASSERT_EQ(1u, entered.seen.size());
    const int me = entered.seen[0].playerId;
    EXPECT_GT(me, 0);
    EXPECT_EQ(me, client->m_playerId);
    EXPECT_TRUE(client->m_playerEntered);

    ServerLogic& server = *static_cast<LocalNetWork&>(*app.getNetWork()).serverLogic;
    server.installSubSystem(ISubSystemPtr(new AnsweringService));
    // Drops the line for the entry, so the log below covers the battle request alone.
    log.clear();
    boost::shared_ptr<REQ_CreateBattle> request(new REQ_CreateBattle);
    // Two players, and the sender has no hero yet: the battle service keeps
    // the battle and answers nothing.
    request->mode = 1;
    app.sentToServer(request);
    // The application writes the sender's id into the caller's own request object, not just into
    // the copy the server gets.
    EXPECT_EQ(me, request->m_playerId);
    EXPECT_EQ(
        (std::vector<std::string>{"RSP_JoinBattle " + std::to_string(me), "NTF_BattleEnd -1"}),
        log);
    EXPECT_EQ(1, joined.seen[0].battleId);
}

} // namespace
