/*
 * Checks how the session keeps its stored server stamp in step with the service, using a fake web
 * service and a settable engine clock. A tick adds to a static accumulator; once that passes the
 * interval, the ages of two stamps in UserDefault decide whether a request goes out. The answer is
 * handled when deliverAnswers runs, and may replace the server stamp and refresh the hero's data.
 * Accumulator, stamps and clock are shared state, so a case sets the ones it depends on before
 * acting.
 */
#include "ClientLogic.h"
#include "Dayly/DaylyManager.h"
#include "Role.h"
#include "engine/base/TimeOfDay.h"
#include "engine/files/UserDefault.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace
{

// Milliseconds per tick: 937 ticks make 14992 and 938 make 15008, which puts the check interval
// between them.
const unsigned long kTick = 16;
const char* const kSvr = "svrLastUpdateTime";
const char* const kCli = "cliLastUpdateTime";

// Formats with the code under test, so a comparison with stamp() proves the seconds, not the text
// form; the literal dates in other tests cover that.
std::string stamp(std::time_t seconds)
{
    std::string text;
    ClientLogic::API_TimeToString(text, seconds);
    return text;
}

std::string stored(const char* key)
{
    return engine::UserDefault::getInstance().getStringForKey(key);
}

void store(const char* key, const std::string& value)
{
    engine::UserDefault::getInstance().setStringForKey(key, value);
}

class TimeSyncTest : public SessionFixture
{
protected:
    // Counts since the last clearRequests, so a test that does not clear sees a running total.
    std::size_t asked() const
    {
        std::size_t n = 0;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            n += r.method == "getSeverLastUpdateTime" ? 1 : 0;
        }
        return n;
    }
    // One check: the accumulator just below the interval, then one tick.
    void check()
    {
        // The accumulator is static and outlives a session, so setting it here makes the next tick
        // trigger a check whatever ran before.
        ClientLogic::s_timeAccumulator = ClientLogic::CHECK_INTERVAL_MS;
        session().LocalTimeUpdate(kTick);
        // A fatal assertion leaves only this helper, not the calling test, whose later
        // expectations still run.
        ASSERT_TRUE(screens.deliverAnswers());
    }
};

TEST_F(TimeSyncTest, TheFirstCheckIsOnThe938thTickAndStartsTheCountAgain)
{
    ClientLogic::s_timeAccumulator = 0;
    for (int i = 0; i < 937; ++i)
    {
        session().tick(kTick);
    }
    EXPECT_EQ(937u * kTick, ClientLogic::s_timeAccumulator);
    EXPECT_EQ(0u, m_web.requestCount());
    session().tick(kTick);
    // The count restarts at zero: the 8 ms or so beyond the interval are dropped, not carried
    // over.
    EXPECT_EQ(0u, ClientLogic::s_timeAccumulator);
    // The client stamp is renewed at once, before any answer.
    EXPECT_EQ(stamp(SessionFixture::kNow), stored(kCli));
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(1u, asked());
    EXPECT_EQ("2013-06-01 08:00:00", stored(kSvr));
}

// The limit is exclusive: an age of 600 asks nothing, 601 asks once. A client stamp in the future
// gives a negative age and counts as recent, so after the clock is set back only a lacking server
// stamp causes a request.
TEST_F(TimeSyncTest, AsksWhenTheClientStampIsOlderThan600SecondsOrNoServerStampIsStored)
{
    struct Case
    {
        const char* name;
        bool serverStored;
        std::time_t clientAge; // now minus the client stamp
        std::size_t asks;
    } cases[] = {
        {"recent, stored", true, 10, 0},       {"600 s, stored", true, 600, 0},
        {"601 s, stored", true, 601, 1},       {"later than now, stored", true, -3600, 0},
        {"recent, none stored", false, 10, 1}, {"later than now, none stored", false, -3600, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_web.clearRequests();
        // Both stamps are written again for each case, since a check that asks renews the client
        // stamp and its answer can store a server stamp.
        store(kSvr, c.serverStored ? "2013-06-01 08:00:00" : "");
        store(kCli, stamp(SessionFixture::kNow - c.clientAge));
        check();
        EXPECT_EQ(c.asks, asked());
    }
}

// Calls getSvrUpdateTime directly, so neither the accumulator nor the client stamp's age plays a
// part. The absolute difference counts: -601 is taken just as 601 is, while 600 either way keeps
// the old stamp.
TEST_F(TimeSyncTest, AStampIsTakenOnlyWhenItMovedByMoreThan600SecondsEitherWay)
{
    const std::time_t base = SessionFixture::kNow;
    struct Case
    {
        const char* name;
        std::time_t moved;
        bool taken;
    } cases[] = {
        {"600 s later", 600, false},
        {"601 s later", 601, true},
        {"600 s earlier", -600, false},
        {"601 s earlier", -601, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Back to the base, otherwise a stamp taken in one case would shift the distance measured
        // in the next.
        store(kSvr, stamp(base));
        m_web.setServerTime(stamp(base + c.moved));
        session().getSvrUpdateTime();
        ASSERT_TRUE(screens.deliverAnswers());
        EXPECT_EQ(stamp(c.taken ? base + c.moved : base), stored(kSvr));
    }
}

TEST_F(TimeSyncTest, WithoutAHeroAChangedStampIsStoredAndNothingRefreshed)
{
    ASSERT_FALSE(session().getLocalRole());
    m_web.setServerTime("2014-01-01 00:00:00");
    session().getSvrUpdateTime();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ("2014-01-01 00:00:00", stored(kSvr));
    // The full list of calls is compared, so a refresh request sent without a hero would show up
    // here.
    EXPECT_EQ(std::vector<std::string>{"getSeverLastUpdateTime"}, methods());
}

TEST_F(TimeSyncTest, WithAHeroAChangedStampRefreshesTheDailyDataAndTheEnergy)
{
    login(UserDataAnswer::hero());
    m_web.setGameAnswer("getUserEnegy", FakeWebService::xmlString("77"));
    m_web.setServerTime("2014-01-01 00:00:00");
    session().getSvrUpdateTime();
    // One call delivers the stamp's answer and also those of the two requests that this answer
    // sets off.
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(77, session().getLocalRole()->m_enegy);
    EXPECT_EQ((std::vector<std::string>{"getSeverLastUpdateTime", "getUserDayly", "getUserEnegy"}),
              methods());
    ASSERT_TRUE(session().m_daylyManager != nullptr);
    EXPECT_EQ(3u, session().m_daylyManager->m_daylys.size());

    // An unchanged stamp refreshes nothing.
    m_web.clearRequests();
    // The service still gives the stamp just stored, so the difference is 0 and no refresh
    // follows.
    session().getSvrUpdateTime();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(std::vector<std::string>{"getSeverLastUpdateTime"}, methods());
}

// The client stamp is renewed when the request is sent, not when it succeeds, so a failure also
// starts the 600 second wait. The server stamp stays as it was.
TEST_F(TimeSyncTest, AFailedRequestWaits600SecondsWithAStoredStampAndAsksAgainWithout)
{
    store(kSvr, "2013-06-01 08:00:00");
    store(kCli, stamp(SessionFixture::kNow - 1000));
    m_web.setFailTransfer(true);
    check();
    EXPECT_EQ(1u, asked());
    EXPECT_EQ("2013-06-01 08:00:00", stored(kSvr));
    // The client stamp now equals the clock, giving an age of 0, so the total stays at 1.
    check();
    EXPECT_EQ(1u, asked());
    engine::TimeOfDay::getInstance().set(SessionFixture::kNow + 601);
    check();
    EXPECT_EQ(2u, asked());

    store(kSvr, "");
    // The clock has not moved since the last request; the lacking server stamp alone brings the
    // third.
    check();
    EXPECT_EQ(3u, asked());
}

// A date needs year, month and day; time fields left out read as zero. On failure the output keeps
// its old value, shown by the 42.
TEST_F(TimeSyncTest, StampTexts)
{
    struct Case
    {
        const char* text;
        int result;
        const char* readsAs; // in the text form, when it parses
    } cases[] = {
        {"2013-06-01 08:30:15", 0, "2013-06-01 08:30:15"},
        {"2013-06-01", 0, "2013-06-01 00:00:00"},
        {"2013-06-01 17", 0, "2013-06-01 17:00:00"},
        {"2013-06-01 17:05", 0, "2013-06-01 17:05:00"},
        {"2013", -1, ""},
        {"2013-06", -1, ""},
        {"", -1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::time_t seconds = 42;
        EXPECT_EQ(c.result, ClientLogic::API_StringToTime(c.text, seconds));
        if (c.result == 0)
        {
            EXPECT_EQ(c.readsAs, stamp(seconds));
        }
        else
        {
            EXPECT_EQ(42, seconds);
        }
    }
    // Long digit strings from the service saturate instead of overflowing.
    std::time_t seconds = 0;
    // Only the return value is checked here; the resulting seconds are left open.
    EXPECT_EQ(0, ClientLogic::API_StringToTime("99999999999999999999-06-01", seconds));
    EXPECT_EQ(0,
              ClientLogic::API_StringToTime("-99999999999999999999--99999999999999999", seconds));
}

// The month and year come as calendar numbers, 6 and 2013, not as the 5 and 113 of a usual
// std::tm, so the result must not go to mktime unconverted. The weekday is not written and keeps
// its 99.
TEST_F(TimeSyncTest, CalendarFieldsOfTheEngineClock)
{
    std::tm fields = std::tm();
    fields.tm_wday = 99;
    ClientLogic::GetTime(fields);
    EXPECT_EQ(2013, fields.tm_year);
    EXPECT_EQ(6, fields.tm_mon);
    EXPECT_EQ(1, fields.tm_mday);
    EXPECT_EQ(8, fields.tm_hour);
    EXPECT_EQ(0, fields.tm_min);
    EXPECT_EQ(99, fields.tm_wday);
    EXPECT_EQ(SessionFixture::kNow, ClientLogic::GetTime());
}

} // namespace
