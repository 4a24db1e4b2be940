/*
 * Checks how bought orders are polled and settled: the order table counts down with engine time,
 * asks the web service about each pending order, and the session applies the answer to the table,
 * the hero's diamonds and the first top-up state. Most tests install a canned answer, send one
 * request through ask() and then compare those three places and the announced balances. The order
 * table is a singleton that outlives a test, so it is emptied before and after use.
 */
#include "ClientLogic.h"
#include "EV_UpdateDiamend.h"
#include "Role.h"
#include "ShopScene/OrderManager.h"
#include "engine/base/Logger.h"
#include "support/EventRecorder.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::EventRecorder;

namespace
{

const char* const kXml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
// Frames of 16 ms until the 10 s countdown first goes below 0.
const int kFramesToPoll = 626;

std::string orderAnswer(const std::string& inner)
{
    return kXml + std::string("<OrderStateResult>") + inner + "</OrderStateResult>";
}

OrderManager& orders()
{
    return OrderManager::getInstance();
}

OrderManager::OrderState stateOf(const std::string& id)
{
    // at() throws on an id the table lacks, so a lost order fails the test instead of being
    // inserted with a default state.
    return orders().getOrders().at(id);
}

class OrderStateTest : public SessionFixture
{
protected:
    // The login comes first because its answer fills the hero; the balance of 7 and the cleared
    // top-up state then replace what it brought. The recorder is installed last, so it holds only
    // events raised after the setup.
    void SetUp() override
    {
        SessionFixture::SetUp();
        login(UserDataAnswer::hero());
        orders().clear();
        session().getLocalRole()->m_diamond = 7;
        session().m_fstRecharge = 0;
        session().m_localOperator.install(diamonds.callback());
    }
    void TearDown() override
    {
        // The callback must be out of the session before the recorder, a member of this fixture,
        // is destroyed.
        session().m_localOperator.uninstall(diamonds.callback());
        orders().clear();
        SessionFixture::TearDown();
    }

    // Filters on service and method because the fake service also records requests that have
    // nothing to do with orders, such as those of the login.
    std::vector<std::string> orderIdsAsked() const
    {
        std::vector<std::string> ids;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.service == "ItemService.asmx" && r.method == "getOrderState")
            {
                ids.push_back(r.field("sId"));
            }
        }
        return ids;
    }

    // One order asked for and its answer delivered.
    void ask(const std::string& id)
    {
        session().getOrderState(id);
        // A failed assertion here leaves only this helper; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(screens.deliverAnswers());
    }

    std::vector<int> raised() const
    {
        std::vector<int> out;
        for (const EV_UpdateDiamend& e : diamonds.seen)
        {
            out.push_back(e.diamonds);
        }
        return out;
    }

    EventRecorder<EV_UpdateDiamend> diamonds;
};

// B-2 is added before A-1, yet A-1 is asked for first, so the order follows the ids and not the
// time of adding. C-3 is settled and is left out of the poll.
TEST_F(OrderStateTest, PendingOrdersAreAskedForOnceEachEveryTenSecondsInOrderOfId)
{
    orders().clear();
    orders().addNewOrder("B-2");
    orders().addNewOrder("A-1");
    orders().addNewOrder("C-3");
    orders().setOrderState("C-3", OrderManager::ORDER_SETTLED);
    // 625 frames of 16 ms make exactly 10000 ms. The countdown stands at 0, which does not poll
    // yet; the next frame takes it below 0, and that sends the requests and restarts it.
    driver.frames(kFramesToPoll - 1);
    EXPECT_EQ(0, orders().getCountdown());
    EXPECT_TRUE(orderIdsAsked().empty());
    driver.frame();
    EXPECT_EQ(OrderManager::POLL_INTERVAL_MS, orders().getCountdown());
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ((std::vector<std::string>{"A-1", "B-2"}), orderIdsAsked());
    for (const FakeWebService::Request& r : m_web.requests())
    {
        if (r.method != "getOrderState")
        {
            continue;
        }
        EXPECT_EQ("10001", r.field("uid"));
        EXPECT_EQ("uid=10001&sId=" + r.field("sId"), r.body);
    }
    // The default answer is "not paid yet": both are asked again next time.
    EXPECT_EQ(OrderManager::ORDER_PENDING, stateOf("A-1"));
    m_web.clearRequests();
    orders().setOrderState("A-1", OrderManager::ORDER_SETTLED);
    // Counts the frames from wherever the countdown stands now, since delivering answers may have
    // moved it. With 10000 ms left this gives 625 + 1 frames, the first that goes below 0.
    driver.frames(orders().getCountdown() / 16 + 1);
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ((std::vector<std::string>{"B-2"}), orderIdsAsked());
}

TEST_F(OrderStateTest, TheCountdownRestartsWithoutCarryingTheOvershoot)
{
    // The 500 ms tick takes the countdown from 0 to -500. It restarts at the full interval of
    // 10000 and not at 9500, so a long frame does not bring the next poll forward.
    orders().tick(9999);
    EXPECT_EQ(1, orders().getCountdown());
    orders().tick(1);
    EXPECT_EQ(0, orders().getCountdown());
    // No pending order: the poll sends nothing.
    orders().tick(500);
    EXPECT_EQ(OrderManager::POLL_INTERVAL_MS, orders().getCountdown());
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_TRUE(orderIdsAsked().empty());
}

TEST_F(OrderStateTest, AnswersSettleCreditOrLeaveTheOrderPending)
{
    // Stands for "nothing announced" in the raised column; the loop turns it into an empty list of
    // events.
    const int none = -1;
    struct Case
    {
        const char* name;
        std::string body;
        bool settled;
        int diamondsAfter;
        // The balance announced, or none.
        int raised;
        int fstRechargeAfter;
    };
    // A balance in the answer replaces the old one and is not added to it: 7 becomes 120, or 3
    // when the server says 3. It counts only with result 2 and an order id. Result 3 settles the
    // order but ignores its 500 diamonds, and an answer that can't be read leaves everything as it
    // was.
    const Case cases[] = {
        {"paid with a balance",
         orderAnswer("<result>2</result><snId>S1</snId><diamend>120</diamend>"), true, 120, 120, 0},
        {"paid with a balance below the old one",
         orderAnswer("<result>2</result><snId>S1</snId><diamend>3</diamend>"), true, 3, 3, 0},
        {"paid without a balance", orderAnswer("<result>2</result><snId>S1</snId>"), true, 7, none,
         0},
        {"paid, the first top-up to claim",
         orderAnswer("<result>2</result><snId>S1</snId><fstRecharge>1</fstRecharge>"), true, 7,
         none, 1},
        {"paid, empty balance and top-up state",
         orderAnswer("<result>2</result><snId>S1</snId><diamend/><fstRecharge></fstRecharge>"),
         true, 7, none, 0},
        {"closed", orderAnswer("<result>3</result><snId>S1</snId><diamend>500</diamend>"), true, 7,
         none, 0},
        {"not paid yet", orderAnswer("<result>0</result><snId>S1</snId><diamend>500</diamend>"),
         false, 7, none, 0},
        {"result 1", orderAnswer("<result>1</result><snId>S1</snId><diamend>500</diamend>"), false,
         7, none, 0},
        {"paid without an order id", orderAnswer("<result>2</result><diamend>500</diamend>"), false,
         7, none, 0},
        {"paid with an empty order id",
         orderAnswer("<result>2</result><snId></snId><diamend>500</diamend>"), false, 7, none, 0},
        {"closed without an order id", orderAnswer("<result>3</result>"), false, 7, none, 0},
        {"no result", orderAnswer("<snId>S1</snId><diamend>500</diamend>"), false, 7, none, 0},
        {"a result that is no number", orderAnswer("<result>2x</result><snId>S1</snId>"), false, 7,
         none, 0},
        {"another root", kXml + std::string("<Other><result>2</result><snId>S1</snId></Other>"),
         false, 7, none, 0},
        {"not XML", FakeWebService::malformedBody(), false, 7, none, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Adding S1 again makes it pending even if the case before settled it. With the balance,
        // the top-up state and the recorded events reset as well, the cases don't depend on their
        // order.
        orders().addNewOrder("S1");
        session().getLocalRole()->m_diamond = 7;
        session().m_fstRecharge = 0;
        diamonds.seen.clear();
        m_web.setGameAnswer("getOrderState", c.body);
        ask("S1");
        EXPECT_EQ(c.settled ? OrderManager::ORDER_SETTLED : OrderManager::ORDER_PENDING,
                  stateOf("S1"));
        EXPECT_EQ(c.diamondsAfter, session().getLocalRole()->m_diamond);
        EXPECT_EQ(c.raised == none ? std::vector<int>() : std::vector<int>{c.raised}, raised());
        EXPECT_EQ(c.fstRechargeAfter, session().m_fstRecharge);
    }
}

TEST_F(OrderStateTest, AnOrderIdMissingFromTheAnswerIsLogged)
{
    orders().addNewOrder("S1");
    // Emptied so that the line found below can only come from this answer.
    engine::Logger::getInstance().clear();
    m_web.setGameAnswer("getOrderState", orderAnswer("<result>2</result><diamend>9</diamend>"));
    ask("S1");
    EXPECT_TRUE(engine::Logger::getInstance().hasLineContaining("without an order id"));
}

// The balance belongs to the account and not to the order, so 40 is credited although ZZ is not in
// the table. S1, the order asked about, stays pending because the answer didn't name it.
TEST_F(OrderStateTest, APaidOrderUnknownToTheTableCreditsAndAddsNoOrder)
{
    orders().addNewOrder("S1");
    m_web.setGameAnswer("getOrderState",
                        orderAnswer("<result>2</result><snId>ZZ</snId><diamend>40</diamend>"));
    ask("S1");
    EXPECT_EQ(1u, orders().getOrders().size());
    EXPECT_EQ(OrderManager::ORDER_PENDING, stateOf("S1"));
    EXPECT_EQ(40, session().getLocalRole()->m_diamond);
}

TEST_F(OrderStateTest, WithoutAHeroTheBalanceIsStillAnnounced)
{
    orders().addNewOrder("S1");
    // The hero is dropped after the login has made one; the answer must then settle the order and
    // raise its event without a role to write to.
    session().m_localRole.reset();
    m_web.setGameAnswer("getOrderState",
                        orderAnswer("<result>2</result><snId>S1</snId><diamend>120</diamend>"));
    ask("S1");
    EXPECT_EQ(std::vector<int>{120}, raised());
    EXPECT_EQ(OrderManager::ORDER_SETTLED, stateOf("S1"));
}

TEST_F(OrderStateTest, AFailedTransferLeavesTheOrderPendingForTheNextPoll)
{
    orders().addNewOrder("S1");
    m_web.setGameAnswer("getOrderState",
                        orderAnswer("<result>2</result><snId>S1</snId><diamend>120</diamend>"));
    // The canned body would settle the order, so S1 staying pending shows that the body of a
    // failed transfer is not used.
    m_web.setFailTransfer(true);
    ask("S1");
    EXPECT_EQ(OrderManager::ORDER_PENDING, stateOf("S1"));
    EXPECT_EQ(7, session().getLocalRole()->m_diamond);
    EXPECT_TRUE(raised().empty());

    // The table is not touched in between: the regular poll has to pick the order up again by
    // itself and settle it with the same body.
    m_web.setFailTransfer(false);
    m_web.clearRequests();
    driver.frames(orders().getCountdown() / 16 + 1);
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(std::vector<std::string>{"S1"}, orderIdsAsked());
    EXPECT_EQ(OrderManager::ORDER_SETTLED, stateOf("S1"));
    EXPECT_EQ(120, session().getLocalRole()->m_diamond);
}

// Works on the table alone, without a session, and so has to empty the singleton itself at both
// ends.
TEST(OrderManagerTable, AnOrderAddedAgainIsPendingAgainAndUnknownIdsAreIgnored)
{
    OrderManager& table = OrderManager::getInstance();
    table.clear();
    table.addNewOrder("A");
    table.setOrderState("A", OrderManager::ORDER_SETTLED);
    // Setting the state of an unknown id must not create it, which is why the size below is still
    // 1.
    table.setOrderState("never added", OrderManager::ORDER_SETTLED);
    EXPECT_EQ(1u, table.getOrders().size());
    EXPECT_EQ(OrderManager::ORDER_SETTLED, table.getOrders().at("A"));
    table.addNewOrder("A");
    EXPECT_EQ(OrderManager::ORDER_PENDING, table.getOrders().at("A"));
    table.clear();
}

} // namespace
