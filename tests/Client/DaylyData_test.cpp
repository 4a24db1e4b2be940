/*
 * Checks how the session turns the answer for the daily activities into the records of its
 * DaylyManager. updateDayly() posts the user id; the answer holds a result, a VIP level and an
 * escaped XML document, whose entries are joined with the rows of data/dayly.xml. The fixture
 * writes that table, shapes the answers with answer() and runs one round trip with fetch(). An
 * event recorder counts the notices the session raises, so the tests can tell an answer that
 * changed the records from one that was merely handled.
 */
#include "ClientLogic.h"
#include "Dayly/DaylyData_Sign.h"
#include "Dayly/DaylyManager.h"
#include "EV_ReceiveDaylyData.h"
#include "engine/app/TestDriver.h"
#include "engine/files/FileUtils.h"
#include "engine/http/HttpClient.h"
#include "support/EventRecorder.h"
#include "support/FakeWebServiceTest.h"
#include "support/ResourceFolder.h"
#include "support/ScreenDriver.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using testsupport::EventRecorder;

namespace
{

// Shipped daily data: the sign-in with two rewards, an activity without
// "baseTime" and one with every attribute.
const char* const kDaylyData =
    "<daylys>"
    "<dayly id=\"1\" iconName=\"Icon/sign.png\" baseTime=\"1\"><Rules>"
    "<reward RewardType=\"2\" RewardValue=\"100\"/><reward RewardType=\"3\" RewardId=\"3\"/>"
    "</Rules></dayly>"
    "<dayly id=\"2\" iconName=\"Icon/dig.png\" vip1Add=\"1\" vip5Add=\"5\"/>"
    "<dayly id=\"3\" iconName=\"Icon/old.png\" baseTime=\"9\"/>"
    "<dayly id=\"3\" baseTime=\"2\" vip1Add=\"1\" vip2Add=\"1\" vip3Add=\"2\" vip4Add=\"2\" "
    "vip5Add=\"3\"/>"
    "</daylys>";

class DaylyDataTest : public FakeWebServiceTest
{
protected:
    DaylyDataTest()
        : screens(driver)
    {
    }
    void SetUp() override
    {
        FakeWebServiceTest::SetUp();
        // The table has to be in place before a fetch, because the records take their icons, times
        // and allowances from its rows.
        resources.write("data/dayly.xml", kDaylyData);
        // A refreshed copy that must not be read.
        const std::filesystem::path copy =
            FileUtils::getInstance().getWritablePath() + "data/dayly.xml";
        std::filesystem::create_directories(copy.parent_path());
        // An empty table: if it were read in place of the one above, the records would lose their
        // icons and base times and the first test would fail.
        std::ofstream(copy) << "<daylys/>";
        ClientLogic::s_myDomain = m_web.host();
        session = new ClientLogic;
        session->m_uid = "10001";
        session->m_localOperator.install(received.callback());
    }
    void TearDown() override
    {
        // Outstanding answers are delivered while the session is whole. What is still queued for
        // it is then cancelled, so no callback reaches it after the release.
        screens.deliverAnswers();
        engine::HttpClient::getInstance().cancel(session);
        session->release();
        ClientLogic::s_myDomain.clear();
        FakeWebServiceTest::TearDown();
    }

    // A daily answer: result and vip elements (none when empty) and the
    // daily document, escaped into "daylyStr".
    void answer(const std::string& result, const std::string& vip, const std::string& dayly)
    {
        FakeWebService::Answer a;
        a.body = "<DaylyResult>";
        // An empty argument leaves the element out altogether, which is a different case from a
        // result of "0".
        if (!result.empty())
        {
            a.body += "<result>" + result + "</result>";
        }
        if (!vip.empty())
        {
            a.body += "<vip>" + vip + "</vip>";
        }
        // The daily document travels as text inside the element, so it is escaped here and parsed
        // a second time by the client.
        a.body += "<daylyStr>" + FakeWebService::xmlEscape(dayly) + "</daylyStr></DaylyResult>";
        m_web.addRoute("DaylyTaskService.asmx", "getUserDayly", a);
    }
    void fetch()
    {
        session->updateDayly();
        // A failing ASSERT leaves fetch() but not the test that called it.
        ASSERT_TRUE(screens.deliverAnswers());
    }
    // The session has no manager before its first answer, so this may be called only after a
    // fetch.
    const DaylyManager& manager() const { return *session->m_daylyManager; }

    // Members are built in the order of declaration, and screens takes the driver in its
    // constructor, so the driver has to stand above it.
    engine::TestDriver driver;
    ResourceFolder resources;
    ScreenDriver screens;
    ClientLogic* session = nullptr;
    EventRecorder<EV_ReceiveDaylyData> received;
};

TEST_F(DaylyDataTest, TheDefaultAnswerBuildsEveryActivity)
{
    fetch();
    ASSERT_EQ(1u, m_web.requestCount());
    EXPECT_EQ("DaylyTaskService.asmx", m_web.requests()[0].service);
    EXPECT_EQ("10001", m_web.requests()[0].field("uid"));
    ASSERT_TRUE(session->m_daylyManager);
    ASSERT_EQ(3u, manager().m_daylys.size());
    EXPECT_EQ(1u, received.seen.size());

    // The sign-in needs the derived class, which holds the rewards and the signed day; the cast
    // gives null for a plain record.
    auto sign = boost::dynamic_pointer_cast<DaylyData_Sign>(manager().m_daylys[0]);
    ASSERT_TRUE(sign);
    EXPECT_EQ("Icon/sign.png", sign->m_iconName);
    EXPECT_EQ(1, sign->m_baseTime);
    ASSERT_EQ(2u, sign->m_rewards.size());
    EXPECT_EQ(100, sign->m_rewards[0]->RewardValue);
    EXPECT_EQ(3, sign->m_rewards[1]->RewardId);
    EXPECT_EQ(0, sign->m_signedDay);

    // A row without "baseTime" keeps -1; without an allowance, 0.
    const DaylyData& dig = *manager().m_daylys[1];
    EXPECT_EQ(2, dig.m_typeId);
    EXPECT_EQ(-1, dig.m_baseTime);
    // The allowance of VIP level n is at index n - 1: vip1Add is at 0 and vip5Add at 4.
    EXPECT_EQ(1, dig.m_vipAdd[0]);
    EXPECT_EQ(0, dig.m_vipAdd[1]);
    EXPECT_EQ(5, dig.m_vipAdd[4]);
    // The later row of an id wins; a row without an icon gives none.
    const DaylyData& energy = *manager().m_daylys[2];
    EXPECT_EQ(2, energy.m_baseTime);
    EXPECT_EQ("", energy.m_iconName);
    EXPECT_EQ(3, energy.m_vipAdd[4]);
}

TEST_F(DaylyDataTest, BareOrUnknownUserEntries)
{
    // Four entries give three records, in the order of the answer. The one without an id becomes
    // type 1 with 0 uses, id 7 has no row in the table and is dropped, and ids 2 and 1 follow.
    answer("0", "2",
           "<Dayly><UserDayly/><UserDayly id=\"7\" times=\"1\"/>"
           "<UserDayly id=\"2\" times=\"3\"/><UserDayly id=\"1\" times=\"1\"><Rules><Day>4</Day>"
           "</Rules></UserDayly></Dayly>");
    fetch();
    ASSERT_EQ(3u, manager().m_daylys.size());
    EXPECT_EQ(1, manager().m_daylys[0]->m_typeId);
    EXPECT_EQ(0, manager().m_daylys[0]->m_times);
    EXPECT_EQ(2, manager().m_daylys[1]->m_typeId);
    EXPECT_EQ(3, manager().m_daylys[1]->m_times);
    auto sign = boost::dynamic_pointer_cast<DaylyData_Sign>(manager().m_daylys[2]);
    ASSERT_TRUE(sign);
    EXPECT_EQ(1, sign->m_times);
    // The signed day comes from the text of the Day element inside the entry's Rules.
    EXPECT_EQ(4, sign->m_signedDay);
    EXPECT_EQ(2, manager().m_vip);
}

// Without a "Dayly" element the records and the VIP level stay; the notice
// comes all the same. Result -1 ends the handling without a notice.
TEST_F(DaylyDataTest, AnswersThatChangeNothing)
{
    fetch();
    ASSERT_EQ(3u, manager().m_daylys.size());
    // Comparing this pointer later shows that the record is still the same object and was not
    // rebuilt with equal values.
    const DaylyDataPtr first = manager().m_daylys[0];
    struct Case
    {
        const char* result;
        const char* vip;
        const char* dayly;
        size_t notices;
    };
    const Case cases[] = {
        {"0", "3", "", 1},
        {"0", "3", "not xml <", 1},
        {"0", "3", "<Other><UserDayly id=\"2\"/></Other>", 1},
        {"-1", "3", "<Dayly><UserDayly id=\"2\"/></Dayly>", 0},
    };
    for (const Case& c : cases)
    {
        // Cleared per case, so the count belongs to this fetch and not to the one before.
        received.seen.clear();
        answer(c.result, c.vip, c.dayly);
        fetch();
        EXPECT_EQ(c.notices, received.seen.size()) << c.dayly;
        ASSERT_EQ(3u, manager().m_daylys.size()) << c.dayly;
        EXPECT_EQ(first, manager().m_daylys[0]) << c.dayly;
        EXPECT_EQ(0, manager().m_vip) << c.dayly;
    }
}

TEST_F(DaylyDataTest, TheVipLevelNeedsAResultAndADaylyElement)
{
    answer("0", "3", "<Dayly><UserDayly id=\"2\"/></Dayly>");
    fetch();
    EXPECT_EQ(3, manager().m_vip);
    answer("", "4", "<Dayly><UserDayly id=\"2\"/></Dayly>");
    fetch();
    // Without a result the new level 4 is not taken, and the old 3 does not stay either: the level
    // goes back to 0. The records are rebuilt all the same.
    EXPECT_EQ(0, manager().m_vip);
    EXPECT_EQ(1u, manager().m_daylys.size());
}

TEST_F(DaylyDataTest, AFailedTransferMakesTheManagerAndRaisesNothing)
{
    m_web.setFailTransfer(true);
    fetch();
    // The manager is made even when the transfer fails, so code that runs after the answer finds
    // an empty one instead of null.
    ASSERT_TRUE(session->m_daylyManager);
    EXPECT_TRUE(manager().m_daylys.empty());
    EXPECT_EQ(0, manager().m_vip);
    EXPECT_EQ(-1, manager().m_confirming);
    EXPECT_TRUE(received.seen.empty());
}

TEST(DaylyManager, OnlyTheSignInHasARuleRecord)
{
    EXPECT_FALSE(DaylyManager::CreateDaylyDataByRule(2, nullptr, nullptr));
    // Rules and user entry may both be null: the sign-in record is still made, with the base time
    // at -1.
    DaylyDataPtr sign = DaylyManager::CreateDaylyDataByRule(1, nullptr, nullptr);
    ASSERT_TRUE(boost::dynamic_pointer_cast<DaylyData_Sign>(sign));
    EXPECT_EQ(-1, sign->m_baseTime);
}

} // namespace
