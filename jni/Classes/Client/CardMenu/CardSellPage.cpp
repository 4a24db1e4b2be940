/*
 * Lets the player gather cards for sale and settles the sale with the card service. The strip
 * passes a tapped card to CardBeTouched(), and onQuickSelect() picks fresh ones itself; both end
 * in choose() or takeOff(), then updateGold(). The shared state is m_slotCards with m_count:
 * positions below m_count are filled and the rest are empty, so takeOff() closes the gap it
 * leaves. onCardSell() posts the chosen slots without changing them, and onCardSellResult() clears
 * them once the service confirms.
 */
#include "CardMenu/CardSellPage.h"

#include "CardData.h"
#include "CardMenu/CardManager.h"
#include "CardMenu/CardMenuScene.h"
#include "ClientLogic.h"
#include "CombatMath.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "CreatureCard.h"
#include "GameApp.h"
#include "Role.h"
#include "WebCall.h"
#include "engine/http/HttpForm.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

#include <tinyxml.h>

#include <cmath>
#include <cstring>

const char* const CardSellPage::LAYOUT = "ccb/CardSell.ccbi";

namespace
{
const char* const kSlotPrefix = "CardSL_";
const char* const kCardService = "CardService.asmx";
// Stands for a widget without card data, for a search without a hit, and for an empty position in
// the posted form.
const int kNoSlot = -1;
const int kSold = 1;
const double kBasePrice = 100.0;
const int kFreshStar = 1;
const int kFreshLevel = 1;

int slotOf(const CreatureCard* card)
{
    return card != nullptr && card->getCardData() ? card->getCardData()->slot : kNoSlot;
}
} // namespace

CardSellPage::CardSellPage()
    : m_menu()
    , m_slots()
    , m_getGoldLB(nullptr)
    , m_count(0)
    , m_slotCards()
{
}

// Gives back the references to the chosen widgets before those to the slot sprites that carry
// them.
CardSellPage::~CardSellPage()
{
    layoutbound::unbind(m_getGoldLB);
    for (CreatureCard*& card : m_slotCards)
    {
        layoutbound::unbind(card);
    }
    for (engine::Sprite*& slot : m_slots)
    {
        layoutbound::unbind(slot);
    }
}

CardSellPage* CardSellPage::create()
{
    return layoutbound::create<CardSellPage>();
}

CardSellPage* CardSellPage::Load()
{
    return layoutbound::load<CardSellPage>(LAYOUT);
}

// A three-star card of level 5 brings 2^2 x 5 x 100 = 2000 gold; a one-star card of level 1 brings
// 100.
int CardSellPage::priceOf(const CardData& card)
{
    return CombatMath::trunc(std::pow(2.0, card.start - 1.0) * card.level * kBasePrice);
}

CreatureCard* CardSellPage::getSlotCard(int slot) const
{
    return slot >= 0 && slot < SLOTS ? m_slotCards[slot] : nullptr;
}

engine::Sprite* CardSellPage::getSlotSprite(int slot) const
{
    return slot >= 0 && slot < SLOTS ? m_slots[slot] : nullptr;
}

void CardSellPage::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void CardSellPage::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

bool CardSellPage::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    return false;
}

// Starts the page empty once its layout is read; the label is skipped when the layout bound none.
void CardSellPage::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    m_count = 0;
    if (m_getGoldLB != nullptr)
    {
        m_getGoldLB->setString("0");
    }
}

// Compares collection slots, not widgets: choose() makes a widget of its own for the page, so the
// strip's widget for the same card is a different object.
int CardSellPage::positionOf(int slot) const
{
    for (int i = 0; i < m_count; ++i)
    {
        if (slotOf(m_slotCards[i]) == slot)
        {
            return i;
        }
    }
    return kNoSlot;
}

// Adds up the chosen cards afresh instead of tracking changes. Cards worth 100 and 600 show 700.
// Each step is widened to long long and saturated, so a large sum stops at the int limit.
void CardSellPage::updateGold()
{
    int gold = 0;
    for (int i = 0; i < m_count; ++i)
    {
        if (m_slotCards[i] != nullptr && m_slotCards[i]->getCardData())
        {
            gold = CombatMath::saturate(static_cast<long long>(gold) +
                                        priceOf(*m_slotCards[i]->getCardData()));
        }
    }
    if (m_getGoldLB != nullptr)
    {
        m_getGoldLB->setString(std::to_string(gold));
    }
}

// Puts a card into the first free position. Callers have already ruled out equipped and chosen
// cards, and they call updateGold() afterwards, so a quick selection refreshes the label once.
void CardSellPage::choose(const CardDataPtr& card)
{
    ClientLogicPtr session = DC();
    const CardManagerPtr manager = session ? session->GetCardManager() : CardManagerPtr();
    if (!manager || !card || m_count >= SLOTS)
    {
        return;
    }
    CreatureCard* widget = manager->CreateCreCardByData(card, false);
    if (widget == nullptr)
    {
        return;
    }
    m_slotCards[m_count] = widget;
    CardMenuScene::PosCardOnBack(m_slots[m_count], widget);
    if (m_menu)
    {
        m_menu->SetCardSelected(card->slot, true);
    }
    // Raised last: until here m_count is the index of the position being filled.
    ++m_count;
}

// Removes one chosen card and moves the later ones down. With four chosen, taking off position 1
// moves positions 2 and 3 to 1 and 2, and leaves 3 empty.
void CardSellPage::takeOff(int position)
{
    if (position < 0 || position >= m_count || m_slotCards[position] == nullptr)
    {
        return;
    }
    if (m_menu)
    {
        // The slot is read from the widget, so the mark must go off before the widget is released.
        m_menu->SetCardSelected(slotOf(m_slotCards[position]), false);
    }
    m_slotCards[position]->removeFromParentAndCleanup(true);
    layoutbound::unbind(m_slotCards[position]);
    --m_count;
    // m_count is already lowered, so i + 1 reaches the old last position and no further.
    for (int i = position; i < m_count; ++i)
    {
        CreatureCard* next = m_slotCards[i + 1];
        m_slotCards[i + 1] = nullptr;
        m_slotCards[i] = next;
        if (next == nullptr)
        {
            continue;
        }
        // Same place relative to the slot sprite.
        const engine::Point at = next->getPosition();
        // Holds the widget while it has no parent between the two slot sprites.
        next->retain();
        next->removeFromParentAndCleanup(false);
        if (m_slots[i] != nullptr)
        {
            m_slots[i]->addChild(next, next->getZOrder());
        }
        next->setPosition(at);
        next->release();
    }
}

// Works as a toggle: a chosen card is taken off, another is chosen while a position is free.
// Equipped cards and a sixth card change nothing.
void CardSellPage::CardBeTouched(CreatureCard* card)
{
    ClientLogicPtr session = DC();
    const RolePtr role = session ? session->getLocalRole() : RolePtr();
    const CardManagerPtr manager = session ? session->GetCardManager() : CardManagerPtr();
    if (!role || !manager || card == nullptr || !card->getCardData())
    {
        return;
    }
    if (manager->IsCardBeEquiped(role, card))
    {
        return;
    }
    const int chosenAt = positionOf(card->getCardData()->slot);
    if (chosenAt != kNoSlot)
    {
        takeOff(chosenAt);
        updateGold();
        return;
    }
    if (m_count < SLOTS)
    {
        choose(card->getCardData());
        updateGold();
    }
}

// Fills the free positions with unequipped one-star cards of level 1 that are not chosen yet. With
// three already chosen, at most two are added.
void CardSellPage::onQuickSelect(engine::Object*, unsigned int)
{
    ClientLogicPtr session = DC();
    const RolePtr role = session ? session->getLocalRole() : RolePtr();
    const CardManagerPtr manager = session ? session->GetCardManager() : CardManagerPtr();
    if (!manager)
    {
        return;
    }
    CardDataPtrVr candidates;
    for (const CardDataPtr& card : manager->getCards())
    {
        if (static_cast<int>(candidates.size()) >= SLOTS)
        {
            break;
        }
        if (card && card->start == kFreshStar && card->level == kFreshLevel &&
            !manager->IsCardBeEquiped(role, card) && positionOf(card->slot) == kNoSlot)
        {
            candidates.push_back(card);
        }
    }
    // Choosing starts after the walk over the manager's cards has ended.
    for (const CardDataPtr& card : candidates)
    {
        if (m_count >= SLOTS)
        {
            break;
        }
        choose(card);
    }
    updateGold();
}

void CardSellPage::onCardSell(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    if (m_count == 0)
    {
        return;
    }
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string());
    // All five fields are sent. With slots 12 and 7 chosen, cardSlot1 is 12, cardSlot2 is 7 and
    // the other three are -1.
    for (int i = 0; i < SLOTS; ++i)
    {
        form.add("cardSlot" + std::to_string(i + 1),
                 m_slotCards[i] != nullptr ? slotOf(m_slotCards[i]) : kNoSlot);
    }
    WebCall::post(WebCall::serviceUrl(ClientLogic::s_myDomain, kCardService, "sellCard"), form,
                  this, HTTPRESPONSE_SEL(CardSellPage::onCardSellResult));
    Transferring::onTransferring(this, false);
}

// Closes the overlay before looking at the answer, so a failed transfer does not leave it open. An
// answer that does not parse keeps the choice; a parsed refusal also keeps it, but refreshes the
// gold and the strip.
void CardSellPage::onCardSellResult(engine::Node*, engine::HttpResponse* response)
{
    Transferring::onTransferringClosed(this);
    if (response == nullptr || !WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument answer;
    if (!WebCall::parseAnswer(response, answer))
    {
        return;
    }
    const TiXmlElement* root = answer.RootElement();
    int result = 0;
    if (WebCall::readField(root, "result", result) && result == kSold)
    {
        ClientLogicPtr session = DC();
        const RolePtr role = session ? session->getLocalRole() : RolePtr();
        const CardManagerPtr manager = session ? session->GetCardManager() : CardManagerPtr();
        if (role)
        {
            // The answer carries the new balance, so it replaces the old one and the price is not
            // added here.
            role->m_money = WebCall::readNumber(WebCall::elementText(root, "gold"));
        }
        if (m_menu)
        {
            m_menu->UpdateMoney();
        }
        // takeOff(0) moves the next card to the front, so position 0 is emptied until none is
        // left.
        while (m_count > 0 && m_slotCards[0] != nullptr)
        {
            // Read first, because takeOff() gives up the widget that holds the slot.
            const int slot = slotOf(m_slotCards[0]);
            takeOff(0);
            if (manager)
            {
                manager->MoveLocalCard(slot);
            }
        }
    }
    updateGold();
    // Rebuilt after the manager has dealt with the sold slots, so the strip follows the changed
    // collection.
    if (m_menu)
    {
        m_menu->GetLocalCards();
    }
}

engine::SEL_MenuHandler CardSellPage::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler CardSellPage::onResolveControlSelector(engine::Object* target,
                                                                  const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onCardSell") == 0)
    {
        return CONTROL_SEL(CardSellPage::onCardSell);
    }
    if (std::strcmp(name, "onQuickSelect") == 0)
    {
        return CONTROL_SEL(CardSellPage::onQuickSelect);
    }
    return nullptr;
}

// The names count from 1 and the array from 0: "CardSL_1" fills m_slots[0] and "CardSL_5" fills
// m_slots[4]. A number outside 1 to 5 matches no position.
bool CardSellPage::onAssignMember(engine::Object* target, const char* memberName,
                                  engine::Node* node)
{
    if (target == this && std::strncmp(memberName, kSlotPrefix, std::strlen(kSlotPrefix)) == 0)
    {
        const std::string number = memberName + std::strlen(kSlotPrefix);
        for (int i = 0; i < SLOTS; ++i)
        {
            if (number == std::to_string(i + 1))
            {
                LAYOUT_BIND_MEMBER(target, memberName, node, memberName, engine::Sprite,
                                   m_slots[i]);
            }
        }
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "getGoldLB", engine::Label, m_getGoldLB);
    return false;
}
