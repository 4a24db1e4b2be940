/*
 * Lets the player edit a working copy of the role's equipped cards and sends it to the server on
 * request. The slot widgets are filled from the role, and a tap on a slot or on the menu's strip
 * records the intended change and opens the details popup. The popup's OK then carries that change
 * out on the widgets alone. Saving posts the card numbers of the slots; the answer updates the
 * role, and the widgets are rebuilt from it. The leadership sum has to be recounted after each
 * change of the slots, because the next OK is checked against it.
 */
#include "CardMenu/CardEquipPage.h"

#include "CardData.h"
#include "CardMenu/CardInfo.h"
#include "CardMenu/CardManager.h"
#include "CardMenu/CardMenuScene.h"
#include "ClientLogic.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "Creature.h"
#include "CreatureCard.h"
#include "GameApp.h"
#include "GameRes.h"
#include "Role.h"
#include "WebCall.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/RepeatForever.h"
#include "engine/http/HttpForm.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

#include <tinyxml.h>

#include <cstring>
#include <vector>

const char* const CardEquipPage::LAYOUT = "ccb/CardEquip.ccbi";

namespace
{
const char* const kSlotPrefix = "CardEQ_";
const char* const kCardService = "CardService.asmx";
const int kHighlightAnimation = 12021;
const float kHighlightDx = -1.0f;
const float kHighlightDy = 5.0f;
// Does two jobs: takeOff ignores it as out of range, and the save request sends it for an empty
// slot.
const int kNoSlot = -1;
// Values of the answer's result field. With another value, or none, the page shows no message and
// just returns to the role's cards.
const int kSaved = 1;
const int kRefused = -1;
const int kOverLeadership = -2;
const int kStepPlaced = 39;
const int kStepConfirmed = 40;
const int kStepSaving = 41;
const int kStepSaved = 42;

// The number is the card's own, the one FindLocalCard looks up, and not its position 0 to 3 on the
// page.
int slotOf(const CreatureCard* card)
{
    return card != nullptr && card->getCardData() ? card->getCardData()->slot : kNoSlot;
}

CardDataPtr equippedAt(const RolePtr& role, int position)
{
    if (!role)
    {
        return CardDataPtr();
    }
    // find leaves the role's map as it is when the position has no entry; an empty pointer then
    // stands for an empty slot.
    auto it = role->m_equipCards.find(position);
    return it != role->m_equipCards.end() ? it->second : CardDataPtr();
}
} // namespace

CardEquipPage::CardEquipPage()
    : m_menu()
    , m_slots()
    , m_leadership(nullptr)
    , m_highlight(nullptr)
    , m_nowSelect(0)
    , m_slotCards()
    , m_leaderSum(0)
    , m_takeOff(kNoSlot)
    , m_replace(kNoSlot)
    , m_takingOff(false)
{
}

CardEquipPage::~CardEquipPage()
{
    layoutbound::unbind(m_highlight);
    // The loops go by reference so that unbind works on the members and not on copies.
    for (engine::Sprite*& slot : m_slots)
    {
        layoutbound::unbind(slot);
    }
    for (CreatureCard*& card : m_slotCards)
    {
        layoutbound::unbind(card);
    }
    layoutbound::unbind(m_leadership);
}

CardEquipPage* CardEquipPage::create()
{
    return layoutbound::create<CardEquipPage>();
}

CardEquipPage* CardEquipPage::Load()
{
    return layoutbound::load<CardEquipPage>(LAYOUT);
}

CreatureCard* CardEquipPage::getSlotCard(int slot) const
{
    return slot >= 0 && slot < SLOTS ? m_slotCards[slot] : nullptr;
}

engine::Sprite* CardEquipPage::getSlotSprite(int slot) const
{
    return slot >= 0 && slot < SLOTS ? m_slots[slot] : nullptr;
}

void CardEquipPage::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void CardEquipPage::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

void CardEquipPage::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    m_highlight = engine::Sprite::create();
    // The page's own reference, besides the one the parent takes in addChild; the destructor gives
    // it back.
    m_highlight->retain();
    m_highlight->runAction(
        engine::RepeatForever::create(GameAnimationManager::getInstance().getAnimation(
            kHighlightAnimation, nullptr, m_highlight, nullptr)));
    m_highlight->setVisible(false);
    addChild(m_highlight);
    // The sum is counted from the slot widgets, so they are filled first. The highlight must also
    // exist by now, or SetNowSelectCard would return before placing it.
    fillFromRole();
    updateLeadership();
    SetNowSelectCard(0);
}

void CardEquipPage::SetNowSelectCard(int slot)
{
    // Keeps m_nowSelect a valid index, which CardBeTouched and CardBeTouchedOk rely on when they
    // use it without a check.
    if (slot < 0 || slot >= SLOTS)
    {
        return;
    }
    m_nowSelect = slot;
    if (m_highlight == nullptr || m_slots[slot] == nullptr)
    {
        return;
    }
    m_highlight->setVisible(true);
    const engine::Point at = m_slots[slot]->getPosition();
    // The highlight sits slightly off the slot: for a slot at (100, 200) it goes to (99, 205).
    m_highlight->setPosition(at.x + kHighlightDx, at.y + kHighlightDy);
}

// An empty slot or kNoSlot is accepted and does nothing, so callers pass their recorded slots
// without testing them.
void CardEquipPage::takeOff(int slot)
{
    if (slot < 0 || slot >= SLOTS || m_slotCards[slot] == nullptr)
    {
        return;
    }
    // Detached while the page still holds its reference, so the widget is alive during the
    // removal. A null entry is how the rest of the page recognises an empty slot.
    m_slotCards[slot]->removeFromParentAndCleanup(true);
    layoutbound::unbind(m_slotCards[slot]);
}

void CardEquipPage::fillFromRole()
{
    ClientLogicPtr session = DC();
    const CardManagerPtr manager = session ? session->GetCardManager() : CardManagerPtr();
    const RolePtr role = localRole();
    for (int i = 0; i < SLOTS; ++i)
    {
        // Cleared before the role is consulted, so unsaved changes vanish and a position the role
        // leaves empty ends up empty here too.
        takeOff(i);
        const CardDataPtr card = equippedAt(role, i);
        if (!card || !manager)
        {
            continue;
        }
        m_slotCards[i] = manager->CreateCreCardByData(card, false);
        CardMenuScene::PosCardOnBack(m_slots[i], m_slotCards[i]);
    }
}

// The cost depends on the creature's rank alone; an empty slot or a card without a creature costs
// 0.
int CardEquipPage::costOf(const CreatureCard* card)
{
    if (card == nullptr || !card->getCreature())
    {
        return 0;
    }
    return CardManager::GetLeaderShipByRank(card->getCreature()->m_rank);
}

void CardEquipPage::updateLeadership()
{
    // Recounted from zero, not adjusted. Costs of 3 and 4 with a role limit of 12 show "7/12";
    // without a role the limit reads 0. The sum is kept even when there is no label, since
    // CardBeTouchedOk needs it.
    m_leaderSum = 0;
    for (const CreatureCard* card : m_slotCards)
    {
        m_leaderSum += costOf(card);
    }
    const RolePtr role = localRole();
    if (m_leadership != nullptr)
    {
        m_leadership->setString(std::to_string(m_leaderSum) + "/" +
                                std::to_string(role ? role->m_leader : 0));
    }
}

void CardEquipPage::UpdateMarks()
{
    if (!m_menu)
    {
        return;
    }
    // Empty slots are left out: cards 8 and 15 in the first and third slots give {8, 15}. An empty
    // list is passed on as well, so the menu also hears that no card is equipped.
    std::vector<int> slots;
    for (const CreatureCard* card : m_slotCards)
    {
        if (card != nullptr)
        {
            slots.push_back(slotOf(card));
        }
    }
    m_menu->SetCardEquiped(slots);
}

// Compares position by position, so the same cards in a different order count as a change.
bool CardEquipPage::CheckPageEqCardChanged() const
{
    const RolePtr role = localRole();
    for (int i = 0; i < SLOTS; ++i)
    {
        const CardDataPtr saved = equippedAt(role, i);
        const bool onPage = m_slotCards[i] != nullptr;
        if (onPage != static_cast<bool>(saved))
        {
            return true;
        }
        // Past the first test both sides are filled or both are empty, so onPage also guarantees
        // that saved can be dereferenced.
        if (onPage && slotOf(m_slotCards[i]) != saved->slot)
        {
            return true;
        }
    }
    return false;
}

void CardEquipPage::showPopup(CreatureCard* card, bool takingOff)
{
    if (!m_menu)
    {
        return;
    }
    // The callback carries no arguments. CardBeTouchedOk gets the card back from the popup and the
    // intended change from m_takeOff, m_replace and m_takingOff, so callers set these first.
    CardInfo::_onShow(this, m_menu->getCardInfo(), card,
                      engine::CallFunc::create(this, CALLFUNC_SEL(CardEquipPage::CardBeTouchedOk)),
                      takingOff ? "UnEquip" : "Equip");
}

bool CardEquipPage::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    const engine::Point at = convertTouchToNodeSpace(touch);
    for (int i = 0; i < SLOTS; ++i)
    {
        if (m_slots[i] == nullptr || !m_slots[i]->boundingBox().containsPoint(at))
        {
            continue;
        }
        // The first tap on a slot only selects it; tapping the selected slot again, if it holds a
        // card, offers to take that card off.
        if (i == m_nowSelect && m_slotCards[i] != nullptr)
        {
            m_takeOff = i;
            m_replace = kNoSlot;
            m_takingOff = true;
            showPopup(m_slotCards[i], true);
        }
        SetNowSelectCard(i);
        return true;
    }
    return false;
}

void CardEquipPage::CardBeTouched(CreatureCard* card)
{
    if (card == nullptr)
    {
        return;
    }
    m_takeOff = kNoSlot;
    m_replace = kNoSlot;
    m_takingOff = false;
    // Matched by card number, because the strip's widget and the slot's widget are different
    // objects for the same card. With cards 8 and 15 in slots 0 and 2 and slot 0 selected, tapping
    // 15 sets m_takeOff to 2, while tapping 20 sets m_replace to 0.
    const int slot = slotOf(card);
    for (int i = 0; i < SLOTS; ++i)
    {
        if (m_slotCards[i] != nullptr && slotOf(m_slotCards[i]) == slot)
        {
            m_takeOff = i;
            m_takingOff = true;
            break;
        }
    }
    if (!m_takingOff && m_slotCards[m_nowSelect] != nullptr)
    {
        m_replace = m_nowSelect;
    }
    showPopup(card, m_takingOff);
}

void CardEquipPage::CardBeTouchedOk()
{
    // An action left from a page the menu no longer shows.
    if (!m_menu || getParent() == nullptr)
    {
        return;
    }
    CardInfo* popup = m_menu->getCardInfo();
    CreatureCard* shown = popup != nullptr ? popup->getCard() : nullptr;
    if (shown == nullptr)
    {
        return;
    }
    Tutorial::advance(m_menu.get(), kStepConfirmed, kStepConfirmed + 1);
    const RolePtr role = localRole();
    if (!m_takingOff)
    {
        // The card in the selected slot will leave, so its cost is deducted first. With a sum of
        // 10, an old card of 3 and a new one of 5 the result is 12: a limit of 12 passes, 11 is
        // refused. This comes before any removal, so a refusal leaves the slots untouched.
        const int sum = m_leaderSum - costOf(m_slotCards[m_nowSelect]) + costOf(shown);
        if (!role || role->m_leader < sum)
        {
            MessageBox2::onSetMessage(GameRes::resGetUIMessage("OverLeadership").c_str(),
                                      m_menu.get(), true, std::string());
            return;
        }
    }
    // At most one of the two names a slot; both are kNoSlot when a card goes into an empty slot.
    takeOff(m_takeOff);
    takeOff(m_replace);
    if (!m_takingOff)
    {
        ClientLogicPtr session = DC();
        const CardManagerPtr manager = session ? session->GetCardManager() : CardManagerPtr();
        if (manager && shown->getCardData())
        {
            // The slot gets a widget of its own, built from the same card data, and the popup
            // keeps the one it shows.
            m_slotCards[m_nowSelect] = manager->CreateCreCardByData(shown->getCardData(), false);
            CardMenuScene::PosCardOnBack(m_slots[m_nowSelect], m_slotCards[m_nowSelect]);
        }
        Tutorial::advance(m_menu.get(), kStepPlaced, kStepPlaced + 1);
    }
    // Moves the selection to the first empty slot, so the next card picked from the strip lands
    // there. With all slots filled the selection stays.
    for (int i = 0; i < SLOTS; ++i)
    {
        if (m_slotCards[i] == nullptr)
        {
            SetNowSelectCard(i);
            break;
        }
    }
    updateLeadership();
    UpdateMarks();
}

void CardEquipPage::onCardEquipSave(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string());
    for (int i = 0; i < SLOTS; ++i)
    {
        // Fields count from 1 and all are sent, so cards 8 and 15 in slots 0 and 2 go out as
        // cardSlot1=8, cardSlot2=-1, cardSlot3=15, cardSlot4=-1.
        form.add("cardSlot" + std::to_string(i + 1),
                 m_slotCards[i] != nullptr ? slotOf(m_slotCards[i]) : kNoSlot);
    }
    WebCall::post(WebCall::serviceUrl(ClientLogic::s_myDomain, kCardService, "equipCard"), form,
                  this, HTTPRESPONSE_SEL(CardEquipPage::onCardEquipSaveResult));
    Transferring::onTransferring(this, false);
}

void CardEquipPage::onCardEquipSaveResult(engine::Node*, engine::HttpResponse* response)
{
    // Closed ahead of the checks, so that a failed request does not leave the transfer display up.
    // Those early returns keep the unsaved slots on the page and the role unchanged.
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
    // Kept apart from the value, so a missing field is not mistaken for a result of 0.
    const bool hasResult = WebCall::readField(root, "result", result);
    engine::Node* boxOn = m_menu ? static_cast<engine::Node*>(m_menu.get()) : this;
    if (hasResult && result == kSaved)
    {
        ClientLogicPtr session = DC();
        const CardManagerPtr manager = session ? session->GetCardManager() : CardManagerPtr();
        const RolePtr role = localRole();
        for (int i = 0; i < SLOTS && role; ++i)
        {
            // The role takes the cards named in the answer, not those on the page; card1 goes to
            // position 0.
            const int slot = WebCall::readNumber(
                WebCall::elementText(root, ("card" + std::to_string(i + 1)).c_str()));
            role->SetEquipCard(i, manager ? manager->FindLocalCard(slot) : CardDataPtr());
        }
        Tutorial::advance(boxOn, kStepSaving, kStepSaved);
    }
    else if (hasResult && result == kRefused)
    {
        WebCall::showResult("TaskDoneError-1", boxOn);
    }
    else if (hasResult && result == kOverLeadership)
    {
        WebCall::showResult("OverLeadership", boxOn);
    }
    // Reached after any answer that parses: a success shows what the role now holds, a refusal
    // puts the previously saved cards back.
    fillFromRole();
    updateLeadership();
    UpdateMarks();
}

engine::SEL_MenuHandler CardEquipPage::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler CardEquipPage::onResolveControlSelector(engine::Object* target,
                                                                   const char* name)
{
    if (target == this && std::strcmp(name, "onCardEquipSave") == 0)
    {
        return CONTROL_SEL(CardEquipPage::onCardEquipSave);
    }
    return nullptr;
}

bool CardEquipPage::onAssignMember(engine::Object* target, const char* memberName,
                                   engine::Node* node)
{
    if (target == this && std::strncmp(memberName, kSlotPrefix, std::strlen(kSlotPrefix)) == 0)
    {
        const std::string number = memberName + std::strlen(kSlotPrefix);
        for (int i = 0; i < SLOTS; ++i)
        {
            // Layout names count from 1, so "CardEQ_1" binds m_slots[0]. The whole remainder is
            // compared, so "CardEQ_12" matches no slot.
            if (number == std::to_string(i + 1))
            {
                // memberName is passed as the expected name too, since the loop has already picked
                // the slot.
                LAYOUT_BIND_MEMBER(target, memberName, node, memberName, engine::Sprite,
                                   m_slots[i]);
            }
        }
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "Leadership", engine::Label, m_leadership);
    return false;
}
