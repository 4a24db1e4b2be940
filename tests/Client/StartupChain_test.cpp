/*
 * Drives a ClientLogic session through its start-up calls against a fake web service and checks
 * state, requests, message boxes and log lines. The entrance answer fills s_myDomain, which lets
 * the data check run; the version answer turns m_updateUrl from "wait" into an empty string or a
 * link. A session id handed to loginBySid is held until the service is known, the data is current
 * and m_updateUrl is empty, and a later tick then sends it. Part of this state is static, so the
 * fixture clears it around each test. Requests go out first, and deliverAnswers() then brings
 * their answers in.
 */
#include "ClientLogic.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/Transferring.h"
#include "EntranceSetting.h"
#include "GameApp.h"
#include "GameRes.h"
#include "WebCall.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/base/Logger.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "support/FakeWebServiceTest.h"
#include "support/ScopedGameData.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Searches the lines gathered since the logger was last cleared. SetUp clears it last thing before
// the session is made, so a line from the set-up can't satisfy a test.
bool logged(const std::string& line)
{
    return engine::Logger::getInstance().hasLine(line);
}

// A session whose entrance service is the fake web service, on a running
// scene of the headless engine, before any call of the chain.
class StartupChainTest : public FakeWebServiceTest
{
protected:
    StartupChainTest()
        : screens(driver)
    {
    }

    void SetUp() override
    {
        FakeWebServiceTest::SetUp();
        ClientLogic::registerLayoutLoaders();
        // The tests hang layers and message boxes on getRunningScene(), so a scene is started and
        // one frame is run before anything else happens.
        engine::Director::getInstance().runWithScene(engine::Scene::create());
        driver.frame();
        resetChain();
        // Points the entrance calls at the fake service; this has to stand before the first
        // getMainEntrance() or getVisionCheck(). TearDown undoes it, since the setting is a
        // singleton that outlives the test.
        EntranceSetting::getInstance().set(m_web.host());
        engine::Logger::getInstance().clear();
        // The service's files equal ours: the data check downloads nothing.
        for (const auto& entry : GameRes::m_fieMd5Map)
        {
            m_web.listDataFile(entry.first, entry.second);
        }
        session = new ClientLogic;
    }
    void TearDown() override
    {
        // Answers still under way are delivered while the session exists; releasing it first could
        // leave them without their receiver. The static state is cleared after that, because a
        // late answer may still write to it.
        screens.deliverAnswers();
        session->release();
        EntranceSetting::getInstance().reset();
        resetChain();
        FakeWebServiceTest::TearDown();
    }
    // These fields are static and would carry one test's result into the next: a leftover
    // s_myDomain, for example, would make the service look known before any entrance answer.
    // m_updateUrl and m_loginSid belong to the session, so a test that loops must put "wait" back
    // itself.
    static void resetChain()
    {
        ClientLogic::s_myDomain.clear();
        GameRes::m_serverDataMd5.clear();
        GameRes::m_fileCheckState.clear();
        GameRes::s_DataCheckState = GameRes::CHECK_NONE;
    }

    // Both calls, as the session's init starts them.
    void startChain()
    {
        session->getMainEntrance();
        session->getVisionCheck();
    }
    // An empty m_updateUrl means the version is current; "wait" means no usable answer yet, and
    // other text is an update link. The domain is compared with the fake's plain host, so this
    // doesn't hold for a host with a path added.
    bool chainEnded() const
    {
        return ClientLogic::s_myDomain == m_web.host() &&
               GameRes::s_DataCheckState == GameRes::CHECK_CURRENT && session->m_updateUrl.empty();
    }
    // Lists the calls in the order the service recorded them, so a comparison checks order as well
    // as number.
    std::vector<std::string> methods() const
    {
        std::vector<std::string> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            out.push_back(r.method);
        }
        return out;
    }
    // Counts over all recorded requests, across loop passes too, unless clearRequests() is called
    // in between.
    std::size_t count(const std::string& method) const
    {
        std::size_t n = 0;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            n += r.method == method ? 1 : 0;
        }
        return n;
    }
    // Each round lets the session act on its state and then brings in the answers to what it sent.
    // ASSERT_TRUE in a helper leaves only the helper, so after a failure here the calling test
    // still goes on.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            session->tick(16);
            ASSERT_TRUE(screens.deliverAnswers());
        }
    }

    // Declared before screens, whose constructor takes it: members are built in declaration order,
    // whatever the initializer list says.
    engine::TestDriver driver;
    ScopedGameData data;
    ScreenDriver screens;
    ClientLogic* session = nullptr;
};

TEST_F(StartupChainTest, TheEntranceNamesTheGameServiceThenTheDataCheckRuns)
{
    // Transferring is switched on beforehand so that the null current() further down shows the
    // chain switching it off; otherwise that check would prove nothing.
    engine::Layer* waiting = engine::Layer::create();
    engine::Director::getInstance().getRunningScene()->addChild(waiting);
    Transferring::onTransferring(waiting, true);

    startChain();
    // One call is enough for all three steps: it also delivers the answer to getDataCheck, which
    // is sent only when the entrance answer has come in.
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_TRUE(chainEnded());
    EXPECT_EQ((std::vector<std::string>{"getEntrance", "getUpdateUrl", "getDataCheck"}), methods());
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_TRUE(screens.messageBoxes().empty());

    const EntranceSetting& setting = EntranceSetting::getInstance();
    const std::vector<FakeWebService::Request> entrance = m_web.entranceRequests();
    ASSERT_EQ(2u, entrance.size());
    for (const FakeWebService::Request& r : entrance)
    {
        EXPECT_EQ("POST", r.httpMethod);
        EXPECT_EQ("application/x-www-form-urlencoded", r.contentType);
        EXPECT_EQ(4u, r.fields.size());
        EXPECT_EQ("tavex", r.field("plantForm"));
        EXPECT_EQ("zh", r.field("lang"));
        EXPECT_EQ("1.1.1", r.field("vision"));
        // Punctuation and all, one field.
        EXPECT_EQ(setting.key(), r.field("key"));
        // Position 0 pins the order of the fields at the start of the body, which the lookups by
        // name above can't show.
        EXPECT_EQ(0u, r.body.find("plantForm=tavex&lang=zh&vision=1.1.1&key=")) << r.body;
    }

    // Untagged answers log their status only; the key is in no line.
    EXPECT_TRUE(logged("response code: 200"));
    for (const engine::Logger::Line& line : engine::Logger::getInstance().getLines())
    {
        EXPECT_EQ(std::string::npos, line.text.find("completed")) << line.text;
        EXPECT_EQ(std::string::npos, line.text.find(setting.key())) << line.text;
    }
}

TEST_F(StartupChainTest, TheVersionAnswerMayComeBeforeOrAfterTheEntrance)
{
    // The first pass leaves m_updateUrl empty and one getDataCheck on record. Without the three
    // resets, the second pass would start with a finished version check and count two data checks
    // instead of one.
    for (bool versionFirst : {false, true})
    {
        resetChain();
        session->m_updateUrl = "wait";
        m_web.clearRequests();
        if (versionFirst)
        {
            session->getVisionCheck();
            ASSERT_TRUE(screens.deliverAnswers());
            EXPECT_EQ("", session->m_updateUrl);
            EXPECT_EQ("", ClientLogic::s_myDomain);
            session->getMainEntrance();
        }
        else
        {
            // The data check depends on the entrance answer alone: it reaches CHECK_CURRENT while
            // the version is still "wait".
            session->getMainEntrance();
            ASSERT_TRUE(screens.deliverAnswers());
            EXPECT_EQ(GameRes::CHECK_CURRENT, GameRes::s_DataCheckState);
            EXPECT_EQ("wait", session->m_updateUrl);
            session->getVisionCheck();
        }
        ASSERT_TRUE(screens.deliverAnswers());
        EXPECT_TRUE(chainEnded()) << versionFirst;
        EXPECT_EQ(1u, count("getDataCheck")) << versionFirst;
    }
}

TEST_F(StartupChainTest, AnUpdateLinkShowsItsBoxAndHoldsTheLoginForTheRun)
{
    // The query holds an "&", a special character in XML, so the comparisons below also show that
    // the link comes through the answer whole.
    const std::string link = "http://update.example.com/game.apk?v=2&x=1";
    m_web.setUpdateLink(link);
    session->loginBySid("sid");
    startChain();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(link, session->m_updateUrl);
    EXPECT_EQ(std::vector<std::string>{GameRes::resGetUIMessage("needUpdate")},
              screens.messageBoxes());
    std::vector<MessageBox2*> boxes = screens.shown<MessageBox2>();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(link, boxes[0]->getLink());
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), boxes[0]->getParent());

    // By now the service is known, so the filled m_updateUrl is what keeps the id in m_loginSid,
    // however many ticks pass.
    ticks(5);
    EXPECT_EQ(0u, count("loginBySid"));
    EXPECT_EQ("sid", session->m_loginSid);
    // OK asks the host (no Java VM here) and closes; the login stays held.
    ASSERT_TRUE(screens.tap("ok"));
    EXPECT_TRUE(logged("JNI: no Java VM for game/host/GameActivity.openUrl"));
    EXPECT_TRUE(screens.messageBoxes().empty());
    ticks(3);
    EXPECT_EQ(0u, count("loginBySid"));
}

// Such a link is still stored and still counts as an update, so the login stays held. The
// difference lies in OK, which makes no openUrl call.
TEST_F(StartupChainTest, ALinkThatIsNoWebAddressOnlyClosesItsBox)
{
    m_web.setUpdateLink("javascript:alert(1)");
    session->loginBySid("sid");
    startChain();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ("javascript:alert(1)", session->m_updateUrl);
    ASSERT_EQ(1u, screens.messageBoxes().size());
    ASSERT_TRUE(screens.tap("ok"));
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_TRUE(logged("message box: the link is not an http or https URL, not opened"));
    EXPECT_FALSE(logged("JNI: no Java VM for game/host/GameActivity.openUrl"));
    ticks(2);
    EXPECT_EQ(0u, count("loginBySid"));
}

TEST_F(StartupChainTest, AVersionAnswerWithoutRootTextMeansCurrentAndShowsNothing)
{
    // An empty root, a root without text, and bodies with no root at all.
    const char* bodies[] = {"<string xmlns=\"http://tempuri.org/\" />",
                            "<string></string>",
                            "<string><b>x</b></string>",
                            "",
                            "no xml here",
                            "<string>http://update.example.com/"};
    for (const char* body : bodies)
    {
        m_web.addRoute("magic_entrance.asmx", "getUpdateUrl",
                       FakeWebService::Answer{200, body, "text/xml"});
        // Set anew for each body; otherwise the empty string left by the previous body would pass
        // the check even if this answer changed nothing.
        session->m_updateUrl = "wait";
        session->getVisionCheck();
        ASSERT_TRUE(screens.deliverAnswers());
        EXPECT_EQ("", session->m_updateUrl) << body;
        EXPECT_TRUE(screens.messageBoxes().empty()) << body;
    }
}

TEST_F(StartupChainTest, EachFailedStepLeavesItsState)
{
    // A transfer that breaks off, a status that is not 2xx, a body that is
    // not XML: the game service stays unknown. The version check waits after
    // a failed call; a body that is not XML names no update.
    struct Case
    {
        const char* what;
        bool fail;
        int status;
        bool malformed;
        const char* updateUrl;
    };
    // The order matters: the last case empties m_updateUrl and the loop never restores "wait", so
    // the cases that expect "wait" have to come before it.
    const Case cases[] = {{"broken transfer", true, 200, false, "wait"},
                          {"status 500", false, 500, false, "wait"},
                          {"not XML", false, 200, true, ""}};
    for (const Case& c : cases)
    {
        m_web.setFailTransfer(c.fail);
        m_web.setMalformedBody(c.malformed);
        for (const char* method : {"getEntrance", "getUpdateUrl"})
        {
            // The routes carry a usable host, so a step that overlooked a broken transfer or a 500
            // would show it in s_myDomain or m_updateUrl.
            m_web.addRoute("magic_entrance.asmx", method,
                           FakeWebService::Answer{c.status, FakeWebService::xmlString(m_web.host()),
                                                  "text/xml"});
        }
        session->loginBySid("sid");
        startChain();
        ASSERT_TRUE(screens.deliverAnswers());
        EXPECT_EQ("", ClientLogic::s_myDomain) << c.what;
        EXPECT_EQ(c.updateUrl, session->m_updateUrl) << c.what;
        EXPECT_EQ(GameRes::CHECK_NONE, GameRes::s_DataCheckState) << c.what;
        EXPECT_TRUE(screens.messageBoxes().empty()) << c.what;
        ticks(2);
        EXPECT_EQ(0u, count("getDataCheck")) << c.what;
        EXPECT_EQ(0u, count("loginBySid")) << c.what;
    }
    EXPECT_TRUE(logged("response failed"));
    EXPECT_TRUE(logged("response code: 500"));
}

TEST_F(StartupChainTest, RefusedGameServiceHostsLeaveTheServiceUnknown)
{
    // The list covers blank text, user info, query, fragment, backslash, inner white space, a
    // scheme, a missing host, bad ports, bad paths, a leading hyphen and malformed IPv4. Ports 0
    // and 65536 lie just outside 1 to 65535, 256 is one above the largest IPv4 part, and "1.2.3"
    // has three parts instead of four.
    const char* refused[] = {"",
                             "   ",
                             "user@evil.example.com",
                             "evil.example.com?x=",
                             "evil.example.com#x",
                             "evil.example.com\\x",
                             "evil example.com",
                             "evil\t.example.com",
                             "evil.example.com\n/x",
                             "http://evil.example.com",
                             ":8080",
                             "/magic",
                             "host:0",
                             "host:65536",
                             "host:",
                             "host/a b",
                             "host/%2e%2e",
                             "-host.example.com",
                             "1.2.3.256",
                             "1.2.3"};
    for (const char* text : refused)
    {
        // Both are cleared for each text, so the log line and the empty domain belong to this
        // answer and not to an earlier one.
        engine::Logger::getInstance().clear();
        ClientLogic::s_myDomain.clear();
        m_web.setEntranceHost(text);
        session->getMainEntrance();
        ASSERT_TRUE(screens.deliverAnswers());
        EXPECT_EQ("", ClientLogic::s_myDomain) << text;
        EXPECT_TRUE(logged("entrance: refused game service host") ||
                    logged("entrance: the answer names no game service"))
            << text;
    }
    EXPECT_EQ(0u, count("getDataCheck"));

    // The XML reading drops the white space around the text.
    m_web.setEntranceHost(" " + m_web.host() + "/game-v1/\n");
    // The same session accepts a good host after all the refusals, and the path is kept with its
    // closing slash.
    session->getMainEntrance();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(m_web.host() + "/game-v1/", ClientLogic::s_myDomain);
}

// The session id goes out once the game service is known, the data check
// is done and the version is current, and only the last one handed over.
TEST_F(StartupChainTest, TheSessionIdWaitsForTheWholeChain)
{
    m_web.setSlowAnswer(std::chrono::milliseconds(0));
    // This id is replaced before the chain ends, so it must never be sent; the single login
    // further down carries the second one.
    session->loginBySid("first");
    ticks(1);
    session->getMainEntrance();
    ASSERT_TRUE(screens.deliverAnswers());
    ASSERT_EQ(GameRes::CHECK_CURRENT, GameRes::s_DataCheckState);
    // Known service, data current, version still "wait".
    session->loginBySid("x&sid=y");
    ticks(3);
    EXPECT_EQ(0u, count("loginBySid"));

    session->getVisionCheck();
    ASSERT_TRUE(screens.deliverAnswers());
    ticks(3);
    // Three ticks give one login, because sending empties m_loginSid. The id must be encoded: a
    // raw "sid=x&sid=y" would split into two fields, and sid would no longer read "x&sid=y".
    ASSERT_EQ(1u, count("loginBySid"));
    FakeWebService::Request login;
    for (const FakeWebService::Request& r : m_web.requests())
    {
        if (r.method == "loginBySid")
        {
            login = r;
        }
    }
    EXPECT_EQ("x&sid=y", login.field("sid"));
    EXPECT_EQ(3u, login.fields.size());
    EXPECT_EQ("10001", session->m_uid);
    EXPECT_EQ("", session->m_loginSid);
}

// A refused action's result code shows its interface text in a message box.
TEST_F(StartupChainTest, AResultKeyShowsItsTextInAMessageBox)
{
    engine::Node* scene = engine::Director::getInstance().getRunningScene();
    WebCall::showResult("TransferringError1", scene);
    // A key without an interface text is shown as it stands, so an unknown result code still
    // reaches the player. Both boxes stay up together, in the order of the calls.
    WebCall::showResult("NoSuchKey", scene);
    EXPECT_EQ(
        (std::vector<std::string>{GameRes::resGetUIMessage("TransferringError1"), "NoSuchKey"}),
        screens.messageBoxes());
    EXPECT_TRUE(screens.shown<MessageBox2>().at(0)->getLink().empty());
}

// The launch starts the chain: the two entrance calls go out first.
TEST_F(StartupChainTest, TheLaunchStartsTheChainAndTheLoginFollowsIt)
{
    GameApp app;
    // startChain() isn't called here, so the two entrance requests have to come from run() itself.
    app.run();
    DC()->loginBySid("sid-7");
    ASSERT_TRUE(screens.deliverAnswers());
    // The login waits for a tick, which here comes from the engine's frames and not from ticks().
    // The second delivery then brings the login answer and the three requests that follow it.
    driver.frames(2);
    ASSERT_TRUE(screens.deliverAnswers());
    const std::vector<std::string> calls = methods();
    EXPECT_EQ((std::vector<std::string>{"getEntrance", "getUpdateUrl", "getDataCheck",
                                        "loginBySid", "getUserData", "getUserDayly",
                                        "getSceneRecord"}),
              calls);
    EXPECT_EQ("10001", DC()->m_uid);
}

} // namespace
