/*
 * Plays the shop from the hub through taps and swipes on a logged-in session and checks tiles,
 * dialog, balances and purchase requests. A test opens the shop with the hub's button, lets the
 * fake web service deliver the product list, then taps fixed screen points. A purchase is followed
 * to both ends: the request the service received, and the role, labels and message boxes after its
 * answer. The page and the order list outlive a scene, so they are reset before and after each
 * test. A page turn builds a new shop, so tests must go on with the pointer they get back.
 */
#include "ClientLogic.h"
#include "CommonUI/ExitBox.h"
#include "EV_UpdateDiamend.h"
#include "ItemManager.h"
#include "MainScene/MainScene.h"
#include "Role.h"
#include "ShopScene/OrderManager.h"
#include "ShopScene/ShopItem.h"
#include "ShopScene/ShopItemCheck.h"
#include "ShopScene/ShopScene.h"
#include "engine/app/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

namespace
{

// Where the shop's own buttons and the dialog's buttons sit on screen.
const engine::Point kClose(920, 600);
const engine::Point kRight(920, 320);
// The dialog's points hold only while it is open with its centre at (480, 320): add and sub lie
// 112 points to either side, buy and cancel 122.
const engine::Point kAdd(592, 360);
const engine::Point kSub(368, 360);
const engine::Point kBuy(358, 180);
const engine::Point kCancel(602, 180);
// Clear of every button and tile: where swipes start.
const engine::Point kSwipeStart(480, 580);
// Frames of a page turn's slide at 16 ms.
const int kSlideFrames = 70;

// A row may carry several prices; the shop shows the first that is not 0 in the order gold,
// diamond, cash. Cash counts hundredths, so 650 is shown as 6.50.
struct Row
{
    int id;
    std::string name;
    int gold;
    int diamond;
    int cash;
};

// The names go in unescaped, so a row's name must not contain XML characters such as an ampersand.
// The element names, diamendPrice included, have to be spelled as the shop reads them.
std::string listAnswer(const std::vector<Row>& rows)
{
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NewDataSet>";
    for (const Row& r : rows)
    {
        body += "<Table><productId>" + std::to_string(r.id) + "</productId><productName>" +
                r.name + "</productName><goldPrice>" + std::to_string(r.gold) +
                "</goldPrice><diamendPrice>" + std::to_string(r.diamond) +
                "</diamendPrice><cash>" + std::to_string(r.cash) + "</cash></Table>";
    }
    return body + "</NewDataSet>";
}

// count gold products with ids from 1 on.
std::vector<Row> goldRows(int count)
{
    std::vector<Row> rows;
    for (int i = 1; i <= count; ++i)
    {
        // Ids start at 1 because a row with id 0 is not shown. With six tiles to a page, "Product
        // 7" is the first name of page two.
        rows.push_back({i, "Product " + std::to_string(i), 10 * i, 0, 0});
    }
    return rows;
}

class ShopTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        login(UserDataAnswer::hero());
        session().m_showWelcome = false;
        session().m_noticeShown = true;
        // Both calls clear state that does not belong to a scene and that an earlier test may have
        // left behind.
        OrderManager::getInstance().clear();
        ShopScene::setPage(1);
        engine::Scene* s = MainScene::scene();
        // Checked before the next line looks into the scene's children, the first of which is the
        // hub itself.
        ASSERT_NE(nullptr, s);
        hub = dynamic_cast<MainScene*>(s->getChildren()[0]);
        engine::Director::getInstance().replaceScene(s);
        // The frame makes the hub the running scene, then the answers it asked for are delivered.
        // The log is emptied last, so that the requests seen in a test are those made after the
        // hub was ready.
        driver.frame();
        ASSERT_TRUE(screens.deliverAnswers());
        m_web.clearRequests();
    }

    void TearDown() override
    {
        ShopScene::setPage(1);
        OrderManager::getInstance().clear();
        SessionFixture::TearDown();
    }

    // The shop pushed from the hub's button, with its list in.
    ShopScene* openFromHub()
    {
        // A failed step is reported as nullptr, since the ASSERT macros cannot be used in a
        // function that returns a value. Callers therefore assert on the result before using it.
        if (!screens.tap("btnShopView", hub))
        {
            return nullptr;
        }
        driver.frame();
        return running();
    }

    // The shop on the running scene once its list has come.
    ShopScene* running()
    {
        if (!screens.deliverAnswers())
        {
            return nullptr;
        }
        // Taken only after the answers are in, so the tiles are filled when the caller looks at
        // them.
        const std::vector<ShopScene*> shown = screens.shown<ShopScene>();
        return shown.empty() ? nullptr : shown.back();
    }

    // The shop after a page turn's slide.
    ShopScene* afterSlide()
    {
        // 70 frames of 16 ms make 1120 ms. When the page turned, the result is another object than
        // the shop before; when it did not, it is the same one.
        driver.frames(kSlideFrames);
        return running();
    }

    // A hidden tile is listed as "-" and not left out, so the list has one entry per tile and the
    // position of a gap can be checked.
    static std::vector<std::string> shownNames(ShopScene* shop)
    {
        std::vector<std::string> names;
        for (int i = 0; i < ShopScene::TILES; ++i)
        {
            ShopItem* tile = shop->getTile(i);
            names.push_back(tile->isVisible() ? tile->getProductName() : std::string("-"));
        }
        return names;
    }

    // The log also holds the shop's list requests, so only the purchases are picked out, in the
    // order they were sent.
    std::vector<FakeWebService::Request> purchases() const
    {
        std::vector<FakeWebService::Request> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.method == "buyItem")
            {
                out.push_back(r);
            }
        }
        return out;
    }

    // Opens the dialog on a tile and buys.
    ShopItemCheck* buy(ShopScene* shop, int tile)
    {
        // The dialog opens with a count of 1, so this buys one piece. The result is the dialog
        // whether or not it is still open; nullptr means only that the tile was not tapped or no
        // answer was delivered.
        if (!screens.tap("shopItem" + std::to_string(tile), shop))
        {
            return nullptr;
        }
        driver.tap(kBuy);
        return screens.deliverAnswers() ? shop->getCheck() : nullptr;
    }

    MainScene* hub = nullptr;
};

TEST_F(ShopTest, TheHubOpensTheShopWithTheMoneyAndTheFirstPage)
{
    ShopScene* shop = openFromHub();
    ASSERT_NE(nullptr, shop);
    // The shop is pushed on top of the hub, which stays below and is the very same object after
    // closing.
    EXPECT_EQ(2u, engine::Director::getInstance().getSceneCount());
    EXPECT_EQ("1000", shop->getGold()->getString());
    EXPECT_EQ("20", shop->getDiamond()->getString());
    // The row count covers the whole list, eight here, not just the six tiles on show.
    EXPECT_EQ(8, shop->getRowCount());
    EXPECT_EQ((std::vector<std::string>{"Small diamonds", "Diamond chest", "Large diamonds",
                                        "Gold pack", "Potion pack", "Gem pack"}),
              shownNames(shop));
    const std::vector<FakeWebService::Request> lists = m_web.requests();
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ("getShopItemList", lists[0].method);
    EXPECT_EQ("uid=10001", lists[0].body);
    EXPECT_FALSE(shop->getCheck()->isVisible());
    // A closed dialog is hidden and also moved away from (480, 320), where it opens.
    EXPECT_EQ(engine::Point(999, 999), shop->getCheck()->getPosition());
    driver.tap(kClose);
    driver.frame();
    EXPECT_EQ(hub, screens.shown<MainScene>().back());
    EXPECT_EQ(1u, engine::Director::getInstance().getSceneCount());
}

TEST_F(ShopTest, PagesTurnRightOnlyWhileRowsRemain)
{
    // Seven rows leave one for page two, six fill the first page exactly and give no second, and
    // thirteen fill two pages and leave one for a third.
    const struct
    {
        int rows;
        int firstPageTiles;
        bool turns;
        int secondPageTiles;
    } cases[] = {{7, 6, true, 1}, {6, 6, false, 0}, {13, 6, true, 6}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rows);
        // The round before has left the page at 2, 1 or 3, and a shop opens on the page that is
        // set.
        ShopScene::setPage(1);
        m_web.setGameAnswer("getShopItemList", listAnswer(goldRows(c.rows)));
        ShopScene* shop = openFromHub();
        ASSERT_NE(nullptr, shop);
        int shown = 0;
        for (const std::string& name : shownNames(shop))
        {
            shown += name != "-" ? 1 : 0;
        }
        EXPECT_EQ(c.firstPageTiles, shown);
        driver.tap(kRight);
        ShopScene* next = afterSlide();
        ASSERT_NE(nullptr, next);
        EXPECT_EQ(c.turns ? 2 : 1, ShopScene::getPage());
        // A turn replaces the shop by a new one, while a refused turn leaves the same object
        // standing.
        EXPECT_EQ(c.turns, next != shop);
        if (c.turns)
        {
            EXPECT_EQ("Product 7", shownNames(next)[0]);
            shown = 0;
            for (const std::string& name : shownNames(next))
            {
                shown += name != "-" ? 1 : 0;
            }
            EXPECT_EQ(c.secondPageTiles, shown);
            // A further turn needs more than twelve rows.
            driver.tap(kRight);
            afterSlide();
            // Page two ends with row 12, so thirteen rows allow one more turn and seven do not.
            EXPECT_EQ(c.rows > 12 ? 3 : 2, ShopScene::getPage());
        }
        // One pop returns to the hub however many pages were turned, because a turn replaces the
        // shop's scene and does not stack another.
        engine::Director::getInstance().popScene();
        driver.frame();
    }
}

TEST_F(ShopTest, RowsThatCannotBeShownLeaveTheirTileHiddenButStillCount)
{
    // The first three rows lack an id, a name and a price in turn. Each still takes up its place,
    // so the later rows do not move up and the seventh opens page two.
    m_web.setGameAnswer("getShopItemList",
                        listAnswer({{0, "No id", 10, 0, 0},
                                    {2, "", 10, 0, 0},
                                    {3, "No price", 0, 0, 0},
                                    {4, "Gold pack", 100, 0, 0},
                                    {5, "Five", 5, 0, 0},
                                    {6, "Six", 6, 0, 0},
                                    {7, "Seven", 7, 0, 0}}));
    ShopScene* shop = openFromHub();
    ASSERT_NE(nullptr, shop);
    EXPECT_EQ((std::vector<std::string>{"-", "-", "-", "Gold pack", "Five", "Six"}),
              shownNames(shop));
    EXPECT_EQ(7, shop->getRowCount());
    driver.tap(kRight);
    ShopScene* next = afterSlide();
    ASSERT_NE(nullptr, next);
    EXPECT_EQ((std::vector<std::string>{"Seven", "-", "-", "-", "-", "-"}), shownNames(next));
}

TEST_F(ShopTest, PricesShowTheFirstCurrencyThatIsNotZero)
{
    m_web.setGameAnswer("getShopItemList", listAnswer({{5, "Both", 500, 20, 0},
                                                       {6, "Diamonds", 0, 30, 0},
                                                       {1, "Six", 0, 0, 600},
                                                       {2, "Six and a half", 0, 0, 650},
                                                       {3, "All three", 0, 7, 900}}));
    ShopScene* shop = openFromHub();
    ASSERT_NE(nullptr, shop);
    // The rows follow the order of the currencies: 500 gold wins over 20 diamonds, and 7 diamonds
    // win over 900 cash. 600 cash alone is shown as 6.00.
    const char* const tilePrices[] = {"500", "30", "6.00", "6.50", "7"};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(tilePrices[i], shop->getTile(i)->getPrice()->getString()) << i;
    }
    // The dialog's total follows the count; gold is charged before diamonds.
    const struct
    {
        // The names of the tile buttons count from 1, getTile from 0: shopItem1 is getTile(0).
        int tile;
        const char* one;
        const char* three;
    } cases[] = {{1, "500", "1500"}, {3, "6.00", "18.00"}, {4, "6.50", "19.50"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tile);
        ASSERT_TRUE(screens.tap("shopItem" + std::to_string(c.tile), shop));
        ShopItemCheck* check = shop->getCheck();
        EXPECT_EQ(c.one, check->getPrice()->getString());
        // The dialog starts at 1, so two taps give 3, and the total is recomputed from the count:
        // three times 6.50 is 19.50.
        driver.tap(kAdd);
        driver.tap(kAdd);
        EXPECT_EQ("3", check->getCountLabel()->getString());
        EXPECT_EQ(c.three, check->getPrice()->getString());
        // The dialog has to be closed before the next round, as it covers tiles that are to be
        // tapped.
        driver.tap(kCancel);
        EXPECT_FALSE(check->isVisible());
    }
}

// Name, price and id come from the service's answer, so a product unknown to the local data can
// still be shown and chosen.
TEST_F(ShopTest, AProductMissingFromTheProductDataShowsWithoutItsPicture)
{
    m_web.setGameAnswer("getShopItemList", listAnswer({{77, "Unknown", 10, 0, 0}}));
    ShopScene* shop = openFromHub();
    ASSERT_NE(nullptr, shop);
    ShopItem* tile = shop->getTile(0);
    EXPECT_TRUE(tile->isVisible());
    EXPECT_EQ("Unknown", tile->getName()->getString());
    EXPECT_EQ("10", tile->getPrice()->getString());
    EXPECT_EQ(77, tile->getProductId());
}

TEST_F(ShopTest, TheCountStaysBetweenZeroAndNinetyNineAndZeroIsSent)
{
    ShopScene* shop = openFromHub();
    ASSERT_NE(nullptr, shop);
    ASSERT_TRUE(screens.tap("shopItem4", shop));
    ShopItemCheck* check = shop->getCheck();
    ASSERT_TRUE(check->isVisible());
    EXPECT_EQ(engine::Point(480, 320), check->getPosition());
    EXPECT_EQ(1, check->getCount());
    // 98 taps lead from 1 to 99; the remaining 22 have to be without effect. The total is then 99
    // times 100.
    for (int i = 0; i < 120; ++i)
    {
        driver.tap(kAdd);
    }
    EXPECT_EQ(99, check->getCount());
    EXPECT_EQ("9900", check->getPrice()->getString());
    // Another tile while open refills the dialog with a count of 1.
    check->setShopItemCheck(5, "Potion pack", 500, 20, 0);
    EXPECT_EQ(1, check->getCount());
    EXPECT_EQ("1", check->getCountLabel()->getString());
    // The first tap leads from 1 to 0, the second must not go below it.
    driver.tap(kSub);
    driver.tap(kSub);
    EXPECT_EQ(0, check->getCount());
    EXPECT_EQ("0", check->getPrice()->getString());
    driver.tap(kBuy);
    ASSERT_TRUE(screens.deliverAnswers());
    const std::vector<FakeWebService::Request> sent = purchases();
    // A count of 0 is not held back by the dialog: the request goes out with num=0, and the
    // decision is the service's.
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("uid=10001&productid=5&num=0", sent[0].body);
}

TEST_F(ShopTest, TheDialogCoversTheTilesUnderIt)
{
    ShopScene* shop = openFromHub();
    ASSERT_NE(nullptr, shop);
    ASSERT_TRUE(screens.tap("shopItem4", shop));
    // Tile 5 lies under the open dialog: its tap does not refill it.
    ASSERT_TRUE(screens.tap("shopItem5", shop));
    // The tap on shopItem5 returns true although the tile did not react, so only the unchanged
    // product shows that the dialog took the touch.
    EXPECT_EQ(4, shop->getCheck()->getProductId());
}

TEST_F(ShopTest, PurchaseAnswersByResult)
{
    // The columns are the answer, whether the dialog stays open, the message box, and gold and
    // diamonds afterwards. Balances in an answer are absolute: gold 800 replaces 1000. Each is
    // taken on its own, so an unreadable gold leaves 1000 while diamond 9 is still applied.
    // Without a result of 0 under the right root nothing changes.
    const struct
    {
        const char* name;
        std::string answer;
        bool open;
        std::string box;
        int money;
        int diamond;
    } cases[] = {
        {"bought", "", false, "", 4700, 15},
        {"refused 1", "<BuyItemResult><result>1</result></BuyItemResult>", false,
         "You do not have enough gold or diamonds.", 1000, 20},
        {"refused 2", "<BuyItemResult><result>2</result></BuyItemResult>", false,
         "This product cannot be bought now.", 1000, 20},
        {"other result", "<BuyItemResult><result>5</result></BuyItemResult>", false, "", 1000,
         20},
        {"no result", "<BuyItemResult/>", false, "", 1000, 20},
        {"another root", "<Other><result>0</result><gold>1</gold></Other>", false, "", 1000, 20},
        {"bought, gold unreadable",
         "<BuyItemResult><result>0</result><gold>lots</gold><diamond>9</diamond></BuyItemResult>",
         false, "", 1000, 9},
        {"bought, no diamonds", "<BuyItemResult><result>0</result><gold>800</gold></BuyItemResult>",
         false, "", 800, 20},
        // Without the host's payment the order cannot start.
        {"order", "<BuyItemResult><result>99</result><snID>SN1</snID><price>600</price>"
                  "<count>2</count></BuyItemResult>",
         true, "", 1000, 20},
        {"order without id", "<BuyItemResult><result>99</result><snID/></BuyItemResult>", false,
         "", 1000, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RolePtr role = session().getLocalRole();
        // Reset for each row, since a row before may have changed the balances, the first one to
        // 4700 and 15.
        role->m_money = 1000;
        role->m_diamond = 20;
        // An empty answer means the service's stock one. That row has to come first, because
        // nothing in the loop restores the stock answer once another is set.
        if (!c.answer.empty())
        {
            m_web.setGameAnswer("buyItem", c.answer);
        }
        ShopScene* shop = openFromHub();
        ASSERT_NE(nullptr, shop);
        ShopItemCheck* check = buy(shop, 4);
        ASSERT_NE(nullptr, check);
        // The dialog closes on every answer here but one: result 99 with an order id, where
        // payment would have to follow.
        EXPECT_EQ(c.open, check->isVisible());
        EXPECT_EQ(c.box.empty() ? std::vector<std::string>() : std::vector<std::string>{c.box},
                  screens.messageBoxes());
        EXPECT_EQ(c.money, role->m_money);
        EXPECT_EQ(c.diamond, role->m_diamond);
        // The label has to agree with the role also where the purchase changed nothing.
        EXPECT_EQ(std::to_string(c.money), shop->getGold()->getString());
        EXPECT_TRUE(OrderManager::getInstance().getOrders().empty());
        engine::Director::getInstance().popScene();
        driver.frame();
    }
}

TEST_F(ShopTest, BuyingThreeOfAGoldProductByTapsFillsTheBagAndMoney)
{
    ShopScene* shop = openFromHub();
    ASSERT_NE(nullptr, shop);
    ASSERT_TRUE(screens.tap("shopItem4", shop));
    driver.tap(kAdd);
    driver.tap(kAdd);
    driver.tap(kBuy);
    ASSERT_TRUE(screens.deliverAnswers());
    const std::vector<FakeWebService::Request> sent = purchases();
    ASSERT_EQ(1u, sent.size());
    // The count travels in one request instead of three.
    EXPECT_EQ("uid=10001&productid=4&num=3", sent[0].body);
    RolePtr role = session().getLocalRole();
    // The balances are those of the answer, not a sum made by the shop: 1000 less three times 100
    // would be 700. Buying a single piece ends at the same 4700.
    EXPECT_EQ(4700, role->m_money);
    EXPECT_EQ(15, role->m_diamond);
    EXPECT_EQ(3, role->m_itemManager->findItemNum(1));
    EXPECT_EQ("4700", shop->getGold()->getString());
    EXPECT_EQ("15", shop->getDiamond()->getString());
    EXPECT_FALSE(shop->getCheck()->isVisible());
}

TEST_F(ShopTest, ACashOrderWithoutTheHostRecordsNoOrder)
{
    ShopScene* shop = openFromHub();
    ASSERT_NE(nullptr, shop);
    // Tile 1 is a product paid in cash. The service replies with an order and not with a finished
    // purchase, so the diamonds stay at 20.
    ShopItemCheck* check = buy(shop, 1);
    ASSERT_NE(nullptr, check);
    EXPECT_TRUE(check->isVisible());
    EXPECT_TRUE(OrderManager::getInstance().getOrders().empty());
    EXPECT_EQ(20, session().getLocalRole()->m_diamond);
}

TEST_F(ShopTest, AFailedPurchaseTransferLeavesTheDialogOpen)
{
    ShopScene* shop = openFromHub();
    ASSERT_NE(nullptr, shop);
    // Switched on only after the list has come, and off again before the first assertion, which
    // could otherwise leave the test with the failure still on.
    m_web.setFailTransfer(true);
    ShopItemCheck* check = buy(shop, 4);
    m_web.setFailTransfer(false);
    ASSERT_NE(nullptr, check);
    // A lost answer is treated differently from an answer without a usable result, which closes
    // the dialog.
    EXPECT_TRUE(check->isVisible());
    EXPECT_EQ(1000, session().getLocalRole()->m_money);
    EXPECT_EQ("1000", shop->getGold()->getString());
}

TEST_F(ShopTest, ThePageIsKeptAcrossClosingAndReopening)
{
    ShopScene* shop = openFromHub();
    ASSERT_NE(nullptr, shop);
    driver.tap(kRight);
    shop = afterSlide();
    ASSERT_NE(nullptr, shop);
    EXPECT_EQ(2, ShopScene::getPage());
    driver.tap(kClose);
    driver.frame();
    // The shop's scene is really gone at this point, so the page cannot have been kept by it.
    ASSERT_EQ(1u, engine::Director::getInstance().getSceneCount());
    shop = openFromHub();
    ASSERT_NE(nullptr, shop);
    EXPECT_EQ(2, ShopScene::getPage());
    // The stock list has eight rows, so page two shows two products and four empty places.
    EXPECT_EQ((std::vector<std::string>{"Skill book", "Huge diamonds", "-", "-", "-", "-"}),
              shownNames(shop));
}

TEST_F(ShopTest, SwipesTurnThePageOnMostlyHorizontalMoves)
{
    m_web.setGameAnswer("getShopItemList", listAnswer(goldRows(13)));
    const struct
    {
        const char* name;
        // The distance of the move, and below it the page expected when starting from page 2. A
        // move of 10 across and 8 up is wider than high, yet not clearly enough to turn. 3 points
        // are too few, and 3.9 is cut to 3 before it is judged.
        engine::Point by;
        int page;
    } cases[] = {
        {"to the right: left turn", engine::Point(20, 2), 1},
        {"to the left: right turn", engine::Point(-20, -2), 3},
        {"vertical", engine::Point(2, 20), 2},
        {"small", engine::Point(3, 0), 2},
        {"diagonal", engine::Point(10, 8), 2},
        {"fractions dropped", engine::Point(3.9f, 0), 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Thirteen rows make three pages, so from the middle one both directions are possible and
        // a turn the wrong way would show.
        ShopScene::setPage(2);
        ShopScene* shop = openFromHub();
        ASSERT_NE(nullptr, shop);
        driver.touchBegan(kSwipeStart);
        driver.touchMoved(kSwipeStart + c.by);
        driver.touchEnded(kSwipeStart + c.by);
        afterSlide();
        EXPECT_EQ(c.page, ShopScene::getPage());
        engine::Director::getInstance().popScene();
        driver.frame();
    }
}

TEST_F(ShopTest, TheDiamondLabelFollowsTheNoticeWhileTheShopIsOpen)
{
    ShopScene* shop = openFromHub();
    ASSERT_NE(nullptr, shop);
    // The extra reference keeps the shop alive after it is closed, so that its label can still be
    // read. Only EXPECT checks follow, which do not leave the test, so the release at the end is
    // reached.
    shop->retain();
    EV_UpdateDiamendPtr update = boost::make_shared<EV_UpdateDiamend>();
    update->diamonds = 320;
    session().notify(update);
    // The notice changes the diamond label alone; the gold label keeps its text.
    EXPECT_EQ("320", shop->getDiamond()->getString());
    EXPECT_EQ("1000", shop->getGold()->getString());
    driver.tap(kClose);
    driver.frame();
    update->diamonds = 999;
    session().notify(update);
    // A closed shop no longer listens, even though the object still exists: the label stays at 320
    // when 999 is announced.
    EXPECT_EQ("320", shop->getDiamond()->getString());
    shop->release();
}

TEST_F(ShopTest, TheBackKeyShowsTheExitBox)
{
    ShopScene* shop = openFromHub();
    ASSERT_NE(nullptr, shop);
    driver.backKey();
    // Has to stop the test on null, as the next line goes through the pointer. The box is a child
    // of the shop, not a scene of its own.
    ASSERT_NE(nullptr, ExitBox::current());
    EXPECT_EQ(shop, ExitBox::current()->getParent());
}

} // namespace
