// The matchmaking box on the headless engine against the fake web service,
// with our relay server on loopback where a room is hosted or joined.

#include "Battle.h"
#include "BattleMode.h"
#include "BattleSvr.h"
#include "ClientLogic.h"
#include "CommonUI/PvP.h"
#include "LocalNetWork.h"
#include "P2PClient.h"
#include "P2PServer.h"
#include "RelaySetting.h"
#include "ServerLogic.h"
#include "Team.h"
#include "engine/audio/AudioEngine.h"
#include "CommonUI/TouchPriority.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "peer/RelayMessage.h"
#include "support/PeerTestKit.h"
#include "support/RelayTestServer.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace
{

const int kQuietTutorial = 30;
// A quarter of a second is exact in binary, so any number of these frames adds up without rounding
// and a timer fires in the very frame a test expects.
const float kStep = 0.25f;

std::string pollAnswer(const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PvPResult>" + inner + "</PvPResult>";
}

// Gives the tests two ways to go on: settle() lets answers arrive while the clock stands still,
// and pass() moves the clock and then settles. The transport is judged by the type of the app's
// network object, which local(), hosting() and joining() look up.
class PvPBoxTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        login(UserDataAnswer::hero(), kQuietTutorial);
        // Cleared after the login, so the list of played effects starts with the sound of the box.
        engine::AudioEngine::getInstance().clear();
    }
    void TearDown() override
    {
        // The relay address is global and would otherwise send the next test to a port that is no
        // longer served.
        RelaySetting::getInstance().reset();
        SessionFixture::TearDown();
    }

    // Opens the box over the screen layer; its first request is answered.
    PvP* open()
    {
        PvP* box = PvP::onSetPvP(screen, true);
        settle();
        return box;
    }

    // Every request sent so far answered, and those the answers sent, with
    // no engine time passing.
    static void settle()
    {
        engine::HttpClient& http = engine::HttpClient::getInstance();
        // An answer may send a further request, as a poll answer can send enterPvP, so one round
        // is not enough. The bound of 10 ends the loop if requests keep following each other.
        for (int round = 0; round < 10 && http.pending() > 0; ++round)
        {
            ASSERT_TRUE(http.waitUntilIdle(std::chrono::seconds(10)));
            http.dispatchResponses();
        }
    }

    // Engine time passes, in frames that add up exactly; then what it sent
    // is answered.
    void pass(float seconds)
    {
        // The half makes the cast round to the nearest frame: 7.75 s gives 31 frames even if the
        // division comes out slightly below 31.
        driver.frames(static_cast<int>(seconds / kStep + 0.5f), kStep);
        settle();
    }

    // The matchmaking requests so far, without the session's own.
    std::vector<std::string> pvpMethods() const
    {
        std::vector<std::string> out;
        for (const std::string& m : methods())
        {
            if (m == "enterPvP" || m == "requestPvP" || m == "hostPvP" || m == "leavePvP")
            {
                out.push_back(m);
            }
        }
        return out;
    }

    // Counts since the last clearRequests(), so most tests clear first to leave out the enterPvP
    // that opening the box sends.
    long count(const std::string& method) const
    {
        const std::vector<std::string> all = methods();
        return std::count(all.begin(), all.end(), method);
    }

    std::vector<FakeWebService::Request> sent(const std::string& method) const
    {
        std::vector<FakeWebService::Request> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.method == method)
            {
                out.push_back(r);
            }
        }
        return out;
    }

    bool local() const { return bool(boost::dynamic_pointer_cast<LocalNetWork>(app->getNetWork())); }
    // The raw pointers own nothing and are null when another transport is in use. They end with
    // that transport, so ask again after anything that may switch it.
    P2PServer* hosting() const { return dynamic_cast<P2PServer*>(app->getNetWork().get()); }
    P2PClient* joining() const { return dynamic_cast<P2PClient*>(app->getNetWork().get()); }

    // A poll answered with the body: the box opened, the first poll sent.
    PvP* polled(const std::string& body)
    {
        // The answer has to be in place before time passes, as the first poll goes out in the last
        // frame of the wait. Clearing in between leaves only the poll and whatever its answer
        // caused.
        m_web.setGameAnswer("requestPvP", body);
        PvP* box = open();
        m_web.clearRequests();
        pass(PvP::FIRST_POLL);
        return box;
    }
};

TEST_F(PvPBoxTest, OpeningShowsTheBoxCentredAndEntersAtOnce)
{
    PvP* box = PvP::onSetPvP(screen, true);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(box, PvP::current());
    EXPECT_EQ(screen, box->getParent());
    const std::vector<std::string> sounds = engine::AudioEngine::getInstance().getPlayedEffects();
    EXPECT_EQ(std::vector<std::string>{"soundeff/soundeff_0003.wav"}, sounds);
    // The box is centred on a screen of 960 by 640.
    EXPECT_FLOAT_EQ((960 - box->getContentSize().width) / 2, box->getPosition().x);
    EXPECT_FLOAT_EQ((640 - box->getContentSize().height) / 2, box->getPosition().y);
    ASSERT_NE(nullptr, box->getAverageWaitingTime());
    EXPECT_EQ("0:30", box->getAverageWaitingTime()->getString());
    EXPECT_EQ("0:00", box->getWaitingTime()->getString());
    ASSERT_NE(nullptr, box->getRing());
    EXPECT_EQ(engine::ProgressTimer::Type::RADIAL, box->getRing()->getType());
    // The running action belongs to the waiting display; the polls don't depend on it and are
    // checked separately below.
    EXPECT_EQ(1u, box->getWaiting()->numberOfRunningActions());
    EXPECT_TRUE(box->isPolling());
    settle();
    ASSERT_EQ(std::vector<std::string>{"enterPvP"}, methods());
    EXPECT_EQ("10001", m_web.requests().front().field("uid"));

    // Over a node's parent, and over nothing.
    PvP* beside = PvP::onSetPvP(screen, false);
    ASSERT_NE(nullptr, beside);
    EXPECT_EQ(screen->getParent(), beside->getParent());
    EXPECT_EQ(beside, PvP::current());
    EXPECT_NE(nullptr, PvP::onSetPvP(nullptr, true));
    settle();
}

TEST_F(PvPBoxTest, TheClockTheRingAndThePollsFollowEngineTime)
{
    PvP* box = open();
    ASSERT_NE(nullptr, box);
    struct Step
    {
        float at;
        const char* clock;
        float ring;
        long polls;
    };
    // Each step's time is counted from the opening.
    const Step steps[] = {
        {0.75f, "0:00", 0, 0},      {1, "0:01", 12.5f, 0},    {7.75f, "0:07", 87.5f, 0},
        {8, "0:08", 100, 1},       {9, "0:09", 12.5f, 1},    {10, "0:10", 25, 1},
        {11.75f, "0:11", 37.5f, 1}, {12, "0:12", 50, 2},      {16, "0:16", 100, 3},
        {60, "1:00", 50, 14},      {725, "12:05", 62.5f, 180},
    };
    float now = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.at);
        // Only the difference is played, so the box lives through all steps and its timers are
        // never restarted.
        pass(s.at - now);
        now = s.at;
        EXPECT_EQ(s.clock, box->getWaitingTime()->getString());
        EXPECT_FLOAT_EQ(s.ring, box->getRing()->getPercentage());
        EXPECT_EQ(s.polls, count("requestPvP"));
    }
    EXPECT_EQ(1, count("enterPvP"));
    EXPECT_EQ("0:30", box->getAverageWaitingTime()->getString());
}

// What one poll's answer does, with the in-process transport kept unless a
// room is hosted or joined.
TEST_F(PvPBoxTest, PollAnswersWithoutARoomToTake)
{
    struct Case
    {
        const char* name;
        std::string body;
        bool polling;
        long enters;
        const char* hostValue; // "" when no hostPvP is sent
    };
    // A match needs result 0, a host value other than 0 and a room that is not empty; short of
    // that the polls go on. Result 2 also sends enterPvP again. Host 7 is reported back through
    // hostPvP and ends the polling, yet it neither hosts nor joins, so the transport stays
    // in-process.
    const Case cases[] = {
        {"waiting", pollAnswer("<result>1</result>"), true, 0, ""},
        {"enter again", pollAnswer("<result>2</result>"), true, 1, ""},
        {"host 0", pollAnswer("<result>0</result><host>0</host><room>r</room>"), true, 0, ""},
        {"empty room", pollAnswer("<result>0</result><host>1</host><room></room>"), true, 0, ""},
        {"no host", pollAnswer("<result>0</result><room>r</room>"), true, 0, ""},
        {"no room", pollAnswer("<result>0</result><host>1</host>"), true, 0, ""},
        {"other host", pollAnswer("<result>0</result><host>7</host><room>r</room>"), false, 0, "7"},
        {"other result", pollAnswer("<result>3</result><host>1</host><room>r</room>"), true, 0,
         ""},
        {"no result", pollAnswer("<host>1</host><room>r</room>"), true, 0, ""},
        {"empty result", pollAnswer("<result></result><host>1</host><room>r</room>"), true, 0,
         ""},
        {"not a number", pollAnswer("<result>0x</result><host>1</host><room>r</room>"), true, 0,
         ""},
        {"other root", "<?xml version=\"1.0\"?><int>0</int>", true, 0, ""},
        {"not XML", FakeWebService::malformedBody(), true, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PvP* box = polled(c.body);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(1, count("requestPvP"));
        EXPECT_EQ(c.polling, box->isPolling());
        EXPECT_EQ(c.enters, count("enterPvP"));
        const std::vector<FakeWebService::Request> hosts = sent("hostPvP");
        // An empty expected value means that no hostPvP may have been sent; otherwise exactly one
        // is.
        ASSERT_EQ(c.hostValue[0] == '\0' ? 0u : 1u, hosts.size());
        if (!hosts.empty())
        {
            EXPECT_EQ(c.hostValue, hosts[0].field("host"));
        }
        EXPECT_TRUE(local());
        EXPECT_TRUE(session().m_localMode);
        // The polls go on, or they have stopped for good; the clock runs.
        m_web.clearRequests();
        // Together with the wait for the first poll this makes 8 + 4 = 12 s, which the clock must
        // show even where the polls have ended.
        pass(PvP::POLL_INTERVAL);
        EXPECT_EQ(c.polling ? 1 : 0, count("requestPvP"));
        EXPECT_EQ("0:12", box->getWaitingTime()->getString());
        // The session is shared by all cases, so the box is closed and its last requests are
        // answered and cleared before the next one opens.
        box->onPvPClosed();
        EXPECT_EQ(nullptr, PvP::current());
        settle();
        m_web.clearRequests();
    }
}

TEST_F(PvPBoxTest, AFailedPollTransferChangesNothing)
{
    PvP* box = open();
    m_web.clearRequests();
    m_web.setFailTransfer(true);
    pass(PvP::FIRST_POLL);
    m_web.setFailTransfer(false);
    EXPECT_TRUE(box->isPolling());
    pass(PvP::POLL_INTERVAL);
    // Both the failed poll and the one after it are counted, which shows that a lost transfer
    // doesn't stop the timer.
    EXPECT_EQ(2, count("requestPvP"));
    EXPECT_TRUE(local());
}

// The box takes every touch at 1; its cancel button, at 0, still answers.
TEST_F(PvPBoxTest, TheBoxClaimsTouchesAndCancelLeavesOnlyWhenConfirmed)
{
    PvP* box = open();
    ASSERT_NE(nullptr, box);
    // The lower number is asked first, so the button gets its touches before the box, which takes
    // them at 1.
    EXPECT_EQ(0, box->getCancel()->getDefaultTouchPriority());
    // Stands in for a screen under the box and counts the touches that get through to it.
    struct Below : engine::TouchDelegate
    {
        int began = 0;
        bool onTouchBegan(engine::Touch*, engine::TouchEvent*) override
        {
            ++began;
            return true;
        }
    } below;
    engine::TouchDispatcher::getInstance().addTargetedDelegate(&below, touchpriority::kScreen,
                                                               true);
    // Outside the box and inside it, away from the button.
    driver.tap(engine::Point(10, 10));
    // Lies within the box but off its button, so it is the box itself that has to swallow this
    // touch.
    driver.tap(engine::Point(480, 380));
    EXPECT_EQ(0, below.began);
    m_web.clearRequests();

    // A refused leave keeps the box with every timer.
    m_web.setGameAnswer("leavePvP",
                        "<?xml version=\"1.0\"?><LeavePvPResult><result>1</result></LeavePvPResult>");
    engine::AudioEngine::getInstance().clear();
    ASSERT_TRUE(screens.tap("pvpCancel"));
    settle();
    EXPECT_EQ(std::vector<std::string>{"soundeff/soundeff_0001.wav"},
              engine::AudioEngine::getInstance().getPlayedEffects());
    const std::vector<FakeWebService::Request> leaves = sent("leavePvP");
    ASSERT_EQ(1u, leaves.size());
    EXPECT_EQ("10001", leaves[0].field("uid"));
    // The leave is sent before any battle, and carries -1 as the winner instead of a won or lost
    // value.
    EXPECT_EQ("-1", leaves[0].field("isWinner"));
    EXPECT_EQ("1", leaves[0].field("battleMod"));
    EXPECT_EQ("uid=10001&isWinner=-1&battleMod=1", leaves[0].body);
    EXPECT_EQ(box, PvP::current());
    EXPECT_EQ(screen, box->getParent());
    // The poll arrives after the refused leave, so the timers were not stopped when the button was
    // tapped but wait for the server's consent.
    pass(PvP::FIRST_POLL);
    EXPECT_EQ(1, count("requestPvP"));

    // A failed transfer of the leave, the same.
    m_web.setFailTransfer(true);
    ASSERT_TRUE(screens.tap("pvpCancel"));
    settle();
    m_web.setFailTransfer(false);
    EXPECT_EQ(box, PvP::current());

    // Confirmed: back on the in-process server in local mode, box gone.
    m_web.setGameAnswer("leavePvP",
                        "<?xml version=\"1.0\"?><LeavePvPResult><result>0</result></LeavePvPResult>");
    // Set to false so that the check below sees the leave turn local mode on, and not the value
    // left by the login.
    session().m_localMode = false;
    ASSERT_TRUE(screens.tap("pvpCancel"));
    settle();
    EXPECT_EQ(nullptr, PvP::current());
    EXPECT_EQ(nullptr, screens.find("pvpCancel"));
    EXPECT_TRUE(session().m_localMode);
    EXPECT_TRUE(local());
    m_web.clearRequests();
    // Long enough for a first poll or a re-enter to fire if closing the box had left one of its
    // timers running.
    pass(PvP::HOST_WAIT);
    EXPECT_TRUE(pvpMethods().empty());
    // The same point that the box claimed before now reaches the layer below, so the box gave up
    // its claim on touches.
    driver.tap(engine::Point(10, 10));
    EXPECT_EQ(1, below.began);
    // The delegate lives on the stack of this test and must not stay registered after it returns.
    engine::TouchDispatcher::getInstance().removeDelegate(&below);
}

// A match answered after the cancel was confirmed (the poll was in flight)
// takes no room: the phone stays on the in-process server.
TEST_F(PvPBoxTest, AMatchAnsweredAfterTheCancelTakesNoRoom)
{
    PvP* box = open();
    ASSERT_NE(nullptr, box);
    // The confirmed leave removes the box from its parent, which could destroy it. This reference
    // keeps it alive for the late answer and is given back at the end.
    box->retain();
    m_web.setGameAnswer("leavePvP",
                        "<?xml version=\"1.0\"?><LeavePvPResult><result>0</result></LeavePvPResult>");
    ASSERT_TRUE(screens.tap("pvpCancel"));
    settle();
    ASSERT_EQ(nullptr, PvP::current());
    m_web.clearRequests();

    const std::string late = pollAnswer("<result>0</result><host>1</host><room>late</room>");
    // The answer is handed to the callback directly, as the request in flight would deliver it.
    // Both objects are reference counted and are released here once the call is over.
    engine::HttpRequest* request = new engine::HttpRequest;
    engine::HttpResponse* response = new engine::HttpResponse(
        request, true, 200, std::string(), std::vector<char>(late.begin(), late.end()));
    box->requestPvPResult(nullptr, response);
    response->release();
    request->release();
    settle();
    EXPECT_TRUE(local());
    EXPECT_TRUE(session().m_localMode);
    EXPECT_TRUE(pvpMethods().empty());
    box->release();
}

// The box's reference goes with the box, also when the battle screen's
// scene replaces the one the box is on.
TEST_F(PvPBoxTest, ResetAfterTheSceneTookTheBoxIsHarmless)
{
    PvP* box = open();
    ASSERT_NE(nullptr, box);
    engine::Director::getInstance().replaceScene(engine::Scene::create());
    // The scene is not swapped inside replaceScene(); the frames let the director change over and
    // drop the old scene with the box.
    driver.frames(2);
    EXPECT_EQ(nullptr, PvP::current());
    // Both calls would start the search again on an open box, so they must notice that the current
    // one is gone and send nothing.
    PvP::resetPvP();
    session().enemyLostConnect();
    settle();
    m_web.clearRequests();
    pass(PvP::FIRST_POLL);
    EXPECT_TRUE(pvpMethods().empty());
}

// A room hosted or joined, over our relay server on loopback.
class PvPBoxRelayTest : public PvPBoxTest
{
protected:
    void SetUp() override
    {
        PvPBoxTest::SetUp();
        ASSERT_TRUE(relay.started());
        // Set after the base setup and before any box opens, because the address is needed when an
        // answer makes the box host or join.
        RelaySetting::getInstance().set("127.0.0.1", relay.port());
    }
    void TearDown() override
    {
        // A box still open would keep its timers and its connection; it is closed while the
        // session and the relay still exist.
        if (PvP::current() != nullptr)
        {
            PvP::current()->onPvPClosed();
        }
        PvPBoxTest::TearDown();
    }

    peertest::RelayTestServer relay;
};

TEST_F(PvPBoxRelayTest, HostingCreatesThePlayerBattleAndSearchesAgainAfterItsWait)
{
    PvP* box = polled(pollAnswer("<result>0</result><host>1</host><room>duel-box</room>"));
    ASSERT_NE(nullptr, box);
    ASSERT_NE(nullptr, hosting());
    EXPECT_FALSE(session().m_localMode);
    EXPECT_FALSE(box->isPolling());
    EXPECT_TRUE(box->isReEnterPending());
    // The host puts its own player into the battle when the room is made, so the team has one role
    // while the guest is awaited.
    BattlePtr battle =
        hosting()->serverLogic->getBattleSvr()->findBattleWithPlayer(session().m_playerId);
    ASSERT_TRUE(battle);
    EXPECT_EQ(BattleMode_Player, battle->m_mode);
    ASSERT_TRUE(battle->m_team1);
    EXPECT_EQ(1, battle->m_team1->getRoleCount());
    EXPECT_EQ((std::vector<std::string>{"requestPvP", "hostPvP"}), methods());
    EXPECT_EQ("1", m_web.requests().back().field("host"));
    EXPECT_TRUE(relay.waitForLog("as host"));

    // Nobody came: the search starts over with the host transport kept.
    m_web.setGameAnswer("requestPvP", pollAnswer("<result>1</result>"));
    m_web.clearRequests();
    // Stops two frames of 0.25 s short of the end, to show that the re-enter comes at the full
    // wait and not earlier.
    pass(PvP::HOST_WAIT - 0.5f);
    EXPECT_TRUE(pvpMethods().empty());
    pass(0.5f);
    EXPECT_EQ(std::vector<std::string>{"enterPvP"}, pvpMethods());
    EXPECT_TRUE(box->isPolling());
    EXPECT_FALSE(box->isReEnterPending());
    // The room stays open during the new search: only the polling starts again, and the transport
    // is not switched back.
    EXPECT_NE(nullptr, hosting());
    EXPECT_EQ(1, box->getSearches());
}

TEST_F(PvPBoxRelayTest, CancellingDuringTheHostsWaitStopsTheReEnter)
{
    ASSERT_NE(nullptr,
              polled(pollAnswer("<result>0</result><host>1</host><room>duel-cancel</room>")));
    ASSERT_NE(nullptr, hosting());
    // Cancels in the middle of the wait, then passes a full wait more, so a re-enter timer that
    // survived would fire within the test.
    pass(PvP::HOST_WAIT / 2);
    ASSERT_TRUE(screens.tap("pvpCancel"));
    settle();
    EXPECT_EQ(nullptr, PvP::current());
    EXPECT_TRUE(local());
    EXPECT_TRUE(session().m_localMode);
    m_web.clearRequests();
    pass(PvP::HOST_WAIT);
    EXPECT_TRUE(pvpMethods().empty());
}

TEST_F(PvPBoxRelayTest, AHostMissingFlagLeftOverEndsTheNextAdmissionWaitAtOnce)
{
    // A flag from an earlier battle is not cleared when the box joins. The wait for admission
    // reads it in the next frame, ends, clears it and starts the search over.
    session().m_hostMissing = true;
    PvP* box = polled(pollAnswer("<result>0</result><host>2</host><room>duel-stale</room>"));
    ASSERT_NE(nullptr, joining());
    EXPECT_FALSE(session().m_localMode);
    EXPECT_TRUE(box->isAwaitingAdmission());
    // No hostPvP is sent for host 2: this value makes the phone a guest, and only the other values
    // report back.
    EXPECT_EQ(std::vector<std::string>{"requestPvP"}, methods());
    driver.frame();
    settle();
    EXPECT_FALSE(box->isAwaitingAdmission());
    EXPECT_FALSE(session().m_hostMissing);
    EXPECT_TRUE(box->isPolling());
    EXPECT_EQ((std::vector<std::string>{"requestPvP", "enterPvP"}), methods());
}

// The relay names no host for a room whose two places are taken.
TEST_F(PvPBoxRelayTest, AJoinThatTheRelayRefusesStartsTheSearchOver)
{
    peertest::TestPhone first;
    peertest::TestPhone second;
    ASSERT_TRUE(first.connect(relay.port()));
    ASSERT_TRUE(first.send(RelayMessage::JOIN, "duel-full"));
    ASSERT_TRUE(second.connect(relay.port()));
    ASSERT_TRUE(second.send(RelayMessage::JOIN, "duel-full"));
    // Both joins must have reached the relay before the box joins, or it could get one of the two
    // places itself.
    ASSERT_TRUE(relay.waitForLog("join room=duel-full", 2));
    PvP* box = polled(pollAnswer("<result>0</result><host>2</host><room>duel-full</room>"));
    ASSERT_NE(nullptr, joining());
    m_web.setGameAnswer("requestPvP", pollAnswer("<result>1</result>"));
    // Fetched before the frames run, as pumpFrames needs the guest's peer to carry the relay's
    // reply to the box.
    P2PClient* guest = joining();
    ASSERT_TRUE(peertest::pumpFrames([this] { driver.frame(); }, guest->peer,
                                     [box] { return !box->isAwaitingAdmission(); }, 10000));
    settle();
    EXPECT_FALSE(session().m_hostMissing);
    EXPECT_TRUE(box->isPolling());
    // Less time than the first poll and the whole admission wait has passed, so it was the relay's
    // reply that ended the wait.
    EXPECT_LT(box->getWaitingSeconds(), PvP::FIRST_POLL + PvP::ADMISSION_WAIT)
        << "ended by its time-out, not by the relay";
    EXPECT_EQ((std::vector<std::string>{"requestPvP", "enterPvP"}), pvpMethods());
}

// A relay that never answers: frames go on during the wait, and its end
// starts the search over.
TEST_F(PvPBoxTest, AGuestThatIsNeverAdmittedStartsTheSearchOverAfterItsWait)
{
    // Has to outlive the wait, so that the guest meets a port that stays silent and only the
    // time-out can end the admission.
    peertest::SilentPort silent;
    RelaySetting::getInstance().set("127.0.0.1", silent.port());
    PvP* box = polled(pollAnswer("<result>0</result><host>2</host><room>duel-silent</room>"));
    ASSERT_NE(nullptr, joining());
    m_web.setGameAnswer("requestPvP", pollAnswer("<result>1</result>"));
    m_web.clearRequests();
    pass(PvP::ADMISSION_WAIT / 3);
    EXPECT_TRUE(box->isAwaitingAdmission());
    // 8 s until the first poll and 10 s, a third of the wait, make 18: the clock runs on while the
    // guest waits.
    EXPECT_EQ("0:18", box->getWaitingTime()->getString());
    EXPECT_TRUE(pvpMethods().empty());
    pass(PvP::ADMISSION_WAIT * 2 / 3);
    EXPECT_FALSE(box->isAwaitingAdmission());
    EXPECT_TRUE(box->isPolling());
    EXPECT_EQ(std::vector<std::string>{"enterPvP"}, pvpMethods());
    EXPECT_EQ(0u, sent("hostPvP").size());
    // This fixture doesn't close an open box in its TearDown, as the one with the relay does.
    box->onPvPClosed();
}

} // namespace
