/*
 * Drives the bag screen through taps on its cells and titled buttons, against a fake web service
 * with canned answers. A test logs in with a chosen bag, shows the scene, taps, lets the queued
 * answers arrive, and then compares the requests sent, the sounds played, the role's money and
 * bag, and what the cells show. The count of unlocked slots is static in ItemScene and outlives a
 * scene, so the fixture saves and restores it. Answers reach the scene only when they are
 * delivered, which sent() does before it reads the request list. The price of slots is also tested
 * alone, without a session.
 */
#include "CardMenu/CardManager.h"
#include "ClientLogic.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/RewardItem.h"
#include "CommonUI/Transferring.h"
#include "ItemScene/ItemBuySlotCheck.h"
#include "ItemScene/ItemScene.h"
#include "ItemScene/ItemSellCheck.h"
#include "ItemScene/ItemSingle.h"
#include "MainScene/MainScene.h"
#include "Role.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

const int kPastTutorial = 55;
const char* const kClick = "soundeff/soundeff_0001.wav";
const char* const kShowSound = "soundeff/soundeff_0003.wav";
const char* const kDone = "soundeff/soundeff_0010.wav";
// These ids must agree with the item data the tests load; the stars, prices and rewards noted here
// are what the expected colours, sums and refusals are worked out from.
const int kPotion = 1;     // star 1, 20 gold
const int kLargePotion = 2; // star 2, 60 gold
const int kEnergy = 3;     // not for sale
const int kOre = 4;
const int kLuckyBox = 9;   // three item rewards for every class
const int kChest = 21;     // two item rewards and a card for every class
const int kWarriorChest = 22; // an item for class 1 only, two cards for all
const int kOldKey = 23;    // no intro, no how-to-get
const int kFeather = 24;   // star 5
const int kRing = 25;      // star 3, 80 gold

// The inner text goes between the tags, which is how a gem stack carries its effects. The result
// is plain XML; bagDocument() escapes it when it has to travel inside an answer.
std::string stack(int id, int count, const std::string& inner = std::string())
{
    return "<Item itemIndex=\"" + std::to_string(id) + "\" num=\"" + std::to_string(count) +
           "\">" + inner + "</Item>";
}

// n stacks of distinct ids from first on.
std::string stacks(int first, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
    {
        out += stack(first + i, 1);
    }
    return out;
}

// An answer carries the bag as text inside its item element, not as child elements, so the whole
// document is escaped once here. Unescaped, its tags would become part of the answer's own
// structure.
std::string bagDocument(const std::string& inner)
{
    return FakeWebService::xmlEscape("<Items>" + inner + "</Items>");
}

class ItemSceneTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // Read before enter(), which overwrites the static count; saved any later, TearDown()
        // would put back this test's value instead of the one found.
        m_slotsBefore = ItemScene::getItemAvailableSlot();
        enter(UserDataAnswer::hero());
    }

    void TearDown() override
    {
        ItemScene::assignItemAvailableSlot(m_slotsBefore);
        SessionFixture::TearDown();
    }

    // Logs in with that answer, 20 slots unlocked.
    void enter(const UserDataAnswer& answer)
    {
        // The order matters: a login can raise the slot count from its answer, so the count is set
        // to its start value after it. A test that wants to see the login's own effect on the
        // count calls login() directly.
        login(answer, kPastTutorial);
        session().m_showWelcome = false;
        ItemScene::assignItemAvailableSlot(ItemScene::START_SLOTS);
    }

    // Logs in again over the plain hero of SetUp(), so the session then holds this bag and this
    // many cards. The cards are distinct, with ids from 1 to the count, so each adds one to the
    // number held.
    void enterWithBag(const std::string& items, int cards = 0)
    {
        UserDataAnswer answer = UserDataAnswer::hero();
        answer.items = items;
        std::vector<std::pair<int, int>> list;
        for (int i = 0; i < cards; ++i)
        {
            list.push_back(std::make_pair(i + 1, 1));
        }
        answer.withCards(list);
        enter(answer);
    }

    // A new bag as the running scene.
    ItemScene* openBag()
    {
        engine::Scene* s = ItemScene::scene();
        EXPECT_NE(nullptr, s);
        // A fatal assertion needs a function that returns void, so the failure is recorded with
        // EXPECT and null is returned; callers stop on it with ASSERT_NE.
        if (s == nullptr)
        {
            return nullptr;
        }
        engine::Director::getInstance().replaceScene(s);
        // The replaced scene becomes the running one with this frame; before it the search below
        // would not find the new bag. Exactly one bag must be shown, or the tests could tap a
        // stale one.
        driver.frame();
        const std::vector<ItemScene*> bags = screens.shown<ItemScene>();
        EXPECT_EQ(1u, bags.size());
        return bags.size() == 1 ? bags[0] : nullptr;
    }

    // Taps the button of that title on the running scene.
    bool press(const std::string& title)
    {
        // The title must match in full, so "Sell" does not find "Sell it" on the confirmation.
        // Hidden buttons are passed over, which lets a test prove that a button is offered just by
        // pressing it.
        for (engine::ControlButton* b : screens.shown<engine::ControlButton>())
        {
            if (b->getCurrentTitle() == title && b->isVisible())
            {
                driver.tapNode(b);
                // Leaves the loop right after the tap, since a tap may remove buttons or replace
                // the scene and the rest of the list would then be out of date.
                return true;
            }
        }
        ADD_FAILURE() << "no button " << title;
        return false;
    }

    // The index counts from 0 on the page shown, so the same index means another slot after a page
    // turn: index 2 is slot 3 on page 1 and slot 23 on page 2.
    void tapCell(ItemScene* bag, int i) { driver.tapNode(bag->getCell(i)); }

    // Not a plain getter: it delivers the waiting answers first, so the scene has already reacted
    // when it returns. Anything that holds only while a request is under way, such as the wait
    // overlay, must be checked before this call. The list covers all matching requests since the
    // last clearRequests().
    std::vector<FakeWebService::Request> sent(const std::string& method)
    {
        screens.deliverAnswers();
        std::vector<FakeWebService::Request> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.method == method)
            {
                out.push_back(r);
            }
        }
        return out;
    }

    // Holds the effects in playing order since the audio engine was last cleared, so tests clear
    // it just before the tap they listen to.
    static std::vector<std::string> played()
    {
        return engine::AudioEngine::getInstance().getPlayedEffects();
    }

    // An id of 0 stands for a cell that shows no item, whatever the reason, so a full page of
    // zeros is the picture of an empty page.
    static std::vector<int> shownIds(const ItemScene& bag)
    {
        std::vector<int> out;
        for (int i = 0; i < ItemScene::CELLS; ++i)
        {
            out.push_back(bag.getCell(i)->getItemSingleId());
        }
        return out;
    }

    // Gives slot numbers, not cell indexes, so the expected lists also prove which page the marks
    // are on.
    static std::vector<int> marked(const ItemScene& bag)
    {
        std::vector<int> out;
        for (int i = 0; i < ItemScene::CELLS; ++i)
        {
            if (bag.getCell(i)->getLockSelected()->isVisible())
            {
                out.push_back(bag.getCell(i)->getItemSingleSlot());
            }
        }
        return out;
    }

    // Leaves out the sum, its icon and the open button on purpose: a stack that is not for sale
    // has no sum, and only a box has the button. The caption counts as a detail because it is
    // shown in both cases.
    static bool detailsShown(const ItemScene& bag)
    {
        return bag.getIcon()->isVisible() && bag.getName()->isVisible() &&
               bag.getIntro()->isVisible() && bag.getHowToGet()->isVisible() &&
               bag.getSumLab()->isVisible();
    }

    int m_slotsBefore = 0;
};

TEST_F(ItemSceneTest, AnEmptyBagShowsOnePageUnlockedAndFourLockedAndThePagesStopAtTheEnds)
{
    ItemScene* bag = openBag();
    ASSERT_NE(nullptr, bag);
    EXPECT_EQ(1, ItemScene::getPage());
    EXPECT_EQ("1000", bag->getGold()->getString());
    EXPECT_EQ("20", bag->getDiamond()->getString());
    EXPECT_EQ(0, bag->getSelectedId());
    EXPECT_FALSE(bag->getIcon()->isVisible());
    EXPECT_FALSE(bag->getOpen()->isVisible());
    EXPECT_TRUE(bag->getIconFrame()->isVisible());

    engine::AudioEngine::getInstance().clear();
    // Already on the first page: the tap still clicks but the page stays at 1.
    ASSERT_TRUE(press("<"));
    EXPECT_EQ(1, ItemScene::getPage());
    EXPECT_EQ(std::vector<std::string>{kClick}, played());
    for (int page = 1; page <= ItemScene::PAGES; ++page)
    {
        EXPECT_EQ(page, ItemScene::getPage());
        EXPECT_EQ(page == 1 ? "1/5" : std::to_string(page) + "/5",
                  bag->getPageCount()->getString());
        for (int i = 0; i < ItemScene::CELLS; ++i)
        {
            const ItemSingle* cell = bag->getCell(i);
            // Slots are numbered from 1 across the pages, 20 to a page: cell 0 of page 3 is (3 -
            // 1) * 20 + 0 + 1 = 41. With 20 slots unlocked, page 1 is open and every later page is
            // locked.
            EXPECT_EQ((page - 1) * 20 + i + 1, cell->getItemSingleSlot());
            EXPECT_EQ(page > 1, cell->getLock()->isVisible()) << page << " " << i;
            EXPECT_EQ(0, cell->getItemSingleId());
            EXPECT_FALSE(cell->getIcon()->isVisible());
        }
        ASSERT_TRUE(press(">"));
    }
    EXPECT_EQ(ItemScene::PAGES, ItemScene::getPage());
    EXPECT_EQ("5/5", bag->getPageCount()->getString());
    // One click for the tap on "<" and one for each of the five taps on ">", the last of which did
    // not turn the page: six in all.
    EXPECT_EQ(ItemScene::PAGES + 1, static_cast<int>(played().size()));

    // Each new bag starts on page 1 again.
    bag = openBag();
    ASSERT_NE(nullptr, bag);
    EXPECT_EQ(1, ItemScene::getPage());
    EXPECT_EQ(1, bag->getCell(0)->getItemSingleSlot());
}

// Every stack takes its place, one of id or count 0 and one of an unknown
// item show as empty cells; stacks may sit on locked cells, and none past
// the fifth page shows.
TEST_F(ItemSceneTest, TheGridWalksTheBagInOrder)
{
    // The positions follow from the order: four stacks, then 17 up to the 21st, the ring as the
    // 22nd, 79 more up to the 101st, and the feather as the 102nd.
    enterWithBag(stack(kPotion, 3) + stack(0, 4) + stack(kOre, 0) + stack(77, 2) +
                 stacks(100, 17) + stack(kRing, 1) + stacks(200, 79) + stack(kFeather, 1));
    ASSERT_EQ(102u, session().getLocalRole()->m_itemManager->m_items.size());
    ItemScene* bag = openBag();
    ASSERT_NE(nullptr, bag);
    // Three of the first four stacks show nothing, and the ids from 100 on are unknown as well, so
    // only the potion is seen. The gaps are not closed up: a stack that cannot be shown still uses
    // its cell.
    std::vector<int> page(ItemScene::CELLS, 0);
    page[0] = kPotion;
    EXPECT_EQ(page, shownIds(*bag));
    EXPECT_EQ("3", bag->getCell(0)->getNum()->getString());
    EXPECT_TRUE(engine::Logger::getInstance().hasLineContaining("no item 77"));

    // The ring is the 22nd stack: second cell of page 2, locked.
    ASSERT_TRUE(press(">"));
    EXPECT_EQ(kRing, bag->getCell(1)->getItemSingleId());
    EXPECT_TRUE(bag->getCell(1)->getLock()->isVisible());
    // The feather is the 102nd stack.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(press(">"));
    }
    // Page 5 ends with slot 100, so the feather in place 102 has no cell. The stacks that do fall
    // on this page have unknown ids and look empty.
    EXPECT_EQ(std::vector<int>(ItemScene::CELLS, 0), shownIds(*bag));

    // The empty cell of the unknown item takes no tap: it is unlocked.
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(press("<"));
    }
    m_web.clearRequests();
    // Index 3 holds the unknown item and index 1 the stack of id 0. Neither selects anything, and
    // as both cells are unlocked, neither asks to buy slots.
    tapCell(bag, 3);
    tapCell(bag, 1);
    EXPECT_EQ(0, bag->getSelectedId());
    EXPECT_FALSE(bag->getBuySlotCheck()->isShown());
}

TEST_F(ItemSceneTest, SelectingAStackShowsItsDetailsByStar)
{
    enterWithBag(stack(kPotion, 3) + stack(kLargePotion, 2) + stack(kRing, 1) + stack(6, 1) +
                 stack(kFeather, 2) + stack(kEnergy, 4) + stack(kLuckyBox, 1));
    ItemScene* bag = openBag();
    ASSERT_NE(nullptr, bag);
    struct Case
    {
        int cell;
        int id;
        engine::Color3B colour;
        const char* frame;
        const char* sum;
    };
    // One stack for each star from 1 to 5, as the star picks the name's colour and the frame. The
    // sum is unit price times count: three potions at 20 make 60, two large potions at 60 make
    // 120.
    const Case cases[] = {
        {0, kPotion, {255, 255, 255}, "n_daojukuang1.png", "60"},
        {1, kLargePotion, {0, 255, 0}, "n_daojukuang2.png", "120"},
        {2, kRing, {28, 134, 238}, "n_daojukuang3.png", "80"},
        {3, 6, {164, 0, 200}, "n_daojukuang4.png", "200"},
        {4, kFeather, {255, 127, 0}, "n_daojukuang5.png", "1000"},
    };
    for (const Case& c : cases)
    {
        tapCell(bag, c.cell);
        EXPECT_EQ(c.id, bag->getSelectedId()) << c.id;
        EXPECT_TRUE(detailsShown(*bag)) << c.id;
        EXPECT_EQ(c.colour, bag->getName()->getColor()) << c.id;
        EXPECT_EQ(c.frame, bag->getIconFrame()->getPictureName()) << c.id;
        EXPECT_EQ(c.sum, bag->getSum()->getString()) << c.id;
        EXPECT_TRUE(bag->getSum()->isVisible());
        EXPECT_TRUE(bag->getSumIcon()->isVisible());
        EXPECT_EQ("Sells for", bag->getSumLab()->getString());
        EXPECT_FALSE(bag->getOpen()->isVisible());
    }

    // Not for sale: the error as caption, no sum; a box shows its open button.
    tapCell(bag, 5);
    EXPECT_EQ(kEnergy, bag->getSelectedId());
    EXPECT_EQ("This item cannot be sold.", bag->getSumLab()->getString());
    EXPECT_FALSE(bag->getSum()->isVisible());
    EXPECT_FALSE(bag->getSumIcon()->isVisible());
    EXPECT_FALSE(bag->getOpen()->isVisible());
    tapCell(bag, 6);
    EXPECT_EQ(kLuckyBox, bag->getSelectedId());
    EXPECT_TRUE(bag->getOpen()->isVisible());

    // A page turn keeps the selection; deselecting leaves the first frame.
    ASSERT_TRUE(press(">"));
    EXPECT_EQ(kLuckyBox, bag->getSelectedId());
    EXPECT_TRUE(detailsShown(*bag));
    // Clears id and star together and hides the details. The frame is the exception: it stays
    // visible and falls back to the picture of star 1, so no trace of the last item's star
    // remains.
    bag->setSelectItemSingleVisible(false);
    EXPECT_EQ(0, bag->getSelectedId());
    EXPECT_EQ(0, bag->getSelectedStar());
    EXPECT_FALSE(bag->getIcon()->isVisible());
    EXPECT_FALSE(bag->getOpen()->isVisible());
    EXPECT_TRUE(bag->getIconFrame()->isVisible());
    EXPECT_EQ("n_daojukuang1.png", bag->getIconFrame()->getPictureName());
}

// A held gem lists its effects, one line each; an effect the data does not
// know is left out (logged). An item without intro or how-to-get does not
// select.
TEST_F(ItemSceneTest, GemEffectsReplaceTheIntroAndIncompleteItemsDoNotSelect)
{
    std::ofstream(data.writableCopy("gemEffect.xml"), std::ios::binary | std::ios::trunc)
        << "<gemEffects><gemEffect id=\"1\" name=\"Might\"/>"
           "<gemEffect id=\"2\" name=\"Vigour\"/></gemEffects>";
    // The item data was loaded before the file was replaced, so it has to be loaded again for the
    // two effect names to be known.
    GameRes::loadRes(true);
    enterWithBag(stack(201, 1,
                       "<gemEffects><gemEffect gemEffectId=\"2\" gemEffectAttr=\"5\"/>"
                       "<gemEffect gemEffectId=\"99\" gemEffectAttr=\"1\"/>"
                       "<gemEffect gemEffectId=\"1\" gemEffectAttr=\"12\"/></gemEffects>") +
                 stack(202, 1) + stack(kOldKey, 1));
    ItemScene* bag = openBag();
    ASSERT_NE(nullptr, bag);
    tapCell(bag, 0);
    ASSERT_EQ(201, bag->getSelectedId());
    // The stack names its effects in the order 2, 99, 1, yet the text has effect 1 before effect
    // 2. The unknown 99 leaves no empty line, and every line, the last included, ends with a line
    // break.
    EXPECT_EQ("Might+12\r\nVigour+5\r\n", bag->getIntro()->getString());
    EXPECT_TRUE(engine::Logger::getInstance().hasLineContaining("no gem effect 99"));
    tapCell(bag, 1);
    // This gem carries no effects of its own, so its intro from the data is shown and the previous
    // gem's list is gone.
    EXPECT_EQ("A gem of life.", bag->getIntro()->getString());

    tapCell(bag, 2);
    // The tap on the key changes nothing: the gem before it stays selected, although the key is
    // shown in its cell.
    EXPECT_EQ(202, bag->getSelectedId());
    EXPECT_EQ(kOldKey, bag->getCell(2)->getItemSingleId());
}

TEST_F(ItemSceneTest, LowStarsSellAtOnceAndHighStarsAskFirstBothTheWholeStack)
{
    // The answer sets the totals, not differences: 1120 is the 1000 held plus 2 * 60. Its bag
    // holds only the ring, so the potions have to vanish as well if the whole bag is replaced.
    m_web.setGameAnswer("sellItem",
                        "<SellItemResult><result>0</result><gold>1120</gold><diamond>21</diamond>"
                        "<item>" + bagDocument(stack(kRing, 2)) + "</item></SellItemResult>");
    enterWithBag(stack(kLargePotion, 2) + stack(kRing, 2) + stack(kPotion, 7));
    ItemScene* bag = openBag();
    ASSERT_NE(nullptr, bag);

    // Nothing selected: nothing.
    ASSERT_TRUE(press("Sell"));
    EXPECT_TRUE(sent("sellItem").empty());

    tapCell(bag, 0);
    engine::AudioEngine::getInstance().clear();
    ASSERT_TRUE(press("Sell"));
    // Checked before sent(), which delivers the answer and thereby ends the wait overlay.
    ASSERT_NE(nullptr, Transferring::current());
    std::vector<FakeWebService::Request> sales = sent("sellItem");
    ASSERT_EQ(1u, sales.size());
    // The price sent is that of one piece, 60, not the 120 of the stack; the count travels beside
    // it.
    EXPECT_EQ("uid=10001&itemid=2&num=2&price=60", sales[0].body);
    EXPECT_EQ("ItemService.asmx", sales[0].service);
    EXPECT_EQ(kClick, played().at(0));
    EXPECT_EQ(kDone, played().at(1));
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_EQ(1120, session().getLocalRole()->m_money);
    EXPECT_EQ(21, session().getLocalRole()->m_diamond);
    EXPECT_EQ("1120", bag->getGold()->getString());
    EXPECT_EQ(0, bag->getSelectedId());
    // The refilled bag closes up from the front: the ring moves from the second cell to the first,
    // and the sold stack's selection is gone with it.
    EXPECT_EQ(kRing, bag->getCell(0)->getItemSingleId());
    EXPECT_EQ(0, bag->getCell(1)->getItemSingleId());

    // Star 3 asks; while it asks the grid still selects, and the confirm
    // sells what is selected then.
    m_web.clearRequests();
    m_web.setGameAnswer("sellItem", "<SellItemResult><result>0</result><gold>1280</gold>"
                                    "<item>" + bagDocument("") + "</item></SellItemResult>");
    tapCell(bag, 0);
    engine::AudioEngine::getInstance().clear();
    ASSERT_TRUE(press("Sell"));
    EXPECT_TRUE(sent("sellItem").empty());
    EXPECT_TRUE(bag->getSellCheck()->isShown());
    EXPECT_EQ(ItemScene::popupShownAt(), bag->getSellCheck()->getPosition());
    EXPECT_EQ(std::vector<std::string>{kShowSound}, played());
    // A second tap while the question stands neither asks again nor plays the sound again.
    ASSERT_TRUE(press("Sell"));
    EXPECT_EQ(std::vector<std::string>{kShowSound}, played());

    bag->setItemDisplay();
    // Adds a second stack behind the ring without touching the open question, then redraws so that
    // the stack gets cell 1 and can be tapped.
    session().getLocalRole()->m_itemManager->addItem(kPotion, 7);
    bag->setItemDisplay();
    tapCell(bag, 1);
    EXPECT_EQ(kPotion, bag->getSelectedId());
    ASSERT_TRUE(press("Sell it"));
    sales = sent("sellItem");
    ASSERT_EQ(1u, sales.size());
    // Shows that the confirmation does not remember the ring it was opened for: it sends the
    // potions, with their own count and price.
    EXPECT_EQ("uid=10001&itemid=1&num=7&price=20", sales[0].body);
    // The answer without diamonds leaves them; the confirmation closes.
    EXPECT_EQ(1280, session().getLocalRole()->m_money);
    EXPECT_EQ(21, session().getLocalRole()->m_diamond);
    EXPECT_FALSE(bag->getSellCheck()->isShown());
    EXPECT_EQ(ItemScene::popupHiddenAt(), bag->getSellCheck()->getPosition());
    EXPECT_EQ(std::vector<int>(ItemScene::CELLS, 0), shownIds(*bag));
}

TEST_F(ItemSceneTest, AStackNotForSaleIsRefusedHereAndTheConfirmationCancels)
{
    enterWithBag(stack(kEnergy, 2) + stack(kRing, 1));
    ItemScene* bag = openBag();
    ASSERT_NE(nullptr, bag);
    tapCell(bag, 0);
    ASSERT_TRUE(press("Sell"));
    EXPECT_EQ(std::vector<std::string>{"This item cannot be sold."}, screens.messageBoxes());
    EXPECT_TRUE(sent("sellItem").empty());
    // Removes the box by hand, so it cannot cover the taps that follow.
    for (MessageBox2* box : screens.shown<MessageBox2>())
    {
        box->removeFromParentAndCleanup(true);
    }

    tapCell(bag, 1);
    ASSERT_TRUE(press("Sell"));
    ASSERT_TRUE(bag->getSellCheck()->isShown());
    engine::AudioEngine::getInstance().clear();
    ASSERT_TRUE(press("Keep"));
    EXPECT_FALSE(bag->getSellCheck()->isShown());
    EXPECT_EQ(std::vector<std::string>{kClick}, played());
    // Closing a confirmation that is already closed must stay silent, hence the unchanged list of
    // sounds.
    bag->getSellCheck()->closeItemSellCheck();
    EXPECT_EQ(std::vector<std::string>{kClick}, played());
    EXPECT_TRUE(sent("sellItem").empty());
    EXPECT_EQ(kRing, bag->getSelectedId());
}

// A slot purchase deselects while the sale confirmation stays open: its
// confirm then has nothing to sell.
TEST_F(ItemSceneTest, TheSaleConfirmationSellsNothingOnceTheSelectionIsGone)
{
    enterWithBag(stack(kRing, 1));
    ItemScene* bag = openBag();
    ASSERT_NE(nullptr, bag);
    tapCell(bag, 0);
    ASSERT_TRUE(press("Sell"));
    ASSERT_TRUE(bag->getSellCheck()->isShown());
    ASSERT_TRUE(press(">"));
    // The first cell of page 2 is slot 21, so this opens the purchase question while the sale's is
    // still up.
    tapCell(bag, 0);
    // The two confirmations stand on each other: the purchase's is under.
    bag->getBuySlotCheck()->onBuySlotCheck(nullptr, 0);
    ASSERT_EQ(1u, sent("buySlot").size());
    EXPECT_EQ(0, bag->getSelectedId());
    EXPECT_TRUE(bag->getSellCheck()->isShown());
    ASSERT_TRUE(press("Sell it"));
    EXPECT_TRUE(sent("sellItem").empty());
    // No wait overlay either: the confirm gives up before it starts a request, otherwise the
    // screen would wait for an answer that never comes.
    EXPECT_EQ(nullptr, Transferring::current());
}

// Refused or unreadable answers change nothing; none ends the program.
TEST_F(ItemSceneTest, AnAnswerWithoutASuccessChangesNothing)
{
    enterWithBag(stack(kLargePotion, 2));
    ItemScene* bag = openBag();
    ASSERT_NE(nullptr, bag);
    // The five ways to miss a success: a result that is no number, a refusal code, no result at
    // all, the root element of another call, and text that is not XML. The gold of 5 and the empty
    // bag are there to be noticed if any part were applied.
    const char* const answers[] = {
        "<SellItemResult><result>x</result><gold>5</gold><item>&lt;Items /&gt;</item>"
        "</SellItemResult>",
        "<SellItemResult><result>2</result><gold>5</gold><item>&lt;Items /&gt;</item>"
        "</SellItemResult>",
        "<SellItemResult><gold>5</gold></SellItemResult>",
        "<OpenBoxResult><result>0</result><gold>5</gold></OpenBoxResult>",
        "not xml",
    };
    for (const char* answer : answers)
    {
        m_web.setGameAnswer("sellItem", answer);
        tapCell(bag, 0);
        ASSERT_TRUE(press("Sell"));
        screens.deliverAnswers();
        EXPECT_EQ(1000, session().getLocalRole()->m_money) << answer;
        EXPECT_EQ(kLargePotion, bag->getSelectedId()) << answer;
        EXPECT_EQ(kLargePotion, bag->getCell(0)->getItemSingleId()) << answer;
        EXPECT_EQ(2, session().getLocalRole()->m_itemManager->findItemNum(kLargePotion));
        EXPECT_TRUE(screens.messageBoxes().empty()) << answer;
    }
    // One request for each answer: a failed sale does not block the next attempt on the same
    // stack.
    EXPECT_EQ(5u, sent("sellItem").size());

    // A failed transfer is only logged; the wait overlay waits for its
    // time-out.
    m_web.setFailTransfer(true);
    ASSERT_TRUE(press("Sell"));
    screens.deliverAnswers();
    m_web.setFailTransfer(false);
    EXPECT_TRUE(engine::Logger::getInstance().hasLineContaining("response failed"));
    // Unlike the bad answers above, which are answers after all, a failed transfer never reaches
    // the handler that would take the overlay away.
    EXPECT_NE(nullptr, Transferring::current());
    EXPECT_EQ(1000, session().getLocalRole()->m_money);
    EXPECT_EQ(kLargePotion, bag->getCell(0)->getItemSingleId());
}

TEST_F(ItemSceneTest, ABoxNeedsRoomForTheRewardsOfTheHerosClass)
{
    struct Case
    {
        const char* what;
        int box;
        int otherStacks;
        int cards;
        const char* refusal; // null: sent
    };
    // The stacks held, the box's own included, plus the items for the hero's class must fit the 20
    // unlocked cells; the cards held plus those won must not exceed 50. With 16 others the lucky
    // box needs 1 + 16 + 3 = 20 and opens, with 17 it needs 21 and is refused. Each limit counts
    // only if the box gives something of that kind, so a bag or card list already over it does not
    // block a box that adds nothing there.
    const Case cases[] = {
        {"room for all", kChest, 0, 0, nullptr},
        {"an item for another class needs no cell", kWarriorChest, 19, 48, nullptr},
        {"nor in a bag over its cells", kWarriorChest, 24, 0, nullptr},
        {"a box without cards opens over 50 cards", kLuckyBox, 0, 52, nullptr},
        {"the box's own stack takes a cell", kLuckyBox, 16, 0, nullptr},
        {"one cell short", kLuckyBox, 17, 0, "Your bag has no room for what the box holds."},
        {"a bag over its cells", kChest, 24, 0, "Your bag has no room for what the box holds."},
        {"two cards for 49 held", kWarriorChest, 0, 49,
         "You hold too many cards to open this box."},
        {"over 50 cards", kChest, 0, 52, "You hold too many cards to open this box."},
    };
    for (const Case& c : cases)
    {
        // Every case gets a new login and a new scene, so neither the bag nor a message box of the
        // case before can affect it.
        enterWithBag(stack(c.box, 1) + stacks(100, c.otherStacks), c.cards);
        m_web.clearRequests();
        ItemScene* bag = openBag();
        ASSERT_NE(nullptr, bag);
        tapCell(bag, 0);
        ASSERT_EQ(c.box, bag->getSelectedId()) << c.what;
        ASSERT_TRUE(press("Open"));
        const std::vector<FakeWebService::Request> opened = sent("openBox");
        if (c.refusal == nullptr)
        {
            ASSERT_EQ(1u, opened.size()) << c.what;
            EXPECT_EQ("uid=10001&boxid=" + std::to_string(c.box), opened[0].body);
            EXPECT_TRUE(screens.messageBoxes().empty()) << c.what;
        }
        else
        {
            // The refusal is decided from the local data: no request leaves, and exactly one
            // message names the reason.
            EXPECT_TRUE(opened.empty()) << c.what;
            EXPECT_EQ(std::vector<std::string>{c.refusal}, screens.messageBoxes()) << c.what;
        }
    }
}

// The rewards queue on the reward popup before the bag and money change;
// the cards won are only shown.
TEST_F(ItemSceneTest, AnOpenedBoxShowsItsRewardsAndRefillsTheBag)
{
    enterWithBag(stack(kLuckyBox, 1), 2);
    ItemScene* bag = openBag();
    ASSERT_NE(nullptr, bag);
    tapCell(bag, 0);
    ASSERT_TRUE(press("Open"));
    ASSERT_EQ(1u, sent("openBox").size());
    ASSERT_NE(nullptr, RewardItem::current());
    EXPECT_EQ(bag, RewardItem::current()->getParent());
    EXPECT_EQ("x5", RewardItem::current()->getNum()->getString());
    // The bag behind the popup is already the new one, without the box, although the rewards have
    // not been tapped away yet. The cards stay at the two held, since winning them is only shown.
    EXPECT_EQ(kPotion, bag->getCell(0)->getItemSingleId());
    EXPECT_EQ(kOre, bag->getCell(1)->getItemSingleId());
    EXPECT_EQ(0, bag->getSelectedId());
    EXPECT_EQ(2u, session().GetCardManager()->getCards().size());

    // Without the rewards only the sound.
    while (RewardItem::current() != nullptr)
    {
        // Each tap takes the popup one reward further; it has to be gone before the cells below
        // can be tapped again.
        driver.tap(engine::Point(480, 320));
        driver.frame();
    }
    // A success that brings no rewards. Its gold of 5 and its empty bag must both be ignored, so
    // the money stays at 1000 and the box stays selected below.
    m_web.setGameAnswer("openBox", "<OpenBoxResult><result>0</result><gold>5</gold><item>" +
                                       bagDocument("") + "</item></OpenBoxResult>");
    session().getLocalRole()->m_itemManager->addItem(kLuckyBox, 1);
    bag->setItemDisplay();
    // The refilled bag has potions and ore in its first two cells, so the added box stands third.
    tapCell(bag, 2);
    ASSERT_EQ(kLuckyBox, bag->getSelectedId());
    engine::AudioEngine::getInstance().clear();
    ASSERT_TRUE(press("Open"));
    ASSERT_EQ(2u, sent("openBox").size());
    EXPECT_EQ(kDone, played().back());
    EXPECT_EQ(nullptr, RewardItem::current());
    EXPECT_EQ(1000, session().getLocalRole()->m_money);
    EXPECT_EQ(kLuckyBox, bag->getSelectedId());
}

// Slot s costs 2 * (s - 20) diamonds; the marks stay on the page shown.
TEST_F(ItemSceneTest, ALockedCellAsksForTheSlotsUpToIt)
{
    ItemScene* bag = openBag();
    ASSERT_NE(nullptr, bag);
    ASSERT_TRUE(press(">"));
    engine::AudioEngine::getInstance().clear();
    tapCell(bag, 2);
    ItemBuySlotCheck* check = bag->getBuySlotCheck();
    ASSERT_TRUE(check->isShown());
    EXPECT_EQ(ItemScene::popupShownAt(), check->getPosition());
    EXPECT_EQ(std::vector<std::string>{kShowSound}, played());
    // Asking for slot 23 means buying every slot still locked before it as well: 21, 22 and 23 for
    // 2 + 4 + 6 = 12 diamonds. The last slot, not the number of slots, is kept as the new count.
    EXPECT_EQ((std::vector<int>{21, 22, 23}), marked(*bag));
    EXPECT_EQ("3", check->getNumLabel()->getString());
    EXPECT_EQ("12", check->getDiamondLabel()->getString());
    EXPECT_EQ(23, check->getNewCount());

    ASSERT_TRUE(press("Not now"));
    EXPECT_FALSE(check->isShown());
    EXPECT_EQ(0, check->getNewCount());
    EXPECT_TRUE(marked(*bag).empty());

    ASSERT_TRUE(press(">"));
    tapCell(bag, 4);
    // Slot 45 needs 25 slots, 21 to 45, for 2 * (1 + 2 + ... + 25) = 650. Only the five on this
    // page carry marks; the twenty on page 2 count in the number and the price but are not shown.
    EXPECT_EQ((std::vector<int>{41, 42, 43, 44, 45}), marked(*bag));
    EXPECT_EQ("25", check->getNumLabel()->getString());
    EXPECT_EQ("650", check->getDiamondLabel()->getString());
    EXPECT_EQ(650, ItemBuySlotCheck::slotPrice(45, 20));
    EXPECT_EQ(0, ItemBuySlotCheck::slotPrice(20, 20));

    // A second locked cell while it asks: marks and question follow it.
    tapCell(bag, 1);
    // The marks of 43 to 45 must be taken back, not just new ones added. The number is counted
    // afresh from the 20 unlocked: 42 - 20 = 22.
    EXPECT_EQ((std::vector<int>{41, 42}), marked(*bag));
    EXPECT_EQ("22", check->getNumLabel()->getString());
    EXPECT_EQ(42, check->getNewCount());
    EXPECT_TRUE(sent("buySlot").empty());
}

TEST_F(ItemSceneTest, APurchaseSetsTheSlotsTheServerGivesEvenLower)
{
    ItemScene* bag = openBag();
    ASSERT_NE(nullptr, bag);
    ASSERT_TRUE(press(">"));
    tapCell(bag, 2);
    engine::AudioEngine::getInstance().clear();
    ASSERT_TRUE(press("Buy"));
    // Unlike a sale, a purchase puts up no wait overlay, as this check comes before the answer is
    // delivered.
    EXPECT_EQ(nullptr, Transferring::current());
    std::vector<FakeWebService::Request> buys = sent("buySlot");
    ASSERT_EQ(1u, buys.size());
    // The request names the slot count wanted in total, 23, not the three slots bought.
    EXPECT_EQ("uid=10001&iSlotNumber=23", buys[0].body);
    EXPECT_EQ(23, ItemScene::getItemAvailableSlot());
    // 20 diamonds less the 12 for three slots.
    EXPECT_EQ(8, session().getLocalRole()->m_diamond);
    EXPECT_EQ("8", bag->getDiamond()->getString());
    EXPECT_FALSE(bag->getBuySlotCheck()->isShown());
    EXPECT_TRUE(marked(*bag).empty());
    EXPECT_FALSE(bag->getCell(2)->getLock()->isVisible());
    EXPECT_TRUE(bag->getCell(3)->getLock()->isVisible());
    EXPECT_EQ((std::vector<std::string>{kClick, kDone, kClick}), played());

    // Not enough diamonds: the question and its marks stay.
    m_web.setGameAnswer("buySlot", "<BuySlotResult><result>1</result></BuySlotResult>");
    // With 23 unlocked, index 5 on page 2 is slot 26, so the question covers 24 to 26.
    tapCell(bag, 5);
    ASSERT_TRUE(press("Buy"));
    screens.deliverAnswers();
    EXPECT_EQ(std::vector<std::string>{"You do not have enough diamonds."},
              screens.messageBoxes());
    EXPECT_TRUE(bag->getBuySlotCheck()->isShown());
    EXPECT_EQ((std::vector<int>{24, 25, 26}), marked(*bag));
    EXPECT_EQ(23, ItemScene::getItemAvailableSlot());
    // The old message has to go, or the check after the next refusal would find it and could not
    // tell that nothing new was shown.
    for (MessageBox2* box : screens.shown<MessageBox2>())
    {
        box->removeFromParentAndCleanup(true);
    }

    // Another refusal shows nothing; a success lower than asked is kept, and
    // a success without a slot count keeps the count.
    m_web.setGameAnswer("buySlot", "<BuySlotResult><result>3</result></BuySlotResult>");
    // The question is still open from the refused attempt, so it can be confirmed again without
    // another tap on a cell.
    ASSERT_TRUE(press("Buy"));
    screens.deliverAnswers();
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_TRUE(bag->getBuySlotCheck()->isShown());
    m_web.setGameAnswer("buySlot", "<BuySlotResult><result>0</result><slot>21</slot>"
                                   "</BuySlotResult>");
    ASSERT_TRUE(press("Buy"));
    screens.deliverAnswers();
    // The server's count wins over both the 26 asked for and the 23 held, so slot 22 is locked
    // again. The answer names no diamonds, and these stay at 8.
    EXPECT_EQ(21, ItemScene::getItemAvailableSlot());
    EXPECT_EQ(8, session().getLocalRole()->m_diamond);
    EXPECT_TRUE(bag->getCell(1)->getLock()->isVisible());
    EXPECT_FALSE(bag->getBuySlotCheck()->isShown());
    m_web.setGameAnswer("buySlot", "<BuySlotResult><result>0</result><slot>?</slot>"
                                   "</BuySlotResult>");
    tapCell(bag, 5);
    ASSERT_TRUE(press("Buy"));
    screens.deliverAnswers();
    EXPECT_EQ(21, ItemScene::getItemAvailableSlot());

    // A later user-data answer can only raise it.
    UserDataAnswer answer = UserDataAnswer::hero();
    answer.set("itemAvailableSlot", "30");
    // Uses login() and not enter(), which would set the count back to its start value and hide
    // what the answer did.
    login(answer);
    EXPECT_EQ(30, ItemScene::getItemAvailableSlot());
}

// The cell price in closed form: the sum of 2 * (s - 20) over the cells
// bought, saturated, however far apart the counts are.
TEST(ItemBuySlotCheck, TheCellPriceIsTheSeriesSumSaturated)
{
    struct Case
    {
        int newCount;
        int unlocked;
        int price;
    };
    // With n the new count and u the unlocked one, the sum is (n - 20) * (n - 19) - (u - 20) * (u
    // - 19). For 100 from 20 this is 80 * 81 - 0 = 6480; for 19 from 10 it is 0 - 90 = -90, as
    // slots below 20 count negative. 46000 still fits an int, 50000 does not and stops at INT_MAX.
    // A new count below the unlocked one buys nothing and costs 0, even at the far ends of the
    // range.
    const Case cases[] = {
        {21, 20, 2},           {100, 20, 6480},
        {19, 10, -90},         {46000, 20, 2114206380},
        {50000, 20, INT_MAX},  {INT_MAX, INT_MAX - 1, INT_MAX},
        {1, INT_MIN, INT_MIN}, {INT_MAX, INT_MIN, INT_MIN},
        {INT_MIN, INT_MAX, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.price, ItemBuySlotCheck::slotPrice(c.newCount, c.unlocked))
            << c.newCount << " from " << c.unlocked;
    }
}

// A stack's worth and the cells to buy come from answers: shown saturated.
TEST_F(ItemSceneTest, HugeCountsShowSaturatedSumsAndPrices)
{
    // Both products leave the int range: INT_MAX * 20, and 40000000 * 60 = 2400000000 against a
    // limit of 2147483647. A wrapped product could show a negative or a small sum instead.
    enterWithBag(stack(kPotion, INT_MAX) + stack(kLargePotion, 40000000));
    ItemScene* bag = openBag();
    ASSERT_NE(nullptr, bag);
    tapCell(bag, 0);
    EXPECT_EQ("2147483647", bag->getSum()->getString());
    tapCell(bag, 1);
    EXPECT_EQ("2147483647", bag->getSum()->getString());
    // Deselects, so that the rest of the test deals with slots alone.
    bag->setSelectItemSingleVisible(false);

    // A purchase answer may lower the count to the int minimum: every cell
    // is locked, and the first costs the saturated series.
    m_web.setGameAnswer("buySlot", "<BuySlotResult><result>0</result><slot>-2147483648</slot>"
                                   "</BuySlotResult>");
    ASSERT_TRUE(press(">"));
    tapCell(bag, 0);
    ASSERT_TRUE(press("Buy"));
    screens.deliverAnswers();
    EXPECT_EQ(INT_MIN, ItemScene::getItemAvailableSlot());
    ASSERT_TRUE(press("<"));
    EXPECT_TRUE(bag->getCell(0)->getLock()->isVisible());
    tapCell(bag, 2);
    ItemBuySlotCheck* check = bag->getBuySlotCheck();
    ASSERT_TRUE(check->isShown());
    // With the count at the int minimum even slot 1 is locked, so the marks start at the first
    // cell of the page.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), marked(*bag));
    // The slots to buy are 3 - INT_MIN = 2147483651, four more than an int holds, so the label
    // stops at the maximum. The price goes the other way, because the slots far below 20 have
    // negative prices, and stops at the minimum.
    EXPECT_EQ("2147483647", check->getNumLabel()->getString());
    EXPECT_EQ("-2147483648", check->getDiamondLabel()->getString());
    EXPECT_EQ(3, check->getNewCount());
}

TEST_F(ItemSceneTest, CellsWithoutAnItemOrASlotNumberDoNothing)
{
    ItemScene* bag = openBag();
    ASSERT_NE(nullptr, bag);
    tapCell(bag, 0);
    // A locked cell would normally ask for its slot; slot number 0 marks one that stands for no
    // slot, and the lock alone must not open the question.
    bag->getCell(1)->setlockItemSingleSlot(0, true);
    tapCell(bag, 1);
    EXPECT_FALSE(bag->getBuySlotCheck()->isShown());
    EXPECT_EQ(0, bag->getSelectedId());
    EXPECT_TRUE(sent("buySlot").empty());
}

TEST_F(ItemSceneTest, TheHubOpensTheBagWhichClosesAndAsksBeforeQuitting)
{
    engine::Scene* hubScene = MainScene::scene();
    ASSERT_NE(nullptr, hubScene);
    engine::Director::getInstance().replaceScene(hubScene);
    driver.frame();
    MainScene* hub = screens.shown<MainScene>().at(0);
    ASSERT_TRUE(screens.tap("btnItemView", hub));
    driver.frame();
    ASSERT_EQ(1u, screens.shown<ItemScene>().size());
    driver.backKey();
    driver.frame();
    EXPECT_EQ(1u, screens.shown<ExitBox>().size());
    // Takes the question away without answering it, so the bag below can be reached and closed.
    // Only then does the hub come back, built or shown again as the one running scene.
    screens.shown<ExitBox>().at(0)->removeFromParentAndCleanup(true);
    ASSERT_TRUE(press("Close"));
    driver.frame();
    EXPECT_TRUE(screens.shown<ItemScene>().empty());
    EXPECT_EQ(1u, screens.shown<MainScene>().size());
}

// From the hub by taps: sell a stack, open a box and page through its
// rewards, buy three slots.
TEST_F(ItemSceneTest, FromTheHubABagSellsOpensABoxAndBuysSlots)
{
    enterWithBag(stack(kLargePotion, 2) + stack(kLuckyBox, 1));
    engine::Director::getInstance().replaceScene(MainScene::scene());
    driver.frame();
    ASSERT_TRUE(screens.tap("btnItemView", screens.shown<MainScene>().at(0)));
    driver.frame();
    ItemScene* bag = screens.shown<ItemScene>().at(0);

    tapCell(bag, 0);
    ASSERT_TRUE(press("Sell"));
    ASSERT_EQ(1u, sent("sellItem").size());
    // The fake service's own answer is used here, so the money is its 1200 and not a sum worked
    // out from the price, which would be 1120.
    EXPECT_EQ(1200, session().getLocalRole()->m_money);

    // The sale's answer has replaced the bag, so a box is added here and the cells are redrawn
    // before the tap.
    session().getLocalRole()->m_itemManager->addItem(kLuckyBox, 1);
    bag->setItemDisplay();
    tapCell(bag, 0);
    ASSERT_TRUE(press("Open"));
    ASSERT_EQ(1u, sent("openBox").size());
    std::vector<std::string> rewards;
    // The bound of five keeps a popup that never closes from running the test forever. The rewards
    // come from the answer: two are paged through, although the data lists three items for this
    // box.
    while (RewardItem::current() != nullptr && rewards.size() < 5)
    {
        rewards.push_back(RewardItem::current()->getNum()->getString());
        driver.tap(engine::Point(480, 320));
        driver.frame();
    }
    EXPECT_EQ((std::vector<std::string>{"x5", "x1"}), rewards);
    EXPECT_EQ(nullptr, RewardItem::current());

    ASSERT_TRUE(press(">"));
    // Slot 23 again, three slots from the 20 unlocked, this time answered by the fake service
    // after a sale and an opened box in the same scene.
    tapCell(bag, 2);
    ASSERT_TRUE(press("Buy"));
    ASSERT_EQ(1u, sent("buySlot").size());
    EXPECT_EQ(23, ItemScene::getItemAvailableSlot());
    EXPECT_FALSE(bag->getCell(2)->getLock()->isVisible());
}

} // namespace
