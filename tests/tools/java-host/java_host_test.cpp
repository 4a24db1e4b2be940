// Runs the Java host in a child process: a real Java VM loads libgame.so and
// drives it through its native entries with a script of steps; the test
// reads what the host printed and what the engine logged.
#include "support/FakeWebService.h"
#include "support/ScopedTempDir.h"
#include "support/UserDataAnswer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        out.push_back(line);
    }
    return out;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

struct HostRun
{
    int status = -1;
    std::vector<std::string> out;
    // The engine's log lines (its echo on standard error).
    std::vector<std::string> log;
    std::string everything;

    std::size_t count(const std::string& logLine) const
    {
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), logLine));
    }
    // Where the first such line is in the log, or the log's size.
    std::size_t firstAt(const std::string& logLine) const
    {
        return static_cast<std::size_t>(std::find(log.begin(), log.end(), logLine) - log.begin());
    }
};

// Runs the host in the source folder (its resources are the shipped
// assets/), with a fresh writable folder.
HostRun runHost(const std::string& script, const std::string& entranceHost = std::string())
{
    ScopedTempDir dir;
    std::filesystem::create_directories(dir.path() + "game");
    const std::string scriptPath = dir.path() + "script";
    std::ofstream(scriptPath) << script;
    const std::string errPath = dir.path() + "stderr";
    // Under the sanitizers the library needs their runtimes in the VM; the
    // VM's own signal use stays its own, and its exit is not leak-checked.
    const std::string preload = GAME_SANITIZER_PRELOAD;
    const std::string sanitizers =
        preload.empty() ? std::string()
                        : "LD_PRELOAD=" + quoted(preload) +
                              " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:handle_segv=0"
                              " UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ";
    const std::string command =
        "cd " + quoted(GAME_SOURCE_DIR) + " && " + sanitizers +
        (entranceHost.empty() ? std::string()
                              : "GAME_ENTRANCE_HOST=" + quoted(entranceHost) + " ") +
        "ENGINE_LOG_ECHO=1 XDG_DATA_HOME=" + quoted(dir.path()) + " " + quoted(GAME_JAVA) +
        " -cp " + quoted(std::string(GAME_BINARY_DIR) + "/tools/java-host/java-host.jar") +
        " game.host.HostMain " + quoted(std::string(GAME_BINARY_DIR) + "/libgame.so") + " " +
        quoted(scriptPath) + " 2>" + quoted(errPath);
    HostRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return r;
    }
    std::string out;
    char buf[4096];
    std::size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
    {
        out.append(buf, n);
    }
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = lines(out);
    const std::string err = readAll(errPath);
    // Echoed lines read "[level] text".
    for (const std::string& line : lines(err))
    {
        const std::size_t end = line.find("] ");
        r.log.push_back(line[0] == '[' && end != std::string::npos ? line.substr(end + 2) : line);
    }
    r.everything = out + err;
    return r;
}

const char* const kHandedLogin = "host: login by session id handed to the session";
const char* const kHandedLogOut = "host: log-out handed to the session";
const char* const kLaunched = "sprite sheet missing: ui/UI1.plist";

// The whole road of a start: the library loads (the VM takes the JNI version
// it answers), the first surface launches the application and a second one
// changes nothing, frames render, touches, the back key, background and
// foreground go through, session ids from the SDK's thread before and after
// the launch reach the session, the log-out too, and the process ends
// cleanly.
TEST(JavaHost, StartsTheGameThroughItsNativeEntriesAndRendersFrames)
{
    FakeWebService web;
    web.addGameRoutes();
    web.start();
    const HostRun r = runHost("sdk-login sid-before-launch\n"
                              "init 1920 1080\n"
                              "init 800 480\n"
                              "frames 30\n"
                              "sdk-login sid-after-launch\n"
                              "sdk-login-null\n"
                              "frames 2\n"
                              "touch began 0 960 540\n"
                              "touch moved 0 980 550\n"
                              "touch ended 0 980 550\n"
                              "touch cancelled 1 10 10\n"
                              "back\n"
                              "pause\n"
                              "frames 1\n"
                              "resume\n"
                              "sdk-logout\n"
                              "frames 1\n");
    ASSERT_EQ(0, r.status) << r.everything;
    const std::vector<std::string> expected = {
        "loaded",        "sdk-login",         "init 1920 1080", "init 800 480",  "frames 30",
        "sdk-login",     "sdk-login-null",    "frames 32",      "touch began 0", "touch moved 0",
        "touch ended 0", "touch cancelled 1", "back",           "pause",         "frames 33",
        "resume",        "sdk-logout",        "frames 34",      "done"};
    EXPECT_EQ(expected, r.out) << r.everything;

    // One application: its launch loaded the interface sheets once.
    EXPECT_EQ(1u, r.count(kLaunched)) << r.everything;
    // Both ids were kept and handed over on the game thread after the
    // launch; the null one was ignored.
    EXPECT_EQ(2u, r.count(kHandedLogin)) << r.everything;
    EXPECT_LT(r.firstAt(kLaunched), r.firstAt(kHandedLogin));
    EXPECT_EQ(1u, r.count(kHandedLogOut)) << r.everything;
    EXPECT_LT(r.firstAt(kHandedLogin), r.firstAt(kHandedLogOut));
    // The ids are credentials: nowhere in the output. The build's entrance
    // host answers nothing here: the chain never ends and no login goes out.
    EXPECT_EQ(std::string::npos, r.everything.find("sid-before-launch"));
    EXPECT_EQ(std::string::npos, r.everything.find("sid-after-launch"));
    EXPECT_EQ(0u, r.count("login by session id sent"));
    EXPECT_EQ(0u, web.requestCount());
}

// A log-out before the session exists has nothing to log out of: it drops
// the login that waited before it and is itself dropped.
TEST(JavaHost, ALogOutBeforeTheLaunchDropsTheWaitingLogin)
{
    const HostRun r = runHost("sdk-login sid-dropped\n"
                              "sdk-logout\n"
                              "init 960 640\n"
                              "frames 3\n"
                              "sdk-login sid-kept\n"
                              "frames 1\n");
    ASSERT_EQ(0, r.status) << r.everything;
    EXPECT_EQ("done", r.out.back());
    EXPECT_EQ(1u, r.count(kHandedLogin)) << r.everything;
    EXPECT_EQ(0u, r.count(kHandedLogOut)) << r.everything;
}

// Where the boxes' OK buttons are, in view pixels of a 960 x 640 surface:
// the boxes are centred, their buttons placed by their layouts.
const char* const kTapMessageOk = "touch began 0 480 400\ntouch ended 0 480 400\n";
const char* const kTapExitOk = "touch began 0 370 400\ntouch ended 0 370 400\n";

std::vector<std::string> hostCalls(const HostRun& r)
{
    std::vector<std::string> out;
    const std::string prefix = "host call: ";
    for (const std::string& line : r.out)
    {
        if (line.compare(0, prefix.size(), prefix) == 0)
        {
            out.push_back(line.substr(prefix.size()));
        }
    }
    return out;
}

// Started against the fake web service, which asks for an update: the box
// shows, its OK opens the link through the host; the back key brings the
// exit box, whose OK closes the SDK and ends the director.
TEST(JavaHost, TheUpdateBoxOpensItsLinkAndTheExitBoxEndsTheGame)
{
    FakeWebService web;
    web.addGameRoutes();
    web.setUpdateLink("http://update.example.com/game.apk");
    web.start();
    const HostRun r = runHost(std::string("sdk-login sid-held\n"
                                          "init 960 640\n"
                                          "run 1500\n") +
                                  kTapMessageOk +
                                  "frames 1\n"
                                  "back\n"
                                  "frames 1\n" +
                                  kTapExitOk +
                                  "frames 2\n"
                                  "frames 2\n",
                              web.host());
    ASSERT_EQ(0, r.status) << r.everything;
    EXPECT_EQ((std::vector<std::string>{"openUrl http://update.example.com/game.apk",
                                        "getMainActive", "onExitSdk"}),
              hostCalls(r))
        << r.everything;
    // The director ended: the frame count stands still.
    std::vector<std::string> frames;
    for (const std::string& line : r.out)
    {
        if (line.compare(0, 7, "frames ") == 0)
        {
            frames.push_back(line);
        }
    }
    ASSERT_EQ(4u, frames.size()) << r.everything;
    EXPECT_NE(frames[0], frames[1]) << r.everything;
    EXPECT_EQ(frames[1], frames[2]) << r.everything;
    EXPECT_EQ(frames[1], frames[3]) << r.everything;
    // The update link held the login for the run.
    std::size_t logins = 0;
    for (const FakeWebService::Request& q : web.requests())
    {
        logins += q.method == "loginBySid" ? 1 : 0;
    }
    EXPECT_EQ(0u, logins);
    EXPECT_EQ(2u, web.entranceRequests().size());
}

// A session id handed over from the SDK's thread before the chain ends goes
// out once, when it has ended.
TEST(JavaHost, TheSessionIdGoesOutOnceTheChainHasEnded)
{
    FakeWebService web;
    web.addGameRoutes();
    web.start();
    const HostRun r = runHost("init 960 640\n"
                              "sdk-login sid-early\n"
                              "run 1500\n"
                              "frames 5\n",
                              web.host());
    ASSERT_EQ(0, r.status) << r.everything;
    std::vector<std::string> sids;
    std::vector<std::string> methods;
    for (const FakeWebService::Request& q : web.requests())
    {
        methods.push_back(q.method);
        if (q.method == "loginBySid")
        {
            sids.push_back(q.field("sid"));
        }
    }
    EXPECT_EQ(std::vector<std::string>{"sid-early"}, sids) << r.everything;
    ASSERT_GE(methods.size(), 7u);
    EXPECT_EQ("getEntrance", methods[0]);
    EXPECT_EQ("getUpdateUrl", methods[1]);
    // The user id found, the player's data follow the login.
    const std::vector<std::string> tail(methods.end() - 4, methods.end());
    EXPECT_EQ((std::vector<std::string>{"loginBySid", "getUserData", "getUserDayly",
                                        "getSceneRecord"}),
              tail)
        << r.everything;
    EXPECT_EQ(1u, r.count("login by session id sent")) << r.everything;
    EXPECT_EQ(std::string::npos, r.everything.find("sid-early"));
    EXPECT_TRUE(hostCalls(r).empty());
}

// The session id's road: once the chain has ended the login goes out, the
// player's data comes in and the login screen leaves for the map walk; the
// platform's log-out then sends the player back to a fresh login screen
// with the tutorial reset, after telling the service the player leaves.
TEST(JavaHost, ASessionIdLeadsToTheMapWalkAndTheLogOutBackToTheLoginScreen)
{
    FakeWebService web;
    web.addGameRoutes();
    web.setGameAnswer("getUserData", UserDataAnswer::hero().set("tutorialStep", "5").xml());
    web.start();
    const HostRun r = runHost("init 960 640\n"
                              "sdk-login sid-road\n"
                              "run 3500\n"
                              "sdk-logout\n"
                              "run 300\n",
                              web.host());
    ASSERT_EQ(0, r.status) << r.everything;
    EXPECT_EQ(1u, r.count("login: to the map walk at 10101")) << r.everything;
    EXPECT_EQ(0u, r.count("login: to the hub"));
    EXPECT_EQ(1u, r.count("log-out: tutorial step 0, back to the login screen")) << r.everything;
    EXPECT_LT(r.firstAt("login: to the map walk at 10101"),
              r.firstAt("log-out: tutorial step 0, back to the login screen"));
    std::vector<std::string> methods;
    for (const FakeWebService::Request& q : web.requests())
    {
        methods.push_back(q.method);
    }
    ASSERT_FALSE(methods.empty());
    EXPECT_EQ("leavePvP", methods.back()) << r.everything;
    EXPECT_EQ(1, std::count(methods.begin(), methods.end(), std::string("getUserData")));
    EXPECT_EQ(std::string::npos, r.everything.find("sid-road"));
}

// From the hub into the shop by taps: a cash product bought twice is an
// order of 12.0 that the host's onPay takes; the order is pending and the
// next poll's "paid" brings the diamonds to the shop's label. A host
// without onPay leaves the dialog open and records no order.
TEST(JavaHost, ACashPurchaseGoesToTheHostAndItsDiamondsComeWithThePoll)
{
    const struct
    {
        bool pay;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pay);
        FakeWebService web;
        web.addGameRoutes();
        FakeWebService::Answer record;
        record.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NewDataSet><Table>"
                      "<mapid>0</mapid><step>0</step><totalStep>0</totalStep>"
                      "<isStepClear>0</isStepClear><normalFinished>10110</normalFinished>"
                      "<hardFinished>0</hardFinished><elitFinished>0</elitFinished>"
                      "</Table></NewDataSet>";
        web.addRoute("magic.asmx", "getSceneRecord", record);
        web.setGameAnswer("getUserData", UserDataAnswer::hero().set("tutorialStep", "55").xml());
        web.setGameAnswer("getOrderState",
                          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<OrderStateResult>"
                          "<result>2</result><snId>SN1-2</snId><diamend>140</diamend>"
                          "</OrderStateResult>");
        web.start();
        const HostRun r = runHost(std::string(c.pay ? "" : "no-pay\n") +
                                      "init 960 640\n"
                                      "sdk-login sid-shop\n"
                                      "run 3500\n"
                                      // The welcome overlay goes with the first tap.
                                      "touch began 0 480 320\ntouch ended 0 480 320\n"
                                      "frames 2\n"
                                      // The hub's shop button, then the first tile.
                                      "touch began 0 640 580\ntouch ended 0 640 580\n"
                                      "run 800\n"
                                      "touch began 0 200 210\ntouch ended 0 200 210\n"
                                      "frames 2\n"
                                      // Plus once, then buy.
                                      "touch began 0 592 280\ntouch ended 0 592 280\n"
                                      "frames 2\n"
                                      "touch began 0 358 460\ntouch ended 0 358 460\n" +
                                      // Past the next poll, when there is an order.
                                      (c.pay ? "run 11000\n" : "run 1000\n"),
                                  web.host());
        ASSERT_EQ(0, r.status) << r.everything;
        EXPECT_EQ(1u, r.count("login: to the hub")) << r.everything;
        std::vector<std::string> bought;
        std::vector<std::string> asked;
        for (const FakeWebService::Request& q : web.requests())
        {
            if (q.method == "buyItem")
            {
                bought.push_back(q.body);
            }
            if (q.method == "getOrderState")
            {
                asked.push_back(q.field("sId"));
            }
        }
        ASSERT_EQ(std::vector<std::string>{"uid=10001&productid=1&num=2"}, bought)
            << r.everything;
        const std::vector<std::string> calls = hostCalls(r);
        const long paid = std::count(calls.begin(), calls.end(), std::string("onPay SN1-2 12.0"));
        if (c.pay)
        {
            EXPECT_EQ(1, paid) << r.everything;
            EXPECT_EQ(1u, r.count("shop: order SN1-2 pending")) << r.everything;
            ASSERT_FALSE(asked.empty()) << r.everything;
            EXPECT_EQ("SN1-2", asked[0]);
            EXPECT_EQ(1u, r.count("shop: 140 diamonds shown")) << r.everything;
        }
        else
        {
            EXPECT_EQ(0, paid) << r.everything;
            EXPECT_EQ(0u, r.count("shop: order SN1-2 pending"));
            EXPECT_TRUE(asked.empty());
        }
    }
}

TEST(JavaHost, ABadScriptEndsWithStatusTwo)
{
    const HostRun r = runHost("init 960 640\nfly away\n");
    EXPECT_EQ(2, r.status) << r.everything;
    EXPECT_EQ("bad step: fly away", r.out.back());
}

} // namespace
