/*
 * Fuses two matching cards into one of the next star. A tap on a card passes through
 * CardBeTouched, which decides whether it may be offered and looks for its partner, then through
 * the details popup, whose OK comes back to CardBeTouchedOk to fill or empty the slots. The fusion
 * button leads to updateFusion, which checks the price and posts both card ids, and
 * onUpdateFusionRecord applies the answer to role, cards and slots. m_touchedIsPlaced and
 * m_partner carry the choice from the tap to the OK, so they are set before the popup is shown.
 */
#include "CardMenu/CardFusionPage.h"

#include "BattleScene/CardBodyUI.h"
#include "CardMenu/CardAnswer.h"
#include "CardMenu/CardInfo.h"
#include "CardMenu/CardManager.h"
#include "CardMenu/CardMenuScene.h"
#include "ClientLogic.h"
#include "CombatMath.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "Creature.h"
#include "CreatureCard.h"
#include "GameApp.h"
#include "GameRes.h"
#include "ItemManager.h"
#include "Role.h"
#include "WebCall.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Logger.h"
#include "engine/http/HttpForm.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

#include <boost/make_shared.hpp>
#include <tinyxml.h>

#include <cstring>
#include <string>

const char* const CardFusionPage::LAYOUT = "ccb/CardFusion.ccbi";

namespace
{
const char* const kSlotPrefix = "CardFU_";
const char* const kCardService = "CardService.asmx";
const char* const kFusionSound = "soundeff/skilleff/skilleff_begin_1.wav";
const int kFusionAnimation = 12023;
// A card may fuse from level star times this on: star 3 needs level 30.
const int kLevelsPerStar = 10;
const int kGoldStar = 1;
const int kRecoverFull = -1;
const int kDone = 1;
const int kNoStones = 2;
const int kNoGold = 3;
const int kStepPartner = 34;
const int kStepFused = 35;
const engine::Color3B kGreyed(50, 50, 50);

// The record's slot field serves as the card's id on this page, not as a fusion slot index. A null
// widget or one without a record gives NO_CARD, so two empty slots compare as equal.
int idOf(const CreatureCard* card)
{
    return card != nullptr && card->getCardData() ? card->getCardData()->slot
                                                  : CardFusionPage::NO_CARD;
}

// Takes null at each level of the widget, because callers hand over the result of place and
// m_preview unchecked, and both can be null.
void greyOut(CreatureCard* card)
{
    if (card != nullptr && card->GetBody() != nullptr && card->GetBody()->GetBody() != nullptr)
    {
        card->GetBody()->GetBody()->setColor(kGreyed);
    }
}

void setText(engine::Label* label, const std::string& text)
{
    if (label != nullptr)
    {
        label->setString(text);
    }
}

// Empties every battle position of the role that holds the card.
void unequip(Role& role, int cardId)
{
    for (auto& position : role.m_equipCards)
    {
        if (position.second && position.second->slot == cardId)
        {
            // Only the pointer is cleared; the position's entry stays in the container, so the
            // running loop is not disturbed.
            position.second.reset();
        }
    }
}
} // namespace

// The empty initialisers of both arrays set their pointers to null. The null tests on slots and
// the unbinding in the destructor depend on that, since a layout may leave a member unbound.
CardFusionPage::CardFusionPage()
    : m_menu()
    , m_cardFU()
    , m_cardFUR(nullptr)
    , m_costBK(nullptr)
    , m_costNameLB(nullptr)
    , m_costNumLB(nullptr)
    , m_itemLB(nullptr)
    , m_slots()
    , m_preview(nullptr)
    , m_partner(NO_CARD)
    , m_touchedIsPlaced(false)
{
}

CardFusionPage::~CardFusionPage()
{
    for (CreatureCard*& card : m_slots)
    {
        layoutbound::unbind(card);
    }
    layoutbound::unbind(m_preview);
    for (engine::Sprite*& slot : m_cardFU)
    {
        layoutbound::unbind(slot);
    }
    layoutbound::unbind(m_cardFUR);
    layoutbound::unbind(m_costBK);
    layoutbound::unbind(m_costNameLB);
    layoutbound::unbind(m_costNumLB);
    layoutbound::unbind(m_itemLB);
}

CardFusionPage* CardFusionPage::create()
{
    return layoutbound::create<CardFusionPage>();
}

CardFusionPage* CardFusionPage::Load()
{
    return layoutbound::load<CardFusionPage>(LAYOUT);
}

int CardFusionPage::stoneCost(int star)
{
    // Fusion stones by star, from star 2; star 1 costs gold instead.
    static const int kStoneCosts[] = {50, 500, 5000};
    const int first = 2;
    // Star 3 gives index 1 and so 500 stones; star 1 gives -1 and star 5 gives 3, both outside the
    // table and therefore 0.
    const int index = star - first;
    return index >= 0 && index < static_cast<int>(sizeof kStoneCosts / sizeof kStoneCosts[0])
               ? kStoneCosts[index]
               : 0;
}

// PREVIEW_SLOT lies outside this range and gives null; the preview has its own getter.
CreatureCard* CardFusionPage::getSlotCard(int slot) const
{
    return slot >= 0 && slot < FUSION_SLOTS ? m_slots[slot] : nullptr;
}

engine::Sprite* CardFusionPage::getSlotSprite(int slot) const
{
    return slot >= 0 && slot < FUSION_SLOTS ? m_cardFU[slot] : nullptr;
}

void CardFusionPage::onEnter()
{
    engine::Layer::onEnter();
    // Paired with removeDelegate in onExit, so that the page takes touches just while it is on
    // stage.
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void CardFusionPage::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

void CardFusionPage::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}

// Message boxes go on the menu while the weak link still reaches it, otherwise on the page itself.
engine::Node* CardFusionPage::boxNode()
{
    return m_menu ? static_cast<engine::Node*>(m_menu.get()) : this;
}

int CardFusionPage::FindPuttedCard(int cardId) const
{
    for (int i = 0; i < FUSION_SLOTS; ++i)
    {
        // The null test matters: idOf gives NO_CARD for an empty slot, so a search for NO_CARD
        // would otherwise report that slot as a hit.
        if (m_slots[i] != nullptr && idOf(m_slots[i]) == cardId)
        {
            return i;
        }
    }
    return NO_CARD;
}

int CardFusionPage::FindSameCard(const CardDataPtr& card) const
{
    const CardManagerPtr manager = localCards();
    if (!card || !manager)
    {
        return NO_CARD;
    }
    for (const CardDataPtr& other : manager->getCards())
    {
        // The card's own id is excluded, or it would be found as its own partner. Card 7 with star
        // 2 and level 20 matches card 9 of the same cardIndex, star and level, but not one of
        // level 21.
        if (other && other->slot != card->slot && other->start == card->start &&
            other->level == card->level && other->cardIndex == card->cardIndex)
        {
            return other->slot;
        }
    }
    return NO_CARD;
}

int CardFusionPage::getPlayFusionStone() const
{
    const RolePtr role = localRole();
    if (!role || !role->m_itemManager)
    {
        // Without a role or its items the count is 0, which makes updateFusion refuse a stone
        // fusion and CostRefush show 0 as owned.
        return 0;
    }
    return role->m_itemManager->findItemNum(FUSION_STONE);
}

// The popup gets CardBeTouchedOk as its action. An empty captionKey makes CardInfo drop the action
// and hide its OK, so the card can then just be looked at.
void CardFusionPage::showPopup(CreatureCard* card, const char* captionKey)
{
    if (!m_menu)
    {
        return;
    }
    CardInfo::_onShow(m_menu.get(), m_menu->getCardInfo(), card,
                      engine::CallFunc::create(this, CALLFUNC_SEL(CardFusionPage::CardBeTouchedOk)),
                      captionKey);
}

bool CardFusionPage::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    const engine::Point at = convertTouchToNodeSpace(touch);
    for (int i = 0; i < FUSION_SLOTS; ++i)
    {
        if (m_cardFU[i] == nullptr || !m_cardFU[i]->boundingBox().containsPoint(at))
        {
            continue;
        }
        if (m_slots[i] != nullptr)
        {
            // Set before the popup opens, so that its OK empties the slots instead of placing a
            // card.
            m_touchedIsPlaced = true;
            m_partner = NO_CARD;
            // The slots are emptied together, so the popup shows the card of slot 0 whichever one
            // was tapped, and the tapped card if slot 0 is empty.
            showPopup(m_slots[0] != nullptr ? m_slots[0] : m_slots[i], "UnEquip");
        }
        // A touch on an empty slot is claimed too, though it opens nothing.
        return true;
    }
    return false;
}

bool CardFusionPage::CardBeTouched(CreatureCard* card)
{
    // Both are reset before the checks, so an early return or a refused card leaves no choice from
    // an earlier tap behind.
    m_touchedIsPlaced = false;
    m_partner = NO_CARD;
    const RolePtr role = localRole();
    const CardManagerPtr manager = localCards();
    if (!role || !manager || card == nullptr || !card->getCardData())
    {
        return false;
    }
    const CardDataPtr& record = card->getCardData();
    const int onSlot = FindPuttedCard(record->slot);
    // Refused are equipped cards, stars above TOP_STAR, cards below their level cap and, while a
    // slot is filled, cards that are not in one. A star 2 card of level 19 is refused and one of
    // level 20 passes. The product is taken in 64 bits so that an extreme star cannot overflow it.
    const bool refused = manager->IsCardBeEquiped(role, record) || record->start > TOP_STAR ||
                         record->level < static_cast<long long>(record->start) * kLevelsPerStar ||
                         (onSlot == NO_CARD && (m_slots[0] != nullptr || m_slots[1] != nullptr));
    m_touchedIsPlaced = onSlot != NO_CARD;
    // A refused card keeps the empty caption and is still shown, but without an OK button.
    const char* caption = "";
    if (!refused)
    {
        caption = m_touchedIsPlaced ? "UnEquip" : "Select";
    }
    if (!refused && !m_touchedIsPlaced)
    {
        // Kept as an id and looked up again on OK, because the player may leave the popup open in
        // between.
        m_partner = FindSameCard(record);
    }
    showPopup(card, caption);
    return false;
}

CreatureCard* CardFusionPage::place(const CardDataPtr& card, int slot)
{
    const CardManagerPtr manager = localCards();
    if (!manager || !card || slot < 0 || slot >= FUSION_SLOTS)
    {
        return nullptr;
    }
    // The slot is emptied before the new widget is made, so a failed creation leaves it empty
    // rather than showing the old card.
    UnLoadCard(slot);
    CreatureCard* widget = manager->CreateCreCardByData(card, false);
    if (widget == nullptr)
    {
        engine::logWarning("card %d has no creature to show", card->slot);
        return nullptr;
    }
    CardMenuScene::PosCardOnBack(m_cardFU[slot], widget);
    m_slots[slot] = widget;
    return widget;
}

// Runs as an action after the popup has closed, so it relies on the popup still holding its card.
// It either clears both slots and the preview or fills them, depending on what CardBeTouched or
// onTouchBegan stored.
void CardFusionPage::CardBeTouchedOk()
{
    // An action left from a page the menu no longer shows.
    if (!m_menu || getParent() == nullptr)
    {
        return;
    }
    if (m_touchedIsPlaced)
    {
        UnLoadCard(0);
        UnLoadCard(1);
        UnLoadCard(PREVIEW_SLOT);
        CostRefush();
        return;
    }
    CardInfo* popup = m_menu->getCardInfo();
    CreatureCard* shown = popup != nullptr ? popup->getCard() : nullptr;
    if (shown == nullptr || !shown->getCardData())
    {
        return;
    }
    // A copy of the pointer, so the record stays alive while widgets are replaced below.
    const CardDataPtr card = shown->getCardData();
    if (place(card, 0) == nullptr)
    {
        return;
    }
    // Marked after place, since place unloads the slot first and that takes the mark from the card
    // it held.
    m_menu->SetCardSelected(card->slot, true);
    // Must come before the partner is handled, because the branch without a partner greys the
    // preview made here.
    PrecalculaResultCard(card);
    const CardManagerPtr manager = localCards();
    const CardDataPtr partner =
        m_partner != NO_CARD && manager ? manager->FindLocalCard(m_partner) : CardDataPtr();
    if (!partner)
    {
        // With no partner the same card fills slot 1 in grey as a placeholder. Both slots then
        // carry the same id, by which updateFusion recognises that there is nothing to fuse.
        greyOut(place(card, 1));
        greyOut(m_preview);
    }
    else if (place(partner, 1) != nullptr)
    {
        m_menu->SetCardSelected(partner->slot, true);
        // The tutorial moves on only when a real partner has been placed, not for the grey
        // placeholder.
        Tutorial::advance(getParent(), kStepPartner, kStepPartner + 1);
    }
    CostRefush();
}

// Builds a creature just for display from the creature table, with the card's level and one star
// more. Neither the card's record nor the manager is changed.
void CardFusionPage::PrecalculaResultCard(const CardDataPtr& card)
{
    TiXmlElement* row = card ? GameRes::resFindCreatureData(card->cardIndex) : nullptr;
    if (row == nullptr)
    {
        return;
    }
    CreatureCard* widget = CreatureCard::Load();
    if (widget == nullptr)
    {
        return;
    }
    // The page's own reference, given back when UnLoadCard unbinds the preview.
    widget->retain();
    CreaturePtr creature = boost::make_shared<Creature>();
    creature->import(row);
    creature->m_level = card->level;
    creature->m_power = card->level;
    // One is added in 64 bits and then saturated, so the largest int cannot wrap round; star 2
    // becomes 3.
    creature->m_star = CombatMath::saturate(static_cast<long long>(card->start) + 1);
    creature->recover(kRecoverFull);
    widget->initCreature(creature, nullptr, false);
    // The old preview goes only now that the new one is ready; the early returns above leave it in
    // place.
    UnLoadCard(PREVIEW_SLOT);
    CardMenuScene::PosCardOnBack(m_cardFUR, widget);
    m_preview = widget;
}

bool CardFusionPage::UnLoadCard(int slot)
{
    // Handled ahead of the range check, because PREVIEW_SLOT equals FUSION_SLOTS and would be
    // turned away there as out of range.
    if (slot == PREVIEW_SLOT)
    {
        if (m_preview != nullptr)
        {
            m_preview->removeFromParentAndCleanup(true);
            layoutbound::unbind(m_preview);
        }
        return true;
    }
    if (slot < 0 || slot >= FUSION_SLOTS || m_slots[slot] == nullptr)
    {
        return true;
    }
    if (m_menu)
    {
        // The mark is taken off first, since the id is read from the widget that is released
        // below.
        m_menu->SetCardSelected(idOf(m_slots[slot]), false);
    }
    m_slots[slot]->removeFromParentAndCleanup(true);
    layoutbound::unbind(m_slots[slot]);
    return true;
}

void CardFusionPage::CostRefush()
{
    // The price depends on slot 0 alone; with that slot empty the cost panel is hidden.
    if (m_slots[0] == nullptr || !m_slots[0]->getCardData())
    {
        if (m_costBK != nullptr)
        {
            m_costBK->setVisible(false);
        }
        return;
    }
    const int star = m_slots[0]->getCardData()->start;
    // Star 1 needs its own branch, as stoneCost gives 0 for it.
    if (star == kGoldStar)
    {
        setText(m_costNumLB, std::to_string(GOLD_COST));
        setText(m_costNameLB, GameRes::resGetUIMessage("CostGold"));
    }
    else if (stoneCost(star) > 0)
    {
        // Needed stones first, then owned ones: a star 3 card with 120 stones in hand shows
        // "500/120".
        setText(m_costNumLB,
                std::to_string(stoneCost(star)) + "/" + std::to_string(getPlayFusionStone()));
        setText(m_costNameLB, GameRes::resGetUIMessage("CostFusionStone"));
    }
    if (m_costBK != nullptr)
    {
        m_costBK->setVisible(true);
    }
}

void CardFusionPage::onCardFusion(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    updateFusion();
}

void CardFusionPage::updateFusion()
{
    const int first = idOf(m_slots[0]);
    const int second = idOf(m_slots[1]);
    // Equal ids mean the grey placeholder stands in slot 1, so there is no pair to send.
    if (m_slots[0] == nullptr || m_slots[1] == nullptr || first == second)
    {
        return;
    }
    const RolePtr role = localRole();
    if (!role)
    {
        return;
    }
    const int star = m_slots[0]->getCardData()->start;
    if (star == kGoldStar)
    {
        // Price checks made before the request use the same messages as the matching refusals in
        // the answer.
        if (role->m_money < GOLD_COST)
        {
            WebCall::showResult("EquipmentUpdateError2", boxNode());
            return;
        }
    }
    else if (stoneCost(star) > 0)
    {
        if (getPlayFusionStone() < stoneCost(star))
        {
            WebCall::showResult("FusionNotEnough", boxNode());
            return;
        }
    }
    else
    {
        return;
    }
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string());
    form.add("cardSlot1", first);
    form.add("cardSlot2", second);
    WebCall::post(WebCall::serviceUrl(ClientLogic::s_myDomain, kCardService, "fusionCard"), form,
                  this, HTTPRESPONSE_SEL(CardFusionPage::onUpdateFusionRecord));
    // Stays up until onUpdateFusionRecord closes it.
    Transferring::onTransferring(this, false);
}

void CardFusionPage::onUpdateFusionRecord(engine::Node*, engine::HttpResponse* response)
{
    // Closed before the answer is looked at, so a failed request does not leave the page covered.
    Transferring::onTransferringClosed(this);
    if (response == nullptr || !WebCall::answerArrived(response))
    {
        // Without an answer the slots stay filled, and the player can press the button again.
        return;
    }
    TiXmlDocument answer;
    const TiXmlElement* root =
        WebCall::parseAnswer(response, answer) ? answer.RootElement() : nullptr;
    // 0 is none of the three known codes, so a missing result field leads to no branch below.
    int result = 0;
    if (root != nullptr && WebCall::readField(root, "result", result))
    {
        if (result == kDone)
        {
            const RolePtr role = localRole();
            if (role)
            {
                // The answer carries the new totals, not differences, so they overwrite the local
                // values.
                WebCall::readField(root, "gold", role->m_money);
                int stones = 0;
                if (role->m_itemManager && WebCall::readField(root, "fusionStone", stones))
                {
                    role->m_itemManager->SetItemNum(FUSION_STONE, stones);
                }
            }
            TiXmlDocument fragment;
            const TiXmlElement* card = cardanswer::firstCard(root, fragment);
            const CardManagerPtr manager = localCards();
            if (card != nullptr && manager)
            {
                // The answer's card tells which of the two ids lives on. With cards 7 and 9 placed
                // and slot 7 in the answer, record 7 is updated and 9 goes to MoveLocalCard and
                // out of the battle positions.
                int survivor = NO_CARD;
                card->QueryIntAttribute("slot", &survivor);
                cardanswer::applyCard(*manager, card);
                for (int i = 0; i < FUSION_SLOTS; ++i)
                {
                    if (m_slots[i] == nullptr)
                    {
                        continue;
                    }
                    // Read before UnLoadCard, which releases the widget the id comes from.
                    const int id = idOf(m_slots[i]);
                    UnLoadCard(i);
                    if (id != survivor)
                    {
                        manager->MoveLocalCard(id);
                        if (role)
                        {
                            unequip(*role, id);
                        }
                    }
                }
                // The preview is not unloaded with the slots: it stays as the picture of the fused
                // card and carries the effect.
                if (m_preview != nullptr)
                {
                    popupsound::play(kFusionSound);
                    engine::Sprite* effect = engine::Sprite::create();
                    const engine::Size& size = m_preview->getContentSize();
                    effect->setPosition(size.width / 2, size.height / 2);
                    m_preview->addChild(effect);
                    // The effect plays first and the callback then removes it, with the sprite
                    // passed along as data.
                    effect->runAction(engine::Sequence::create(
                        GameAnimationManager::getInstance().getAnimation(kFusionAnimation, nullptr,
                                                                         effect, nullptr),
                        engine::CallFunc::create(
                            this, CALLFUNCND_SEL(CardFusionPage::removeChildCallBack), effect)));
                }
            }
            if (m_menu)
            {
                m_menu->UpdateMoney();
            }
            Tutorial::advance(getParent(), kStepFused, kStepFused + 1);
        }
        else if (result == kNoStones)
        {
            WebCall::showResult("FusionNotEnough", boxNode());
        }
        else if (result == kNoGold)
        {
            WebCall::showResult("EquipmentUpdateError2", boxNode());
        }
    }
    // Once the slots have been emptied this hides the price; after a refusal it shows it again
    // with the current stone count.
    CostRefush();
    if (m_menu)
    {
        m_menu->GetLocalCards();
    }
}

void CardFusionPage::removeChildCallBack(engine::Node*, void* data)
{
    engine::Node* child = static_cast<engine::Node*>(data);
    if (child == nullptr)
    {
        return;
    }
    // The effect is a child of the preview, not of the page, so it is removed through its actual
    // parent.
    if (child->getParent() != nullptr)
    {
        child->getParent()->removeChild(child, true);
    }
    else
    {
        removeChild(child, true);
    }
}

engine::SEL_MenuHandler CardFusionPage::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler CardFusionPage::onResolveControlSelector(engine::Object* target,
                                                                    const char* name)
{
    if (target == this && std::strcmp(name, "onCardFusion") == 0)
    {
        return CONTROL_SEL(CardFusionPage::onCardFusion);
    }
    return nullptr;
}

bool CardFusionPage::onAssignMember(engine::Object* target, const char* memberName,
                                    engine::Node* node)
{
    // This name shares the slot prefix, but "R" equals no slot number, so the loop below cannot
    // claim it.
    LAYOUT_BIND_MEMBER(target, memberName, node, "CardFU_R", engine::Sprite, m_cardFUR);
    if (target == this && std::strncmp(memberName, kSlotPrefix, std::strlen(kSlotPrefix)) == 0)
    {
        const std::string index = memberName + std::strlen(kSlotPrefix);
        for (int i = 0; i < FUSION_SLOTS; ++i)
        {
            // The layout counts from 1 and the array from 0: "CardFU_1" goes to m_cardFU[0].
            if (index == std::to_string(i + 1))
            {
                LAYOUT_BIND_MEMBER(target, memberName, node, memberName, engine::Sprite,
                                   m_cardFU[i]);
            }
        }
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "costBK", engine::Sprite, m_costBK);
    LAYOUT_BIND_MEMBER(target, memberName, node, "costNameLB", engine::Label, m_costNameLB);
    LAYOUT_BIND_MEMBER(target, memberName, node, "costNumLB", engine::Label, m_costNumLB);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemLB", engine::Label, m_itemLB);
    return false;
}
