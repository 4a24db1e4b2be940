/*
 * Drives the fusion page of the card menu with taps, button presses and prepared web answers, then
 * checks slots, preview, cost, messages and the player's cards. A test adds its cards, opens the
 * page and picks a card, which goes to slot 0 while a partner of the same kind, star and full
 * level goes to slot 1. Pressing Fuse is either refused on the client with nothing sent, or sends
 * one fusionCard request whose answer sets gold, stones and the surviving card. The helpers read
 * the page pointer that openPage stores, so openPage has to come first.
 */
#include "BattleScene/CardBodyUI.h"
#include "CardMenu/CardFusionPage.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "Creature.h"
#include "MainScene/MainScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

#include "Client/CardPageFixture.h"

#include <algorithm>

namespace
{

// Compared exactly with the body colour, so it must match the tint the page gives a card shown
// without a real partner.
const engine::Color3B kGreyed(50, 50, 50);

class CardFusionTest : public CardPageFixture
{
protected:
    // A missing page is only an EXPECT failure here and comes back as null, so callers wrap the
    // call in ASSERT_NE to stop before they use the pointer.
    CardFusionPage* openPage()
    {
        menu = openMenu(CardMenuScene::PAGE_FUSION);
        page = pageOf<CardFusionPage>(menu);
        EXPECT_NE(nullptr, page);
        return page;
    }

    // The card ids on fusion slots 0 and 1, -1 for an empty one.
    std::vector<int> slotCards() const
    {
        std::vector<int> out;
        for (int i = 0; i < CardFusionPage::FUSION_SLOTS; ++i)
        {
            const CreatureCard* card = page->getSlotCard(i);
            // The slot in the card data is the card's id in the collection, not the fusion slot
            // index i.
            out.push_back(card != nullptr ? card->getCardData()->slot : -1);
        }
        return out;
    }

    // An absent card counts as not greyed, so a false result alone does not prove that a card is
    // there; the tests check the slots or the preview pointer as well.
    static bool greyed(const CreatureCard* card)
    {
        return card != nullptr && card->GetBody()->GetBody()->getColor() == kGreyed;
    }

    // Goes through the role's item manager, so the role must have one; the tutorial test creates
    // it after login if it is missing.
    void setStones(int count)
    {
        role().m_itemManager->SetItemNum(CardFusionPage::FUSION_STONE, count);
    }

    // Takes the shown boxes off the screen so that the next messageBoxes() check sees only what
    // came up afterwards.
    void closeBoxes()
    {
        for (MessageBox2* box : screens.shown<MessageBox2>())
        {
            box->removeFromParentAndCleanup(true);
        }
    }

    // Both pointers are set by openPage. The test that starts at the hub sets only menu, so
    // slotCards cannot be used there.
    CardMenuScene* menu = nullptr;
    CardFusionPage* page = nullptr;
};

TEST_F(CardFusionTest, AStarOnePairPreviewsTheNextStarForTenThousandGold)
{
    // Only card 4 can partner card 2: card 1 is one level short at 9, and card 3 is another kind.
    addCard(1, kFootman, 1, 9);
    addCard(2, kFootman, 1, 10);
    addCard(3, kWolf, 1, 10);
    addCard(4, kFootman, 1, 10);
    ASSERT_NE(nullptr, openPage());
    EXPECT_FALSE(page->getCostBK()->isVisible());
    tapCard(*menu, 2);
    EXPECT_EQ(text("Select"), offered(*menu));
    // The partner is already looked up when the card's info opens; confirming then places both
    // cards.
    EXPECT_EQ(4, page->getPartner());
    confirm(*menu);
    EXPECT_EQ((std::vector<int>{2, 4}), slotCards());
    EXPECT_EQ((std::vector<int>{2, 4}), selected(*menu));
    EXPECT_FALSE(greyed(page->getSlotCard(1)));
    ASSERT_NE(nullptr, page->getPreview());
    EXPECT_EQ(page->getResultSprite(), page->getPreview()->getParent());
    const CreaturePtr fused = page->getPreview()->getCreature();
    EXPECT_EQ(2, fused->m_star);
    // The preview gains a star, from 1 to 2, but keeps level 10, and its hit points are full.
    EXPECT_EQ(10, fused->m_level);
    EXPECT_EQ(10, fused->m_power);
    EXPECT_EQ(fused->getMaxHp(), fused->m_hp);
    EXPECT_FALSE(greyed(page->getPreview()));
    EXPECT_TRUE(page->getCostBK()->isVisible());
    EXPECT_EQ("10000", page->getCostNumLB()->getString());
    EXPECT_EQ(text("CostGold"), page->getCostNameLB()->getString());

    // 1000 gold is not enough.
    ASSERT_TRUE(tapButton("Fuse"));
    EXPECT_TRUE(sent("fusionCard").empty());
    EXPECT_EQ((std::vector<std::string>{text("EquipmentUpdateError2")}), screens.messageBoxes());
    closeBoxes();

    // Exactly the price is enough: with 10000 gold against a cost of 10000 the request goes out.
    role().m_money = 10000;
    m_web.setGameAnswer("fusionCard", "<r><result>0</result></r>");
    ASSERT_TRUE(tapButton("Fuse"));
    const std::vector<FakeWebService::Request> requests = sent("fusionCard");
    ASSERT_EQ(1u, requests.size());
    // The chosen card is sent as cardSlot1 and the partner as cardSlot2.
    EXPECT_EQ("uid=10001&cardSlot1=2&cardSlot2=4", requests[0].body);
    // Other refusals show nothing and keep the slots.
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_EQ((std::vector<int>{2, 4}), slotCards());
    EXPECT_EQ(4u, cards().getCards().size());
}

TEST_F(CardFusionTest, StonesPayFromStarTwoAndTheirShortageIsRefused)
{
    addCard(1, kKnight, 3, 30);
    addCard(2, kKnight, 3, 30);
    setStones(420);
    ASSERT_NE(nullptr, openPage());
    choose(*menu, 1);
    // The label reads needed/owned: a star 3 fusion needs 500 stones and the bag holds 420, so
    // Fuse is refused below.
    EXPECT_EQ("500/420", page->getCostNumLB()->getString());
    EXPECT_EQ(text("CostFusionStone"), page->getCostNameLB()->getString());
    ASSERT_TRUE(tapButton("Fuse"));
    EXPECT_TRUE(sent("fusionCard").empty());
    EXPECT_EQ((std::vector<std::string>{text("FusionNotEnough")}), screens.messageBoxes());
    closeBoxes();

    struct Cost
    {
        int star, stones;
    };
    // Star 1 costs no stones because it is paid in gold, and star 5 cannot be fused further;
    // between them the cost grows tenfold per star, 50, 500, 5000.
    for (const Cost& c : {Cost{1, 0}, Cost{2, 50}, Cost{3, 500}, Cost{4, 5000}, Cost{5, 0}})
    {
        EXPECT_EQ(c.stones, CardFusionPage::stoneCost(c.star)) << c.star;
    }

    // Without a bag the stones count 0.
    role().m_itemManager.reset();
    EXPECT_EQ(0, page->getPlayFusionStone());
}

TEST_F(CardFusionTest, CardsThatCannotFuseOpenWithoutAButton)
{
    addCard(1, kFootman, 1, 9);
    addCard(2, kFootman, 5, 50);
    CardDataPtr equipped = addCard(3, kFootman, 1, 10);
    addCard(4, kFootman, 2, 20);
    addCard(5, kWolf, 2, 20);
    addCard(6, kFootman, 1, 10);
    role().SetEquipCard(0, equipped);
    ASSERT_NE(nullptr, openPage());
    // Each card fails for its own reason: 1 is at level 9 of 10, 2 already has star 5, and 3 holds
    // a battle position.
    for (int slot : {1, 2, 3})
    {
        tapCard(*menu, slot);
        EXPECT_TRUE(menu->getCardInfo()->isVisible()) << slot;
        EXPECT_EQ("", offered(*menu)) << slot;
        EXPECT_EQ(CardFusionPage::NO_CARD, page->getPartner());
        dismiss(*menu);
    }
    EXPECT_EQ((std::vector<int>{-1, -1}), slotCards());

    // An equipped partner is allowed.
    choose(*menu, 6);
    // Card 3 could not be chosen itself while equipped, yet it fills slot 1 as the partner of card
    // 6.
    EXPECT_EQ((std::vector<int>{6, 3}), slotCards());

    // While a card is placed any other card offers nothing; a tap on
    // either slot offers slot 0's card off, which empties all three.
    tapCard(*menu, 4);
    EXPECT_EQ("", offered(*menu));
    dismiss(*menu);
    for (int slot = 0; slot < CardFusionPage::FUSION_SLOTS; ++slot)
    {
        driver.tapNode(page->getSlotSprite(slot));
        driver.frame();
        EXPECT_EQ(text("UnEquip"), offered(*menu)) << slot;
        // Slot 1 holds card 3, but tapping it also opens the info of card 6, the chosen one.
        EXPECT_EQ(6, menu->getCardInfo()->getCard()->getCardData()->slot);
        dismiss(*menu);
    }
    driver.tapNode(page->getSlotSprite(1));
    driver.frame();
    confirm(*menu);
    EXPECT_EQ((std::vector<int>{-1, -1}), slotCards());
    EXPECT_EQ(nullptr, page->getPreview());
    EXPECT_TRUE(selected(*menu).empty());
    EXPECT_FALSE(page->getCostBK()->isVisible());

    // Taps beside the slots are left to the menu.
    tapCard(*menu, 4);
    // Card 4 has no partner here and is offered all the same, so the empty offer above came from
    // the occupied slots.
    EXPECT_EQ(text("Select"), offered(*menu));
}

TEST_F(CardFusionTest, ACardWithoutPartnerIsGreyedAndNotSent)
{
    // Each other card misses one condition for card 1: card 2 is at level 19, card 3 is another
    // kind and card 4 has star 1.
    addCard(1, kFootman, 2, 20);
    addCard(2, kFootman, 2, 19);
    addCard(3, kWolf, 2, 20);
    addCard(4, kFootman, 1, 20);
    // 100 stones cover the cost of 50, so the missing partner is the only thing left to stop the
    // fusion.
    setStones(100);
    ASSERT_NE(nullptr, openPage());
    choose(*menu, 1);
    EXPECT_EQ((std::vector<int>{1, 1}), slotCards());
    // The chosen card appears in both slots, but as two separate nodes, so greying the second
    // leaves the first in its own colour.
    EXPECT_NE(page->getSlotCard(0), page->getSlotCard(1));
    EXPECT_FALSE(greyed(page->getSlotCard(0)));
    EXPECT_TRUE(greyed(page->getSlotCard(1)));
    EXPECT_TRUE(greyed(page->getPreview()));
    EXPECT_EQ("50/100", page->getCostNumLB()->getString());
    ASSERT_TRUE(tapButton("Fuse"));
    EXPECT_TRUE(sent("fusionCard").empty());
    EXPECT_TRUE(screens.messageBoxes().empty());
}

TEST_F(CardFusionTest, TheSurvivorTakesTheAnswersValuesAndThePartnerGoes)
{
    // The hero's tutorial starts at step 34; placing the pair moves it to 35 and the successful
    // answer to 36.
    login(UserDataAnswer::hero(), 34);
    if (!role().m_itemManager)
    {
        role().m_itemManager = boost::make_shared<ItemManager>();
    }
    addCard(1, kFootman);
    addCard(2, kKnight, 2, 20, 7);
    addCard(3, kFootman);
    addCard(4, kKnight, 2, 20, 3);
    // 60 stones cover the star 2 cost of 50, so the refusals below come from the answers and not
    // from the client's own check.
    setStones(60);
    ASSERT_NE(nullptr, openPage());
    if (Tutorial::current() != nullptr)
    {
        Tutorial::current()->removeFromParentAndCleanup(true);
    }
    // The tutorial's own overlay is not under test: the page is driven.
    page->CardBeTouched(stripCard(*menu, 2));
    // Confirms the card handed over by CardBeTouched, so the two calls must stay in this order.
    page->CardBeTouchedOk();
    EXPECT_EQ(35, Tutorial::getTutorialStep());
    if (Tutorial::current() != nullptr)
    {
        Tutorial::current()->removeFromParentAndCleanup(true);
    }
    ASSERT_EQ((std::vector<int>{2, 4}), slotCards());

    // Results 2 and 3 show their keys.
    struct Refusal
    {
        const char* result;
        const char* key;
    };
    for (const Refusal& r :
         {Refusal{"2", "FusionNotEnough"}, Refusal{"3", "EquipmentUpdateError2"}})
    {
        m_web.setGameAnswer("fusionCard", std::string("<r><result>") + r.result + "</result></r>");
        // Cleared in each round so that the count of one belongs to this refusal. The pair stays
        // in the slots, which lets the next round send it again.
        m_web.clearRequests();
        page->updateFusion();
        ASSERT_EQ(1u, sent("fusionCard").size());
        EXPECT_EQ((std::vector<std::string>{text(r.key)}), screens.messageBoxes());
        closeBoxes();
        EXPECT_EQ((std::vector<int>{2, 4}), slotCards());
    }

    // The answer names the partner as the survivor; it is handed to the page
    // directly, so that the effect can be seen before any frame runs.
    const std::string body =
        "<r><result>1</result><gold>700</gold><fusionStone>10</fusionStone><cardR>" +
        FakeWebService::xmlEscape("<Cards><Card slot=\"4\" start=\"3\" level=\"20\" exp=\"0\"/>"
                                  "</Cards>") +
        "</cardR></r>";
    CreatureCard* preview = page->getPreview();
    ASSERT_NE(nullptr, preview);
    // Counted before the answer so that the effect shows up below as exactly one more child.
    const std::size_t children = preview->getChildren().size();
    // Drops earlier sounds, so the one looked for below must come from handling this answer.
    engine::AudioEngine::getInstance().clear();
    engine::HttpRequest* request = new engine::HttpRequest;
    engine::HttpResponse* response = new engine::HttpResponse(
        request, true, 200, std::string(), std::vector<char>(body.begin(), body.end()));
    page->onUpdateFusionRecord(nullptr, response);
    response->release();
    request->release();
    // Card 2 was the chosen one in slot 0, but the answer names card 4, so card 2 is the one
    // removed.
    EXPECT_FALSE(cards().FindLocalCard(2));
    const CardDataPtr survivor = cards().FindLocalCard(4);
    ASSERT_TRUE(survivor);
    EXPECT_EQ(3, survivor->start);
    EXPECT_EQ(20, survivor->level);
    EXPECT_EQ(0, survivor->exp);
    // The answer carries no card kind, so the record keeps the one it had.
    EXPECT_EQ(kKnight, survivor->cardIndex);
    EXPECT_EQ((std::vector<int>{1, 3, 4}), stripSlots(*menu));
    EXPECT_EQ(700, role().m_money);
    EXPECT_EQ("700", menu->getGoldLB()->getString());
    EXPECT_EQ(10, role().m_itemManager->findItemNum(CardFusionPage::FUSION_STONE));
    EXPECT_EQ(36, Tutorial::getTutorialStep());
    EXPECT_EQ((std::vector<int>{-1, -1}), slotCards());
    EXPECT_TRUE(selected(*menu).empty());
    EXPECT_FALSE(page->getCostBK()->isVisible());
    const std::vector<std::string> played = engine::AudioEngine::getInstance().getPlayedEffects();
    EXPECT_NE(played.end(),
              std::find(played.begin(), played.end(), "soundeff/skilleff/skilleff_begin_1.wav"));

    // The preview stays, with the effect over it until the effect ends.
    EXPECT_EQ(preview, page->getPreview());
    ASSERT_EQ(children + 1, preview->getChildren().size());
    const engine::Node* effect = preview->getChildren().back();
    EXPECT_TRUE(engine::Point(preview->getContentSize().width / 2,
                              preview->getContentSize().height / 2) == effect->getPosition());
    driver.frames(120);
    EXPECT_EQ(children, preview->getChildren().size());
    EXPECT_EQ(preview, page->getPreview());
}

TEST_F(CardFusionTest, AnAnswerNamingAnUnknownCardUpdatesNoRecord)
{
    addCard(1, kFootman, 1, 10, 4);
    addCard(2, kFootman, 1, 10, 4);
    role().m_money = 20000;
    ASSERT_NE(nullptr, openPage());
    choose(*menu, 1);
    // Gold is not a number, fusionStone is absent and slot 99 belongs to no card the player has.
    // The balance checked below stays at 20000, so the client does not take off the 10000 itself.
    m_web.setGameAnswer("fusionCard",
                        "<r><result>1</result><gold>x</gold><cardR>" +
                            FakeWebService::xmlEscape("<Card slot=\"99\" start=\"2\"/>") +
                            "</cardR></r>");
    ASSERT_TRUE(tapButton("Fuse"));
    ASSERT_EQ(1u, sent("fusionCard").size());
    // Unreadable gold and a missing stone count are left as they were.
    EXPECT_EQ(20000, role().m_money);
    // The rest of the success goes on: both cards leave the slots and,
    // being not the one named, the collection.
    EXPECT_EQ((std::vector<int>{-1, -1}), slotCards());
    EXPECT_TRUE(cards().getCards().empty());
}

TEST_F(CardFusionTest, TheCardThatGoesLeavesEveryBattlePositionItHeld)
{
    const CardDataPtr other = addCard(5, kWolf);
    role().m_money = 40000;
    // The chosen card and its equipped partner; the answer names the survivor.
    const struct
    {
        // The second case uses new ids because card 1 from the first stays in the collection; as a
        // star 2 card it cannot partner card 11.
        int chosen, partner, survivor;
    } cases[] = {{1, 2, 1}, {11, 12, 12}};
    for (const auto& c : cases)
    {
        addCard(c.chosen, kFootman, 1, 10);
        const CardDataPtr partner = addCard(c.partner, kFootman, 1, 10);
        // The partner holds positions 0 and 2, so clearing only the first match would show.
        // Position 1 holds a card outside the fusion, and position 3 is empty.
        role().SetEquipCard(0, partner);
        role().SetEquipCard(1, other);
        role().SetEquipCard(2, partner);
        role().SetEquipCard(3, CardDataPtr());
        ASSERT_NE(nullptr, openPage());
        choose(*menu, c.chosen);
        ASSERT_EQ((std::vector<int>{c.chosen, c.partner}), slotCards()) << c.survivor;
        const std::string fused = "<Card slot=\"" + std::to_string(c.survivor) + "\" start=\"2\"/>";
        m_web.setGameAnswer("fusionCard", "<r><result>1</result><gold>30000</gold><cardR>" +
                                              FakeWebService::xmlEscape(fused) + "</cardR></r>");
        ASSERT_TRUE(tapButton("Fuse"));
        ASSERT_EQ(1u, sent("fusionCard").size()) << c.survivor;
        m_web.clearRequests();
        // If the partner survives, as 12 does, its positions keep the same record; if it goes, as
        // 2 does, they become empty.
        const CardDataPtr kept = c.survivor == c.partner ? partner : CardDataPtr();
        EXPECT_EQ(kept, role().m_equipCards.at(0)) << c.survivor;
        EXPECT_EQ(other, role().m_equipCards.at(1)) << c.survivor;
        EXPECT_EQ(kept, role().m_equipCards.at(2)) << c.survivor;
        EXPECT_FALSE(role().m_equipCards.at(3)) << c.survivor;
        EXPECT_EQ(kept != nullptr, cards().IsCardBeEquiped(session().getLocalRole(), partner))
            << c.survivor;
    }
}

// --- end to end ---

TEST_F(CardFusionTest, FromTheHubFuseAPairThenIntensifyWithQuickSelectedMaterial)
{
    addCard(1, kFootman, 1, 10);
    addCard(2, kFootman, 1, 10);
    // Seven wolves give one target, card 3, and six materials, cards 4 to 9.
    for (int slot = 3; slot <= 9; ++slot)
    {
        addCard(slot, kWolf);
    }
    role().m_money = 12000;
    engine::Scene* hub = MainScene::scene();
    ASSERT_NE(nullptr, hub);
    engine::Director::getInstance().replaceScene(hub);
    driver.frame();
    ASSERT_TRUE(screens.tap("btnCardMenuView"));
    driver.frame();
    const std::vector<CardMenuScene*> menus = screens.shown<CardMenuScene>();
    ASSERT_EQ(1u, menus.size());
    // The menu is opened by the hub's button here, so it is picked up from the screen instead of
    // through openPage.
    menu = menus[0];

    driver.tapNode(menu->getPageButton(CardMenuScene::PAGE_FUSION));
    driver.frame();
    ASSERT_EQ(CardMenuScene::PAGE_FUSION, menu->getNowPage());
    choose(*menu, 1);
    ASSERT_TRUE(tapButton("Fuse"));
    ASSERT_TRUE(screens.deliverAnswers());
    // The fake service fuses the first card into a star-2 card.
    ASSERT_FALSE(cards().FindLocalCard(2));
    ASSERT_TRUE(cards().FindLocalCard(1));
    EXPECT_EQ(2, cards().FindLocalCard(1)->start);
    EXPECT_EQ(10, cards().FindLocalCard(1)->level);
    // 12000 gold less the star 1 price of 10000.
    EXPECT_EQ(2000, role().m_money);
    EXPECT_EQ(40, role().m_itemManager->findItemNum(CardFusionPage::FUSION_STONE));

    driver.tapNode(menu->getPageButton(CardMenuScene::PAGE_INTENSIFY));
    driver.frame();
    ASSERT_EQ(CardMenuScene::PAGE_INTENSIFY, menu->getNowPage());
    choose(*menu, 3);
    ASSERT_TRUE(tapButton("Quick"));
    ASSERT_TRUE(tapButton("Intensify"));
    ASSERT_TRUE(screens.deliverAnswers());
    const std::vector<FakeWebService::Request> requests = sent("fildCard");
    ASSERT_EQ(1u, requests.size());
    // Quick fills all six material places in id order and leaves out the fused footman, card 1.
    EXPECT_EQ("uid=10001&to=3&from1=4&from2=5&from3=6&from4=7&from5=8&from6=9", requests[0].body);
    // The fake service leaves the target at level 3 with 5 experience.
    EXPECT_EQ(500, role().m_money);
    // The six materials are gone, leaving the fused card and the target.
    EXPECT_EQ((std::vector<int>{1, 3}), stripSlots(*menu));
    ASSERT_EQ(2u, cards().getCards().size());
    const CardDataPtr target = cards().FindLocalCard(3);
    ASSERT_TRUE(target);
    EXPECT_EQ(3, target->level);
    EXPECT_EQ(5, target->exp);
    EXPECT_EQ(kWolf, target->cardIndex);
    EXPECT_EQ("2/50", menu->getCardNumberLB()->getString());
}

} // namespace
