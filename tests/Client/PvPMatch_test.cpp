// Two phones matched by one fake web service begin a battle between players
// through our relay server. This process is the hosting phone; the guest
// phone is this same test binary in a process of its own, running the
// disabled guest test below, told the service and the relay by its
// environment and reporting on its standard output.

#include "BattleScene.h"
#include "ClientLogic.h"
#include "CommonUI/PvP.h"
#include "CommonUI/Tutorial.h"
#include "MainScene/MainScene.h"
#include "P2PClient.h"
#include "P2PServer.h"
#include "REQ_RandomJoinBattle.h"
#include "REQ_SelectRole.h"
#include "RelaySetting.h"
#include "ServerLogic.h"
#include "engine/http/HttpClient.h"
#include "support/EventRecorder.h"
#include "support/PeerTestKit.h"
#include "support/RelayTestServer.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

const int kPastTutorial = 55;
const char* const kHostUid = "10001";
const char* const kGuestUid = "10002";
const char* const kWebVariable = "GAME_PVP_WEB";
const char* const kRelayVariable = "GAME_PVP_RELAY";
// Wall-clock bounds of each stage.
const unsigned kStageMs = 20000;
// The guest phone's frame, paced as a phone's.
const std::chrono::milliseconds kPhoneFrame(16);

// The running scene's first child, when it is of class T.
template <typename T> T* shownFirst()
{
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    return scene == nullptr || scene->getChildren().empty()
               ? nullptr
               : dynamic_cast<T*>(scene->getChildren().front());
}

// A phone on the hub, logged in as uid against the game service of the
// session (already pointed at the one service), which opens the box by taps
// through the rankings screen.
class PhoneFixture : public SessionFixture
{
protected:
    void TearDown() override
    {
        RelaySetting::getInstance().reset();
        SessionFixture::TearDown();
    }

    void enterHub(const std::string& uid)
    {
        session().m_uid = uid;
        session().updateRole();
        ASSERT_TRUE(screens.deliverAnswers());
        Tutorial::retTutorialStep();
        Tutorial::setTutorialStep(kPastTutorial);
        session().m_showWelcome = false;
        engine::Scene* scene = MainScene::scene();
        ASSERT_NE(nullptr, scene);
        engine::Director::getInstance().replaceScene(scene);
        driver.frame();
        hub = shownFirst<MainScene>();
        ASSERT_NE(nullptr, hub);
    }

    // The rankings by the hub's button, then the search by the rankings'
    // button (at its place in the layout): the box that opens.
    PvP* openBox()
    {
        const engine::Point searching(460, 60);
        if (!screens.tap("btnBattleView"))
        {
            return nullptr;
        }
        driver.frame();
        if (!screens.deliverAnswers())
        {
            return nullptr;
        }
        driver.frame();
        driver.tap(searching);
        driver.frame();
        return PvP::current();
    }

    MainScene* hub = nullptr;
};

class PvPMatchTest : public PhoneFixture
{
protected:
    void SetUp() override
    {
        PhoneFixture::SetUp();
        m_web.setGameAnswer("getUserData", UserDataAnswer::hero().xml());
        ASSERT_TRUE(relay.started());
        RelaySetting::getInstance().set("127.0.0.1", relay.port());
    }
    void TearDown() override
    {
        guest.reset();
        PhoneFixture::TearDown();
    }

    void startGuest()
    {
        guest.reset(new peertest::ChildProcess(
            {"/proc/self/exe", "--gtest_also_run_disabled_tests",
             "--gtest_filter=PvPGuestPhone.DISABLED_PlaysTheGuest"},
            {std::string(kWebVariable) + "=" + m_web.host(),
             std::string(kRelayVariable) + "=" + std::to_string(relay.port())}));
        ASSERT_TRUE(guest->running());
    }

    bool guestSays(const std::string& text)
    {
        std::string line;
        return guest->waitForLine(text, line, kStageMs);
    }

    // The matchmaking requests of one uid, as "method" or "hostPvP <host>".
    std::vector<std::string> matchmaking(const std::string& uid) const
    {
        std::vector<std::string> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.field("uid") != uid)
            {
                continue;
            }
            if (r.method == "hostPvP")
            {
                out.push_back("hostPvP " + r.field("host"));
            }
            else if (r.method == "enterPvP" || r.method == "leavePvP" || r.method == "startPvP")
            {
                out.push_back(r.method);
            }
        }
        return out;
    }

    bool arrived(const std::string& method, const std::string& uid) const
    {
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.method == method && r.field("uid") == uid)
            {
                return true;
            }
        }
        return false;
    }

    // Frames of this phone until done() holds.
    bool pump(const std::function<bool()>& done)
    {
        P2PServer* net = dynamic_cast<P2PServer*>(app->getNetWork().get());
        return net != nullptr &&
               peertest::pumpFrames([this] { driver.frame(); }, net->peer, done, kStageMs);
    }

    peertest::RelayTestServer relay;
    std::unique_ptr<peertest::ChildProcess> guest;
};

TEST_F(PvPMatchTest, TwoPhonesMatchedByTheServiceBeginABattleThroughTheRelay)
{
    // This phone enters matchmaking first: the service makes it the host.
    enterHub(kHostUid);
    ASSERT_NE(nullptr, hub);
    ASSERT_NE(nullptr, openBox());
    startGuest();
    ASSERT_TRUE(guestSays("guest: box open"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStageMs);
    while (!arrived("enterPvP", kGuestUid) && std::chrono::steady_clock::now() < deadline)
    {
        m_web.waitForRequests(m_web.requestCount() + 1, std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(arrived("enterPvP", kGuestUid));

    // The guest stands still until this phone hosts the room at the relay,
    // so that its join finds the host there.
    ASSERT_EQ(0, ::kill(guest->pid(), SIGSTOP));
    driver.advance(PvP::FIRST_POLL);
    engine::HttpClient& http = engine::HttpClient::getInstance();
    while (http.pending() > 0 && http.waitUntilIdle(std::chrono::milliseconds(kStageMs)))
    {
        http.dispatchResponses();
    }
    P2PServer* host = dynamic_cast<P2PServer*>(app->getNetWork().get());
    ASSERT_NE(nullptr, host) << "this phone, queued first, hosts";
    EXPECT_FALSE(session().m_localMode);
    std::vector<std::string> arrivals;
    testsupport::EventRecorder<REQ_SelectRole> selects(&arrivals, "select");
    testsupport::EventRecorder<REQ_RandomJoinBattle> joins(&arrivals, "join");
    host->serverLogic->installRemoteEventHandle(selects.callback());
    host->serverLogic->installRemoteEventHandle(joins.callback());
    ASSERT_TRUE(pump([this] { return relay.logCount("as host") > 0; }));
    ASSERT_EQ(0, ::kill(guest->pid(), SIGCONT));

    // The guest joins; the host's server starts the battle once its role is
    // in; the battle screen replaces the box on this phone and on the guest.
    // The screen fades in over the rankings; the box goes with their scene.
    ASSERT_TRUE(
        pump([] { return shownFirst<BattleScene>() != nullptr && PvP::current() == nullptr; }))
        << "no battle on the hosting phone";
    EXPECT_TRUE(guestSays("guest: battle begun"));
    EXPECT_TRUE(session().m_pvpPeerJoined);
    const int guestId = joins.seen.empty() ? -1 : joins.seen.front().m_playerId;
    EXPECT_NE(session().m_playerId, guestId);
    EXPECT_EQ((std::vector<std::string>{"select " + std::to_string(guestId),
                                        "join " + std::to_string(guestId)}),
              arrivals);
    EXPECT_EQ((std::vector<std::string>{"enterPvP", "hostPvP 1", "startPvP"}),
              matchmaking(kHostUid));
    EXPECT_EQ((std::vector<std::string>{"enterPvP", "hostPvP 2"}), matchmaking(kGuestUid));
    guest.reset();
}

// The guest phone, run only by the test above in a process of its own.
class PvPGuestPhone : public PhoneFixture
{
};

TEST_F(PvPGuestPhone, DISABLED_PlaysTheGuest)
{
    const char* web = std::getenv(kWebVariable);
    const char* relayPort = std::getenv(kRelayVariable);
    ASSERT_NE(nullptr, web);
    ASSERT_NE(nullptr, relayPort);
    RelaySetting::getInstance().set("127.0.0.1",
                                    static_cast<unsigned short>(std::atoi(relayPort)));
    ClientLogic::s_myDomain = web;
    enterHub(kGuestUid);
    ASSERT_NE(nullptr, hub);
    ASSERT_NE(nullptr, openBox());
    std::cout << "guest: box open" << std::endl;
    bool begun = false;
    auto next = std::chrono::steady_clock::now();
    const auto end = next + std::chrono::milliseconds(3 * kStageMs);
    while (std::chrono::steady_clock::now() < end)
    {
        driver.frame();
        if (!begun && shownFirst<BattleScene>() != nullptr && PvP::current() == nullptr &&
            dynamic_cast<P2PClient*>(app->getNetWork().get()) != nullptr)
        {
            begun = true;
            std::cout << "guest: battle begun" << std::endl;
        }
        next += kPhoneFrame;
        std::this_thread::sleep_until(next);
    }
    EXPECT_TRUE(begun);
}

} // namespace
