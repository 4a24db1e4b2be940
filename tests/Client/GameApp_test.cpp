/*
 * Follows the application from launch to end, with the server logic running inside the local
 * transport. run() creates the session and the transport; requests go through sentToServer() to
 * the server's handlers, and answers come back through receiveServerEvent() to the handlers
 * installed on the application. A frame or a direct tick drives the transport, and a frame then
 * ticks the session. Much of the code is about lifetime: replacing the session or the transport
 * while something still uses it, and ending the application with web requests under way. Weak
 * pointers watch those objects without keeping them alive.
 */
#include "ClientLogic.h"
#include "GameApp.h"
#include "ISubSystem.h"
#include "LocalNetWork.h"
#include "REQ_EnterScene.h"
#include "RSP_JoinBattle.h"
#include "RSP_PlayerEnter.h"
#include "ServerLogic.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/app/View.h"
#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpRequest.h"
#include "engine/textures/Texture2D.h"
#include "support/EventRecorder.h"
#include "support/FakeWebService.h"
#include "support/ScopedGameData.h"

#include <boost/weak_ptr.hpp>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using testsupport::EventRecorder;

namespace
{

TEST(GameApp, IsReachableOnlyWhileLaunched)
{
    ScopedGameData data;
    EXPECT_EQ(nullptr, App());
    EXPECT_FALSE(DC());
    {
        GameApp app;
        // Construction alone does not make the application reachable; run() does, and the
        // destructor undoes it at the end of this block.
        EXPECT_EQ(nullptr, GameApp::App());
        app.run();
        EXPECT_EQ(&app, App());
        ASSERT_TRUE(DC());
        EXPECT_EQ(DC(), GameApp::DC());
        EXPECT_EQ("App", app.getName());
        EXPECT_EQ("ClientLogic", DC()->getName());
        ASSERT_TRUE(app.getNetWork());
        EXPECT_EQ(0, app.getNetWork()->getNetWorkType());
    }
    EXPECT_EQ(nullptr, App());
    EXPECT_FALSE(DC());
}

TEST(GameApp, SessionDropsServerEventsWhileThereIsNoApplication)
{
    ScopedGameData data;
    GameApp app;
    EventRecorder<RSP_JoinBattle> seen;
    // Installed before run() and not again afterwards, so the one event seen later also shows that
    // the launch keeps existing handlers.
    app.installRemoteEventHandle(seen.callback());
    ClientLogic alone;
    // An application object exists but was not run, so the session finds none to pass the event to
    // and drops it.
    alone.receiveServerEvent(GameEventPtr(new RSP_JoinBattle));
    EXPECT_TRUE(seen.seen.empty());

    app.run();
    DC()->receiveServerEvent(GameEventPtr(new RSP_JoinBattle));
    // An empty event is ignored: the count stays at the one from the line before.
    DC()->receiveServerEvent(GameEventPtr());
    EXPECT_EQ(1u, seen.seen.size());
}

class LaunchedGameAppTest : public ::testing::Test
{
protected:
    LaunchedGameAppTest() { app.run(); }

    // The cast holds only while the local transport is in use. The server is looked up on each
    // call because useLocalNetWork() replaces it; a reference kept across a switch would dangle.
    ServerLogic& server() { return *static_cast<LocalNetWork&>(*app.getNetWork()).serverLogic; }

    // Members are destroyed in reverse order, so the application goes first, while the driver and
    // the game data it was launched with still exist.
    engine::TestDriver driver;
    ScopedGameData data;
    GameApp app;
};

TEST_F(LaunchedGameAppTest, RequestsLeaveWithTheSessionsPlayerId)
{
    EventRecorder<REQ_EnterScene> atServer;
    server().installRemoteEventHandle(atServer.callback());
    // No value a caller put in survives: an unset -1, a 0 and a plausible 1234 all become the
    // session's id.
    const int stamps[] = {-1, 0, 1234};
    for (int stamp : stamps)
    {
        GameEventPtr request(new REQ_EnterScene);
        request->m_playerId = stamp;
        app.sentToServer(request);
        // The caller's own event object is stamped, not just what arrives at the server.
        EXPECT_EQ(DC()->m_playerId, request->m_playerId);
    }
    ASSERT_EQ(3u, atServer.seen.size());
    for (const REQ_EnterScene& e : atServer.seen)
    {
        EXPECT_EQ(DC()->m_playerId, e.m_playerId);
    }

    // In hot-seat play the session's id is switched to the player to move.
    DC()->m_playerId = 77;
    app.sentToServer(GameEventPtr(new REQ_EnterScene));
    EXPECT_EQ(77, atServer.seen.back().m_playerId);
}

TEST_F(LaunchedGameAppTest, PlayerIdFilterDropsEventsForOtherPlayers)
{
    const int me = DC()->m_playerId;
    struct Case
    {
        bool filter;
        int playerId;
        bool delivered;
    };
    // With the filter off, all three ids get through. With it on, only the session's own does; -1
    // is no broadcast and is dropped like a stranger's id.
    const Case cases[] = {
        {false, me, true}, {false, me + 1, true}, {false, -1, true},
        {true, me, true},  {true, me + 1, false}, {true, -1, false},
    };
    for (const Case& c : cases)
    {
        EventRecorder<RSP_JoinBattle> seen;
        app.installRemoteEventHandle(seen.callback());
        DC()->m_playerIdFilter = c.filter;
        RSP_JoinBattle e;
        e.m_playerId = c.playerId;
        app.receiveServerEvent(&e);
        // Must happen before seen leaves scope at the end of the round, because the callback
        // refers to it.
        app.uninstallRemoteEventHandle(seen.callback());
        EXPECT_EQ(c.delivered ? 1u : 0u, seen.seen.size())
            << "filter " << c.filter << ", player id " << c.playerId;
    }
}

TEST_F(LaunchedGameAppTest, HotSeatSecondPlayerReachesTheSameClient)
{
    const int first = DC()->m_playerId;
    EventRecorder<RSP_PlayerEnter> entered;
    app.installRemoteEventHandle(entered.callback());
    // The first player entered during the launch, before the recorder was installed. So the
    // recorder sees exactly one entrance, while the server counts two players.
    const int second = server().nextPID();
    server().playerEnter(second);
    ASSERT_EQ(1u, entered.seen.size());
    EXPECT_EQ(second, entered.seen[0].m_playerId);
    EXPECT_EQ(2u, server().getPlayers().size());
    EXPECT_NE(first, second);
}

TEST_F(LaunchedGameAppTest, ANewLocalTransportGivesANewPlayerId)
{
    const int before = DC()->m_playerId;
    // Kept to compare addresses only; it must not be dereferenced after the switch.
    const INetWork* old = app.getNetWork().get();
    app.useLocalNetWork();
    EXPECT_NE(old, app.getNetWork().get());
    // Ids go on counting across transports instead of starting over, although the new server knows
    // just this one player.
    EXPECT_EQ(before + 1, DC()->m_playerId);
    EXPECT_EQ(1u, server().getPlayers().size());
    EXPECT_TRUE(server().findPlayer(before + 1));
}

// A server service that answers a request and, on its tick, sends again;
// it notes whether its transport was still there once each send returned.
class SwitchedAwayService : public ISubSystem
{
public:
    std::string getName() override { return "switched-away"; }
    void onInstall() override
    {
        App()->installRemoteEventHandle(EventCallback(this, &SwitchedAwayService::onEnter));
    }
    void tick(unsigned long) override
    {
        if (ticking)
        {
            // Cleared before sending, so that one tick sends once and later ticks do nothing.
            ticking = false;
            // The key of the first entry in the server's player map is that player's id.
            answer(m_logic->getPlayers().begin()->first);
        }
    }
    void onEnter(REQ_EnterScene* e) { answer(e->m_playerId); }
    void answer(int playerId)
    {
        App()->send2Client(GameEventPtr(new RSP_JoinBattle), playerId);
        // Noted only after the send has returned, because the client's handler switches the
        // transport from inside that call.
        aliveAfterSend.push_back(!transport.expired());
    }

    // Weak, so that watching the transport does not itself keep it alive and falsify the result.
    boost::weak_ptr<INetWork> transport;
    bool ticking = false;
    std::vector<bool> aliveAfterSend;
};

TEST_F(LaunchedGameAppTest, AHandlerMaySelectAnotherTransportWhileTheOldOneRuns)
{
    EventRecorder<RSP_JoinBattle> answers;
    // Runs while the answer is being delivered, with the old transport's code still on the call
    // stack. Were the transport destroyed right here, the send would return into a dead object.
    answers.action = [&](RSP_JoinBattle*) { app.useLocalNetWork(); };
    app.installRemoteEventHandle(answers.callback());

    struct Case
    {
        const char* name;
        bool byTick;
    };
    const Case cases[] = {{"request", false}, {"tick", true}};
    for (const Case& c : cases)
    {
        boost::shared_ptr<SwitchedAwayService> service(new SwitchedAwayService);
        // Each round works on the transport that the previous round's switch left behind, so the
        // service has to be made and installed anew.
        service->transport = app.getNetWork();
        service->ticking = c.byTick;
        server().installSubSystem(service);
        const INetWork* old = app.getNetWork().get();
        if (c.byTick)
        {
            app.tick(16);
        }
        else
        {
            app.sentToServer(GameEventPtr(new REQ_EnterScene));
        }
        // A single true means one send, with the transport still there when it returned. The next
        // check shows that it is released once the outer request or tick is over. The local shared
        // pointer keeps the service readable after its server is gone.
        EXPECT_EQ(std::vector<bool>{true}, service->aliveAfterSend) << c.name;
        EXPECT_TRUE(service->transport.expired()) << c.name;
        EXPECT_NE(old, app.getNetWork().get()) << c.name;
    }
    // One answer for each of the two cases.
    EXPECT_EQ(2u, answers.seen.size());
}

TEST_F(LaunchedGameAppTest, ALaunchAgainLeavesOnlyTheNewSessionListening)
{
    // Held weakly, so the second launch can really destroy the first session.
    boost::weak_ptr<ClientLogic> first = DC();
    app.run();
    ASSERT_TRUE(first.expired());
    const int before = DC()->m_playerId;
    // A new transport makes the listening session enter again, which shows in an id exactly one
    // higher.
    app.useLocalNetWork();
    EXPECT_EQ(before + 1, DC()->m_playerId);
    EXPECT_TRUE(DC()->m_playerEntered);
}

// The application as the engine runs it: frames come from the test driver.
class RunningGameAppTest : public ::testing::Test
{
protected:
    RunningGameAppTest() { app.run(); }

    ServerLogic& server() { return *static_cast<LocalNetWork&>(*app.getNetWork()).serverLogic; }

    // As in the other fixture, the driver and the data outlive the application.
    engine::TestDriver driver;
    ScopedGameData data;
    GameApp app;
};

TEST_F(RunningGameAppTest, TheLaunchSetsUpTheViewSessionTransportAndFirstScene)
{
    engine::Director& director = engine::Director::getInstance();
    engine::View& view = engine::View::getInstance();
    EXPECT_EQ(&app, App());
    EXPECT_EQ(&view, director.getView());
    EXPECT_TRUE(engine::Texture2D::getPVRImagesHavePremultipliedAlpha());
    EXPECT_EQ(engine::Size(960, 640), view.getDesignResolutionSize());
    EXPECT_EQ(engine::ResolutionPolicy::SHOW_ALL, view.getResolutionPolicy());
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_EQ("..\\Resources\\iphonehd", FileUtils::getInstance().getResourceDirectory());
    EXPECT_DOUBLE_EQ(1.0 / 60, director.getAnimationInterval());

    // The session: held by the application and the transport, plus the one
    // engine reference that keeps web requests from deleting it, and one
    // for each of the entrance and version calls under way.
    ASSERT_TRUE(DC());
    EXPECT_EQ(DC().get(), GameApp::DC_c());
    EXPECT_EQ(4u, DC()->retainCount());
    EXPECT_TRUE(DC()->m_playerEntered);
    // The application is the only thing registered for ticks; the transport and the session get
    // theirs through it.
    EXPECT_EQ(std::vector<engine::Tickable*>{&app}, app.getTickables());
    ASSERT_TRUE(app.getNetWork());
    EXPECT_EQ(0, app.getNetWork()->getNetWorkType());

    // The launch only prepares the first scene; it is checked as running after one frame.
    driver.frame();
    EXPECT_NE(nullptr, director.getRunningScene());
    EXPECT_EQ(1u, director.getSceneCount());
}

TEST_F(RunningGameAppTest, ARunAgainReplacesTheSessionAndStaysRegisteredOnce)
{
    driver.frame();
    boost::weak_ptr<ClientLogic> first = DC();
    app.run();
    EXPECT_TRUE(first.expired());
    // A second registration would show here as a second entry and would tick everything twice in a
    // frame.
    EXPECT_EQ(std::vector<engine::Tickable*>{&app}, app.getTickables());
    driver.frame();
    // The second launch's scene takes the place of the first instead of being stacked on it.
    EXPECT_EQ(1u, engine::Director::getInstance().getSceneCount());
}

// A server service that notes every tick it gets.
class TickLog : public ISubSystem
{
public:
    std::string getName() override { return "tick-log"; }
    void onInstall() override {}
    void tick(unsigned long elapsed) override
    {
        ticks.push_back(elapsed);
        // Calling an empty std::function throws, so a test that only wants the log can leave it
        // unset.
        if (onTick)
        {
            onTick();
        }
    }

    std::vector<unsigned long> ticks;
    std::function<void()> onTick;
};

TEST_F(RunningGameAppTest, EveryFrameTicksTheTransportWithSixteenWhateverItsLength)
{
    boost::shared_ptr<TickLog> log(new TickLog);
    server().installSubSystem(log);
    driver.frame();
    driver.frame(0.5f);
    driver.frame(3.0f);
    // Long frames are not made up for: the one of three seconds gives a single tick of 16 like the
    // others, not a series of them.
    EXPECT_EQ((std::vector<unsigned long>{16, 16, 16}), log->ticks);
}

TEST_F(RunningGameAppTest, TheTransportTicksBeforeTheSession)
{
    FakeWebService web;
    web.addGameRoutes();
    web.start();
    ClientLogic::s_myDomain = web.host();
    // A static that outlives this test, so the old value is kept and put back at the end.
    const int oldState = GameRes::s_DataCheckState;
    GameRes::s_DataCheckState = GameRes::CHECK_CURRENT;

    // A login handed over in the transport's tick goes out in the session's
    // tick of the same frame.
    boost::shared_ptr<TickLog> log(new TickLog);
    DC()->m_updateUrl.clear();
    // Runs inside the transport's tick, because the log is installed on the server.
    log->onTick = [] { DC()->loginBySid("sid"); };
    server().installSubSystem(log);
    driver.frame();
    // Empty means the session's tick has already taken the login up. Had the session ticked first,
    // the id would still be waiting here at the end of the frame.
    EXPECT_EQ("", DC()->m_loginSid);
    EXPECT_TRUE(web.waitForRequests(1, std::chrono::milliseconds(20000)));

    // Ends the session's calls before the fake service goes out of scope at the end of the test.
    engine::HttpClient::getInstance().cancel(DC().get());
    GameRes::s_DataCheckState = oldState;
    ClientLogic::s_myDomain.clear();
}

TEST_F(RunningGameAppTest, BackgroundPausesAndForegroundResumesDirectorAndSound)
{
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.playBackgroundMusic("music/a.mp3", true);
    // Forgets the start of the music, so that the records below come from the change to the
    // background alone.
    audio.clear();
    app.enterBackground();
    EXPECT_TRUE(engine::Director::getInstance().isPaused());
    ASSERT_EQ(1u, audio.getRecords().size());
    EXPECT_EQ("pauseMusic", audio.getRecords()[0].what);

    audio.clear();
    app.enterForeground();
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    ASSERT_EQ(2u, audio.getRecords().size());
    EXPECT_EQ("resumeMusic", audio.getRecords()[0].what);
    EXPECT_EQ("resumeEffects", audio.getRecords()[1].what);
}

// A web request under way retains the session; the application's end drops
// it, so that the session goes with the application and no answer reaches
// it afterwards.
TEST(GameAppEnd, EndsTheAudioLeavesTheFrameAndDropsTheSessionsRequests)
{
    engine::TestDriver driver;
    ScopedGameData data;
    FakeWebService web;
    web.addGameRoutes();
    web.start();
    // Longer than the 20 seconds waited below, so no answer can arrive before the application
    // ends.
    web.setSlowAnswer(std::chrono::milliseconds(60000));
    boost::weak_ptr<ClientLogic> session;
    {
        GameApp app;
        app.run();
        session = DC();
        engine::HttpRequest* request = new engine::HttpRequest;
        request->setUrl(web.url("magic.asmx", "getSeverLastUpdateTime"));
        // The request retains its target for the callback, which raises the count from the 4 after
        // a launch to 5.
        request->setResponseCallback(DC().get(), HTTPRESPONSE_SEL(ClientLogic::onLoginResult));
        engine::HttpClient::getInstance().send(request);
        // Gives up the creator's reference; the client holds its own while the request is under
        // way.
        request->release();
        // With the entrance and version calls of the launch.
        EXPECT_EQ(5u, DC()->retainCount());
        // Ensures that at least one request has reached the service, so that the application ends
        // in the middle of a call and not before it.
        ASSERT_TRUE(web.waitForRequests(1, std::chrono::milliseconds(20000)));
        engine::AudioEngine::getInstance().clear();
    }
    EXPECT_TRUE(session.expired());
    EXPECT_EQ(nullptr, engine::Application::getCurrent());
    // Asserted rather than expected, because back() on an empty list is undefined.
    ASSERT_FALSE(engine::AudioEngine::getInstance().getRecords().empty());
    EXPECT_EQ("end", engine::AudioEngine::getInstance().getRecords().back().what);
    // Nothing may be left in the queue, as an answer dispatched now would call into the deleted
    // session.
    EXPECT_EQ(0u, engine::HttpClient::getInstance().dispatchResponses());
    // The driver was declared outside the block and outlives the application, so a frame can still
    // run without it.
    driver.frame();
}

TEST(GameAppDeathTest, SendingWithoutATransportIsAnInvariantFailure)
{
    GameApp app;
    // The application was not run, so it has no transport. The statement dies in a child process,
    // and the text has to appear in that process's error output.
    EXPECT_DEATH(app.sentToServer(GameEventPtr(new REQ_EnterScene)), "m_network");
}

} // namespace
