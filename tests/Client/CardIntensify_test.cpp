/*
 * Drives the intensify page of the card menu by taps and direct calls, and checks what it shows,
 * sends and keeps. Slots 0 to 5 take material and slot 6 the target; a chosen card lands in the
 * selected slot, and the selection then moves on to a vacancy. The page tests put records into the
 * shared collection and open the menu afterwards, because the strip is built from that collection;
 * a card added later needs GetLocalCards(). The effect of a "fildCard" answer is read back from
 * the slots, the strip, the role's gold and the target's record.
 */
#include "CardMenu/CardIntensifyPage.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "Creature.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

#include "Client/CardPageFixture.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{

class CardIntensifyTest : public CardPageFixture
{
protected:
    // Opens a new menu and keeps both pointers for the other helpers, so it has to run before
    // slotCards(), preview() or tapSlot(). A wrong page is reported with EXPECT and a null return,
    // because gtest's ASSERT macros need a function returning void; callers wrap the call in
    // ASSERT_NE instead.
    CardIntensifyPage* openPage()
    {
        menu = openMenu(CardMenuScene::PAGE_INTENSIFY);
        page = pageOf<CardIntensifyPage>(menu);
        EXPECT_NE(nullptr, page);
        return page;
    }

    // The card ids on the slots 0..6 (target last), -1 for an empty one.
    std::vector<int> slotCards() const
    {
        std::vector<int> out;
        // The bound is inclusive because the target's slot comes after the material: seven
        // entries, the last at index TARGET_SLOT.
        for (int i = 0; i <= CardIntensifyPage::TARGET_SLOT; ++i)
        {
            const CreatureCard* card = page->getSlotCard(i);
            out.push_back(card != nullptr ? card->getCardData()->slot : -1);
        }
        return out;
    }

    // Level "from", level "to/cap", experience after, next-level need, gold.
    std::vector<std::string> preview() const
    {
        return {page->getLvLBF()->getString(), page->getLvLBT()->getString(),
                page->getExpLBT()->getString(), page->getNextNeedExpLB()->getString(),
                page->getNeedGoldLB()->getString()};
    }

    void tapSlot(int slot)
    {
        driver.tapNode(page->getSlotSprite(slot));
        driver.frame();
    }

    // Keeps the strip within its view.
    void clearCards()
    {
        // Each call takes out the first card with that slot number. Passing the front card's own
        // slot therefore removes the front, and the loop ends even if slot numbers repeat.
        while (!cards().getCards().empty())
        {
            cards().MoveLocalCard(cards().getCards().front()->slot);
        }
    }

    // Set by openPage() and never released here; a second openPage() in the same test points both
    // at the new menu.
    CardMenuScene* menu = nullptr;
    CardIntensifyPage* page = nullptr;
};

// --- formulas and preview ---

TEST(CardIntensifyFormulas, ExperienceLevelNeedAndGold)
{
    struct Fill
    {
        int star, level, exp, fill;
    };
    // The star gives 5 x (2^star - 1), each level already passed adds ten times that level, and
    // the card's own experience comes on top. Star 3 at level 1 is 5 x 7 = 35; star 1 at level 5
    // is 5 + 10 x (1 + 2 + 3 + 4) = 105; star 1 with 7 experience is 5 + 7 = 12.
    const Fill fills[] = {
        {1, 1, 0, 5},
        {2, 1, 0, 15},
        {3, 1, 0, 35},
        {4, 1, 0, 75},
        {5, 1, 0, 155},
        {1, 2, 0, 15},
        {1, 5, 0, 105},
        {1, 10, 0, 455},
        {1, 1, 7, 12},
        // Wild records from an answer: saturated, never overflowing.
        {99, 1, 0, INT_MAX},
        {1, INT_MAX, INT_MAX, INT_MAX},
        {1, INT_MIN, 0, INT_MAX},
        {INT_MIN, 1, INT_MIN, INT_MIN},
    };
    for (const Fill& f : fills)
    {
        CardDataPtr card = boost::make_shared<CardData>();
        card->start = f.star;
        card->level = f.level;
        card->exp = f.exp;
        EXPECT_EQ(f.fill, CardIntensifyPage::getfillExp(card)) << f.star << " " << f.level;
    }
    // A null record counts as 0 experience instead of being read.
    EXPECT_EQ(0, CardIntensifyPage::getfillExp(CardDataPtr()));

    // One level needs ten times the level, whatever the star.
    EXPECT_EQ(10, CardIntensifyPage::getReqExp(1, 1));
    // The level is the first argument: 9 x 10 = 90, and the star 5 leaves no trace in the result.
    // At INT_MAX the product saturates.
    EXPECT_EQ(90, CardIntensifyPage::getReqExp(9, 5));
    EXPECT_EQ(INT_MAX, CardIntensifyPage::getReqExp(INT_MAX, 1));
    // The last two arguments are multiplied, 3 x 5 = 15. INT_MIN times INT_MAX stops at INT_MIN
    // instead of wrapping.
    EXPECT_EQ(15, CardIntensifyPage::calculateNeedGold(4, 3, 5));
    EXPECT_EQ(INT_MIN, CardIntensifyPage::calculateNeedGold(1, INT_MIN, INT_MAX));
}

// Each case feeds one card to one target. The material's experience is spent level by level, ten
// times the level for a step, and a point costs as much gold as the level that absorbs it, except
// that the card with index 100 costs nothing. The level cap is star x 10.
TEST_F(CardIntensifyTest, ThePreviewAbsorbsTheMaterialLevelByLevel)
{
    struct Side
    {
        int index, star, level, exp;
    };
    struct Case
    {
        const char* what;
        Side target;
        Side fodder;
        std::vector<std::string> shown;
    };
    // In "three levels" the 35 experience splits into 10 + 20 + 5, so the gold is 10 x 1 + 20 x 2
    // + 5 x 3 = 65; the need shown stays 10, that of the starting level. In "to the cap" levels 1
    // to 9 take 10 x 45 = 450 and cost 10 x (1 + 4 + ... + 81) = 2850.
    const Case cases[] = {
        {"fresh into fresh",
         {kFootman, 1, 1, 0},
         {kFootman, 1, 1, 0},
         {"1", "1/10", "5", "10", "5"}},
        // 10 at level 1, 40 at level 2, 15 at level 3.
        {"three levels", {kFootman, 2, 1, 0}, {kKnight, 3, 1, 0}, {"1", "3/20", "5", "10", "65"}},
        // 455 reach the cap with 5 to spare, which are dropped.
        {"to the cap",
         {kFootman, 1, 1, 0},
         {kFootman, 1, 10, 0},
         {"1", "10/10", "0", "Max", "2850"}},
        {"free material", {kFootman, 1, 1, 0}, {100, 1, 10, 0}, {"1", "10/10", "0", "Max", "0"}},
        {"capped target",
         {kFootman, 1, 10, 4},
         {kFootman, 1, 1, 0},
         {"10", "10/10", "0", "Max", "0"}},
        {"star 0", {kFootman, 0, 3, 0}, {kFootman, 1, 1, 0}, {"3", "0/0", "0", "Max", "0"}},
    };
    int slot = 1;
    // Slot numbers are not reused between cases, so a card left from an earlier case cannot pass
    // for one of this case.
    for (const Case& c : cases)
    {
        clearCards();
        const int target = slot++;
        const int fodder = slot++;
        addCard(target, c.target.index, c.target.star, c.target.level, c.target.exp);
        addCard(fodder, c.fodder.index, c.fodder.star, c.fodder.level, c.fodder.exp);
        ASSERT_NE(nullptr, openPage());
        EXPECT_FALSE(page->getCardInfoBK()->isVisible());
        // The page opens with the target slot selected, so the first card chosen becomes the
        // target and the second goes to material slot 0.
        choose(*menu, target);
        EXPECT_TRUE(page->getCardInfoBK()->isVisible()) << c.what;
        choose(*menu, fodder);
        EXPECT_EQ(c.shown, preview()) << c.what;
    }
}

// Levels, stars and experience at the ends of int must still give a preview promptly; counting up
// from level INT_MIN one step at a time would take billions of turns. Each wild target is then fed
// with six wild cards.
TEST_F(CardIntensifyTest, WildRecordsEndThePreviewAtOnceWithoutOverflow)
{
    struct Case
    {
        int star, level, exp;
    };
    const Case targets[] = {{99, INT_MIN, 0},      {99, 1, INT_MAX},      {0, INT_MAX, INT_MIN},
                            {INT_MAX, 1, INT_MIN}, {INT_MIN, INT_MIN, 0}, {5, -3, INT_MAX}};
    int slot = 1;
    for (const Case& t : targets)
    {
        clearCards();
        const int target = slot++;
        addCard(target, kFootman, t.star, t.level, t.exp);
        ASSERT_NE(nullptr, openPage());
        choose(*menu, target);
        ASSERT_EQ(target, slotCards()[CardIntensifyPage::TARGET_SLOT]);
        // The widget of a wild record shows too; its material is fed by
        // the page's own preview.
        for (int i = 0; i < CardIntensifyPage::FODDER_SLOTS; ++i)
        {
            const int fodder = slot++;
            addCard(fodder, kFootman, i % 2 == 0 ? 99 : 1, i % 2 == 0 ? INT_MAX : INT_MIN, INT_MAX);
        }
        // The material was added while the menu was open, so the strip has to be rebuilt before
        // these cards can be chosen.
        menu->GetLocalCards();
        ASSERT_TRUE(tapButton("Quick"));
        // Nothing fresh to pick: the wild cards are neither star 1 nor level 1.
        for (int i = 0; i < CardIntensifyPage::FODDER_SLOTS; ++i)
        {
            // Selecting slot i by hand makes the placing independent of where the selection moves
            // by itself. The counter already stands past the material: with target 1 and material
            // 2 to 7 it is 8, and 8 - 6 + 0 = 2 is the first of them.
            page->SetNowSelectCard(i);
            choose(*menu, slot - CardIntensifyPage::FODDER_SLOTS + i);
        }
        const std::vector<std::string> shown = preview();
        const std::string to = shown[1];
        // The text reads "level/cap". The shown level may pass the cap only where the record's own
        // level already did, which is what the maximum below allows.
        const long long level = std::atoll(to.substr(0, to.find('/')).c_str());
        const long long cap = std::atoll(to.substr(to.find('/') + 1).c_str());
        EXPECT_LE(level, std::max(cap, static_cast<long long>(t.level))) << to;
    }
}

// --- choosing ---

TEST_F(CardIntensifyTest, TheTargetComesFirstThenTheMaterialFillsTheVacancies)
{
    addCard(1, kFootman);
    addCard(2, kFootman);
    CardDataPtr equipped = addCard(3, kKnight, 3, 5);
    addCard(4, kFootman);
    role().SetEquipCard(0, equipped);
    ASSERT_NE(nullptr, openPage());
    EXPECT_EQ(CardIntensifyPage::TARGET_SLOT, page->GetNowSelectCard());
    const engine::Point zero = page->getSlotSprite(CardIntensifyPage::TARGET_SLOT)->getPosition();
    EXPECT_FLOAT_EQ(1.0f, page->getHighlight()->getScale());
    // On the large target slot the highlight is offset by (-1, +5) at scale 1. On a material slot
    // scale and offset both shrink to 0.6, which gives the (-0.6, +3) checked further down.
    EXPECT_TRUE(engine::Point(zero.x - 1, zero.y + 5) == page->getHighlight()->getPosition());

    // An equipped card can be the target.
    tapCard(*menu, 3);
    EXPECT_EQ(text("Select"), offered(*menu));
    confirm(*menu);
    EXPECT_EQ((std::vector<int>{-1, -1, -1, -1, -1, -1, 3}), slotCards());
    EXPECT_EQ(0, page->GetNowSelectCard());
    const engine::Point first = page->getSlotSprite(0)->getPosition();
    EXPECT_FLOAT_EQ(0.6f, page->getHighlight()->getScale());
    EXPECT_TRUE(engine::Point(first.x - 0.6f, first.y + 3) == page->getHighlight()->getPosition());
    EXPECT_EQ("5", page->getLvLBF()->getString());
    EXPECT_EQ("50", page->getNextNeedExpLB()->getString());

    // With a material slot selected the equipped cards dim and offer
    // nothing: here the target is the equipped one and offers "UnEquip".
    choose(*menu, 1);
    EXPECT_EQ((std::vector<int>{1, -1, -1, -1, -1, -1, 3}), slotCards());
    EXPECT_EQ(1, page->GetNowSelectCard());
    EXPECT_EQ((std::vector<int>{1, 3}), selected(*menu));
    tapCard(*menu, 3);
    EXPECT_EQ(text("UnEquip"), offered(*menu));
    dismiss(*menu);

    // The selected slot's card is replaced by the card chosen for it.
    tapSlot(0);
    // Tapping a filled slot that was not selected just selects it. The next card chosen replaces
    // card 1 there, and the selection returns to slot 1, the first empty one.
    EXPECT_EQ(0, page->GetNowSelectCard());
    choose(*menu, 2);
    EXPECT_EQ((std::vector<int>{2, -1, -1, -1, -1, -1, 3}), slotCards());
    EXPECT_EQ((std::vector<int>{2, 3}), selected(*menu));
    EXPECT_EQ(1, page->GetNowSelectCard());

    // A tap on the selected filled slot offers its card off; elsewhere on the
    // page nothing is claimed.
    tapSlot(0);
    // The first tap moved the selection from slot 1 to slot 0, so no popup came; the second tap
    // meets a slot that is already selected.
    EXPECT_EQ("", offered(*menu));
    tapSlot(0);
    EXPECT_EQ(text("UnEquip"), offered(*menu));
    confirm(*menu);
    EXPECT_EQ((std::vector<int>{-1, -1, -1, -1, -1, -1, 3}), slotCards());
    EXPECT_EQ((std::vector<int>{3}), selected(*menu));
    EXPECT_EQ(0, page->GetNowSelectCard());
}

TEST_F(CardIntensifyTest, AnEquippedCardNeverBecomesMaterial)
{
    addCard(1, kFootman);
    CardDataPtr equipped = addCard(2, kFootman);
    role().SetEquipCard(0, equipped);
    ASSERT_NE(nullptr, openPage());
    // Card 1 takes the target slot and the selection moves to material slot 0. The bar on equipped
    // cards applies there, not on the target slot.
    choose(*menu, 1);
    ASSERT_EQ(0, page->GetNowSelectCard());
    tapCard(*menu, 2);
    EXPECT_EQ("", offered(*menu));
    EXPECT_TRUE(menu->getCardInfo()->isVisible());
    // Even when the popup's action runs, the equipped card stays off.
    page->CardBeTouchedOk();
    EXPECT_EQ((std::vector<int>{-1, -1, -1, -1, -1, -1, 1}), slotCards());
    dismiss(*menu);
}

// Quick takes cards of star 1 and level 1 that are neither equipped nor placed. It passes over 1
// to 3 (placed), 4 (equipped), 5 (star 2) and 6 (level 2), and gives 7 to 10 to the four
// vacancies; the wolves 11 to 16 are left over.
TEST_F(CardIntensifyTest, QuickSelectFillsTheEmptySlotsWithFreshCardsInOrder)
{
    addCard(1, kFootman, 2, 5);
    addCard(2, kFootman);
    addCard(3, kFootman);
    CardDataPtr equipped = addCard(4, kFootman);
    role().SetEquipCard(0, equipped);
    addCard(5, kFootman, 2, 1);
    addCard(6, kFootman, 1, 2);
    for (int slot = 7; slot <= 16; ++slot)
    {
        addCard(slot, kWolf);
    }
    ASSERT_NE(nullptr, openPage());
    choose(*menu, 1);
    choose(*menu, 2);
    // Leaves a hole at slot 1, so the test can tell filling the vacancies in order from appending
    // after the last card.
    page->SetNowSelectCard(2);
    choose(*menu, 3);
    // Slots 0 and 2 hold cards, 1, 3, 4 and 5 are empty; slot 1 is selected.
    ASSERT_EQ((std::vector<int>{2, -1, 3, -1, -1, -1, 1}), slotCards());
    ASSERT_EQ(1, page->GetNowSelectCard());
    // Emptied here so that sounds from the choices above do not count; Quick itself must play
    // none.
    engine::AudioEngine::getInstance().clear();
    ASSERT_TRUE(tapButton("Quick"));
    EXPECT_EQ((std::vector<int>{2, 7, 3, 8, 9, 10, 1}), slotCards());
    EXPECT_EQ(1, page->GetNowSelectCard());
    EXPECT_TRUE(engine::AudioEngine::getInstance().getPlayedEffects().empty());
    // The marks follow the slots, target included. The 30 experience stays below the 50 that level
    // 5 needs, so the whole amount is charged at that level: 30 x 5 = 150.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 7, 8, 9, 10}), selected(*menu));
    // Six fresh cards at 5 experience each into a star-2 level-5 target.
    EXPECT_EQ("150", page->getNeedGoldLB()->getString());
}

// Three acts move the step from 30 to 33: choosing the target, choosing material, and receiving
// the answer.
TEST_F(CardIntensifyTest, ChoosingMovesTheTutorialOnTheMenu)
{
    login(UserDataAnswer::hero(), 30);
    addCard(1, kFootman);
    addCard(2, kFootman);
    ASSERT_NE(nullptr, openPage());
    if (Tutorial::current() != nullptr)
    {
        Tutorial::current()->removeFromParentAndCleanup(true);
    }
    // The tutorial's own overlay is not under test: the page is driven.
    page->CardBeTouched(stripCard(*menu, 1));
    // The order matters: CardBeTouchedOk() acts on the card that CardBeTouched() was given before
    // it.
    page->CardBeTouchedOk();
    EXPECT_EQ(31, Tutorial::getTutorialStep());
    page->CardBeTouched(stripCard(*menu, 2));
    page->CardBeTouchedOk();
    EXPECT_EQ(32, Tutorial::getTutorialStep());
    // No answer is set in this test, so the fake service's own reply is used. The step is read
    // after deliverAnswers() has handed that reply to the page.
    page->updateIntensify();
    screens.deliverAnswers();
    EXPECT_EQ(33, Tutorial::getTutorialStep());
}

// --- request and answer ---

TEST_F(CardIntensifyTest, NothingIsSentWithoutTargetOrMaterialOrGold)
{
    addCard(1, kFootman);
    // At level 10 this card is worth 5 + 450 experience, enough to take the target to its cap, so
    // one card is already too dear for the last part of the test.
    addCard(2, kFootman, 1, 10);
    ASSERT_NE(nullptr, openPage());
    ASSERT_TRUE(tapButton("Intensify"));
    choose(*menu, 1);
    ASSERT_TRUE(tapButton("Intensify"));
    // A missing target or missing material is passed over silently, unlike missing gold, which
    // brings a message below.
    EXPECT_TRUE(sent("fildCard").empty());
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_EQ(nullptr, Transferring::current());

    // 2850 previewed against the hero's 1000.
    choose(*menu, 2);
    ASSERT_EQ("2850", page->getNeedGoldLB()->getString());
    ASSERT_TRUE(tapButton("Intensify"));
    EXPECT_TRUE(sent("fildCard").empty());
    EXPECT_EQ((std::vector<std::string>{text("EquipmentUpdateError2")}), screens.messageBoxes());
}

// The target is card 2 and the material lies in slots 0 and 3 with a gap between, so the request
// shows whether positions are kept. The refusals come first because they must leave the slots
// ready for the success that follows.
TEST_F(CardIntensifyTest, TheAnswerUpdatesTheTargetAndTakesTheMaterialAway)
{
    addCard(1, kFootman);
    addCard(2, kWolf);
    addCard(3, kFootman);
    addCard(4, kFootman);
    addCard(5, kFootman);
    ASSERT_NE(nullptr, openPage());
    // The target moves up the strip when the material goes: its mark must
    // follow it.
    choose(*menu, 2);
    choose(*menu, 1);
    page->SetNowSelectCard(3);
    choose(*menu, 3);

    // Refusals keep the slots and show their key.
    struct Refusal
    {
        const char* result;
        const char* key;
    };
    for (const Refusal& r : {Refusal{"2", "EquipmentUpdateError2"}, Refusal{"0", "TaskDoneError-1"},
                             Refusal{"x", "TaskDoneError-1"}})
    {
        // The answer carries a gold value of 1 although it refuses; the role's 1000 must not
        // change to it.
        m_web.setGameAnswer("fildCard",
                            std::string("<r><result>") + r.result + "</result><gold>1</gold></r>");
        m_web.clearRequests();
        ASSERT_TRUE(tapButton("Intensify"));
        ASSERT_EQ(1u, sent("fildCard").size());
        EXPECT_EQ((std::vector<std::string>{text(r.key)}), screens.messageBoxes()) << r.result;
        // Each round expects exactly one message, so the boxes have to go before the next round.
        for (MessageBox2* box : screens.shown<MessageBox2>())
        {
            box->removeFromParentAndCleanup(true);
        }
        EXPECT_EQ((std::vector<int>{1, -1, -1, 3, -1, -1, 2}), slotCards());
        EXPECT_EQ(1000, role().m_money);
        EXPECT_EQ(5u, cards().getCards().size());
    }

    // The card travels as escaped XML text inside cardR. Its experience of 3 differs from the
    // preview, where 10 points end level 1 exactly and leave 0, so the test shows that the
    // answer's record wins. The gold is the new total, not the cost.
    m_web.setGameAnswer("fildCard",
                        "<r><result>1</result><gold>990</gold><cardR>" +
                            FakeWebService::xmlEscape("<Card slot=\"2\" level=\"2\" exp=\"3\"/>") +
                            "</cardR></r>");
    m_web.clearRequests();
    engine::AudioEngine::getInstance().clear();
    ASSERT_TRUE(tapButton("Intensify"));
    const std::vector<FakeWebService::Request> requests = sent("fildCard");
    ASSERT_EQ(1u, requests.size());
    std::vector<std::string> names;
    // The fields from1 to from6 stand for slots 0 to 5, with "-1" for an empty one; "to" is the
    // target's slot number in the collection.
    for (const auto& field : {"uid", "to", "from1", "from2", "from3", "from4", "from5", "from6"})
    {
        names.push_back(requests[0].field(field));
    }
    EXPECT_EQ((std::vector<std::string>{"10001", "2", "1", "-1", "-1", "3", "-1", "-1"}), names);
    EXPECT_EQ("uid=10001&to=2&from1=1&from2=-1&from3=-1&from4=3&from5=-1&from6=-1",
              requests[0].body);

    EXPECT_TRUE(screens.messageBoxes().empty());
    const std::vector<std::string> played = engine::AudioEngine::getInstance().getPlayedEffects();
    // Other effects may play as well, so this one is searched for instead of comparing the whole
    // list.
    EXPECT_NE(played.end(), std::find(played.begin(), played.end(), "soundeff/soundeff_0008.wav"));
    EXPECT_EQ(990, role().m_money);
    EXPECT_EQ("990", menu->getGoldLB()->getString());
    // The star and card index the answer leaves out are kept.
    const CardDataPtr target = cards().FindLocalCard(2);
    ASSERT_TRUE(target);
    EXPECT_EQ(2, target->level);
    EXPECT_EQ(3, target->exp);
    EXPECT_EQ(1, target->start);
    EXPECT_EQ(kWolf, target->cardIndex);
    EXPECT_EQ((std::vector<int>{2, 4, 5}), stripSlots(*menu));
    EXPECT_EQ((std::vector<int>{-1, -1, -1, -1, -1, -1, 2}), slotCards());
    EXPECT_EQ((std::vector<int>{2}), selected(*menu));
    EXPECT_EQ(0, page->GetNowSelectCard());
    // The widget's creature has to follow the changed record; otherwise the slot would go on
    // showing level 1.
    const CreaturePtr creature = page->getSlotCard(CardIntensifyPage::TARGET_SLOT)->getCreature();
    EXPECT_EQ(2, creature->m_level);
    EXPECT_EQ(2, creature->m_power);
    EXPECT_EQ("2", page->getLvLBF()->getString());
    EXPECT_EQ("3", page->getExpLBF()->getString());
}

// No card has slot 77, so the level 9 has nowhere to go. It must not be written to the target
// merely because the target was the card sent.
TEST_F(CardIntensifyTest, AnAnswerNamingAnUnknownCardChangesNoRecord)
{
    addCard(1, kFootman, 1, 4, 2);
    addCard(2, kFootman);
    ASSERT_NE(nullptr, openPage());
    choose(*menu, 1);
    choose(*menu, 2);
    m_web.setGameAnswer("fildCard",
                        "<r><result>1</result><gold>900</gold><cardR>" +
                            FakeWebService::xmlEscape("<Card slot=\"77\" level=\"9\"/>") +
                            "</cardR></r>");
    ASSERT_TRUE(tapButton("Intensify"));
    ASSERT_EQ(1u, sent("fildCard").size());
    const CardDataPtr target = cards().FindLocalCard(1);
    ASSERT_TRUE(target);
    EXPECT_EQ(4, target->level);
    EXPECT_EQ(2, target->exp);
    // The rest of the success goes on: the material was spent.
    EXPECT_FALSE(cards().FindLocalCard(2));
    EXPECT_EQ(900, role().m_money);
    EXPECT_EQ(4, page->getSlotCard(CardIntensifyPage::TARGET_SLOT)->getCreature()->m_level);

    // A success whose gold is missing leaves the gold.
    addCard(3, kFootman);
    menu->GetLocalCards();
    // Card 1 still fills the target slot after the first success, so new material is enough for a
    // second request.
    choose(*menu, 3);
    m_web.setGameAnswer("fildCard", "<r><result>1</result></r>");
    m_web.clearRequests();
    ASSERT_TRUE(tapButton("Intensify"));
    ASSERT_EQ(1u, sent("fildCard").size());
    EXPECT_EQ(900, role().m_money);
    // No card element: nothing of the collection changes.
    EXPECT_TRUE(cards().FindLocalCard(3));
}

} // namespace
