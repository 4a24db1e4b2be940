/*
 * Tests the card menu from the hub's button to closing: the strip of cards, the details popup, and
 * the equip, sell and fusion pages. A tap on a strip card goes to the current page; the equip page
 * answers with the popup, whose button then runs the page's action, while the sell page takes the
 * card at once. Equipment changes stay on the page until a save is answered, so tests compare the
 * page's slots with the role's equipment. Cards must be in the collection before the menu opens,
 * and a request's effects are checked after its answer has been delivered.
 */
#include "BattleScene/BuffView.h"
#include "BattleScene/CardBodyUI.h"
#include "CardData.h"
#include "CardMenu/CardEquipPage.h"
#include "CardMenu/CardInfo.h"
#include "CardMenu/CardManager.h"
#include "CardMenu/CardMenuScene.h"
#include "CardMenu/CardSellPage.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "Creature.h"
#include "CreatureCard.h"
#include "MainScene/MainScene.h"
#include "Role.h"
#include "engine/actions/CallFunc.h"
#include "engine/app/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ScrollView.h"
#include "Client/CardPageFixture.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

// Ranks beside the fixture's: Stone Wall 2, Warden 4.
const int kWall = 1004;
const int kWarden = 1009;

// Several helpers share their names with those the intensify tests use. Declared here, they hide
// the inherited ones, so openMenu() in these tests takes no page.
class CardMenuTest : public CardPageFixture
{
protected:
    // The card menu as the running scene, entered.
    CardMenuScene* openMenu()
    {
        engine::Scene* s = CardMenuScene::scene();
        EXPECT_NE(nullptr, s);
        if (s == nullptr)
        {
            return nullptr;
        }
        engine::Director::getInstance().replaceScene(s);
        driver.frame();
        // Exactly one menu must be shown. The helper returns null otherwise, and callers stop with
        // ASSERT_NE, because ASSERT macros cannot be used in a function that returns a value.
        const std::vector<CardMenuScene*> menus = screens.shown<CardMenuScene>();
        EXPECT_EQ(1u, menus.size());
        return menus.size() == 1 ? menus[0] : nullptr;
    }

    // The strip's cards that carry the equipped mark.
    static std::vector<int> marked(const CardMenuScene& menu)
    {
        std::vector<int> out;
        for (const MenuCard& entry : menu.getStrip())
        {
            if (entry.equipMark != nullptr)
            {
                out.push_back(entry.card->getCardData()->slot);
            }
        }
        return out;
    }

    // Taps the shown button of that title; false when there is none.
    bool tapButton(const std::string& title)
    {
        // Buttons are found by their caption. Hidden ones are passed over, so a caption on a
        // button out of sight cannot take the tap.
        for (engine::ControlButton* button : screens.shown<engine::ControlButton>())
        {
            if (button->isVisible() &&
                button->getTitleForState(engine::ControlButton::STATE_NORMAL) == title)
            {
                driver.tapNode(button);
                return true;
            }
        }
        return false;
    }

    void tapStrip(CardMenuScene& menu, std::size_t index)
    {
        // A failed ASSERT leaves this helper only, not the calling test. The index is the place in
        // the strip from 0, not the card's slot number.
        ASSERT_LT(index, menu.getStrip().size());
        driver.tapNode(menu.getStrip()[index].card);
        driver.frame();
    }

    // OK on the details popup; its action runs at the next frame.
    void confirm(CardMenuScene& menu)
    {
        ASSERT_NE(nullptr, menu.getCardInfo());
        ASSERT_TRUE(menu.getCardInfo()->isVisible());
        driver.tapNode(menu.getCardInfo()->getBtnOk());
        driver.frames(2);
    }

    void showPage(CardMenuScene& menu, int page)
    {
        driver.tapNode(menu.getPageButton(page));
        driver.frame();
    }

    static std::vector<int> slotCards(const CardEquipPage& page)
    {
        // One entry for each slot in order, holding the card's slot number in the collection or -1
        // when empty, the same form the save request uses.
        std::vector<int> out;
        for (int i = 0; i < CardEquipPage::SLOTS; ++i)
        {
            out.push_back(page.getSlotCard(i) != nullptr ? page.getSlotCard(i)->getCardData()->slot
                                                         : -1);
        }
        return out;
    }

    static std::vector<int> sellCards(const CardSellPage& page)
    {
        std::vector<int> out;
        for (int i = 0; i < CardSellPage::SLOTS; ++i)
        {
            out.push_back(page.getSlotCard(i) != nullptr ? page.getSlotCard(i)->getCardData()->slot
                                                         : -1);
        }
        return out;
    }

    std::vector<FakeWebService::Request> sent(const std::string& method)
    {
        // Answers are delivered before the list is read, so the page has already reacted when this
        // returns. Requests stay listed until clearRequests(), and a second call finds the same
        // ones again.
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

    static std::vector<std::string> fields(const FakeWebService::Request& r, int count)
    {
        std::vector<std::string> out;
        // The request fields count from 1 while the page's slots count from 0.
        for (int i = 1; i <= count; ++i)
        {
            out.push_back(r.field("cardSlot" + std::to_string(i)));
        }
        return out;
    }
};

// --- the details popup ---

TEST_F(CardMenuTest, TheDetailsShowLeadershipExperienceAndTheCardsEffects)
{
    // Star 4, level 12, experience 35. The popup shows the experience against ten times the level:
    // 35/120.
    addCard(1, kWarden, 4, 12, 35);
    CardMenuScene* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    CardInfo* info = menu->getCardInfo();
    ASSERT_NE(nullptr, info);
    EXPECT_FALSE(info->isVisible());
    EXPECT_EQ(CardInfo::SHOW_CARD, info->getShowType());

    CardInfo::_onShow(menu, info, menu->getStrip()[0].card, nullptr, "");
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ("Warden", info->getTopNameLB()->getString());
    // Rank 4 costs as little as rank 1.
    EXPECT_EQ("1", info->getLeaderLB()->getString());
    EXPECT_EQ("35/120", info->getExpLB()->getString());
    EXPECT_EQ(GameRes::resGetUIMessage("RaceName5"), info->getRaceLB()->getString());
    // Star pictures 0 to 3 are visible for a star 4 card, and the rest stay hidden.
    for (int i = 0; i < CardInfo::STARS; ++i)
    {
        EXPECT_EQ(i < 4, info->getStar(i)->isVisible()) << i;
    }
    // Its abilities: Guard (buff), a property, Summoning Sickness (trait),
    // Thorns (buff), Burning (debuff), Stun (debuff), Regeneration (a fifth,
    // not shown).
    EXPECT_EQ("[Summoning Sickness] Cannot attack in the round it arrives.",
              info->getGiftLB(0)->getString());
    EXPECT_EQ("", info->getGiftLB(1)->getString());
    const char* const buffs[] = {"Guard", "Thorns", "Burning", "Stun"};
    const engine::Color3B colours[] = {{0, 255, 0}, {0, 255, 0}, {255, 0, 0}, {255, 0, 0}};
    // There are four labels for buffs and debuffs together, filled in the order of the abilities.
    // Buffs are green and debuffs red, and the fifth effect finds no label.
    for (int i = 0; i < CardInfo::BUFF_LABELS; ++i)
    {
        EXPECT_EQ(buffs[i], info->getBuffLB(i)->getString()) << i;
        EXPECT_TRUE(info->getBuffLB(i)->getColor() == colours[i]) << i;
        EXPECT_TRUE(info->getEff(i)->isVisible()) << i;
    }
    EXPECT_EQ(10, info->getLabHp()->getZOrder());
    EXPECT_EQ(std::to_string(menu->getStrip()[0].card->getCreature()->m_hp),
              info->getHpNumLB()->getString());

    // A card without record shows no experience, and a creature with fewer
    // effects leaves no old ones behind.
    CardDataPtr footman = addCard(2, kFootman, 1, 3);
    CreatureCard* plain = cards().CreateCreCardByData(footman, false);
    ASSERT_NE(nullptr, plain);
    // Only the record is taken away; the creature stays. The popup then shows 0 experience against
    // the 30 that the creature's level 3 needs.
    plain->setCardData(CardDataPtr());
    CardInfo::_onShow(menu, info, plain, nullptr, "");
    // The same popup showed the Warden just before, so empty labels and hidden icons prove that
    // old contents are cleared.
    EXPECT_EQ("0/30", info->getExpLB()->getString());
    EXPECT_EQ("", info->getGiftLB(0)->getString());
    for (int i = 0; i < CardInfo::BUFF_LABELS; ++i)
    {
        EXPECT_EQ("", info->getBuffLB(i)->getString()) << i;
        EXPECT_FALSE(info->getEff(i)->isVisible()) << i;
    }
    // CreateCreCardByData() leaves the caller one reference, which has to be given back.
    plain->release();
}

// The popup has two ways to close. Its button runs the given action once, and a touch elsewhere
// drops the action. The run counter stays at 1 through both.
TEST_F(CardMenuTest, TheDetailsButtonRunsItsActionOnceAndATouchElsewhereClosesWithout)
{
    addCard(1, kFootman);
    CardMenuScene* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    CardInfo* info = menu->getCardInfo();
    CreatureCard* card = menu->getStrip()[0].card;

    // No key: no button; then "Equip" brings it back with its caption.
    CardInfo::_onShow(menu, info, card, nullptr, "");
    // Without a caption key the button is hidden and also disabled; showing the popup again with a
    // key has to undo both.
    EXPECT_FALSE(info->getBtnOk()->isVisible());
    EXPECT_FALSE(info->getBtnOk()->isEnabled());
    int runs = 0;
    // The count lives in the test and the node just points to it, so it can be read after the
    // popup has dropped the action.
    struct Counter : engine::Node
    {
        int* runs = nullptr;
        void hit() { ++*runs; }
    };
    Counter* counter = new Counter;
    counter->runs = &runs;
    counter->autorelease();
    CardInfo::_onShow(menu, info, card,
                      engine::CallFunc::create(counter, CALLFUNC_SEL(Counter::hit)), "Equip");
    EXPECT_TRUE(info->getBtnOk()->isVisible());
    EXPECT_TRUE(info->getBtnOk()->isEnabled());
    EXPECT_EQ(GameRes::resGetUIMessage("Equip"),
              info->getBtnOk()->getTitleForState(engine::ControlButton::STATE_NORMAL));
    EXPECT_EQ(-11, info->getBtnOk()->getDefaultTouchPriority());
    // Three frames are more than the action needs, so a second run would show up in the count.
    driver.tapNode(info->getBtnOk());
    driver.frames(3);
    EXPECT_EQ(1, runs);
    EXPECT_FALSE(info->isVisible());

    // A touch anywhere else closes it without the action, and takes the
    // touch from the strip.
    CardInfo::_onShow(menu, info, card,
                      engine::CallFunc::create(counter, CALLFUNC_SEL(Counter::hit)), "Equip");
    driver.tapNode(card);
    driver.frames(3);
    EXPECT_EQ(1, runs);
    EXPECT_FALSE(info->isVisible());
    // The tap landed on a strip card, yet no new details opened: the popup holds no card
    // afterwards.
    EXPECT_EQ(nullptr, info->getCard());
}

// The popup's action and card belong to the page that offered them. When that page is replaced
// while the popup is open, both must go, or OK would reach a page that no longer exists.
TEST_F(CardMenuTest, APageChangeUnderTheDetailsOfASlotsCardLeavesOkHarmless)
{
    CardDataPtr knight = addCard(1, kKnight);
    // The page opens with slot 0 selected and takes its contents from the role, so a single tap on
    // that slot already offers the knight.
    role().SetEquipCard(0, knight);
    CardMenuScene* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    CardEquipPage* page = dynamic_cast<CardEquipPage*>(menu->getPage());
    ASSERT_NE(nullptr, page);
    // The selected, filled slot offers its card.
    driver.tapNode(page->getSlotSprite(0));
    driver.frame();
    ASSERT_TRUE(menu->getCardInfo()->isVisible());
    EXPECT_EQ(page->getSlotCard(0), menu->getCardInfo()->getCard());
    // Page buttons come before the popup: the equip page and its widgets go.
    showPage(*menu, CardMenuScene::PAGE_SELL);
    ASSERT_EQ(CardMenuScene::PAGE_SELL, menu->getNowPage());
    // The popup went with the page's action; its button takes no tap.
    EXPECT_FALSE(menu->getCardInfo()->isVisible());
    EXPECT_EQ(nullptr, menu->getCardInfo()->getAction());
    driver.tapNode(menu->getCardInfo()->getBtnOk());
    driver.frames(2);
    // The tap on the popup's former button took nothing off: mark and role still name card 1.
    EXPECT_EQ((std::vector<int>{1}), marked(*menu));
    EXPECT_EQ(knight, role().m_equipCards[0]);
}

// --- the menu ---

TEST_F(CardMenuTest, TheHubPushesTheMenuAndClosingPopsItAndClearsTheFlag)
{
    engine::Scene* hub = MainScene::scene();
    ASSERT_NE(nullptr, hub);
    engine::Director::getInstance().replaceScene(hub);
    driver.frame();
    ASSERT_TRUE(screens.tap("btnCardMenuView"));
    driver.frame();
    EXPECT_TRUE(session().m_cardMenuOpen);
    // The menu is pushed on top of the hub, which stays below it in the stack until Close pops the
    // menu.
    EXPECT_EQ(2u, engine::Director::getInstance().getSceneStack().size());
    const std::vector<CardMenuScene*> menus = screens.shown<CardMenuScene>();
    ASSERT_EQ(1u, menus.size());
    EXPECT_EQ(CardMenuScene::PAGE_EQUIP, menus[0]->getNowPage());

    // The back key asks to quit, and the menu stays.
    driver.backKey();
    driver.frame();
    EXPECT_EQ(1u, screens.shown<ExitBox>().size());
    EXPECT_EQ(1u, screens.shown<CardMenuScene>().size());
    // The box is removed without an answer so that it does not cover the Close button.
    screens.shown<ExitBox>()[0]->removeFromParentAndCleanup(true);

    ASSERT_TRUE(tapButton("Close"));
    driver.frame();
    EXPECT_FALSE(session().m_cardMenuOpen);
    EXPECT_EQ(1u, engine::Director::getInstance().getSceneStack().size());
    EXPECT_EQ(1u, screens.shown<MainScene>().size());
}

TEST_F(CardMenuTest, TheCountReadsTheCollectionFromEmptyToFull)
{
    {
        CardMenuScene* menu = openMenu();
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ("0/50", menu->getCardNumberLB()->getString());
        EXPECT_TRUE(menu->getStrip().empty());
        // An empty strip gets a view of width 0.
        EXPECT_EQ(0.0f, menu->getCardScroll()->getViewSize().width);
    }
    // The strip is filled when a menu opens, so the full collection is checked on a second menu.
    for (int slot = 1; slot <= CardManager::CAPACITY; ++slot)
    {
        addCard(slot, kFootman);
    }
    CardMenuScene* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ("50/50", menu->getCardNumberLB()->getString());
    ASSERT_EQ(50u, menu->getStrip().size());
    // Widgets side by side at 0.9 of their width; the view is the
    // background's width less its margins.
    const float step = menu->getStrip()[0].card->getContentSize().width * 0.9f;
    // Compared as whole numbers, since the products are floats and may differ in the last digits.
    EXPECT_EQ(static_cast<int>(step), static_cast<int>(menu->getStrip()[1].card->getPositionX()));
    EXPECT_EQ(886.0f, menu->getCardScroll()->getViewSize().width);
    // Fifty cards are wider than the view, so the strip has something to scroll.
    EXPECT_LT(886.0f, menu->getCardScroll()->getContentSize().width);
}

// Tapping the button of the page already shown must keep the same page object; building a new one
// would lose its unsaved slots.
TEST_F(CardMenuTest, TheShownPageButtonChangesNothingAndADragIsNoTap)
{
    addCard(1, kFootman);
    CardMenuScene* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    engine::Layer* page = menu->getPage();
    showPage(*menu, CardMenuScene::PAGE_EQUIP);
    EXPECT_EQ(page, menu->getPage());
    EXPECT_TRUE(menu->getPageButton(CardMenuScene::PAGE_EQUIP)->isSelected());
    EXPECT_TRUE(menu->getPageTitle(1)->getColor() == engine::Color3B(230, 230, 20));
    EXPECT_TRUE(menu->getPageTitle(2)->getColor() == engine::Color3B(120, 120, 60));

    // A drag of more than 50 points that ends on the card opens nothing; a
    // short one still taps.
    CreatureCard* card = menu->getStrip()[0].card;
    // The card lies inside the scroll view, so its centre is converted to world coordinates, which
    // the driver's touches use.
    const engine::Point at = card->convertToWorldSpace(
        engine::Point(card->getContentSize().width / 2, card->getContentSize().height / 2));
    // The touch starts 60 points to the right and ends on the card's centre, beyond the limit of
    // 50. The second try starts 40 points away and counts as a tap.
    driver.touchBegan(engine::Point(at.x + 60, at.y));
    driver.touchMoved(at);
    driver.touchEnded(at);
    driver.frame();
    EXPECT_FALSE(menu->getCardInfo()->isVisible());
    driver.touchBegan(engine::Point(at.x + 40, at.y));
    driver.touchMoved(at);
    driver.touchEnded(at);
    driver.frame();
    EXPECT_TRUE(menu->getCardInfo()->isVisible());
}

TEST_F(CardMenuTest, TheEquippedMarkShowsOnEveryPageAndFollowsTheUnsavedSlots)
{
    CardDataPtr first = addCard(1, kFootman);
    addCard(2, kFootman);
    role().SetEquipCard(0, first);
    CardMenuScene* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ((std::vector<int>{1}), marked(*menu));
    // The equip page marks what its slots hold, saved or not.
    CardEquipPage* page = dynamic_cast<CardEquipPage*>(menu->getPage());
    ASSERT_NE(nullptr, page);
    // Slot 1 is selected so that card 2 goes beside card 1 instead of replacing it.
    driver.tapNode(page->getSlotSprite(1));
    driver.frame();
    tapStrip(*menu, 1);
    confirm(*menu);
    EXPECT_EQ((std::vector<int>{1, 2}), marked(*menu));
    // Card 1 sits in a slot, so its popup offers to take it off, and its mark goes although the
    // role still has it equipped.
    tapStrip(*menu, 0);
    confirm(*menu);
    EXPECT_EQ((std::vector<int>{2}), marked(*menu));

    // Leaving asks first; cancelling keeps the page and its slots.
    showPage(*menu, CardMenuScene::PAGE_SELL);
    EXPECT_EQ((std::vector<std::string>{GameRes::resGetUIMessage("CardEquipNotSaved")}),
              screens.messageBoxes());
    ASSERT_TRUE(screens.tap("cancle"));
    driver.frame();
    EXPECT_EQ(CardMenuScene::PAGE_EQUIP, menu->getNowPage());
    EXPECT_EQ(page, menu->getPage());
    EXPECT_EQ((std::vector<int>{-1, 2, -1, -1}), slotCards(*page));
    // Close asks the same; cancelled, the menu stays.
    ASSERT_TRUE(tapButton("Close"));
    driver.frame();
    // Exactly one box: the one cancelled before must be gone, or there would be two.
    ASSERT_EQ(1u, screens.messageBoxes().size());
    ASSERT_TRUE(screens.tap("cancle"));
    driver.frame();
    EXPECT_EQ(1u, screens.shown<CardMenuScene>().size());

    // Confirmed, the sell page comes; the saved equipment is marked there.
    showPage(*menu, CardMenuScene::PAGE_SELL);
    ASSERT_TRUE(screens.tap("ok"));
    // Confirming gives up the unsaved slots. The mark returns to card 1, because the sell page
    // marks the role's equipment, which was never changed.
    driver.frames(2);
    EXPECT_EQ(CardMenuScene::PAGE_SELL, menu->getNowPage());
    EXPECT_TRUE(menu->getPageButton(CardMenuScene::PAGE_SELL)->isSelected());
    EXPECT_FALSE(menu->getPageButton(CardMenuScene::PAGE_EQUIP)->isSelected());
    EXPECT_EQ((std::vector<int>{1}), marked(*menu));
    showPage(*menu, CardMenuScene::PAGE_DRAW);
    // The sell page has no unsaved equipment, so leaving it asks nothing.
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_EQ((std::vector<int>{1}), marked(*menu));
}

TEST_F(CardMenuTest, PagesMoveTheTutorialOnAndTheFusionPageDimsWhatItCannotUse)
{
    // Dimmed on the fusion page: a 5-star card, a card below star x 10,
    // an equipped card; not a 2-star card of level 20.
    addCard(1, kFootman, 5, 50);
    // Star 2 asks for level 20, so this card misses by one level and card 4 just reaches it. Card
    // 3 has the level 10 that star 1 asks for and is dimmed solely for being equipped.
    addCard(2, kFootman, 2, 19);
    CardDataPtr equipped = addCard(3, kFootman, 1, 10);
    addCard(4, kFootman, 2, 20);
    role().SetEquipCard(0, equipped);
    struct Case
    {
        int step;
        int page;
        int after;
    };
    // Each case gives the step at the start, the page to open and the step expected afterwards.
    // The sell page leaves 38 as it is.
    const Case cases[] = {
        {29, CardMenuScene::PAGE_INTENSIFY, 30}, {33, CardMenuScene::PAGE_FUSION, 34},
        {36, CardMenuScene::PAGE_DRAW, 37},      {38, CardMenuScene::PAGE_EQUIP, 39},
        {38, CardMenuScene::PAGE_SELL, 38},
    };
    for (const Case& c : cases)
    {
        Tutorial::retTutorialStep();
        Tutorial::setTutorialStep(c.step);
        CardMenuScene* menu = openMenu();
        ASSERT_NE(nullptr, menu);
        if (c.step == 29)
        {
            // The menu opens on the intensify page at this step.
            EXPECT_EQ(CardMenuScene::PAGE_INTENSIFY, menu->getNowPage());
        }
        else
        {
            // The menu opens on the equip page, which can itself move the step, as it does from 38
            // to 39. The step is therefore set again before a change to another page; for the
            // equip page that very move is what the case checks.
            if (c.page != CardMenuScene::PAGE_EQUIP)
            {
                Tutorial::retTutorialStep();
                Tutorial::setTutorialStep(c.step);
            }
            menu->changeCardMenuPage(menu->getPageButton(c.page));
        }
        EXPECT_EQ(c.page, menu->getNowPage()) << c.step;
        EXPECT_EQ(c.after, Tutorial::getTutorialStep()) << c.step << " " << c.page;
        std::vector<bool> dimmed;
        for (const MenuCard& entry : menu->getStrip())
        {
            // A dimmed card is recognised by the dark colour on its body.
            dimmed.push_back(entry.card->GetBody()->GetBody()->getColor() ==
                             engine::Color3B(50, 50, 50));
        }
        // The intensify page starts on its target slot: nothing dimmed.
        const std::vector<bool> expected = c.page == CardMenuScene::PAGE_FUSION
                                               ? std::vector<bool>{true, true, true, false}
                                               : std::vector<bool>{false, false, false, false};
        EXPECT_EQ(expected, dimmed) << c.page;
        // The overlay is taken away so that the next case starts without one from this step.
        if (Tutorial::current() != nullptr)
        {
            Tutorial::current()->removeFromParentAndCleanup(true);
        }
    }
}

// Star x 10 is taken wide: a star from an answer far below zero asks for
// no level, where the product in int would wrap to 2.
TEST_F(CardMenuTest, TheFusionPageComparesTheLevelWithAWideStarProduct)
{
    // Times 10 this star is -8589934590, which as a 32-bit int would wrap to 2 and dim the level 0
    // card. In a wide type level 0 is above the product and the card stays bright. Card 2 misses
    // its level 20 by one and is dimmed.
    addCard(1, kFootman, -858993459, 0);
    addCard(2, kFootman, 2, 19);
    CardMenuScene* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    menu->changeCardMenuPage(menu->getPageButton(CardMenuScene::PAGE_FUSION));
    ASSERT_EQ(CardMenuScene::PAGE_FUSION, menu->getNowPage());
    std::vector<bool> dimmed;
    for (const MenuCard& entry : menu->getStrip())
    {
        dimmed.push_back(entry.card->GetBody()->GetBody()->getColor() ==
                         engine::Color3B(50, 50, 50));
    }
    EXPECT_EQ((std::vector<bool>{false, true}), dimmed);
}

// --- the equip page ---

TEST_F(CardMenuTest, LeadershipLimitsPlacingButNeverTakingOff)
{
    // The knight costs 5 and a footman 1, so the two equipped cards use up the 6 points.
    role().m_leader = 6;
    CardDataPtr knight = addCard(1, kKnight);
    CardDataPtr footman = addCard(2, kFootman);
    addCard(3, kFootman);
    role().SetEquipCard(0, knight);
    role().SetEquipCard(1, footman);
    CardMenuScene* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    CardEquipPage* page = dynamic_cast<CardEquipPage*>(menu->getPage());
    ASSERT_NE(nullptr, page);
    EXPECT_EQ("6/6", page->getLeadership()->getString());
    EXPECT_EQ(0, page->GetNowSelectCard());

    // Into the empty slot: refused before anything changes.
    driver.tapNode(page->getSlotSprite(2));
    driver.frame();
    // A tap on an empty slot selects it without opening a popup.
    EXPECT_EQ(2, page->GetNowSelectCard());
    tapStrip(*menu, 2);
    EXPECT_EQ(GameRes::resGetUIMessage("Equip"), menu->getCardInfo()->getBtnOk()->getTitleForState(
                                                     engine::ControlButton::STATE_NORMAL));
    // The popup offers "Equip" even though the points are used up; the refusal comes when the
    // action runs, as 6 + 1 is more than 6.
    confirm(*menu);
    EXPECT_EQ((std::vector<std::string>{GameRes::resGetUIMessage("OverLeadership")}),
              screens.messageBoxes());
    ASSERT_TRUE(screens.tap("ok"));
    driver.frame();
    EXPECT_EQ((std::vector<int>{1, 2, -1, -1}), slotCards(*page));
    EXPECT_EQ("6/6", page->getLeadership()->getString());

    // In place of the other rank-1 card in the selected slot: accepted; the
    // selection goes to the first empty slot.
    driver.tapNode(page->getSlotSprite(1));
    driver.frame();
    EXPECT_FALSE(menu->getCardInfo()->isVisible());
    tapStrip(*menu, 2);
    confirm(*menu);
    EXPECT_TRUE(screens.messageBoxes().empty());
    // The cost is counted without the card being replaced: 6 - 1 + 1 = 6 still fits.
    EXPECT_EQ((std::vector<int>{1, 3, -1, -1}), slotCards(*page));
    EXPECT_EQ(2, page->GetNowSelectCard());
    EXPECT_EQ("6/6", page->getLeadership()->getString());

    // Taking off is never refused, even over the leadership.
    role().m_leader = 1;
    tapStrip(*menu, 0);
    EXPECT_EQ(
        GameRes::resGetUIMessage("UnEquip"),
        menu->getCardInfo()->getBtnOk()->getTitleForState(engine::ControlButton::STATE_NORMAL));
    confirm(*menu);
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_EQ((std::vector<int>{-1, 3, -1, -1}), slotCards(*page));
    EXPECT_EQ(0, page->GetNowSelectCard());
    // Taking off the knight frees 5 of the 6 points. The label shows points used and points
    // available, now 1 of 1.
    EXPECT_EQ("1/1", page->getLeadership()->getString());
    // The slots hold nothing and card 3 while the role still has cards 1 and 2, so the page counts
    // as changed.
    EXPECT_TRUE(page->CheckPageEqCardChanged());
}

TEST_F(CardMenuTest, TheSelectedFilledSlotOffersItsCardAndAFullRowKeepsTheSelection)
{
    // Twenty points leave room for four footmen at 1 each, so leadership plays no part here.
    role().m_leader = 20;
    for (int slot = 1; slot <= 5; ++slot)
    {
        addCard(slot, kFootman);
    }
    CardMenuScene* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    CardEquipPage* page = dynamic_cast<CardEquipPage*>(menu->getPage());
    ASSERT_NE(nullptr, page);
    // Slot 0 is selected at the start, and after each card the selection goes to the next empty
    // slot, so four taps fill the row from left to right.
    for (std::size_t i = 0; i < 4; ++i)
    {
        tapStrip(*menu, i);
        confirm(*menu);
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), slotCards(*page));
    // Full: the selection stays on the last slot filled.
    EXPECT_EQ(3, page->GetNowSelectCard());
    // With a full, selected slot a new card replaces its card.
    tapStrip(*menu, 4);
    confirm(*menu);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 5}), slotCards(*page));
    EXPECT_EQ(3, page->GetNowSelectCard());

    // Tapping another slot only selects it; tapping it again offers its card.
    driver.tapNode(page->getSlotSprite(1));
    driver.frame();
    EXPECT_FALSE(menu->getCardInfo()->isVisible());
    EXPECT_EQ(1, page->GetNowSelectCard());
    driver.tapNode(page->getSlotSprite(1));
    driver.frame();
    ASSERT_TRUE(menu->getCardInfo()->isVisible());
    EXPECT_EQ(
        GameRes::resGetUIMessage("UnEquip"),
        menu->getCardInfo()->getBtnOk()->getTitleForState(engine::ControlButton::STATE_NORMAL));
    confirm(*menu);
    EXPECT_EQ((std::vector<int>{1, -1, 3, 5}), slotCards(*page));
    // The slot just emptied is also the first vacancy, so the selection stays there.
    EXPECT_EQ(1, page->GetNowSelectCard());
}

// The page's slots are a draft and the role's equipment is the saved state. A refusal puts the
// saved state back, a failed transfer keeps the draft, and a success makes the role follow the
// answer.
TEST_F(CardMenuTest, SavingSendsEveryPositionAndTheAnswerDecidesTheSlots)
{
    CardDataPtr knight = addCard(1, kKnight);
    addCard(2, kWall);
    role().SetEquipCard(0, knight);
    CardMenuScene* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    CardEquipPage* page = dynamic_cast<CardEquipPage*>(menu->getPage());
    ASSERT_NE(nullptr, page);

    struct Case
    {
        const char* answer;
        const char* message;
    };
    // Results -1 and -2 have messages of their own. An unknown result and an answer without a
    // result are refused silently but also bring the saved slots back.
    const Case refusals[] = {
        {"<r><result>-1</result></r>", "TaskDoneError-1"},
        {"<r><result>-2</result></r>", "OverLeadership"},
        {"<r><result>7</result></r>", nullptr},
        {"<r/>", nullptr},
    };
    for (const Case& c : refusals)
    {
        // An unsaved change: the wall goes to the second slot.
        driver.tapNode(page->getSlotSprite(1));
        driver.frame();
        // The previous refusal put the saved slots back, so the change has to be made again in
        // each round.
        tapStrip(*menu, 1);
        confirm(*menu);
        ASSERT_EQ((std::vector<int>{1, 2, -1, -1}), slotCards(*page)) << c.answer;
        m_web.setGameAnswer("equipCard", c.answer);
        // Without this the requests of earlier rounds would be counted too.
        m_web.clearRequests();
        ASSERT_TRUE(tapButton("Save"));
        const std::vector<FakeWebService::Request> saves = sent("equipCard");
        ASSERT_EQ(1u, saves.size());
        EXPECT_EQ("10001", saves[0].field("uid"));
        EXPECT_EQ((std::vector<std::string>{"1", "2", "-1", "-1"}), fields(saves[0], 4));
        EXPECT_EQ("uid=10001&cardSlot1=1&cardSlot2=2&cardSlot3=-1&cardSlot4=-1", saves[0].body);
        // The saved equipment is back.
        EXPECT_EQ((std::vector<int>{1, -1, -1, -1}), slotCards(*page)) << c.answer;
        EXPECT_EQ((std::vector<int>{1}), marked(*menu)) << c.answer;
        const std::vector<std::string> boxes = screens.messageBoxes();
        if (c.message != nullptr)
        {
            EXPECT_EQ((std::vector<std::string>{GameRes::resGetUIMessage(c.message)}), boxes);
            // The message box has to be closed, or it would still be there for the next round's
            // taps and checks.
            ASSERT_TRUE(screens.tap("ok"));
            driver.frame();
        }
        else
        {
            EXPECT_TRUE(boxes.empty()) << c.answer;
        }
    }

    // A failed transfer keeps the unsaved slots.
    driver.tapNode(page->getSlotSprite(1));
    driver.frame();
    tapStrip(*menu, 1);
    confirm(*menu);
    m_web.setFailTransfer(true);
    ASSERT_TRUE(tapButton("Save"));
    screens.deliverAnswers();
    // The failure is switched off after the delivery, so it hits that one save and not the next.
    m_web.setFailTransfer(false);
    EXPECT_EQ((std::vector<int>{1, 2, -1, -1}), slotCards(*page));
    EXPECT_EQ(nullptr, Transferring::current());

    // Emptied and saved: -1 four times, and the role follows the answer.
    m_web.setGameAnswer("equipCard", "<r><result>1</result><card1>-1</card1><card2>-1</card2>"
                                     "<card3>-1</card3><card4>-1</card4></r>");
    // Both cards are still in the unsaved slots after the failed transfer, so tapping them now
    // takes them off.
    tapStrip(*menu, 0);
    confirm(*menu);
    tapStrip(*menu, 1);
    confirm(*menu);
    m_web.clearRequests();
    ASSERT_TRUE(tapButton("Save"));
    const std::vector<FakeWebService::Request> saves = sent("equipCard");
    ASSERT_EQ(1u, saves.size());
    EXPECT_EQ((std::vector<std::string>{"-1", "-1", "-1", "-1"}), fields(saves[0], 4));
    EXPECT_FALSE(role().m_equipCards[0]);
    // The role now matches the empty slots, so the page no longer counts as changed and leaving it
    // would not ask.
    EXPECT_FALSE(page->CheckPageEqCardChanged());
    EXPECT_TRUE(marked(*menu).empty());
}

// Opening the menu moves 38 to 39. Placing the card gives 40, taking it off 41, and placing it
// again and saving 42.
TEST_F(CardMenuTest, TheEquipPageMovesTheTutorialFromThirtyEightToFortyTwo)
{
    login(UserDataAnswer::hero(), 38);
    addCard(1, kFootman);
    CardMenuScene* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(39, Tutorial::getTutorialStep());
    if (Tutorial::current() != nullptr)
    {
        Tutorial::current()->removeFromParentAndCleanup(true);
    }
    // The tutorial's own overlay is not under test: the page is driven.
    CardEquipPage* page = dynamic_cast<CardEquipPage*>(menu->getPage());
    ASSERT_NE(nullptr, page);
    page->CardBeTouched(menu->getStrip()[0].card);
    page->CardBeTouchedOk();
    EXPECT_EQ(40, Tutorial::getTutorialStep());
    // The same two calls place the card the first time and take it off the second, depending on
    // whether the card is already in a slot.
    page->CardBeTouched(menu->getStrip()[0].card);
    page->CardBeTouchedOk();
    EXPECT_EQ(41, Tutorial::getTutorialStep());
    page->CardBeTouched(menu->getStrip()[0].card);
    page->CardBeTouchedOk();
    page->onCardEquipSave(nullptr, 0);
    screens.deliverAnswers();
    // Read after the answer to the save has been delivered; this test sets none, so the fake
    // service's own reply is used.
    EXPECT_EQ(42, Tutorial::getTutorialStep());
}

// --- the sell page ---

TEST_F(CardMenuTest, ChosenCardsFillTheFirstPositionsAndBringTheirPrice)
{
    // Star 2 at level 3 sells for 2 x 3 x 100 = 600.
    for (int slot = 1; slot <= 6; ++slot)
    {
        addCard(slot, kFootman, 2, 3);
    }
    CardMenuScene* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    showPage(*menu, CardMenuScene::PAGE_SELL);
    CardSellPage* page = dynamic_cast<CardSellPage*>(menu->getPage());
    ASSERT_NE(nullptr, page);
    EXPECT_EQ("0", page->getGoldLB()->getString());
    for (std::size_t i = 0; i < 6; ++i)
    {
        tapStrip(*menu, i);
    }
    // Five at most, 600 each.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), sellCards(*page));
    EXPECT_EQ("3000", page->getGoldLB()->getString());
    // The sixth tap found no free position: the card is neither listed nor given a selection
    // effect.
    EXPECT_EQ(nullptr, menu->getStrip()[5].selectEffect);

    // A chosen card tapped again goes; the rest move down in place.
    const engine::Point placed = page->getSlotCard(3)->getPosition();
    tapStrip(*menu, 1);
    // Card 2 leaves position 1 and cards 3 to 5 move down by one, so the free position is at the
    // end again.
    EXPECT_EQ((std::vector<int>{1, 3, 4, 5, -1}), sellCards(*page));
    // Card 4 came here from position 3. It must hang on its new slot's sprite at the same local
    // position, otherwise it would be drawn in the old place.
    EXPECT_EQ(page->getSlotSprite(2), page->getSlotCard(2)->getParent());
    EXPECT_TRUE(placed == page->getSlotCard(2)->getPosition());
    EXPECT_EQ("2400", page->getGoldLB()->getString());
    EXPECT_EQ(nullptr, menu->getStrip()[1].selectEffect);
    tapStrip(*menu, 5);
    EXPECT_EQ((std::vector<int>{1, 3, 4, 5, 6}), sellCards(*page));

    // Prices: 2^(star - 1) x level x 100.
    struct Price
    {
        int star, level, gold;
    };
    // Star 3 at level 10 gives 4 x 10 x 100 = 4000, and star 5 at level 50 gives 16 x 50 x 100 =
    // 80000.
    for (const Price& p : {Price{1, 1, 100}, Price{3, 10, 4000}, Price{5, 50, 80000}})
    {
        CardData card;
        card.start = p.star;
        card.level = p.level;
        EXPECT_EQ(p.gold, CardSellPage::priceOf(card)) << p.star << " " << p.level;
    }
}

// Stars and levels come from answers: a price and the sum saturate.
TEST_F(CardMenuTest, HugeStarsAndLevelsSellForSaturatedPrices)
{
    struct Price
    {
        int star, level, gold;
    };
    // Star 40 is far past int and stops at INT_MAX, while 2 x 10000000 x 100 still fits and stays
    // exact. A star of INT_MIN makes the power vanish to 0. Star 2000 at level 0 must give 0,
    // although 2^1999 is beyond even a double, where infinity times 0 would not be a number.
    const Price prices[] = {
        {40, 1, INT_MAX}, {2, 10000000, 2000000000}, {INT_MAX, -1, INT_MIN}, {INT_MIN, 1, 0},
        {2000, 0, 0},     {1, INT_MIN, INT_MIN},
    };
    for (const Price& p : prices)
    {
        CardData card;
        card.start = p.star;
        card.level = p.level;
        EXPECT_EQ(p.gold, CardSellPage::priceOf(card)) << p.star << " " << p.level;
    }

    addCard(1, kFootman, 2, 10000000);
    addCard(2, kFootman, 2, 10000000);
    CardMenuScene* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    showPage(*menu, CardMenuScene::PAGE_SELL);
    CardSellPage* page = dynamic_cast<CardSellPage*>(menu->getPage());
    ASSERT_NE(nullptr, page);
    tapStrip(*menu, 0);
    EXPECT_EQ("2000000000", page->getGoldLB()->getString());
    tapStrip(*menu, 1);
    // Two prices of 2000000000 add up to 4000000000, so the sum stops at the largest int.
    EXPECT_EQ("2147483647", page->getGoldLB()->getString());
}

TEST_F(CardMenuTest, QuickSelectTakesFreshCardsNeitherEquippedNorChosen)
{
    // Cards 4 (equipped), 5 (star 2) and 6 (level 2) each fail one condition for quick select; 7
    // to 9 meet them, one more than there will be room for.
    addCard(1, kFootman);
    addCard(2, kFootman);
    addCard(3, kFootman);
    CardDataPtr equipped = addCard(4, kFootman);
    addCard(5, kFootman, 2, 1);
    addCard(6, kFootman, 1, 2);
    addCard(7, kFootman);
    addCard(8, kFootman);
    addCard(9, kFootman);
    role().SetEquipCard(0, equipped);
    CardMenuScene* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    showPage(*menu, CardMenuScene::PAGE_SELL);
    CardSellPage* page = dynamic_cast<CardSellPage*>(menu->getPage());
    ASSERT_NE(nullptr, page);
    // An equipped card is ignored.
    tapStrip(*menu, 3);
    EXPECT_EQ(0, page->getChosenCount());
    EXPECT_TRUE(screens.messageBoxes().empty());
    tapStrip(*menu, 0);
    tapStrip(*menu, 1);
    tapStrip(*menu, 2);
    ASSERT_TRUE(tapButton("Quick"));
    driver.frame();
    // Cards 1 to 3 keep their positions and the two free ones take 7 and 8. Five fresh cards at
    // 100 each make 500.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 7, 8}), sellCards(*page));
    EXPECT_EQ("500", page->getGoldLB()->getString());

    // Full: nothing more.
    ASSERT_TRUE(tapButton("Quick"));
    driver.frame();
    EXPECT_EQ(5, page->getChosenCount());
}

// Shows the three outcomes of the sell button: nothing chosen sends no request, a refusal changes
// nothing, and a success removes the chosen cards and sets the gold.
TEST_F(CardMenuTest, SellingNothingSendsNothingAndASaleLeavesTheCollection)
{
    for (int slot = 1; slot <= 4; ++slot)
    {
        addCard(slot, kFootman);
    }
    CardMenuScene* menu = openMenu();
    ASSERT_NE(nullptr, menu);
    showPage(*menu, CardMenuScene::PAGE_SELL);
    CardSellPage* page = dynamic_cast<CardSellPage*>(menu->getPage());
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(tapButton("Sell"));
    driver.frame();
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_TRUE(sent("sellCard").empty());

    // A refusal keeps everything.
    tapStrip(*menu, 1);
    tapStrip(*menu, 3);
    // The refusal still names a gold of 9, which must not reach the role.
    m_web.setGameAnswer("sellCard", "<r><result>0</result><gold>9</gold></r>");
    ASSERT_TRUE(tapButton("Sell"));
    ASSERT_EQ(1u, sent("sellCard").size());
    // Chosen cards come first in the request, and the unused positions are sent as "-1".
    EXPECT_EQ((std::vector<std::string>{"2", "4", "-1", "-1", "-1"}),
              fields(sent("sellCard")[0], 5));
    EXPECT_EQ((std::vector<int>{2, 4, -1, -1, -1}), sellCards(*page));
    EXPECT_EQ(4u, cards().getCards().size());
    EXPECT_EQ(1000, role().m_money);
    EXPECT_TRUE(screens.messageBoxes().empty());

    m_web.setGameAnswer("sellCard", "<r><result>1</result><gold>1500</gold></r>");
    // The refused sale is still listed, and the count of one below would fail with it.
    m_web.clearRequests();
    ASSERT_TRUE(tapButton("Sell"));
    ASSERT_EQ(1u, sent("sellCard").size());
    EXPECT_EQ((std::vector<int>{-1, -1, -1, -1, -1}), sellCards(*page));
    EXPECT_EQ("0", page->getGoldLB()->getString());
    // The answer's gold is the new total and replaces the 1000; adding it would give 2500.
    EXPECT_EQ(1500, role().m_money);
    EXPECT_EQ("1500", menu->getGoldLB()->getString());
    // Surplus widgets gone; the rest show the rest in order.
    EXPECT_EQ((std::vector<int>{1, 3}), stripSlots(*menu));
    EXPECT_EQ("2/50", menu->getCardNumberLB()->getString());
    EXPECT_EQ(2u, cards().getCards().size());
}

// --- end to end ---

TEST_F(CardMenuTest, FromTheHubEquipSaveSellAndClose)
{
    // No answers are set in this test, so the save and the sale rely on the fake service's own
    // replies.
    for (int slot = 1; slot <= 4; ++slot)
    {
        addCard(slot, kFootman);
    }
    engine::Scene* hub = MainScene::scene();
    ASSERT_NE(nullptr, hub);
    engine::Director::getInstance().replaceScene(hub);
    driver.frame();
    ASSERT_TRUE(screens.tap("btnCardMenuView"));
    driver.frame();
    const std::vector<CardMenuScene*> menus = screens.shown<CardMenuScene>();
    ASSERT_EQ(1u, menus.size());
    CardMenuScene* menu = menus[0];

    tapStrip(*menu, 0);
    confirm(*menu);
    ASSERT_TRUE(tapButton("Save"));
    // The role takes over the card when the answer arrives, so the delivery has to succeed before
    // the equipment is read.
    ASSERT_TRUE(screens.deliverAnswers());
    ASSERT_TRUE(role().m_equipCards[0]);
    EXPECT_EQ(1, role().m_equipCards[0]->slot);

    // The save brought page and role in line, so the change to the sell page goes through without
    // a question.
    showPage(*menu, CardMenuScene::PAGE_SELL);
    ASSERT_EQ(CardMenuScene::PAGE_SELL, menu->getNowPage());
    // Card 1 is equipped and its tap is ignored; cards 2 and 3 are the ones sold, which leaves 1
    // and 4 in the strip.
    tapStrip(*menu, 0);
    tapStrip(*menu, 1);
    tapStrip(*menu, 2);
    ASSERT_TRUE(tapButton("Sell"));
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(1500, role().m_money);
    EXPECT_EQ((std::vector<int>{1, 4}), stripSlots(*menu));

    ASSERT_TRUE(tapButton("Close"));
    driver.frame();
    EXPECT_FALSE(session().m_cardMenuOpen);
    EXPECT_EQ(1u, screens.shown<MainScene>().size());
}

} // namespace
