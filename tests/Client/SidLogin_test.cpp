/*
 * Runs a login by session id and a log-out against a fake web service, then checks the requests
 * sent, the state kept in the session, the overlay and the sound. logInBySid raises the transfer
 * overlay, hands over the id, runs one frame so that the request leaves, and delivers the answers;
 * the tests then read the request log. Played sounds sit in a process-wide engine, so they are
 * judged by the difference from a count taken just before the login.
 */
#include "ClientLogic.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "LoginScene/LoginScene.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "support/FakeWebService.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const char* const kLoginSound = "soundeff/soundeff_0004.wav";

class SidLoginTest : public SessionFixture
{
protected:
    long loginSounds() const
    {
        const std::vector<std::string> played = engine::AudioEngine::getInstance().getPlayedEffects();
        return std::count(played.begin(), played.end(), std::string(kLoginSound));
    }

    // The session id goes out from the tick; its answer and the requests it
    // starts are delivered.
    void logInBySid(const std::string& sid)
    {
        // The overlay has to be up before the login; otherwise the later check that it is gone
        // would pass although nothing had closed it.
        Transferring::onTransferring(screen, true);
        ASSERT_NE(nullptr, Transferring::current());
        m_soundsBefore = loginSounds();
        session().loginBySid(sid);
        driver.frame();
        ASSERT_TRUE(screens.deliverAnswers());
    }

    long m_soundsBefore = 0;
};

TEST_F(SidLoginTest, AUserIdRequestsUserDailyAndSceneDataInOrderAndPlaysTheSound)
{
    logInBySid("sid-7");

    const std::vector<std::string> expected = {"loginBySid", "getUserData", "getUserDayly",
                                               "getSceneRecord"};
    EXPECT_EQ(expected, methods());
    EXPECT_EQ("sid-7", m_web.requests()[0].field("sid"));
    // Comparing the raw body also pins the field order and the two constant fields, which a lookup
    // of one field would not notice.
    EXPECT_EQ("sid=sid-7&plantform=tavex&langurage=zh", m_web.requests()[0].body);
    EXPECT_EQ("10001", session().m_uid);
    EXPECT_TRUE(session().m_loginSid.empty());
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_EQ(1, loginSounds() - m_soundsBefore);
}

// A refused id, an answer that is no document and a failed transfer all
// close the overlay and change nothing else.
TEST_F(SidLoginTest, ARefusedOrBrokenAnswerOnlyClosesTheOverlay)
{
    struct Case
    {
        const char* what;
        std::string body;
        int status;
    };
    // The last case carries a usable user id under status 500, so the status alone must be enough
    // to refuse it. The first has status 200 and fails by its empty id.
    const Case cases[] = {
        {"empty root", FakeWebService::xmlString(""), 200},
        {"not a document", FakeWebService::malformedBody(), 200},
        {"server error", FakeWebService::xmlString("10002"), 500},
    };
    for (const Case& c : cases)
    {
        session().m_uid = "old";
        FakeWebService::Answer answer;
        answer.body = c.body;
        answer.status = c.status;
        // The route and the request log are renewed per case, so methods() holds this case's
        // traffic and nothing from the one before.
        m_web.addRoute("magic.asmx", "loginBySid", answer);
        m_web.clearRequests();
        logInBySid("sid");

        const std::vector<std::string> expected = {"loginBySid"};
        EXPECT_EQ(expected, methods()) << c.what;
        EXPECT_EQ("old", session().m_uid) << c.what;
        EXPECT_EQ(nullptr, Transferring::current()) << c.what;
        EXPECT_EQ(0, loginSounds() - m_soundsBefore) << c.what;
    }
}

TEST_F(SidLoginTest, LogOutResetsTheTutorialAndShowsAFreshLoginSceneKeepingTheUser)
{
    session().m_uid = "10001";
    Tutorial::setTutorialStep(4);
    engine::Scene* before = engine::Director::getInstance().getRunningScene();

    ClientLogic::_logOut(GameApp::DC_c());
    driver.frame();

    EXPECT_EQ(0, Tutorial::getTutorialStep());
    engine::Scene* after = engine::Director::getInstance().getRunningScene();
    ASSERT_NE(nullptr, after);
    EXPECT_NE(before, after);
    EXPECT_EQ(1u, screens.shown<LoginScene>().size());
    EXPECT_EQ("10001", session().m_uid);
}

// The log-out first leaves any player battle, without waiting; only a
// confirmed leave returns to the in-process transport.
TEST_F(SidLoginTest, LogOutLeavesPlayerBattlesAndAConfirmedLeaveGoesLocal)
{
    struct Case
    {
        const char* result;
        bool local;
    };
    // Just the text 0 confirms the leave; the empty result shows that missing text must not be
    // read as a zero.
    const Case cases[] = {{"0", true}, {"1", false}, {"", false}};
    for (const Case& c : cases)
    {
        FakeWebService::Answer answer;
        answer.body = std::string("<?xml version=\"1.0\"?>\n<LeavePvPResult><result>") + c.result +
                      "</result></LeavePvPResult>";
        m_web.addRoute("magic.asmx", "leavePvP", answer);
        m_web.clearRequests();
        session().m_uid = "10001";
        // Starts from the remote mode again, so a true value afterwards comes from this answer and
        // not from the earlier case.
        session().m_localMode = false;
        ClientLogic::_logOut(GameApp::DC_c());
        ASSERT_TRUE(screens.deliverAnswers());
        const std::vector<std::string> expected = {"leavePvP"};
        ASSERT_EQ(expected, methods()) << c.result;
        const FakeWebService::Request leave = m_web.requests()[0];
        EXPECT_EQ("10001", leave.field("uid"));
        EXPECT_EQ("-1", leave.field("isWinner"));
        EXPECT_EQ("1", leave.field("battleMod"));
        EXPECT_EQ(c.local, session().m_localMode) << c.result;
    }
}

} // namespace
