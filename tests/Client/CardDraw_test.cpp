/*
 * Drives the card menu's draw page against a fake web service: the checks before a draw, the
 * request sent, the handling of the answer and the reveal of the drawn cards. A test sets up
 * cards, tickets and money, opens the page, taps a button and then collects the requests, which
 * also delivers the answers. Session, role and service live as long as the fixture, so tests that
 * loop over cases reset what the last case left. Money and ticket counts are compared with the
 * role's data as well as with the labels.
 */
#include "CardData.h"
#include "CardMenu/CardCashaponPage.h"
#include "CardMenu/CardInfo.h"
#include "CardMenu/CardManager.h"
#include "CardMenu/CardMenuScene.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/MessageBox3.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "CommonUI/UIText.h"
#include "CreatureCard.h"
#include "ItemManager.h"
#include "MainScene/MainScene.h"
#include "Role.h"
#include "engine/app/Director.h"
#include "engine/app/Platform.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Logger.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItem.h"
#include "Client/CardPageFixture.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// The values are 1, 2 and 3 in this order: the requests carry them as ticketId, and the button
// tables below are indexed by kind - 1.
const int kGolden = CardChashaponPage::KIND_GOLDEN;
const int kSilver = CardChashaponPage::KIND_SILVER;
const int kCopper = CardChashaponPage::KIND_COPPER;
const char* const kDrawnSound = "soundeff/soundeff_0009.wav";

// A draw answer of that result; the other elements as given.
std::string answer(const std::string& result, const std::string& more = std::string())
{
    return "<CashaponResult><result>" + result + "</result>" + more + "</CashaponResult>";
}

// The list of cards travels as escaped text inside the element, not as child elements, so the page
// has to parse it a second time.
std::string cardsElement(const std::string& cards)
{
    return "<cardR>" + FakeWebService::xmlEscape(cards) + "</cardR>";
}

std::string card(int slot, int index)
{
    return "<Card slot=\"" + std::to_string(slot) + "\" cardIndex=\"" + std::to_string(index) +
           "\" start=\"1\" level=\"1\" exp=\"0\"/>";
}

// Adds the draw page's own needs to the card page fixture: setters for what a draw costs, taps on
// its buttons and a view of the requests sent.
class CardDrawTest : public CardPageFixture
{
protected:
    void SetUp() override
    {
        CardPageFixture::SetUp();
        // A free draw left in the session would pay for single copper draws and hide the checks on
        // tickets and gold.
        session().m_freeCashapon = 0;
    }

    // Needs the kind's row to be present, so it must not be called for a kind whose row a test has
    // erased.
    static int price(int kind) { return CardManager::FindRandomCardData(kind)->spendCurrencyNum; }

    // Replaces the whole collection rather than adding to it, with slots 1 to count. The tests
    // call it before they open the menu, so that the strip shows these cards.
    void own(int count)
    {
        session().m_cardManager = boost::make_shared<CardManager>();
        for (int i = 0; i < count; ++i)
        {
            CardDataPtr c = boost::make_shared<CardData>();
            c->slot = i + 1;
            c->cardIndex = kFootman;
            cards().AddLocalCard(c);
        }
    }

    // Sets the number of tickets instead of adding to it, so 0 takes them all away. Golden tickets
    // are item 10 and silver ones item 11, the numbers used in the answers below.
    void tickets(int kind, int count)
    {
        role().m_itemManager->SetItemNum(CardChashaponPage::ticketOf(kind), count);
    }

    void wallet(int gold, int diamonds)
    {
        role().m_money = gold;
        role().m_diamond = diamonds;
    }

    // The card menu on its draw page, as the running scene.
    CardChashaponPage* openDraw()
    {
        m_menu = openMenu(CardMenuScene::PAGE_DRAW);
        CardChashaponPage* page = pageOf<CardChashaponPage>(m_menu);
        // An ASSERT cannot be used in a function that returns a value, so callers have to assert
        // the returned page themselves.
        EXPECT_NE(nullptr, page);
        // Requests and sounds from opening the menu are forgotten, so later checks see what the
        // test itself caused.
        m_web.clearRequests();
        engine::AudioEngine::getInstance().clear();
        return page;
    }

    void chooseTen()
    {
        // A failed assertion here leaves just this helper; the test itself goes on.
        ASSERT_TRUE(screens.tap("turn_10"));
        driver.frame();
    }

    // The draw button of the kind in the mode shown.
    void press(int kind, bool ten = false)
    {
        const char* const single[] = {"btnG", "btnS", "btnC"};
        const char* const tens[] = {"btnG10", "btnS10", "btnC10"};
        // For example, silver is kind 2, so index 1 gives "btnS", or "btnS10" in the mode for ten.
        // The button must belong to the group now attached to the panel, otherwise the tap finds
        // nothing.
        ASSERT_TRUE(screens.tap((ten ? tens : single)[kind - 1]));
        driver.frame();
    }

    std::vector<FakeWebService::Request> draws()
    {
        // Delivering comes first, so a call also makes the page handle its answers, which may
        // change money, cards and boxes. Read message boxes before this call to see those of the
        // check alone.
        screens.deliverAnswers();
        std::vector<FakeWebService::Request> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            // Requests of other methods are left out. The service's list is not emptied, so a
            // second call returns the same draws again unless the test clears the requests.
            if (r.method == "cashapon")
            {
                out.push_back(r);
            }
        }
        return out;
    }

    MessageBox3* confirmation()
    {
        const std::vector<MessageBox3*> boxes = screens.shown<MessageBox3>();
        // Several boxes count as none, so a doubled confirmation fails a test just as a missing
        // one does.
        return boxes.size() == 1 ? boxes[0] : nullptr;
    }

    // Takes both kinds of box off the screen without tapping their buttons, so a pending draw is
    // neither confirmed nor cancelled by a tap.
    void closeBoxes()
    {
        for (MessageBox2* box : screens.shown<MessageBox2>())
        {
            box->removeFromParentAndCleanup(true);
        }
        for (MessageBox3* box : screens.shown<MessageBox3>())
        {
            box->removeFromParentAndCleanup(true);
        }
    }

    std::vector<int> stripSlots() const
    {
        std::vector<int> out;
        for (const MenuCard& entry : m_menu->getStrip())
        {
            out.push_back(entry.card->getCardData()->slot);
        }
        return out;
    }

    CardMenuScene* m_menu = nullptr;
};

// --- the checks before a draw ---

TEST_F(CardDrawTest, TheBagCheckCountsTheCardsOwnedAgainstTheMode)
{
    // The bag holds 50 cards and the drawn ones must fit: 49 + 1 and 40 + 10 are allowed, while 41
    // + 10 = 51 is refused. The same 41 cards still leave room for a single draw.
    const struct
    {
        int owned;
        bool ten;
        bool refused;
    } cases[] = {
        {50, false, true}, {49, false, false}, {41, false, false},
        {41, true, true},  {40, true, false},  {40, false, false},
    };
    for (const auto& c : cases)
    {
        own(c.owned);
        // Enough tickets for either mode, so a refusal can come from the bag alone.
        tickets(kGolden, 10);
        CardChashaponPage* page = openDraw();
        ASSERT_NE(nullptr, page);
        if (c.ten)
        {
            chooseTen();
        }
        press(kGolden, c.ten);
        // Read before draws() delivers the answer, so a box caused by the answer cannot be
        // mistaken for the refusal.
        const std::vector<std::string> boxes = screens.messageBoxes();
        EXPECT_EQ(c.refused ? 0u : 1u, draws().size()) << c.owned << (c.ten ? " x10" : " x1");
        EXPECT_EQ(c.refused ? std::vector<std::string>{text("CardBagFull")}
                            : std::vector<std::string>(),
                  boxes)
            << c.owned;
        m_web.clearRequests();
    }
}

TEST_F(CardDrawTest, ASingleGoldenDrawWithATicketSendsAtOnceWithoutLookingAtDiamonds)
{
    tickets(kGolden, 1);
    // With an empty wallet, a check of the diamonds would refuse this draw.
    wallet(0, 0);
    CardChashaponPage* page = openDraw();
    ASSERT_NE(nullptr, page);
    press(kGolden);
    EXPECT_EQ(nullptr, confirmation());
    const std::vector<FakeWebService::Request> sent = draws();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("uid=10001&ticketId=1&type=1", sent[0].body);
    // A kind is pending just while a confirmation waits for its button; a draw sent at once leaves
    // none.
    EXPECT_EQ(CardChashaponPage::NO_KIND, page->getPendingKind());
}

// Diamonds are spent only after a confirmation that names the cost.
TEST_F(CardDrawTest, DiamondDrawsAskFirstWithTheCostText)
{
    const int golden = price(kGolden);
    const int silver = price(kSilver);
    // Tickets are used first and diamonds pay for the rest: with 3 tickets, ten silver cards cost
    // 7 times the silver price, and with 9 tickets ten golden cards cost a single price. One
    // diamond less than needed is refused. Without tickets the cost is a number and the currency;
    // with them it also names the tickets.
    const struct
    {
        const char* what;
        int kind;
        bool ten;
        int tickets;
        int diamonds;
        std::string cost; // empty: refused for want of diamonds
        const char* drawKey;
    } cases[] = {
        {"single golden", kGolden, false, 0, golden, std::to_string(golden) + " " + text("Diamond"),
         "CashaponSingle"},
        {"single silver short", kSilver, false, 0, silver - 1, "", nullptr},
        {"ten golden without tickets", kGolden, true, 0, 10 * golden,
         std::to_string(10 * golden) + " " + text("Diamond"), "Cashapon10"},
        {"ten silver with 3 tickets", kSilver, true, 3, 7 * silver,
         "3" + text("Piece") + text("Sliver") + text("CashaponTicket") + text("And") +
             std::to_string(7 * silver) + text("Diamond"),
         "Cashapon10"},
        {"ten golden with 9 tickets", kGolden, true, 9, golden,
         "9" + text("Piece") + text("Golden") + text("CashaponTicket") + text("And") +
             std::to_string(golden) + text("Diamond"),
         "Cashapon10"},
        {"ten silver with 3 tickets short", kSilver, true, 3, 7 * silver - 1, "", nullptr},
    };
    for (const auto& c : cases)
    {
        tickets(c.kind, c.tickets);
        wallet(0, c.diamonds);
        CardChashaponPage* page = openDraw();
        ASSERT_NE(nullptr, page);
        if (c.ten)
        {
            chooseTen();
        }
        press(c.kind, c.ten);
        // Neither outcome may have sent a request yet: a short purse ends the draw and an
        // affordable one waits for OK.
        EXPECT_TRUE(draws().empty()) << c.what;
        if (c.cost.empty())
        {
            EXPECT_EQ(std::vector<std::string>{text("DiamendNotEnough")}, screens.messageBoxes())
                << c.what;
            EXPECT_EQ(CardChashaponPage::NO_KIND, page->getPendingKind()) << c.what;
        }
        else
        {
            EXPECT_EQ(std::vector<std::string>{uitext::fillStrings(text("CashaponString"),
                                                                   {c.cost, text(c.drawKey)})},
                      screens.messageBoxes())
                << c.what;
            // The kind is remembered for the OK button, which has to know what to send.
            EXPECT_EQ(c.kind, page->getPendingKind()) << c.what;
        }
        // The next case opens its page in the same session, so the box and the tickets of this one
        // have to go first.
        closeBoxes();
        tickets(c.kind, 0);
    }
}

// Writes the sentence out instead of joining the same text keys, so a wrong piece or a missing
// space in the texts shows. The escapes are no-break spaces and a diamond sign; 3 tickets leave 7
// cards to pay for.
TEST_F(CardDrawTest, TheShippedTextsReadAsOneSentence)
{
    tickets(kSilver, 3);
    wallet(0, 7 * price(kSilver));
    ASSERT_NE(nullptr, openDraw());
    chooseTen();
    press(kSilver, true);
    EXPECT_EQ(std::vector<std::string>{"Spend 3\u00a0silver\u00a0tickets\u00a0and\u00a0" +
                                       std::to_string(7 * price(kSilver)) +
                                       "\u25c6 on ten cards?"},
              screens.messageBoxes());
}

// The same page goes through cancel, a refusal and OK in turn, which shows that a cancelled draw
// leaves nothing behind.
TEST_F(CardDrawTest, OkSendsThePendingKindAndCancelSendsNothing)
{
    wallet(0, 10 * price(kSilver));
    CardChashaponPage* page = openDraw();
    ASSERT_NE(nullptr, page);
    chooseTen();

    press(kSilver, true);
    ASSERT_NE(nullptr, confirmation());
    driver.tapNode(confirmation()->getCancle());
    driver.frames(2);
    EXPECT_EQ(nullptr, confirmation());
    EXPECT_TRUE(draws().empty());
    // Asking must not take the diamonds.
    EXPECT_EQ(10 * price(kSilver), role().m_diamond);

    // The next draw checks anew: now short of diamonds.
    wallet(0, 10 * price(kSilver) - 1);
    // One diamond below the price of ten, so an approval kept from the cancelled draw would
    // wrongly let this one through.
    press(kSilver, true);
    EXPECT_EQ(std::vector<std::string>{text("DiamendNotEnough")}, screens.messageBoxes());
    closeBoxes();

    wallet(0, 10 * price(kSilver));
    press(kSilver, true);
    ASSERT_NE(nullptr, confirmation());
    driver.tapNode(confirmation()->getOk());
    driver.frames(2);
    const std::vector<FakeWebService::Request> sent = draws();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("uid=10001&ticketId=2&type=10", sent[0].body);
    // Cleared once sent, so a leftover kind cannot be sent a second time.
    EXPECT_EQ(CardChashaponPage::NO_KIND, page->getPendingKind());
}

TEST_F(CardDrawTest, UnderTheConfirmationTheMenusTabsAndTheModesTakeNothing)
{
    wallet(0, 10 * price(kSilver));
    CardChashaponPage* page = openDraw();
    ASSERT_NE(nullptr, page);
    chooseTen();
    press(kSilver, true);
    ASSERT_NE(nullptr, confirmation());
    // A page tab of the card menu and the page's single-draw mode, both
    // engine menu items.
    driver.tapNode(m_menu->getPageButton(CardMenuScene::PAGE_EQUIP));
    // The item is found and the tap is made, but the confirmation on top must swallow it. The
    // type=10 in the request below shows that the mode did not change.
    ASSERT_TRUE(screens.tap("turn_1"));
    driver.frames(2);
    EXPECT_EQ(CardMenuScene::PAGE_DRAW, m_menu->getNowPage());
    EXPECT_EQ(page, m_menu->getPage());
    ASSERT_NE(nullptr, confirmation());
    driver.tapNode(confirmation()->getOk());
    driver.frames(2);
    const std::vector<FakeWebService::Request> sent = draws();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("uid=10001&ticketId=2&type=10", sent[0].body);
}

TEST_F(CardDrawTest, TenTicketsDrawTenAtOnce)
{
    // Exactly ten tickets and more than ten behave alike, and the empty wallet proves that
    // diamonds are not looked at.
    for (int count : {10, 12})
    {
        tickets(kGolden, count);
        wallet(0, 0);
        ASSERT_NE(nullptr, openDraw());
        chooseTen();
        press(kGolden, true);
        EXPECT_EQ(nullptr, confirmation()) << count;
        const std::vector<FakeWebService::Request> sent = draws();
        ASSERT_EQ(1u, sent.size()) << count;
        EXPECT_EQ("uid=10001&ticketId=1&type=10", sent[0].body);
        m_web.clearRequests();
    }
}

// Copper is paid with a free draw, a ticket or gold, and never asks.
TEST_F(CardDrawTest, CopperNeverAsksAndFreeDrawsAreForSingleDrawsOnly)
{
    const int p = price(kCopper);
    // A single draw takes a free draw, a ticket or the full price p. Ten cards ignore the 5 free
    // draws and still cost 10p, while 4 tickets bring the price down to 6p. Pairs of cases with
    // one coin less and the exact amount fix each limit.
    const struct
    {
        const char* what;
        bool ten;
        int freeDraws;
        int tickets;
        int gold;
        bool sent;
    } cases[] = {
        {"a free draw without gold", false, 1, 0, 0, true},
        {"a ticket without gold", false, 0, 1, 0, true},
        {"gold short", false, 0, 0, p - 1, false},
        {"gold enough", false, 0, 0, p, true},
        {"ten ignore free draws", true, 5, 0, 10 * p - 1, false},
        {"ten with free draws and gold", true, 5, 0, 10 * p, true},
        {"ten with 4 tickets", true, 0, 4, 6 * p, true},
        {"ten with 4 tickets short", true, 0, 4, 6 * p - 1, false},
    };
    for (const auto& c : cases)
    {
        // Set before the page is opened, so that each case begins with its own free draws, tickets
        // and gold.
        session().m_freeCashapon = c.freeDraws;
        tickets(kCopper, c.tickets);
        wallet(c.gold, 0);
        ASSERT_NE(nullptr, openDraw());
        if (c.ten)
        {
            chooseTen();
        }
        press(kCopper, c.ten);
        EXPECT_EQ(nullptr, confirmation()) << c.what;
        // Taken before the answer arrives, so the list holds what the check itself showed.
        const std::vector<std::string> boxes = screens.messageBoxes();
        const std::vector<FakeWebService::Request> sent = draws();
        ASSERT_EQ(c.sent ? 1u : 0u, sent.size()) << c.what;
        if (c.sent)
        {
            EXPECT_EQ(std::string("uid=10001&ticketId=3&type=") + (c.ten ? "10" : "1"),
                      sent[0].body)
                << c.what;
        }
        else
        {
            EXPECT_EQ(std::vector<std::string>{text("EquipmentUpdateError2")}, boxes) << c.what;
        }
        closeBoxes();
        m_web.clearRequests();
    }
}

// Downloaded data may lack a row: a draw that needs its price is refused.
TEST_F(CardDrawTest, WithoutItsRandomCardRowOnlyATicketOrAFreeDrawGoesOn)
{
    GameRes::s_randomCardRes.erase(kGolden);
    GameRes::s_randomCardRes.erase(kCopper);
    // More than enough of both currencies, so the missing row remains as the reason for a refusal.
    wallet(1000000, 1000000);
    ASSERT_NE(nullptr, openDraw());
    press(kGolden);
    press(kCopper);
    EXPECT_TRUE(draws().empty());
    // The player gets no box in this case; the refusal is seen in the log alone.
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("card draw: no random card row 1"));

    tickets(kGolden, 1);
    press(kGolden);
    // The golden draw must be answered and its reveal closed with a tap first: while the card is
    // shown, the panel with the copper button is off the page.
    screens.deliverAnswers();
    driver.tap(engine::Point(480, 320));
    driver.frame();
    session().m_freeCashapon = 1;
    press(kCopper);
    // Counts both draws together, the golden one paid with a ticket and the copper one that was
    // free, because the requests were not cleared in between.
    EXPECT_EQ(2u, draws().size());
}

// Ten cards at the largest price a downloaded row can hold cost more than
// any purse: the total must not wrap around.
TEST_F(CardDrawTest, TheTotalOfTenCardsDoesNotOverflow)
{
    // The largest 32-bit signed value. Ten times that is 21474836470, which typically wraps to -10
    // in 32 bits, a cost any purse could pay. The sum needs a wider type.
    GameRes::s_randomCardRes[kSilver]->SetAttribute("spendCurrencyNum", "2147483647");
    wallet(0, 2147483647);
    ASSERT_NE(nullptr, openDraw());
    chooseTen();
    press(kSilver, true);
    EXPECT_EQ(std::vector<std::string>{text("DiamendNotEnough")}, screens.messageBoxes());
    EXPECT_TRUE(draws().empty());
}

// --- the answer ---

TEST_F(CardDrawTest, RefusalsShowTheirKeyAndChangeNothing)
{
    // Results 2, 3 and 4 have texts of their own. The other results here, a negative number and a
    // word among them, share the general error.
    const struct
    {
        std::string result;
        const char* key; // null: no box
    } cases[] = {
        {"2", "CardBagFull"},       {"3", "DiamendNotEnough"}, {"4", "EquipmentUpdateError2"},
        {"0", "TaskDoneError-1"},   {"5", "TaskDoneError-1"},  {"6", "TaskDoneError-1"},
        {"-1", "TaskDoneError-1"},  {"one", "TaskDoneError-1"},
    };
    tickets(kGolden, 5);
    wallet(700, 80);
    CardChashaponPage* page = openDraw();
    ASSERT_NE(nullptr, page);
    for (const auto& c : cases)
    {
        // The refusal comes with money, a ticket count and a card that all differ from what the
        // player has, so applying any of them would fail a check below.
        m_web.setGameAnswer("cashapon",
                            answer(c.result, "<gold>1</gold><diamond>2</diamond><item>10</item>"
                                             "<itemNum>0</itemNum>" +
                                                 cardsElement(card(900, kFootman))));
        press(kGolden);
        ASSERT_EQ(1u, draws().size()) << c.result;
        EXPECT_EQ(std::vector<std::string>{text(c.key)}, screens.messageBoxes()) << c.result;
        EXPECT_EQ(700, role().m_money);
        EXPECT_EQ(80, role().m_diamond);
        EXPECT_EQ(5, role().m_itemManager->findItemNum(10));
        EXPECT_TRUE(cards().getCards().empty());
        EXPECT_TRUE(page->getPanel()->isVisible());
        // The waiting layer must be gone after a refusal as well, or the player could not go on.
        EXPECT_EQ(nullptr, Transferring::current());
        closeBoxes();
        m_web.clearRequests();
    }
    // No result at all: nothing, not even a box.
    m_web.setGameAnswer("cashapon", "<CashaponResult><gold>1</gold></CashaponResult>");
    // Unlike an unreadable result, a missing one shows no error. The gold in the answer must still
    // not be taken over.
    press(kGolden);
    ASSERT_EQ(1u, draws().size());
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_EQ(700, role().m_money);
}

// The money, ticket count and free draws in the answer are new totals, not differences: 4 tickets
// become 3 because the answer says 3.
TEST_F(CardDrawTest, ASuccessWithoutCardsUpdatesCountsAndMoneyAndKeepsThePanel)
{
    tickets(kSilver, 4);
    session().m_freeCashapon = 1;
    CardChashaponPage* page = openDraw();
    ASSERT_NE(nullptr, page);
    // While a free draw is left, its mark stands in place of the price of a single copper card.
    EXPECT_TRUE(page->getFirstFree()->isVisible());
    EXPECT_FALSE(page->getCopperCost(1)->isVisible());
    EXPECT_EQ("4", page->getTicketLabel(kSilver)->getString());
    m_web.setGameAnswer("cashapon",
                        answer("1", "<item>11</item><itemNum>3</itemNum><gold>4321</gold>"
                                    "<diamond>17</diamond><freeCashapon>0</freeCashapon>" +
                                        cardsElement("<Cards/>")));
    press(kSilver);
    ASSERT_EQ(1u, draws().size());
    EXPECT_EQ(3, role().m_itemManager->findItemNum(11));
    EXPECT_EQ("3", page->getTicketLabel(kSilver)->getString());
    EXPECT_EQ(4321, role().m_money);
    EXPECT_EQ(17, role().m_diamond);
    EXPECT_EQ("4321", m_menu->getGoldLB()->getString());
    EXPECT_EQ("17", m_menu->getDiamondLB()->getString());
    EXPECT_EQ(0, session().m_freeCashapon);
    EXPECT_FALSE(page->getFirstFree()->isVisible());
    EXPECT_TRUE(page->getCopperCost(1)->isVisible());
    // The price of ten is checked too, since free draws do not apply to that mode.
    EXPECT_TRUE(page->getCopperCost(2)->isVisible());
    // Without a card there is nothing to reveal, so the panel must stay attached and visible, or
    // the page would be left empty.
    EXPECT_TRUE(page->getPanel()->isVisible());
    EXPECT_EQ(page, page->getPanel()->getParent());
    EXPECT_TRUE(cards().getCards().empty());
    EXPECT_TRUE(screens.messageBoxes().empty());
}

// Values the answer leaves out, or that are no numbers, stay as they were;
// without an item no stack of item 0 appears.
TEST_F(CardDrawTest, MissingOrUnreadableValuesOfASuccessAreKept)
{
    tickets(kGolden, 2);
    wallet(700, 80);
    session().m_freeCashapon = 2;
    ASSERT_NE(nullptr, openDraw());
    // Asking for the number of item 0 gives 0 whether there is no stack or an empty one, so the
    // number of stacks is compared too.
    const std::size_t stacks = role().m_itemManager->m_items.size();
    m_web.setGameAnswer("cashapon", answer("1", "<itemNum>0</itemNum><gold>lots</gold>"
                                                "<freeCashapon></freeCashapon>"));
    press(kGolden);
    // The answer has a count but no item, a word for the gold and an empty number of free draws.
    // None of these may be read as 0 and written over the player's values.
    ASSERT_EQ(1u, draws().size());
    EXPECT_EQ(2, role().m_itemManager->findItemNum(10));
    EXPECT_EQ(0, role().m_itemManager->findItemNum(0));
    EXPECT_EQ(stacks, role().m_itemManager->m_items.size());
    EXPECT_EQ(700, role().m_money);
    EXPECT_EQ(80, role().m_diamond);
    EXPECT_EQ(2, session().m_freeCashapon);
}

TEST_F(CardDrawTest, ASingleCardGrowsAtItsPlaceAndItsBoardFlashes)
{
    tickets(kGolden, 1);
    CardChashaponPage* page = openDraw();
    ASSERT_NE(nullptr, page);
    m_web.setGameAnswer("cashapon", answer("1", cardsElement("<Cards>" + card(77, kFootman) +
                                                             card(78, kFootman) + "</Cards>")));
    press(kGolden);
    ASSERT_EQ(1u, draws().size());

    // A single draw takes only the first card of the answer.
    EXPECT_EQ((std::vector<int>{77}), stripSlots());
    ASSERT_NE(nullptr, page->getNewCard());
    EXPECT_TRUE(page->getNewCards().empty());
    CreatureCard* drawn = page->getNewCard();
    EXPECT_EQ(77, drawn->getCardData()->slot);
    EXPECT_EQ(page, drawn->getParent());
    EXPECT_EQ(engine::Point(0, 50), drawn->getPosition());
    EXPECT_FALSE(page->getPanel()->isVisible());
    // The panel is both hidden and detached, so its buttons cannot be found or tapped during the
    // reveal.
    EXPECT_EQ(nullptr, page->getPanel()->getParent());
    const std::vector<std::string> played = engine::AudioEngine::getInstance().getPlayedEffects();
    EXPECT_NE(played.end(), std::find(played.begin(), played.end(), kDrawnSound));

    engine::LayerColor* board = drawn->getColorBoard();
    ASSERT_NE(nullptr, board);
    // The samples are measured from here, after the answer was handled and the animation had
    // begun.
    const double start = driver.getTime();
    // The samples follow the card from nothing through half its size, 0.6, to 1.2. The board's
    // opacity then climbs to 200 at 0.75 s and falls back to 0.
    const struct
    {
        double at;
        float scale;
        int opacity;
    } samples[] = {
        {0.3, 0.0f, 0}, {0.575, 0.6f, 0}, {0.675, 1.2f, 100}, {0.75, 1.2f, 200},
        {0.825, 1.2f, 100}, {1.2, 1.2f, 0},
    };
    for (const auto& s : samples)
    {
        // Advances by the difference to the wanted time, so rounding does not add up over the
        // samples. From 0.3 to 0.575 that is about 0.275 s. The times must ascend, because the
        // clock cannot go back.
        driver.advance(static_cast<float>(start + s.at - driver.getTime()));
        EXPECT_NEAR(s.scale, drawn->getScale(), 0.15f) << s.at;
        EXPECT_NEAR(s.opacity, board->getOpacity(), 25) << s.at;
    }

    // A touch anywhere brings the panel back and takes the card away.
    driver.tap(engine::Point(480, 320));
    driver.frame();
    EXPECT_EQ(nullptr, page->getNewCard());
    EXPECT_TRUE(page->getPanel()->isVisible());
    EXPECT_EQ(page, page->getPanel()->getParent());
    // The tap removes the card from the page but not from the collection.
    EXPECT_EQ(1u, cards().getCards().size());
}

TEST_F(CardDrawTest, TenCardsGrowInRowsOfFiveOneAfterAnother)
{
    tickets(kGolden, 10);
    CardChashaponPage* page = openDraw();
    ASSERT_NE(nullptr, page);
    chooseTen();
    press(kGolden, true);
    // No answer is set here, so the fake service's own is used: ten cards in slots 501 to 510.
    ASSERT_EQ(1u, draws().size());
    const std::vector<CreatureCard*>& drawn = page->getNewCards();
    ASSERT_EQ(10u, drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i)
    {
        // Card 7 is in column 2 of row 1, so x = 200 - 200 = 0 and y = 120 - 150 = -30. The cast
        // comes before the subtraction, because an unsigned index would wrap around below zero.
        const float x = static_cast<float>((i % 5) * 100) - 200;
        const float y = 120.0f - static_cast<float>(i / 5) * 150;
        EXPECT_EQ(engine::Point(x, y), drawn[i]->getPosition()) << i;
        EXPECT_EQ(501 + static_cast<int>(i), drawn[i]->getCardData()->slot);
    }
    // Card i waits 0.5 + 0.1 i s, grows to 1.0 in 0.3 s and settles at 0.8
    // in 0.15 s; its board flashes from 0.8 + 0.1 i s.
    const double start = driver.getTime();
    // Early and late cards are mixed to prove the delay between them. At 0.65 s card 0 is half
    // grown while card 3, which waits until 0.8 s, is still at 0. Card 9 waits 1.4 s and is half
    // grown at 1.55 s.
    const struct
    {
        double at;
        std::size_t card;
        float scale;
        int opacity;
    } samples[] = {
        {0.45, 0, 0.0f, 0},   {0.65, 0, 0.5f, 0},   {0.65, 3, 0.0f, 0},  {0.8, 0, 1.0f, 0},
        {0.875, 0, 0.9f, 100}, {0.95, 0, 0.8f, 200}, {0.95, 9, 0.0f, 0}, {1.35, 9, 0.0f, 0},
        {1.55, 9, 0.5f, 0},   {1.75, 9, 0.95f, 100}, {1.85, 9, 0.8f, 200}, {2.5, 9, 0.8f, 0},
    };
    for (const auto& s : samples)
    {
        driver.advance(static_cast<float>(start + s.at - driver.getTime()));
        EXPECT_NEAR(s.scale, drawn[s.card]->getScale(), 0.12f) << s.at << " card " << s.card;
        EXPECT_NEAR(s.opacity, drawn[s.card]->getColorBoard()->getOpacity(), 25)
            << s.at << " card " << s.card;
    }
}

// The service granted the card: it joins the collection even when no
// widget can show it.
TEST_F(CardDrawTest, ACardOfAnUnknownCreatureJoinsTheCollectionWithoutAWidget)
{
    tickets(kGolden, 10);
    CardChashaponPage* page = openDraw();
    ASSERT_NE(nullptr, page);
    chooseTen();
    m_web.setGameAnswer("cashapon", answer("1", cardsElement("<Cards>" + card(61, kFootman) +
                                                             card(62, 999999) +
                                                             card(63, kFootman) + "</Cards>")));
    press(kGolden, true);
    ASSERT_EQ(1u, draws().size());
    // The collection is counted apart from the widgets: three cards were granted, but two can be
    // shown.
    ASSERT_EQ(3u, cards().getCards().size());
    EXPECT_EQ(62, cards().getCards()[1]->slot);
    // The list of widgets has no gap for the unknown card, so an index in it is not the card's
    // index in the answer. Card 63 is widget 1 but has index 2, hence x = 2 * 100 - 200 = 0; moved
    // up, it would stand at -100.
    ASSERT_EQ(2u, page->getNewCards().size());
    EXPECT_EQ(63, page->getNewCards()[1]->getCardData()->slot);
    // The unknown card keeps its place in the rows.
    EXPECT_EQ(engine::Point(0, 120), page->getNewCards()[1]->getPosition());
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("card draw: no creature data 999999"));
}

TEST_F(CardDrawTest, TheNextDrawRemovesTheLastReveal)
{
    tickets(kGolden, 3);
    CardChashaponPage* page = openDraw();
    ASSERT_NE(nullptr, page);
    press(kGolden);
    screens.deliverAnswers();
    ASSERT_NE(nullptr, page->getNewCard());
    CreatureCard* first = page->getNewCard();
    // The page drops the card in the next call. This reference keeps it alive so that its parent
    // can still be asked for, and the release below balances it.
    first->retain();
    // Called directly because the buttons are off the page while a card is shown, so a tap could
    // not reach them.
    page->OnCashapon(kGolden);
    EXPECT_EQ(nullptr, first->getParent());
    EXPECT_EQ(nullptr, page->getNewCard());
    first->release();
    // The second draw is still waiting for its answer, which is handled before the test ends.
    screens.deliverAnswers();
}

// --- the layout, modes, the tutorial and the strip ---

TEST_F(CardDrawTest, TheLayoutBindsEveryMemberAndAWrongKindNamesThisFile)
{
    CardChashaponPage* page = openDraw();
    ASSERT_NE(nullptr, page);
    // Checked before the wrong assignment below, so that the box counted later comes from that one
    // alone.
    EXPECT_TRUE(engine::Platform::getInstance().getMessageBoxes().empty());
    EXPECT_NE(nullptr, page->getPanel());
    for (int kind : {kGolden, kSilver, kCopper})
    {
        EXPECT_NE(nullptr, page->getTicketLabel(kind)) << kind;
    }
    EXPECT_NE(nullptr, page->getCopperCost(1));
    EXPECT_NE(nullptr, page->getCopperCost(2));
    EXPECT_NE(nullptr, page->getFirstFree());
    EXPECT_EQ(1, page->getModeItem(1)->getTag());
    EXPECT_EQ(10, page->getModeItem(10)->getTag());
    for (const char* button : {"btnG", "btnS", "btnC"})
    {
        EXPECT_NE(nullptr, screens.find(button)) << button;
    }

    // A sprite is offered where a label belongs. The name is recognised, so the call returns true,
    // but the member becomes null and an assertion box names the source file.
    EXPECT_TRUE(page->onAssignMember(page, "TicketLB_G", engine::Sprite::create()));
    EXPECT_EQ(nullptr, page->getTicketLabel(kGolden));
    const std::vector<engine::Platform::MessageBoxRecord>& boxes =
        engine::Platform::getInstance().getMessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Assert error", boxes[0].title);
    EXPECT_NE(std::string::npos,
              boxes[0].text.find("jni/Classes/Client/CardMenu/CardCashaponPage.cpp function:"))
        << boxes[0].text;
}

TEST_F(CardDrawTest, TheModeItemsSwapTheButtonGroups)
{
    CardChashaponPage* page = openDraw();
    ASSERT_NE(nullptr, page);
    // The group not in use is detached rather than hidden, so its buttons cannot be found by name.
    // It must stay alive while detached, since switching back attaches it again.
    engine::Layer* single = page->getGroup(CardChashaponPage::MODE_SINGLE);
    engine::Layer* ten = page->getGroup(CardChashaponPage::MODE_TEN);
    ASSERT_NE(nullptr, single);
    ASSERT_NE(nullptr, ten);
    EXPECT_EQ(1, page->getDrawMode());
    EXPECT_EQ(page->getPanel(), single->getParent());
    EXPECT_EQ(nullptr, ten->getParent());
    EXPECT_TRUE(page->getModeItem(1)->isSelected());

    chooseTen();
    EXPECT_EQ(10, page->getDrawMode());
    EXPECT_EQ(nullptr, single->getParent());
    EXPECT_EQ(page->getPanel(), ten->getParent());
    EXPECT_TRUE(page->getModeItem(10)->isSelected());
    EXPECT_FALSE(page->getModeItem(1)->isSelected());
    EXPECT_EQ(nullptr, screens.find("btnG"));
    EXPECT_NE(nullptr, screens.find("btnG10"));
    const std::vector<std::string> played = engine::AudioEngine::getInstance().getPlayedEffects();
    EXPECT_NE(played.end(),
              std::find(played.begin(), played.end(), "soundeff/soundeff_0003.wav"));

    // The same item again changes nothing.
    chooseTen();
    // A second tap must neither switch back nor detach the group already shown.
    EXPECT_EQ(10, page->getDrawMode());
    EXPECT_EQ(page->getPanel(), ten->getParent());

    ASSERT_TRUE(screens.tap("turn_1"));
    driver.frame();
    EXPECT_EQ(1, page->getDrawMode());
    EXPECT_EQ(page->getPanel(), single->getParent());
    EXPECT_EQ(nullptr, ten->getParent());
}

// Opening the page moves step 36 to 37, and the successful draw moves it to 38. The answer has no
// cards, so the step depends on the success and not on a reveal.
TEST_F(CardDrawTest, TheDrawAfterTheTutorialsPageStepMovesItOn)
{
    Tutorial::retTutorialStep();
    Tutorial::setTutorialStep(36);
    tickets(kGolden, 1);
    CardChashaponPage* page = openDraw();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(37, Tutorial::getTutorialStep());
    // A tutorial layer that is on the screen is removed first, so that it does not stand between
    // the tap and the draw button.
    if (Tutorial::current() != nullptr)
    {
        Tutorial::current()->removeFromParentAndCleanup(true);
    }
    m_web.setGameAnswer("cashapon", answer("1", "<item>10</item><itemNum>0</itemNum>"));
    press(kGolden);
    ASSERT_EQ(1u, draws().size());
    EXPECT_EQ(38, Tutorial::getTutorialStep());
}

TEST_F(CardDrawTest, ATapOnTheStripShowsTheCardsDetailsWithoutOk)
{
    own(2);
    ASSERT_NE(nullptr, openDraw());
    ASSERT_EQ(2u, m_menu->getStrip().size());
    // The second entry is tapped, so the strip must react beyond its first card.
    driver.tapNode(m_menu->getStrip()[1].card);
    driver.frame();
    CardInfo* info = m_menu->getCardInfo();
    ASSERT_NE(nullptr, info);
    EXPECT_TRUE(info->isVisible());
    // The button may be absent, hidden or disabled; any one of these is enough to keep the player
    // from pressing it.
    EXPECT_FALSE(info->getBtnOk() != nullptr && info->getBtnOk()->isVisible() &&
                 info->getBtnOk()->isEnabled());
}

// From the hub by taps: the card menu, its draw page, ten golden cards
// paid with tickets; the strip and the collection show what the service
// granted.
TEST_F(CardDrawTest, TenCardsDrawnWithTicketsFromTheHub)
{
    // The cards get slots 1 to 3, apart from the 501 to 510 that the service grants, so old and
    // new ones can be told apart in the lists.
    own(3);
    tickets(kGolden, 10);
    engine::Scene* hub = MainScene::scene();
    ASSERT_NE(nullptr, hub);
    engine::Director::getInstance().replaceScene(hub);
    driver.frame();
    ASSERT_TRUE(screens.tap("btnCardMenuView"));
    // Opening the menu from the hub takes effect over the following frames, so the menu is looked
    // for after them.
    driver.frames(2);
    const std::vector<CardMenuScene*> menus = screens.shown<CardMenuScene>();
    ASSERT_EQ(1u, menus.size());
    // openDraw() is not used on this path, so the member is set by hand; stripSlots() reads the
    // menu from it.
    m_menu = menus[0];
    driver.tapNode(m_menu->getPageButton(CardMenuScene::PAGE_DRAW));
    driver.frame();
    chooseTen();
    press(kGolden, true);
    ASSERT_EQ(1u, draws().size());

    // Both the strip and the collection must keep the owned cards in front and append the new ones
    // in the order of the answer.
    std::vector<int> expected = {1, 2, 3};
    for (int slot = 501; slot <= 510; ++slot)
    {
        expected.push_back(slot);
    }
    EXPECT_EQ(expected, stripSlots());
    std::vector<int> collection;
    for (const CardDataPtr& c : cards().getCards())
    {
        collection.push_back(c->slot);
    }
    EXPECT_EQ(expected, collection);
    // The 3 owned and 10 drawn cards against the limit of 50. The ten tickets are used up as well.
    EXPECT_EQ("13/50", m_menu->getCardNumberLB()->getString());
    EXPECT_EQ(0, role().m_itemManager->findItemNum(10));
    EXPECT_EQ("5000", m_menu->getGoldLB()->getString());
}

} // namespace
