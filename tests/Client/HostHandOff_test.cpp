/*
 * Tests how host calls posted from any thread wait in HostHandOff until a running session takes
 * them. A posted login or log-out is queued, and the frame the driver runs after app.run() empties
 * the queue into DC() in order. The queue is a singleton shared by the tests, so the fixture
 * closes it after each one. What was handed over is checked through the session's id and through
 * counted log lines.
 */
#include "ClientLogic.h"
#include "GameApp.h"
#include "HostHandOff.h"
#include "engine/app/TestDriver.h"
#include "engine/base/Logger.h"
#include "support/ScopedGameData.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

HostHandOff& handOff()
{
    return HostHandOff::getInstance();
}

// Counts exact matches of the whole line, so a line that also carried an id would not be counted.
std::size_t logged(const std::string& line)
{
    std::size_t n = 0;
    for (const engine::Logger::Line& entry : engine::Logger::getInstance().getLines())
    {
        n += entry.text == line ? 1 : 0;
    }
    return n;
}

class HostHandOffTest : public ::testing::Test
{
protected:
    // The body runs before the members are destroyed, so the queue closes while the driver and the
    // data still exist.
    ~HostHandOffTest() override { handOff().close(); }

    engine::TestDriver driver;
    ScopedGameData data;
};

TEST_F(HostHandOffTest, ALoginFromAnotherThreadBeforeTheLaunchReachesTheSessionOnItsFirstFrame)
{
    std::thread sdk([] { handOff().postLogin("early"); });
    // The join completes the post before the application is built, so the order under test is
    // fixed.
    sdk.join();
    GameApp app;
    // Delivering to no session must leave the call in the queue instead of losing it.
    handOff().deliver(NULL);
    EXPECT_EQ(1u, handOff().pending());

    app.run();
    EXPECT_EQ("", DC()->m_loginSid);
    driver.frame();
    EXPECT_EQ("early", DC()->m_loginSid);
    EXPECT_EQ(0u, handOff().pending());
    // Logged without the id.
    EXPECT_EQ(1u, logged("host: login by session id handed to the session"));
    for (const engine::Logger::Line& entry : engine::Logger::getInstance().getLines())
    {
        EXPECT_EQ(std::string::npos, entry.text.find("early")) << entry.text;
    }
}

TEST_F(HostHandOffTest, CallsArriveInOrderAndALaterIdReplacesAnEarlierOne)
{
    GameApp app;
    app.run();
    handOff().postLogin("first");
    handOff().postLogOut();
    handOff().postLogin("second");
    driver.frame();
    EXPECT_EQ("second", DC()->m_loginSid);
    // The final id alone would not show that the log-out and the first login were handed over too;
    // the counts do.
    EXPECT_EQ(1u, logged("host: log-out handed to the session"));
    EXPECT_EQ(2u, logged("host: login by session id handed to the session"));
}

TEST_F(HostHandOffTest, ALogOutBeforeTheSessionDropsTheWaitingLogins)
{
    handOff().postLogin("dropped");
    handOff().postLogOut();
    // The log-out itself is not kept either: with no session the queue is empty after it.
    EXPECT_EQ(0u, handOff().pending());
    handOff().postLogin("kept");
    GameApp app;
    app.run();
    driver.frame();
    EXPECT_EQ("kept", DC()->m_loginSid);
    EXPECT_EQ(0u, logged("host: log-out handed to the session"));
}

TEST_F(HostHandOffTest, TheApplicationsEndDropsWhatWaits)
{
    {
        GameApp app;
        app.run();
        handOff().postLogin("late");
        handOff().postLogOut();
    }
    EXPECT_EQ(0u, handOff().pending());
    // Gone with the session: a log-out now has nothing to log out of.
    handOff().postLogOut();
    EXPECT_EQ(0u, handOff().pending());
}

TEST_F(HostHandOffTest, CallsFromManyThreadsAreAllKept)
{
    GameApp app;
    app.run();
    const int kThreads = 4;
    const int kCalls = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < kCalls; ++i)
                {
                    handOff().postLogin("t" + std::to_string(t));
                }
            });
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    // No frame has run since the posts, so all 4 * 100 = 400 calls still wait, equal ids included.
    EXPECT_EQ(static_cast<std::size_t>(kThreads * kCalls), handOff().pending());
    driver.frame();
    EXPECT_EQ(0u, handOff().pending());
    EXPECT_EQ(static_cast<std::size_t>(kThreads * kCalls),
              logged("host: login by session id handed to the session"));
}

} // namespace
