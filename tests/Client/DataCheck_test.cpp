/*
 * Drives the session's check of its data files against the fake web service, from the file list to
 * the login that waits for it. dataCheck() requests the list; its answer compares MD5s and starts
 * downloads, the last good download reloads the tables, and tick() then sends the stored login.
 * Each link of that chain needs its own delivery, so the tests step through it with frame() or
 * drain it with deliverAll(). The progress sits in static members of GameRes, which the fixture
 * resets before and after a test.
 */
#include "ClientLogic.h"
#include "GameRes.h"
#include "engine/app/TestDriver.h"
#include "engine/base/Logger.h"
#include "engine/http/HttpClient.h"
#include "support/FakeWebServiceTest.h"
#include "support/ScopedGameData.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace
{
// Reads in binary mode because the bytes are compared with what the service served and with MD5s
// of it. A file that cannot be opened gives an empty string, so a comparison fails instead of the
// read.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string shipped(const std::string& name)
{
    // Reads from the source tree, not from the writable copy, so a download made by the test does
    // not change the result.
    return readAll(std::string(GAME_SOURCE_DIR) + "/assets/data/" + name);
}

// The shipped text of a data file with one piece replaced.
std::string edited(const std::string& name, const std::string& from, const std::string& to)
{
    std::string text = shipped(name);
    const size_t at = text.find(from);
    // A missing piece is recorded as a failure and the text comes back unchanged. ASSERT cannot be
    // used here, since it needs a function that returns void. When the piece occurs more than
    // once, the first place is replaced.
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos)
    {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A session whose web calls go to the fake game service, with fresh game
// data and no check made yet. Answers are delivered the way the frame loop
// does it, one batch per frame.
class DataCheckChainTest : public FakeWebServiceTest
{
protected:
    void SetUp() override
    {
        FakeWebServiceTest::SetUp();
        // These members are static and outlive the session, so entries of an earlier test would
        // pass for results of this one.
        GameRes::m_serverDataMd5.clear();
        GameRes::m_fileCheckState.clear();
        GameRes::s_DataCheckState = GameRes::CHECK_NONE;
        ClientLogic::s_myDomain = m_web.host();
        // Without this, logged() could find a line that an earlier test wrote.
        engine::Logger::getInstance().clear();
        m_client = new ClientLogic;
        // As after a version check that found the build current.
        m_client->m_updateUrl.clear();
    }
    void TearDown() override
    {
        // Drains the answers while the session and the static state still stand. An answer
        // delivered later would write into the state cleared below and reach the next test.
        deliverAll();
        m_client->release();
        ClientLogic::s_myDomain.clear();
        GameRes::m_serverDataMd5.clear();
        GameRes::m_fileCheckState.clear();
        GameRes::s_DataCheckState = GameRes::CHECK_NONE;
        FakeWebServiceTest::TearDown();
    }

    // One frame: waits for the transfers under way, then delivers their answers.
    size_t frame()
    {
        // Waiting before dispatching makes the returned count predictable: it covers the requests
        // sent before this frame. A request sent by an answer's handler is counted in the next
        // frame.
        EXPECT_TRUE(http().waitUntilIdle(std::chrono::milliseconds(20000)));
        return http().dispatchResponses();
    }
    // Frames until no answer is left (answers may send further requests).
    void deliverAll()
    {
        // One empty frame is enough to stop, because frame() first waits for the transfers that
        // the previous batch started. The loop therefore does not end between the list and its
        // downloads.
        while (frame() > 0)
        {
        }
    }

    static engine::HttpClient& http() { return engine::HttpClient::getInstance(); }

    // A user-data answer without a hero puts up role creation: the driver
    // takes the screens down when the test ends.
    engine::TestDriver m_driver;

    // Lists every data file with its local MD5, as a service whose files
    // all equal ours would.
    void listAllCurrent()
    {
        // With equal MD5s on both sides nothing is stale. A test then publishes or lists single
        // files on top of this to make just those differ.
        for (const auto& entry : GameRes::m_fieMd5Map)
        {
            m_web.listDataFile(entry.first, entry.second);
        }
    }

    // Gives the methods in the order of the requests. For the service "data" the method is the
    // name of the file asked for.
    std::vector<std::string> requested(const std::string& service) const
    {
        std::vector<std::string> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.service == service)
            {
                out.push_back(r.method);
            }
        }
        return out;
    }

    int state(const std::string& name) const
    {
        // Looks up with find, since operator[] would add an entry and disturb the tests that look
        // at the map's size. A name without an entry gives -1.
        auto it = GameRes::m_fileCheckState.find(name);
        return it == GameRes::m_fileCheckState.end() ? -1 : it->second;
    }

    static bool logged(const std::string& line)
    {
        return engine::Logger::getInstance().hasLine(line);
    }

    ScopedGameData m_data;
    ClientLogic* m_client = nullptr;
};

TEST_F(DataCheckChainTest, EveryFileCurrentFinishesTheCheckWithoutDownloads)
{
    listAllCurrent();
    m_client->dataCheck();
    // One frame is enough: with nothing to download, the answer to the list itself ends the check.
    EXPECT_EQ(1u, frame());

    EXPECT_EQ(GameRes::CHECK_CURRENT, GameRes::s_DataCheckState);
    EXPECT_EQ(GameRes::m_fieMd5Map.size(), GameRes::m_fileCheckState.size());
    for (const auto& entry : GameRes::m_fileCheckState)
    {
        EXPECT_EQ(GameRes::FILE_CURRENT, entry.second) << entry.first;
    }
    // Nothing was sent by the list's handler, so the second frame has nothing to deliver.
    EXPECT_EQ(0u, frame());
    ASSERT_EQ(1u, m_web.requestCount());
    const FakeWebService::Request list = m_web.requests()[0];
    EXPECT_EQ("GET", list.httpMethod);
    EXPECT_EQ("magic.asmx", list.service);
    EXPECT_EQ("getDataCheck", list.method);
    EXPECT_EQ("", list.body);
    EXPECT_TRUE(logged("response code: 200"));
    // Only tagged answers (downloads) log their completion.
    for (const engine::Logger::Line& line : engine::Logger::getInstance().getLines())
    {
        EXPECT_EQ(std::string::npos, line.text.find("completed")) << line.text;
    }
}

TEST_F(DataCheckChainTest, AnEmptyListFinishesTheCheckAtOnce)
{
    // Nothing was listed, so no download will come whose answer could end the check; the list's
    // handler has to end it.
    m_client->dataCheck();
    deliverAll();
    EXPECT_EQ(GameRes::CHECK_CURRENT, GameRes::s_DataCheckState);
    EXPECT_TRUE(requested("data").empty());
}

TEST_F(DataCheckChainTest, AStaleFileIsDownloadedSavedAsServedAndReloaded)
{
    listAllCurrent();
    const std::string served = edited("levelUp.xml", "lv=\"1\" exp=\"100\"", "lv=\"1\" exp=\"77\"");
    m_web.publishDataFile("levelUp.xml", served);
    // Shows that the tables hold 100 before the check, so the 77 found below must come from the
    // reload.
    ASSERT_EQ(100, GameRes::resFindLevelUpExp(1));

    m_client->dataCheck();
    EXPECT_EQ(1u, frame()); // the list: one download starts
    EXPECT_EQ(GameRes::CHECK_LISTED, GameRes::s_DataCheckState);
    EXPECT_EQ(GameRes::FILE_DOWNLOADING, state("levelUp.xml"));
    EXPECT_EQ(1u, frame()); // the file
    EXPECT_EQ(GameRes::CHECK_CURRENT, GameRes::s_DataCheckState);
    EXPECT_EQ(GameRes::FILE_CURRENT, state("levelUp.xml"));

    EXPECT_EQ(std::vector<std::string>{"levelUp.xml"}, requested("data"));
    // The saved file has to equal the served one byte for byte. The MD5 is taken over those bytes,
    // so a file written anew from the parsed XML could count as stale at the next check.
    EXPECT_EQ(served, readAll(m_data.writableCopy("levelUp.xml")));
    EXPECT_EQ(FakeWebService::md5Hex(served), GameRes::m_fieMd5Map["levelUp.xml"]);
    EXPECT_EQ(77, GameRes::resFindLevelUpExp(1));
    EXPECT_TRUE(logged("levelUp.xml completed"));

    // The next start's check finds the file current and downloads nothing.
    m_web.clearRequests();
    m_client->dataCheck();
    deliverAll();
    EXPECT_EQ(GameRes::CHECK_CURRENT, GameRes::s_DataCheckState);
    EXPECT_TRUE(requested("data").empty());
}

TEST_F(DataCheckChainTest, StaleFilesDownloadInNameOrderAndReloadOnlyAfterTheLast)
{
    listAllCurrent();
    m_web.publishDataFile("levelUp.xml", edited("levelUp.xml", "exp=\"100\"", "exp=\"5\""));
    // The text is the shipped one, yet the requests expected below include this file and item.xml:
    // what counts is that the listed MD5 differs from the local entry, not what the file says.
    m_web.publishDataFile("WeaponLevelUp.xml", shipped("WeaponLevelUp.xml"));
    m_web.publishDataFile("item.xml", shipped("item.xml"));
    // One file has no copy on the service: its download fails (404).
    m_web.listDataFile("skill.xml", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");

    m_client->dataCheck();
    deliverAll();
    // The order is that of the character codes, so the capital W comes before the small i, l and
    // s.
    const std::vector<std::string> names = {"WeaponLevelUp.xml", "item.xml", "levelUp.xml",
                                            "skill.xml"};
    EXPECT_EQ(names, requested("data"));
    EXPECT_EQ(GameRes::FILE_CURRENT, state("levelUp.xml"));
    // A failed download keeps its state; it does not fall back to stale, and it keeps the whole
    // check from finishing.
    EXPECT_EQ(GameRes::FILE_DOWNLOADING, state("skill.xml"));
    // Three files are saved, but the tables wait for the fourth.
    EXPECT_EQ(GameRes::CHECK_LISTED, GameRes::s_DataCheckState);
    EXPECT_EQ(100, GameRes::resFindLevelUpExp(1));
    EXPECT_TRUE(logged("response code: 404"));
    EXPECT_TRUE(logged("response failed"));

    // The service gets the file; the last answer reloads everything.
    m_web.publishDataFile("skill.xml", shipped("skill.xml"));
    // skill.xml is the last file not current, so its answer completes the check. The reload then
    // also picks up levelUp.xml, saved earlier, and the value goes from 100 to 5.
    m_client->downLoadDataFile("skill.xml");
    deliverAll();
    EXPECT_EQ(GameRes::CHECK_CURRENT, GameRes::s_DataCheckState);
    EXPECT_EQ(5, GameRes::resFindLevelUpExp(1));
}

TEST_F(DataCheckChainTest, AFailedDownloadHoldsTheLogin)
{
    listAllCurrent();
    m_web.publishDataFile("levelUp.xml", edited("levelUp.xml", "exp=\"100\"", "exp=\"5\""));
    const std::string before = readAll(m_data.writableCopy("levelUp.xml"));
    // This stores the sid and sends nothing yet; tick() sends it once the check has finished.
    m_client->loginBySid("sid-42");

    m_client->dataCheck();
    // Waits without dispatching, unlike frame(). The list has then arrived whole but is not
    // handled yet, so the failure switched on next hits the download that its handler starts.
    ASSERT_TRUE(http().waitUntilIdle(std::chrono::milliseconds(20000)));
    m_web.setFailTransfer(true); // the list came whole, the file breaks off
    deliverAll();

    EXPECT_EQ(GameRes::FILE_DOWNLOADING, state("levelUp.xml"));
    EXPECT_EQ(GameRes::CHECK_LISTED, GameRes::s_DataCheckState);
    EXPECT_EQ(before, readAll(m_data.writableCopy("levelUp.xml")));
    EXPECT_EQ(100, GameRes::resFindLevelUpExp(1));
    EXPECT_TRUE(logged("response failed"));

    m_web.setFailTransfer(false);
    // The service works again, but the check stays at CHECK_LISTED, so the ticks send neither the
    // login nor a second list request.
    for (int i = 0; i < 3; ++i)
    {
        m_client->tick(16);
        deliverAll();
    }
    EXPECT_TRUE(requested("magic.asmx") == std::vector<std::string>{"getDataCheck"});
    EXPECT_EQ("sid-42", m_client->m_loginSid);
}

TEST_F(DataCheckChainTest, AnUnparsableBodyIsNotSavedAndHoldsTheLogin)
{
    listAllCurrent();
    const std::string full = edited("levelUp.xml", "exp=\"100\"", "exp=\"5\"");
    // Half of the document leaves its elements unclosed, so it cannot be parsed although the
    // transfer itself succeeds.
    const std::string torn = full.substr(0, full.size() / 2);
    FakeWebService::Answer answer;
    answer.body = torn;
    m_web.addRoute("data", "levelUp.xml", answer);
    // Lists the MD5 of the whole text, which differs from the local one and so makes the file
    // stale.
    m_web.listDataFile("levelUp.xml", FakeWebService::md5Hex(full));
    const std::string before = readAll(m_data.writableCopy("levelUp.xml"));
    const std::string md5 = GameRes::m_fieMd5Map["levelUp.xml"];
    m_client->loginBySid("sid-42");

    m_client->dataCheck();
    deliverAll();
    m_client->tick(16);
    deliverAll();

    EXPECT_EQ(GameRes::FILE_DOWNLOADING, state("levelUp.xml"));
    EXPECT_EQ(GameRes::CHECK_LISTED, GameRes::s_DataCheckState);
    EXPECT_EQ(before, readAll(m_data.writableCopy("levelUp.xml")));
    // The old MD5 has to stay along with the old file. If the new one were recorded, the next
    // check would take the old file for current.
    EXPECT_EQ(md5, GameRes::m_fieMd5Map["levelUp.xml"]);
    EXPECT_TRUE(requested("magic.asmx") == std::vector<std::string>{"getDataCheck"});
}

TEST_F(DataCheckChainTest, AFileUnknownHereIsDownloadedAndSavedButNotLoaded)
{
    listAllCurrent();
    const std::string extra = "<notes><note id=\"1\"/></notes>";
    m_web.publishDataFile("extra.xml", extra);
    // Uses count() because operator[] would create the entry whose absence is being checked.
    ASSERT_EQ(0u, GameRes::m_fieMd5Map.count("extra.xml"));

    m_client->dataCheck();
    deliverAll();
    EXPECT_EQ(std::vector<std::string>{"extra.xml"}, requested("data"));
    EXPECT_EQ(GameRes::FILE_CURRENT, state("extra.xml"));
    // A file without a local entry counts towards the end of the check like the others: it is
    // stale until its download is saved.
    EXPECT_EQ(GameRes::CHECK_CURRENT, GameRes::s_DataCheckState);
    EXPECT_EQ(extra, readAll(m_data.writableCopy("extra.xml")));
    EXPECT_EQ(FakeWebService::md5Hex(extra), GameRes::m_fieMd5Map["extra.xml"]);
    // The reload read the data files as before.
    EXPECT_EQ(100, GameRes::resFindLevelUpExp(1));
}

TEST_F(DataCheckChainTest, NamesThatAreNotPlainAreNeverRequestedAndHoldTheCheck)
{
    // The names hold a slash or backslash, are empty, or are one of the two dot names. Joined to
    // the data folder, a name such as "../levelUp.xml" would point outside it.
    const char* const refused[] = {"../levelUp.xml", "data/levelUp.xml", "/levelUp.xml",
                                   "sub\\levelUp.xml", "", ".", ".."};
    listAllCurrent();
    for (const char* name : refused)
    {
        // The MD5 "0" equals no local one, so these entries are stale and would be downloaded if
        // their names were accepted.
        m_web.listDataFile(name, "0");
    }
    m_client->loginBySid("sid");

    m_client->dataCheck();
    deliverAll();
    m_client->tick(16);
    deliverAll();
    EXPECT_TRUE(requested("data").empty());
    EXPECT_TRUE(requested("magic.asmx") == std::vector<std::string>{"getDataCheck"});
    for (const char* name : refused)
    {
        // A refused name stays stale and does not become FILE_DOWNLOADING. No answer can make it
        // current, so the check and the login behind it keep waiting.
        EXPECT_EQ(GameRes::FILE_STALE, state(name)) << name;
    }
    EXPECT_EQ(GameRes::CHECK_LISTED, GameRes::s_DataCheckState);
    EXPECT_EQ("sid", m_client->m_loginSid);
    EXPECT_TRUE(logged("data check: refused file name"));

    // Asked directly, the session refuses too.
    m_client->downLoadDataFile("../levelUp.xml");
    // The name is tested in the download call too, not just while the list is read, and the
    // refusal leaves the state as it was.
    deliverAll();
    EXPECT_TRUE(requested("data").empty());
    EXPECT_EQ(GameRes::FILE_STALE, state("../levelUp.xml"));
}

TEST_F(DataCheckChainTest, ListAnswersThatCannotBeReadChangeNothing)
{
    // A transfer that breaks off, then a body that is not XML.
    m_web.setFailTransfer(true);
    m_client->dataCheck();
    deliverAll();
    // The state stays at the start value, so dataCheck() can be called again, as the second half
    // of this test does.
    EXPECT_EQ(GameRes::CHECK_NONE, GameRes::s_DataCheckState);
    EXPECT_TRUE(logged("response failed"));

    m_web.setFailTransfer(false);
    m_web.setMalformedBody(true);
    m_client->dataCheck();
    deliverAll();
    EXPECT_EQ(GameRes::CHECK_NONE, GameRes::s_DataCheckState);
    // An unreadable list leaves no entries behind, not even for part of the files.
    EXPECT_TRUE(GameRes::m_fileCheckState.empty());
    EXPECT_TRUE(requested("data").empty());
}

TEST_F(DataCheckChainTest, TheWaitingLoginGoesOutOnceTheCheckIsDone)
{
    listAllCurrent();
    // Makes one download necessary, so that there is a frame in which the list is handled but the
    // check is not finished.
    m_web.publishDataFile("levelUp.xml", shipped("levelUp.xml"));
    m_client->loginBySid("first");
    m_client->loginBySid("a&b=c"); // replaces the first

    // Neither before the check nor while its download is under way.
    m_client->tick(16);
    m_client->dataCheck();
    EXPECT_EQ(1u, frame());
    m_client->tick(16);
    EXPECT_EQ(GameRes::CHECK_LISTED, GameRes::s_DataCheckState);
    EXPECT_EQ(1u, frame());
    ASSERT_EQ(GameRes::CHECK_CURRENT, GameRes::s_DataCheckState);
    EXPECT_TRUE(requested("magic.asmx") == std::vector<std::string>{"getDataCheck"});

    // The first tick sends the login and empties the stored sid. The second finds none, which is
    // why loginBySid appears once in the calls below.
    m_client->tick(16);
    m_client->tick(16);
    deliverAll();
    // The user id found, the player's data follow the login.
    const std::vector<std::string> calls = {"getDataCheck", "loginBySid", "getUserData",
                                            "getSceneRecord"};
    EXPECT_EQ(calls, requested("magic.asmx"));
    FakeWebService::Request login;
    for (const FakeWebService::Request& r : m_web.requests())
    {
        if (r.method == "loginBySid")
        {
            login = r;
        }
    }
    EXPECT_EQ("POST", login.httpMethod);
    // The sid holds the two characters that separate form fields. Sent without escaping,
    // "sid=a&b=c" would be read as the fields sid "a" and b "c".
    EXPECT_EQ("a&b=c", login.field("sid"));
    EXPECT_EQ("tavex", login.field("plantform"));
    EXPECT_EQ("zh", login.field("langurage"));
    EXPECT_EQ("", m_client->m_loginSid);
    EXPECT_EQ("10001", m_client->m_uid);
}

TEST_F(DataCheckChainTest, NoLoginWhileTheGameServiceIsUnknown)
{
    // Sets the finished state directly, so the missing service address is the one thing that holds
    // the login back.
    GameRes::s_DataCheckState = GameRes::CHECK_CURRENT;
    ClientLogic::s_myDomain.clear();
    m_client->loginBySid("sid");
    m_client->tick(16);
    deliverAll();
    // The sid is kept as well, so the login can still go out once the address is known.
    EXPECT_EQ(0u, m_web.requestCount());
    EXPECT_EQ("sid", m_client->m_loginSid);
}

TEST_F(DataCheckChainTest, ARefusedLoginLeavesTheUserId)
{
    GameRes::s_DataCheckState = GameRes::CHECK_CURRENT;
    m_web.addRoute(
        "magic.asmx", "loginBySid",
        FakeWebService::Answer{200, FakeWebService::xmlString(""), "text/xml; charset=utf-8"});
    m_client->m_uid = "old";
    m_client->loginBySid("sid");
    m_client->tick(16);
    deliverAll();
    // An empty user id ends the chain: the requests for the player's data, which follow a
    // successful login, are not sent.
    EXPECT_EQ(1u, m_web.requestCount());
    EXPECT_EQ("old", m_client->m_uid);
}

// The HTTP client holds the session until the answer is delivered, so the
// owner may let go of it while a check is under way.
TEST_F(DataCheckChainTest, TheSessionOutlivesItsOwnerUntilTheAnswerArrives)
{
    listAllCurrent();
    // A second session beside the fixture's own, which TearDown releases as usual.
    ClientLogic* session = new ClientLogic;
    session->m_updateUrl.clear();
    session->dataCheck();
    session->release();
    deliverAll();
    // Looks at the static state alone; the session may be gone once its answer is delivered and
    // must not be used here.
    EXPECT_EQ(GameRes::CHECK_CURRENT, GameRes::s_DataCheckState);
}
} // namespace
