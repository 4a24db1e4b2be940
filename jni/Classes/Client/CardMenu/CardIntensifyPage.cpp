/*
 * Runs the screen on which one target card absorbs fodder cards to gain experience and levels. A
 * card reaches a slot through CardBeTouched, the CardInfo popup and CardBeTouchedOk, or in bulk
 * through onQuickSelect; both paths end in place. m_nowSelect, m_touchedSlot, m_replacedSlot and
 * m_touchedIsPlaced carry the choice from the tap to the popup's OK. CardInfoRefresh previews
 * level, experience and gold locally, while updateIntensify posts the slot ids to the service.
 * onUpdateIntensifyRecord applies the answer, drops the used fodder and brings the page and the
 * menu up to date.
 */
#include "CardMenu/CardIntensifyPage.h"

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
#include "Role.h"
#include "WebCall.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/RepeatForever.h"
#include "engine/http/HttpForm.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

const char* const CardIntensifyPage::LAYOUT = "ccb/CardIntensify.ccbi";

namespace
{
const char* const kSlotPrefix = "CardIN_";
const char* const kCardService = "CardService.asmx";
const char* const kIntensifySound = "soundeff/soundeff_0008.wav";
const char* const kMaxText = "Max";
const int kHighlightAnimation = 12021;
// One highlight sprite serves both slot sizes, so it is rescaled and nudged by these offsets each
// time SetNowSelectCard moves it.
const float kTargetScale = 1.0f;
const float kTargetDx = -1.0f;
const float kTargetDy = 5.0f;
const float kFodderScale = 0.6f;
const float kFodderDx = -0.6f;
const float kFodderDy = 3.0f;
// Sets the level cap from the star count: a 3-star card stops at level 30.
const int kLevelsPerStar = 10;
const int kExpPerLevel = 10;
const int kFreshStar = 1;
const int kFreshLevel = 1;
const int kRecoverFull = -1;
const int kDone = 1;
const int kNoGold = 2;
// Each step constant is passed to Tutorial::advance together with its successor, so the three must
// stay consecutive: 30 to 31, 31 to 32, 32 to 33.
const int kStepTarget = 30;
const int kStepFodder = 31;
const int kStepIntensify = 32;
// Far above any level cap of the data (50): bounds the preview's level-ups
// for one fodder card, whatever level or star an answer gave.
const int kMaxLevelUps = 1000;

// The id is the card data's slot number, not a position on this page. A missing widget or missing
// data gives NO_SLOT, which lets callers pass an empty slot without a test of their own.
int idOf(const CreatureCard* card)
{
    return card != nullptr && card->getCardData() ? card->getCardData()->slot
                                                  : CardIntensifyPage::NO_SLOT;
}

// Wide sums and products of the preview, kept inside the 64-bit range.
int64_t addSat(int64_t a, int64_t b)
{
    // A sum can overflow only when both operands have the same sign, so the sign of b alone tells
    // which end of the range to clamp to.
    int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out))
    {
        return b > 0 ? INT64_MAX : INT64_MIN;
    }
    return out;
}

int64_t mulSat(int64_t a, int64_t b)
{
    int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out))
    {
        // Equal signs mean the true product was too large, different signs that it was too small.
        // A zero operand cannot overflow, so it never gets here.
        return (a > 0) == (b > 0) ? INT64_MAX : INT64_MIN;
    }
    return out;
}

// The 64-bit preview values pass through saturate before they become text, so a label shows the
// clamped value rather than a wrapped one.
std::string number(int64_t value)
{
    return std::to_string(CombatMath::saturate(value));
}

// Labels are bound by name from the layout and start as null, so a label the layout does not
// supply is skipped.
void setText(engine::Label* label, const std::string& text)
{
    if (label != nullptr)
    {
        label->setString(text);
    }
}
} // namespace

// The slot and label pointers start as null because the layout binds them later, through
// onAssignMember. Until then getSlotSprite returns null and SetNowSelectCard does nothing.
CardIntensifyPage::CardIntensifyPage()
    : m_menu()
    , m_cardZero(nullptr)
    , m_cardIN()
    , m_cardInfoBK(nullptr)
    , m_needGoldLB(nullptr)
    , m_lvLBF(nullptr)
    , m_lvLBT(nullptr)
    , m_expLBF(nullptr)
    , m_expLBT(nullptr)
    , m_nextNeedExpLB(nullptr)
    , m_highlight(nullptr)
    , m_nowSelect(TARGET_SLOT)
    , m_target(nullptr)
    , m_fodder()
    , m_touchedSlot(NO_SLOT)
    , m_replacedSlot(NO_SLOT)
    , m_touchedIsPlaced(false)
    , m_needGold(0)
{
}

CardIntensifyPage::~CardIntensifyPage()
{
    layoutbound::unbind(m_target);
    for (CreatureCard*& card : m_fodder)
    {
        layoutbound::unbind(card);
    }
    layoutbound::unbind(m_highlight);
    layoutbound::unbind(m_cardZero);
    for (engine::Sprite*& slot : m_cardIN)
    {
        layoutbound::unbind(slot);
    }
    layoutbound::unbind(m_cardInfoBK);
    layoutbound::unbind(m_needGoldLB);
    layoutbound::unbind(m_lvLBF);
    layoutbound::unbind(m_lvLBT);
    layoutbound::unbind(m_expLBF);
    layoutbound::unbind(m_expLBT);
    layoutbound::unbind(m_nextNeedExpLB);
}

CardIntensifyPage* CardIntensifyPage::create()
{
    return layoutbound::create<CardIntensifyPage>();
}

CardIntensifyPage* CardIntensifyPage::Load()
{
    return layoutbound::load<CardIntensifyPage>(LAYOUT);
}

// Experience a card is worth as fodder. The level part, level * (level - 1) * 5, equals the sum of
// 10 * k over the levels already passed; the star part doubles with each star, and the card's own
// exp is added. A fresh 1-star level 1 card gives 10 - 5 + 0 = 5; a 2-star level 3 card with 4 exp
// gives 40 + 5 + 4 = 49. No card gives 0.
int CardIntensifyPage::getfillExp(const CardDataPtr& card)
{
    if (!card)
    {
        return 0;
    }
    // Working in double keeps the squared level and the power of two from overflowing an int
    // before trunc narrows the result.
    const double level = card->level;
    const double fill = (level * (level - 1) + 2) * 5 +
                        (std::pow(2.0, static_cast<double>(card->start) - 1) - 1.5) * 10 +
                        card->exp;
    return CombatMath::trunc(fill);
}

// Experience needed to leave a level: 10 at level 1, 70 at level 7. The second argument has no
// effect. CardInfoRefresh repeats this formula in 64 bits, so a change here must be made there
// too.
int CardIntensifyPage::getReqExp(int level, int)
{
    return CombatMath::saturate(static_cast<int64_t>(kExpPerLevel) * level);
}

int CardIntensifyPage::calculateNeedGold(int, int level, int experience)
{
    // Widening before the multiplication matters: level 50000 with 50000 experience is 2.5
    // billion, beyond a 32-bit int, and would overflow before saturate could clamp it.
    return CombatMath::saturate(static_cast<int64_t>(level) * experience);
}

// Null means either an empty slot or an index out of range, NO_SLOT included, so callers can pass
// m_nowSelect unchecked.
CreatureCard* CardIntensifyPage::getSlotCard(int slot) const
{
    if (slot == TARGET_SLOT)
    {
        return m_target;
    }
    return slot >= 0 && slot < FODDER_SLOTS ? m_fodder[slot] : nullptr;
}

engine::Sprite* CardIntensifyPage::getSlotSprite(int slot) const
{
    if (slot == TARGET_SLOT)
    {
        return m_cardZero;
    }
    return slot >= 0 && slot < FODDER_SLOTS ? m_cardIN[slot] : nullptr;
}

void CardIntensifyPage::onEnter()
{
    engine::Layer::onEnter();
    // Registered while the page is on stage and removed in onExit, so the dispatcher does not go
    // on calling a page that has left.
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void CardIntensifyPage::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

void CardIntensifyPage::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    m_highlight = engine::Sprite::create();
    // The page keeps its own reference besides the one addChild gives the parent; the unbind in
    // the destructor is its counterpart.
    m_highlight->retain();
    m_highlight->runAction(
        engine::RepeatForever::create(GameAnimationManager::getInstance().getAnimation(
            kHighlightAnimation, nullptr, m_highlight, nullptr)));
    addChild(m_highlight);
    // The constructor already set TARGET_SLOT, so without this reset SetNowSelectCard would see no
    // change and would not tell the menu to update its marks.
    m_nowSelect = NO_SLOT;
    SetNowSelectCard(TARGET_SLOT);
    CardInfoRefresh();
}

// Parent for the result messages: the menu when one is set, otherwise the page itself.
engine::Node* CardIntensifyPage::boxNode()
{
    return m_menu ? static_cast<engine::Node*>(m_menu.get()) : this;
}

void CardIntensifyPage::SetNowSelectCard(int slot)
{
    engine::Sprite* sprite = getSlotSprite(slot);
    // A slot with no sprite leaves both the selection and the highlight as they were.
    if (sprite == nullptr)
    {
        return;
    }
    if (m_highlight != nullptr)
    {
        // The slot's position is used directly for the highlight, a child of this page, so it fits
        // only while the slot sprites share the page's coordinate space.
        const engine::Point at = sprite->getPosition();
        const bool target = slot == TARGET_SLOT;
        m_highlight->setVisible(true);
        m_highlight->setScale(target ? kTargetScale : kFodderScale);
        m_highlight->setPosition(at.x + (target ? kTargetDx : kFodderDx),
                                 at.y + (target ? kTargetDy : kFodderDy));
    }
    // The highlight is placed on each call, but the menu hears only of a real change of slot.
    if (slot != m_nowSelect)
    {
        m_nowSelect = slot;
        if (m_menu)
        {
            m_menu->UpdateCardMarkType();
        }
    }
}

int CardIntensifyPage::FindPuttedCard(int cardId) const
{
    for (int i = 0; i < FODDER_SLOTS; ++i)
    {
        // The null test keeps an empty slot, whose id would be NO_SLOT, from matching a search for
        // NO_SLOT.
        if (m_fodder[i] != nullptr && idOf(m_fodder[i]) == cardId)
        {
            return i;
        }
    }
    if (m_target != nullptr && idOf(m_target) == cardId)
    {
        return TARGET_SLOT;
    }
    return NO_SLOT;
}

// Empties a slot, clearing the card's mark in the menu. An empty slot or an index out of range
// counts as already unloaded, so every path returns true.
bool CardIntensifyPage::UnLoadCard(int slot)
{
    CreatureCard** held = nullptr;
    if (slot == TARGET_SLOT)
    {
        held = &m_target;
    }
    else if (slot >= 0 && slot < FODDER_SLOTS)
    {
        held = &m_fodder[slot];
    }
    if (held == nullptr || *held == nullptr)
    {
        return true;
    }
    if (m_menu)
    {
        // The id is read from the widget, so this has to come before the widget is released below.
        m_menu->SetCardSelected(idOf(*held), false);
    }
    (*held)->removeFromParentAndCleanup(true);
    // Takes the slot pointer by reference: place and FindFirstVacancy recognise a free slot by its
    // null pointer.
    layoutbound::unbind(*held);
    return true;
}

// Moves the selection to the next slot to fill, the target before the fodder from index 0 up. When
// every slot is taken, the selection stays where it is.
void CardIntensifyPage::FindFirstVacancy()
{
    if (m_target == nullptr)
    {
        SetNowSelectCard(TARGET_SLOT);
        return;
    }
    for (int i = 0; i < FODDER_SLOTS; ++i)
    {
        if (m_fodder[i] == nullptr)
        {
            SetNowSelectCard(i);
            return;
        }
    }
}

// Recomputes the preview from the slots, starting from the target's stored level and exp and
// writing nothing back to the card. Run it after any change to a slot, since updateIntensify
// compares the player's money with the m_needGold set here.
void CardIntensifyPage::CardInfoRefresh()
{
    const CardDataPtr target = m_target != nullptr ? m_target->getCardData() : CardDataPtr();
    if (!target)
    {
        // Without a target there is no price, and a figure left from an earlier target must not
        // remain.
        m_needGold = 0;
        if (m_cardInfoBK != nullptr)
        {
            m_cardInfoBK->setVisible(false);
        }
        return;
    }
    const int64_t cap = mulSat(target->start, kLevelsPerStar);
    int64_t level = target->level;
    int64_t exp = target->exp;
    setText(m_lvLBF, number(level));
    setText(m_expLBF, number(exp));
    // Shows the need of the target's present level, not of the previewed one; it is replaced by
    // the "Max" text below when the preview ends at the cap.
    setText(m_nextNeedExpLB, number(mulSat(kExpPerLevel, level)));
    int64_t gold = 0;
    // Fodder is fed in slot order, each card continuing from the level and exp the previous one
    // left.
    for (const CreatureCard* fodder : m_fodder)
    {
        if (fodder == nullptr)
        {
            continue;
        }
        const CardDataPtr& card = fodder->getCardData();
        // Free cards still give their experience but add nothing to the gold.
        const bool free = card && card->cardIndex == FREE_CARD_INDEX;
        int64_t fill = getfillExp(card);
        // Each pass either uses up the fill or gains one level. A card with no data has a fill of
        // 0 and skips the loop.
        for (int ups = 0; fill > 0 && ups <= kMaxLevelUps; ++ups)
        {
            // At the cap the remaining fill is dropped and costs nothing. A 1-star target at level
            // 9 with 0 exp and a fill of 200 pays 9 * 90 = 810 gold, reaches level 10, and the
            // other 110 points are lost.
            if (level >= cap)
            {
                level = cap;
                exp = 0;
                break;
            }
            const int64_t need = addSat(mulSat(kExpPerLevel, level), -exp);
            // A fill equal to the need goes to the other branch and levels up: at level 1 with 5
            // exp the need is 5, so a fill of 5 gives level 2 with 0 exp.
            if (fill < need)
            {
                exp = addSat(exp, fill);
                gold = free ? gold : addSat(gold, mulSat(level, fill));
                fill = 0;
            }
            else
            {
                fill = addSat(fill, -need);
                // Each point costs as much gold as the level at which it is absorbed. From level 1
                // with 0 exp, a fill of 25 pays 1 * 10, reaches level 2 and then pays 2 * 15, for
                // 40 gold and 15 exp.
                gold = free ? gold : addSat(gold, mulSat(level, need));
                exp = 0;
                if (level < cap)
                {
                    ++level;
                }
            }
        }
    }
    // Narrowed by clamping, so a huge price stays huge in the money check instead of wrapping to a
    // small or negative number.
    m_needGold = CombatMath::saturate(gold);
    setText(m_needGoldLB, number(gold));
    setText(m_lvLBT, number(level) + "/" + number(cap));
    setText(m_expLBT, number(exp));
    if (level == cap)
    {
        setText(m_nextNeedExpLB, kMaxText);
    }
    if (m_cardInfoBK != nullptr)
    {
        m_cardInfoBK->setVisible(true);
    }
}

// Opens the menu's shared popup with CardBeTouchedOk as its action. The touched and replaced slot
// fields must be set beforehand, because the action takes no arguments and reads them when OK is
// pressed.
void CardIntensifyPage::showPopup(CreatureCard* card, const char* captionKey)
{
    if (!m_menu)
    {
        return;
    }
    CardInfo::_onShow(
        m_menu.get(), m_menu->getCardInfo(), card,
        engine::CallFunc::create(this, CALLFUNC_SEL(CardIntensifyPage::CardBeTouchedOk)),
        captionKey);
}

// The first tap on a slot selects it; a tap on the slot already selected opens the popup if a card
// lies there. An occupied slot that is not selected therefore takes two taps to unload. A tap
// outside the slots returns false and is left to others.
bool CardIntensifyPage::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    const engine::Point at = convertTouchToNodeSpace(touch);
    for (int slot = 0; slot <= TARGET_SLOT; ++slot)
    {
        // The lookup returns null for an index that belongs to neither a fodder slot nor the
        // target, so the loop can run straight up to TARGET_SLOT.
        engine::Sprite* sprite = getSlotSprite(slot);
        if (sprite == nullptr || !sprite->boundingBox().containsPoint(at))
        {
            continue;
        }
        if (slot == m_nowSelect && getSlotCard(slot) != nullptr)
        {
            m_touchedSlot = slot;
            m_replacedSlot = NO_SLOT;
            m_touchedIsPlaced = true;
            showPopup(getSlotCard(slot), "UnEquip");
        }
        SetNowSelectCard(slot);
        return true;
    }
    return false;
}

// Handles a card tapped outside the slots. A card already placed is offered for removal, wherever
// it lies; any other card is meant for the selected slot and will push out the card found there.
bool CardIntensifyPage::CardBeTouched(CreatureCard* card)
{
    if (card == nullptr)
    {
        return false;
    }
    // Cleared first, so that a choice left by an earlier popup cannot unload a slot when this one
    // is confirmed.
    m_touchedSlot = NO_SLOT;
    m_replacedSlot = NO_SLOT;
    m_touchedIsPlaced = false;
    const int onSlot = FindPuttedCard(idOf(card));
    if (onSlot != NO_SLOT)
    {
        m_touchedSlot = onSlot;
        m_touchedIsPlaced = true;
    }
    else if (getSlotCard(m_nowSelect) != nullptr)
    {
        m_replacedSlot = m_nowSelect;
    }
    const CardManagerPtr manager = localCards();
    const char* caption = "Select";
    if (m_touchedIsPlaced)
    {
        caption = "UnEquip";
    }
    else if (m_nowSelect != TARGET_SLOT && manager && manager->IsCardBeEquiped(localRole(), card))
    {
        // An empty caption makes the popup open without OK: an equipped card can be looked at but
        // not chosen as fodder. The target slot has no such limit.
        caption = "";
    }
    showPopup(card, caption);
    return true;
}

// Builds a new widget from the card data, lays it on the slot and marks the card in the menu. The
// slot must be empty, so a replacement has to call UnLoadCard first; otherwise, or when no widget
// can be made, nothing changes and false is returned.
bool CardIntensifyPage::place(const CardDataPtr& card, int slot)
{
    const CardManagerPtr manager = localCards();
    engine::Sprite* sprite = getSlotSprite(slot);
    if (!manager || !card || sprite == nullptr || getSlotCard(slot) != nullptr)
    {
        return false;
    }
    CreatureCard* widget = manager->CreateCreCardByData(card, false);
    if (widget == nullptr)
    {
        engine::logWarning("card %d has no creature to show", card->slot);
        return false;
    }
    CardMenuScene::PosCardOnBack(sprite, widget);
    if (slot == TARGET_SLOT)
    {
        m_target = widget;
    }
    else
    {
        m_fodder[slot] = widget;
    }
    if (m_menu)
    {
        m_menu->SetCardSelected(card->slot, true);
    }
    return true;
}

// Runs when the popup's OK is pressed. It unloads first and places afterwards, since place refuses
// an occupied slot. For a card that was already on the page, unloading is the whole job.
void CardIntensifyPage::CardBeTouchedOk()
{
    // An action left from a page the menu no longer shows.
    if (!m_menu || getParent() == nullptr)
    {
        return;
    }
    CardInfo* popup = m_menu->getCardInfo();
    CreatureCard* shown = popup != nullptr ? popup->getCard() : nullptr;
    const RolePtr role = localRole();
    if (shown == nullptr || !role)
    {
        return;
    }
    // The popup holds its card: unloading the slot's widget keeps it.
    const CardDataPtr card = shown->getCardData();
    if (m_touchedSlot != NO_SLOT)
    {
        UnLoadCard(m_touchedSlot);
    }
    if (m_replacedSlot != NO_SLOT)
    {
        UnLoadCard(m_replacedSlot);
    }
    if (!m_touchedIsPlaced)
    {
        if (m_nowSelect == TARGET_SLOT)
        {
            place(card, TARGET_SLOT);
            Tutorial::advance(getParent(), kStepTarget, kStepTarget + 1);
        }
        else
        {
            const CardManagerPtr manager = localCards();
            // Equipped cards are refused here as well as by the popup's caption, because this is
            // the step that actually puts the card among the fodder.
            if (manager && !manager->IsCardBeEquiped(role, card))
            {
                place(card, m_nowSelect);
            }
            Tutorial::advance(getParent(), kStepFodder, kStepFodder + 1);
        }
    }
    FindFirstVacancy();
    CardInfoRefresh();
}

// Fills the empty fodder slots with 1-star level 1 cards in collection order, passing over
// equipped cards and those already on the page, the target included. Occupied slots keep their
// cards.
void CardIntensifyPage::onQuickSelect(engine::Object*, unsigned int)
{
    const CardManagerPtr manager = localCards();
    if (!manager)
    {
        return;
    }
    const RolePtr role = localRole();
    CardDataPtrVr picked;
    for (const CardDataPtr& card : manager->getCards())
    {
        // Picking stops at the number of slots, not of vacancies: with two slots free, up to
        // FODDER_SLOTS cards are gathered and the first two are used.
        if (static_cast<int>(picked.size()) >= FODDER_SLOTS)
        {
            break;
        }
        if (card && card->start == kFreshStar && card->level == kFreshLevel &&
            !manager->IsCardBeEquiped(role, card) && FindPuttedCard(card->slot) == NO_SLOT)
        {
            picked.push_back(card);
        }
    }
    std::size_t next = 0;
    for (int i = 0; i < FODDER_SLOTS && next < picked.size(); ++i)
    {
        if (m_fodder[i] == nullptr)
        {
            // The index advances even if place fails, so that slot stays empty and the next card
            // goes to the next vacancy.
            place(picked[next++], i);
        }
    }
    CardInfoRefresh();
}

void CardIntensifyPage::onCardIntensify(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    updateIntensify();
}

// Checks the request locally and sends it. Nothing is spent or changed here: the cards and the
// gold are updated in onUpdateIntensifyRecord, once the answer has come.
void CardIntensifyPage::updateIntensify()
{
    if (m_target == nullptr)
    {
        return;
    }
    const RolePtr role = localRole();
    if (!role)
    {
        return;
    }
    // Brings m_needGold up to date with the present slots before the comparison below.
    CardInfoRefresh();
    if (role->m_money < m_needGold)
    {
        WebCall::showResult("EquipmentUpdateError2", boxNode());
        return;
    }
    bool anyFodder = false;
    for (const CreatureCard* fodder : m_fodder)
    {
        anyFodder = anyFodder || fodder != nullptr;
    }
    if (!anyFodder)
    {
        return;
    }
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string());
    form.add("to", idOf(m_target));
    for (int i = 0; i < FODDER_SLOTS; ++i)
    {
        // A field goes out for every fodder slot, from1 upwards, with NO_SLOT standing for an
        // empty one. Just ids are sent; the previewed level and price are not.
        form.add("from" + std::to_string(i + 1),
                 m_fodder[i] != nullptr ? idOf(m_fodder[i]) : NO_SLOT);
    }
    WebCall::post(WebCall::serviceUrl(ClientLogic::s_myDomain, kCardService, "fildCard"), form,
                  this, HTTPRESPONSE_SEL(CardIntensifyPage::onUpdateIntensifyRecord));
    Transferring::onTransferring(this, false);
}

void CardIntensifyPage::onUpdateIntensifyRecord(engine::Node*, engine::HttpResponse* response)
{
    // Closed before any early return, so a failed request does not leave the transfer notice on
    // the page.
    Transferring::onTransferringClosed(this);
    if (response == nullptr || !WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument answer;
    const TiXmlElement* root =
        WebCall::parseAnswer(response, answer) ? answer.RootElement() : nullptr;
    // Stays 0 when the answer has no result element; in that case no message is shown, but the
    // page is still refreshed below.
    int result = 0;
    if (root != nullptr && root->FirstChildElement("result") != nullptr)
    {
        // An unreadable result counts as 0.
        WebCall::readField(root, "result", result);
        if (result == kDone)
        {
            popupsound::play(kIntensifySound);
            const RolePtr role = localRole();
            if (role)
            {
                WebCall::readField(root, "gold", role->m_money);
            }
            if (m_menu)
            {
                m_menu->UpdateMoney();
            }
            TiXmlDocument fragment;
            const TiXmlElement* card = cardanswer::firstCard(root, fragment);
            const CardManagerPtr manager = localCards();
            if (card != nullptr && manager)
            {
                // The record is applied before the fodder goes, and its new level is then copied
                // to the creature drawn on the target.
                const CardDataPtr record = cardanswer::applyCard(*manager, card);
                for (int i = 0; i < FODDER_SLOTS; ++i)
                {
                    if (m_fodder[i] == nullptr)
                    {
                        continue;
                    }
                    // The id has to be saved first: UnLoadCard releases the widget that idOf reads
                    // it from, and MoveLocalCard needs it afterwards.
                    const int id = idOf(m_fodder[i]);
                    UnLoadCard(i);
                    manager->MoveLocalCard(id);
                }
                Tutorial::advance(getParent(), kStepIntensify, kStepIntensify + 1);
                const CreaturePtr creature =
                    m_target != nullptr ? m_target->getCreature() : CreaturePtr();
                // An unknown record leaves the target's own level.
                const CardDataPtr shown =
                    record || m_target == nullptr ? record : m_target->getCardData();
                // The widget draws its creature, not the card record, so level and power are
                // copied over and health restored before updateCreatureInfo redraws it.
                if (creature && shown)
                {
                    creature->m_level = shown->level;
                    creature->m_power = shown->level;
                    creature->recover(kRecoverFull);
                    m_target->updateCreatureInfo();
                }
            }
        }
        else if (result == kNoGold)
        {
            WebCall::showResult("EquipmentUpdateError2", boxNode());
        }
        else
        {
            WebCall::showResult("TaskDoneError-1", boxNode());
        }
    }
    CardInfoRefresh();
    if (m_menu)
    {
        // The strip's widgets are reused in collection order: the target's
        // mark goes with its card, not with its old place.
        m_menu->SetCardSelected(idOf(m_target), false);
        m_menu->GetLocalCards();
        if (m_target != nullptr)
        {
            m_menu->SetCardSelected(idOf(m_target), true);
        }
    }
    // After a success the fodder slots are empty, so with the target still in place the selection
    // lands on the first of them.
    FindFirstVacancy();
}

engine::SEL_MenuHandler CardIntensifyPage::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

// Names are resolved for this page alone; null for another target or an unknown name means this
// page has no handler for it.
engine::SEL_ControlHandler CardIntensifyPage::onResolveControlSelector(engine::Object* target,
                                                                       const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onCardIntensify") == 0)
    {
        return CONTROL_SEL(CardIntensifyPage::onCardIntensify);
    }
    if (std::strcmp(name, "onQuickSelect") == 0)
    {
        return CONTROL_SEL(CardIntensifyPage::onQuickSelect);
    }
    return nullptr;
}

// Binds layout nodes to the members by name. Numbered slots count from 1 in the layout and from 0
// here, so "CardIN_3" goes to m_cardIN[2].
bool CardIntensifyPage::onAssignMember(engine::Object* target, const char* memberName,
                                       engine::Node* node)
{
    if (target == this && std::strncmp(memberName, kSlotPrefix, std::strlen(kSlotPrefix)) == 0)
    {
        const std::string index = memberName + std::strlen(kSlotPrefix);
        for (int i = 0; i < FODDER_SLOTS; ++i)
        {
            // The whole suffix is compared as text, so "CardIN_03" or a number beyond FODDER_SLOTS
            // matches no slot.
            if (index == std::to_string(i + 1))
            {
                LAYOUT_BIND_MEMBER(target, memberName, node, memberName, engine::Sprite,
                                   m_cardIN[i]);
            }
        }
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "Card_Zero", engine::Sprite, m_cardZero);
    LAYOUT_BIND_MEMBER(target, memberName, node, "CardInfoBK", engine::Sprite, m_cardInfoBK);
    LAYOUT_BIND_MEMBER(target, memberName, node, "NeedGoldLB", engine::Label, m_needGoldLB);
    LAYOUT_BIND_MEMBER(target, memberName, node, "LvLB_F", engine::Label, m_lvLBF);
    LAYOUT_BIND_MEMBER(target, memberName, node, "LvLB_T", engine::Label, m_lvLBT);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ExpLB_F", engine::Label, m_expLBF);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ExpLB_T", engine::Label, m_expLBT);
    LAYOUT_BIND_MEMBER(target, memberName, node, "NextNeedExpLB", engine::Label, m_nextNeedExpLB);
    return false;
}
