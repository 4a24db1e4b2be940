/*
 * Checks how the session behind DC() starts, how it takes server events and calls from the host,
 * and when it lets a login go out. ClientLogicTest runs a whole GameApp and feeds events in
 * through receiveServerEvent. LoginGateTest makes a session of its own against a fake web service
 * and drives it by tick. It also changes static state of GameRes and ClientLogic, which its
 * TearDown puts back for later tests.
 */
#include "ClientLogic.h"
#include "GameApp.h"
#include "GameRes.h"
#include "RSP_PlayerEnter.h"
#include "RSP_RoleReady.h"
#include "Role.h"
#include "SEV_PvPRoleJoin.h"
#include "engine/app/TestDriver.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "engine/http/HttpClient.h"
#include "support/EventRecorder.h"
#include "support/FakeWebServiceTest.h"
#include "support/ScopedGameData.h"
#include "testGameEvent.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::EventRecorder;

namespace
{

// The driver and the data are declared before the app, so they are ready when the constructor runs
// it and are destroyed after it.
class ClientLogicTest : public ::testing::Test
{
protected:
    ClientLogicTest() { app.run(); }

    engine::TestDriver driver;
    ScopedGameData data;
    GameApp app;
};

TEST_F(ClientLogicTest, StartsWaitingForTheVersionCheckOnTheFirstMapChoice)
{
    ClientLogic& s = *DC();
    // While this value stands the login is held back; LoginGateTest below goes through it.
    EXPECT_EQ("wait", s.m_updateUrl);
    EXPECT_TRUE(s.m_localMode);
    EXPECT_TRUE(s.m_showWelcome);
    EXPECT_EQ(1, s.m_difficulty);
    EXPECT_EQ(1, s.m_sceneId);
    EXPECT_EQ(1, s.m_levelId);
    EXPECT_FALSE(s.m_playerIdFilter);
    EXPECT_EQ(nullptr, s.m_pendingBattleLayer);
    EXPECT_EQ(nullptr, s.m_pendingBattleScene);
    EXPECT_FALSE(s.getLocalRole());
    EXPECT_FALSE(s.getCurrentRole());
}

TEST_F(ClientLogicTest, MissingInterfaceSheetsAreLoggedInOrderAndTheGameGoesOn)
{
    std::vector<std::string> missing;
    for (const engine::Logger::Line& entry : engine::Logger::getInstance().getLines())
    {
        const std::string& line = entry.text;
        // rfind from position 0 can match only at the start of the line, which makes it a prefix
        // test. The name begins two characters after the first colon: "sprite sheet missing:
        // ui/UI1.plist" gives "ui/UI1.plist".
        if (line.rfind("sprite sheet missing: ", 0) == 0)
        {
            missing.push_back(line.substr(line.find(": ") + 2));
        }
    }
    const std::vector<std::string> sheets = {"ui/UI1.plist", "ui/UI2.plist", "ui/UI3.plist",
                                             "ui/UI4.plist", "langruage/UIlang.plist"};
    EXPECT_EQ(sheets, missing);
    EXPECT_TRUE(DC()->m_playerEntered);
}

// Handlers installed later run first: a screen sees the answer before the
// session has taken its player id from it.
TEST_F(ClientLogicTest, AScreensHandlerRunsBeforeTheSessionsForTheSameEvent)
{
    const int before = DC()->m_playerId;
    EventRecorder<RSP_PlayerEnter> screen;
    int seenBySession = -1;
    // Runs inside the dispatch and notes the id the session holds at that moment. It is still the
    // old one; before + 5 is there only after receiveServerEvent has returned.
    screen.action = [&](RSP_PlayerEnter*) { seenBySession = DC()->m_playerId; };
    app.installRemoteEventHandle(screen.callback());
    RSP_PlayerEnter e;
    e.playerId = before + 5;
    e.m_playerId = before + 5;
    app.receiveServerEvent(&e);
    EXPECT_EQ(before, seenBySession);
    EXPECT_EQ(before + 5, DC()->m_playerId);
}

TEST_F(ClientLogicTest, RoleReadyPlacesTheLocalHeroOnlyWhenThereIsOne)
{
    RSP_RoleReady ready;
    ready.roleOid = 7;
    ready.side = 2;
    ready.m_playerId = DC()->m_playerId;
    // Without a local role the event must pass and create none. The same event is sent again
    // below, once a role exists, and then sets its oid and side.
    app.receiveServerEvent(&ready);
    EXPECT_FALSE(DC()->getLocalRole());

    DC()->m_localRole.reset(new Role);
    app.receiveServerEvent(&ready);
    EXPECT_EQ(7, DC()->getLocalRole()->m_oid);
    EXPECT_EQ(2, DC()->getLocalRole()->m_side);
}

TEST_F(ClientLogicTest, ASecondPlayerJoiningTheHostedBattleIsNoted)
{
    SEV_PvPRoleJoin joined;
    joined.m_playerId = DC()->m_playerId;
    app.receiveServerEvent(&joined);
    EXPECT_TRUE(DC()->m_pvpPeerJoined);
    // Nothing posts the test event; its handler takes it and does nothing.
    testGameEvent probe;
    EXPECT_TRUE(DC()->m_localOperator.notify(&probe));
}

TEST_F(ClientLogicTest, ChangeBgmStartsLoopingMusicOncePerName)
{
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.clear();
    DC()->changeBGM("");
    EXPECT_TRUE(audio.getRecords().empty());

    // Four calls leave two records: the second "login" repeats the current name, and the empty
    // name starts nothing.
    DC()->changeBGM("login");
    DC()->changeBGM("login");
    DC()->changeBGM("");
    DC()->changeBGM("battle");
    ASSERT_EQ(2u, audio.getRecords().size());
    const std::string root = FileUtils::getInstance().getResourceRoot();
    EXPECT_EQ("music", audio.getRecords()[0].what);
    EXPECT_EQ(root + "music/login.mp3", audio.getRecords()[0].file);
    EXPECT_TRUE(audio.getRecords()[0].loop);
    EXPECT_EQ(root + "music/battle.mp3", audio.getRecords()[1].file);
    EXPECT_EQ("battle", DC()->m_bgmName);
}

TEST_F(ClientLogicTest, TheHostsEntriesReachTheSession)
{
    ClientLogic::_loginBySid(GameApp::DC_c(), "sid-1");
    EXPECT_EQ("sid-1", DC()->m_loginSid);
    // A call with a null session is ignored, so "sid-2" is never stored. The final check also
    // shows that logging out leaves the stored sid as it is.
    ClientLogic::_loginBySid(NULL, "sid-2");
    ClientLogic::_logOut(NULL);
    ClientLogic::_logOut(GameApp::DC_c());
    EXPECT_EQ("sid-1", DC()->m_loginSid);
}

// The login goes out only once the version check has found the build
// current: not while it waits, never with an update link.
class LoginGateTest : public FakeWebServiceTest
{
protected:
    // The base is set up first and torn down last, so the fake service outlasts the session. The
    // data check is set to current here, which leaves the update link as the only thing the rows
    // vary.
    void SetUp() override
    {
        FakeWebServiceTest::SetUp();
        m_oldState = GameRes::s_DataCheckState;
        GameRes::s_DataCheckState = GameRes::CHECK_CURRENT;
        ClientLogic::s_myDomain = m_web.host();
        m_session = new ClientLogic;
    }
    void TearDown() override
    {
        // The session's requests are cancelled before its reference is released, so that no late
        // answer is handed to an object that is gone.
        engine::HttpClient::getInstance().cancel(m_session);
        m_session->release();
        ClientLogic::s_myDomain.clear();
        GameRes::s_DataCheckState = m_oldState;
        FakeWebServiceTest::TearDown();
    }

    ClientLogic* m_session = nullptr;
    int m_oldState = 0;
};

TEST_F(LoginGateTest, TheVersionCheckMustHaveFoundTheBuildCurrent)
{
    struct Case
    {
        const char* updateUrl;
        bool sent;
    };
    // One session goes through all rows. The row that sends stands last, so a request let out by
    // an earlier row would raise the count above 1.
    const Case cases[] = {
        {"wait", false},
        {"http://example.invalid/update.apk", false},
        {"", true},
    };
    for (const Case& c : cases)
    {
        m_session->m_updateUrl = c.updateUrl;
        m_session->loginBySid("sid");
        m_session->tick(16);
        m_session->tick(16);
        // A login that is held back stays in m_loginSid; once sent, it is no longer there.
        EXPECT_EQ(!c.sent, m_session->m_loginSid == "sid") << c.updateUrl;
    }
    // Waits up to 20 seconds for the request to arrive at the service before counting; without the
    // wait the count could still be 0.
    ASSERT_TRUE(m_web.waitForRequests(1, std::chrono::milliseconds(20000)));
    EXPECT_EQ(1u, m_web.requestCount());
    EXPECT_EQ("loginBySid", m_web.requests()[0].method);
}

} // namespace
