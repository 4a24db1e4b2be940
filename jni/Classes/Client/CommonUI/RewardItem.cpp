/*
 * Queues item and card rewards in one popup and steps through them touch by touch. The two static
 * entry points append to the popup that s_current names, or load and attach a new one through
 * openOver and show its first entry. s_shown is one running index over both queues, items first,
 * then cards, and nextRewardItem uses it to pick an entry or to close. m_cards owns one reference
 * to each queued card, which releaseCards gives back on closing or destruction. Closing also ends
 * the RewardView the popup was attached to, if there is one.
 */
#include "CommonUI/RewardItem.h"

#include "CTexture2DCache.h"
#include "Creature.h"
#include "CreatureCard.h"
#include "GameRes.h"
#include "LevelSelect/RewardView.h"
#include "PopupPlacement.h"
#include "PopupSound.h"
#include "TouchPriority.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/files/FileUtils.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"

#include <boost/make_shared.hpp>
#include <string>

namespace
{
const float kFullTurn = 360.0f;
const float kGrowSeconds = 0.15f;
const float kGrownScale = 1.2f;
const float kRestartSeconds = 0.01f;
const float kRestartScale = 0.83f;
const float kBoardDelay = 0.1f;
const float kBoardFadeSeconds = 0.15f;
const uint8_t kBoardLit = 200;
const uint8_t kBoardClear = 0;
const int kRecoverFull = -1;

// The star ladder of item and card names.
const engine::Color3B kStarColours[] = {
    {255, 255, 255}, {0, 255, 0}, {28, 134, 238}, {164, 0, 200}, {255, 127, 0}};
const int kStars = sizeof(kStarColours) / sizeof(kStarColours[0]);
} // namespace

const char* const RewardItem::LAYOUT = "ccb/rewardItem.ccbi";
const char* const RewardItem::SHOW_SOUND = "soundeff/soundeff_0009.wav";
const float RewardItem::TURN_SECONDS = 90.0f;
const float RewardItem::CARD_X = 480.0f;
const float RewardItem::CARD_Y = 448.0f;

RewardItem* RewardItem::s_current = nullptr;
int RewardItem::s_shown = 0;
bool RewardItem::s_itemShown = false;

RewardItem::RewardItem()
    : m_rewardItemBackground(nullptr)
    , m_rewardItemNum(nullptr)
    , m_rewardItemName(nullptr)
    , m_rewardItem(nullptr)
    , m_rewardItemCard(nullptr)
{
}

RewardItem::~RewardItem()
{
    if (s_current == this)
    {
        // s_current holds no reference, so it would dangle if it still named this popup after
        // destruction.
        s_current = nullptr;
        s_shown = 0;
    }
    releaseCards();
    layoutbound::unbind(m_rewardItemBackground);
    layoutbound::unbind(m_rewardItemNum);
    layoutbound::unbind(m_rewardItemName);
    layoutbound::unbind(m_rewardItem);
    layoutbound::unbind(m_rewardItemCard);
}

RewardItem* RewardItem::create()
{
    return layoutbound::create<RewardItem>();
}

RewardItem* RewardItem::Load()
{
    return layoutbound::load<RewardItem>(LAYOUT);
}

RewardItem* RewardItem::current()
{
    return s_current;
}

void RewardItem::forgetCurrent()
{
    s_current = nullptr;
    s_shown = 0;
}

int RewardItem::shownCount()
{
    return s_shown;
}

// With a popup already open, node and flag go unused and opened stays false, which tells the
// caller to queue without showing. s_current is set only after attach succeeds, so a popup that
// never reached a parent is not remembered.
RewardItem* RewardItem::openOver(engine::Node* node, bool flag, bool& opened)
{
    opened = false;
    if (s_current != nullptr)
    {
        return s_current;
    }
    RewardItem* popup = Load();
    if (popup == nullptr)
    {
        return nullptr;
    }
    popupplacement::centre(popup);
    if (!popupplacement::attach(popup, node, flag))
    {
        return nullptr;
    }
    s_current = popup;
    s_shown = 0;
    opened = true;
    return popup;
}

void RewardItem::onSetRewardItem(engine::Node* node, const RewardPtr& reward, bool flag)
{
    if (!reward)
    {
        return;
    }
    bool opened = false;
    RewardItem* popup = openOver(node, flag, opened);
    if (popup == nullptr)
    {
        return;
    }
    popup->m_items.push_back(RewardItemData{reward->RewardId, reward->RewardValue});
    // An entry added to an open popup waits for a touch; showing it now would cut short the one on
    // display.
    if (opened)
    {
        popup->nextRewardItem();
    }
}

void RewardItem::onSetRewardCard(engine::Node* node, const RewardPtr& reward, bool flag)
{
    if (!reward)
    {
        return;
    }
    // The card is built before the popup, so it carries a reference that must go to m_cards or be
    // released when no popup opens.
    CreatureCard* card = onCreateCreCard(reward);
    bool opened = false;
    RewardItem* popup = openOver(node, flag, opened);
    if (popup == nullptr)
    {
        if (card != nullptr)
        {
            card->release();
        }
        return;
    }
    if (card != nullptr)
    {
        popup->m_cards.push_back(card);
    }
    // When no card could be made, a popup just opened has both queues empty, and this call closes
    // it at once.
    if (opened)
    {
        popup->nextRewardItem();
    }
}

CreatureCard* RewardItem::onCreateCreCard(const RewardPtr& reward)
{
    const CardDataPtr& data = reward->RewardCard;
    TiXmlElement* row = data ? GameRes::resFindCreatureData(data->cardIndex) : nullptr;
    if (row == nullptr)
    {
        engine::logWarning("reward card: no creature %d", data ? data->cardIndex : 0);
        return nullptr;
    }
    CreatureCard* card = CreatureCard::Load();
    if (card == nullptr)
    {
        return nullptr;
    }
    card->retain();
    CreaturePtr creature = boost::make_shared<Creature>();
    creature->import(row);
    // The reward's level and stars are set after the import so they stand over whatever the row
    // supplied, and before recover runs.
    creature->m_level = data->level;
    creature->m_power = data->level;
    creature->m_star = data->start;
    creature->recover(kRecoverFull);
    card->initCreature(creature, nullptr, true);
    return card;
}

// With two items and one card, s_shown 0 and 1 show the items, 2 shows the card at k = 0, and 3
// matches nothing, so the popup closes. An entry is counted only once shown.
void RewardItem::nextRewardItem()
{
    const int items = static_cast<int>(m_items.size());
    if (s_shown < items)
    {
        auto it = m_items.begin();
        std::advance(it, s_shown);
        showItem(*it);
        ++s_shown;
        return;
    }
    int k = 0;
    for (CreatureCard* card : m_cards)
    {
        // Takes a previously shown card off the popup before the next is added; m_cards still
        // holds its reference, so the removal does not destroy it.
        if (card->getParent() != nullptr)
        {
            card->removeFromParentAndCleanup(true);
        }
        if (items + k == s_shown)
        {
            showCard(card);
            ++s_shown;
            return;
        }
        ++k;
    }
    rewardItemClosed();
}

void RewardItem::showItem(const RewardItemData& item)
{
    popupsound::play(SHOW_SOUND);
    if (m_rewardItemNum != nullptr)
    {
        m_rewardItemNum->setString("x" + std::to_string(item.count));
    }
    TiXmlElement* row = GameRes::resFindItemData(item.itemId);
    if (row == nullptr)
    {
        // Ids come from web answers: the count shows, picture and name stay.
        engine::logWarning("reward item: no item %d", item.itemId);
    }
    else
    {
        const char* icon = row->Attribute("cardicon");
        if (icon != nullptr && *icon != '\0' && m_rewardItem != nullptr)
        {
            engine::SpriteFrame* frame =
                findFrame(FileUtils::getInstance().fullPathForFilename(icon));
            if (frame != nullptr)
            {
                m_rewardItem->setDisplayFrame(frame);
            }
        }
        const char* name = row->Attribute("name");
        if (name != nullptr && *name != '\0' && m_rewardItemName != nullptr)
        {
            m_rewardItemName->setString(name);
            // Star 3 takes kStarColours[2], {28, 134, 238}. A row without the attribute leaves 0,
            // which, like 6, keeps the label's present colour.
            int star = 0;
            row->QueryIntAttribute("star", &star);
            if (star >= 1 && star <= kStars)
            {
                m_rewardItemName->setColor(kStarColours[star - 1]);
            }
        }
    }
    if (m_rewardItem != nullptr)
    {
        m_rewardItem->stopAllActions();
        // The sprite is left at scale 1.2 after an item, so a later one is first brought to 0.83
        // within 0.01 s and then grows again for 0.15 s. The flag is static and outlives the
        // popup, so the first item of a later popup takes the restart step too.
        if (s_itemShown)
        {
            m_rewardItem->runAction(
                engine::Sequence::create(engine::ScaleTo::create(kRestartSeconds, kRestartScale),
                                         engine::ScaleTo::create(kGrowSeconds, kGrownScale)));
        }
        else
        {
            m_rewardItem->runAction(engine::ScaleTo::create(kGrowSeconds, kGrownScale));
        }
        m_rewardItem->setVisible(true);
    }
    s_itemShown = true;
    if (m_rewardItemName != nullptr)
    {
        m_rewardItemName->setVisible(true);
    }
    if (m_rewardItemCard != nullptr)
    {
        m_rewardItemCard->setVisible(false);
    }
}

void RewardItem::showCard(CreatureCard* card)
{
    popupsound::play(SHOW_SOUND);
    if (m_rewardItemNum != nullptr)
    {
        m_rewardItemNum->setString("x1");
    }
    // A second reference, for m_rewardItemCard, apart from the one m_cards holds. It is taken
    // before unbind lets go of the old card, so the order also holds if both are the same card.
    card->retain();
    layoutbound::unbind(m_rewardItemCard);
    m_rewardItemCard = card;
    addChild(card);
    card->setPosition(engine::Point(CARD_X, CARD_Y));
    card->runAction(engine::ScaleTo::create(kGrowSeconds, kGrownScale));
    // The board waits 0.1 s, fades to 200 in 0.15 s and back to 0 in 0.15 s: a flash that ends 0.4
    // s after the card appears.
    if (engine::LayerColor* board = card->getColorBoard())
    {
        board->runAction(
            engine::Sequence::create(engine::DelayTime::create(kBoardDelay),
                                     engine::FadeTo::create(kBoardFadeSeconds, kBoardLit),
                                     engine::FadeTo::create(kBoardFadeSeconds, kBoardClear)));
    }
    if (m_rewardItem != nullptr)
    {
        m_rewardItem->setVisible(false);
    }
    if (m_rewardItemName != nullptr)
    {
        m_rewardItemName->setVisible(false);
    }
    card->setVisible(true);
}

void RewardItem::releaseCards()
{
    for (CreatureCard* card : m_cards)
    {
        card->release();
    }
    m_cards.clear();
}

void RewardItem::rewardItemClosed()
{
    // Closing may free this popup: the engine holds it through the call.
    retain();
    // The parent is looked up before the removal, which clears it; view stays null when the popup
    // hangs on something other than a RewardView.
    RewardView* view = nullptr;
    if (engine::Node* parent = getParent())
    {
        view = dynamic_cast<RewardView*>(parent);
        removeFromParentAndCleanup(true);
    }
    s_shown = 0;
    m_items.clear();
    releaseCards();
    // Removal may already have run onExit and cleared the pointer; this covers a popup that was
    // not on the stage.
    if (s_current == this)
    {
        s_current = nullptr;
    }
    rewardItemCloseRewardView(view);
    // Must come last: it may destroy the popup, so no member can be touched after it.
    release();
}

void RewardItem::rewardItemCloseRewardView(RewardView* view)
{
    if (view != nullptr)
    {
        view->ExitScene();
    }
}

void RewardItem::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kOverlay, true,
                                                               engine::TouchCover::COVERS);
}

void RewardItem::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    // Off the stage no touch reaches it: later rewards open a new popup.
    if (s_current == this)
    {
        forgetCurrent();
    }
    engine::Layer::onExit();
}

// Nothing of the popup is read after the call, which may have closed and freed it.
bool RewardItem::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    nextRewardItem();
    return true;
}

engine::SEL_MenuHandler RewardItem::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler RewardItem::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool RewardItem::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardItemBackground", engine::Sprite,
                       m_rewardItemBackground);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardItemNum", engine::Label, m_rewardItemNum);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardItemName", engine::Label, m_rewardItemName);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardItem", engine::Sprite, m_rewardItem);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardItemCard", CreatureCard, m_rewardItemCard);
    return false;
}

void RewardItem::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    // 360 degrees in 90 s is 4 degrees a second, repeated without end.
    if (m_rewardItemBackground != nullptr)
    {
        m_rewardItemBackground->runAction(
            engine::RepeatForever::create(engine::RotateBy::create(TURN_SECONDS, kFullTurn)));
    }
}
