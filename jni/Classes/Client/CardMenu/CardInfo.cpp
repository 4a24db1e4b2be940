/*
 * Shows the details of one card in a popup, with an OK button when the caller has something to
 * confirm. _onShow takes the card, fills the labels, stars and effect rows from its creature and
 * then decides about the button. OK starts a clone of the stored action on the parent and hides
 * the popup but keeps the card, because the action still reads it; a touch elsewhere hides the
 * popup and lets the card go. The popup holds one reference each to its card and action, exchanged
 * in setCard and setAction.
 */
#include "CardMenu/CardInfo.h"

#include "AddEffectAction.h"
#include "BattleScene/BuffView.h"
#include "CardMenu/CardManager.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/HpBar.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "Creature.h"
#include "CreatureCard.h"
#include "GameRes.h"
#include "SkillAction.h"
#include "SkillEffect.h"
#include "engine/actions/CallFunc.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"

#include <boost/make_shared.hpp>

#include <cstdio>
#include <cstring>

const char* const CardInfo::LAYOUT = "ccb/CardInfo.ccbi";

namespace
{
const float kPictureScale = 0.8f;
const engine::Size kGiftSize(316, 46);
const engine::Color3B kBuffColour(0, 255, 0);
const engine::Color3B kDebuffColour(255, 0, 0);
const int kLabHpZ = 10;
// Values of SkillEffect::isBuff, which has three states despite its name: 0 goes to the text rows,
// 1 and 2 to the rows with icons.
const int kTrait = 0;
const int kBuff = 1;
const int kDebuff = 2;
const int kClasses = 5;
// Level frame and class background by class 1..5.
const char* const kLvBars[kClasses] = {"LV_huang.png", "LV_hong.png", "LV_lan.png", "LV_lv.png",
                                       "LV_zi.png"};
const char* const kRaceBacks[kClasses] = {"n_guangmingmofa_di.png", "n_huimiemofa_di.png",
                                          "n_aoshumofa_di.png", "n_ziranmofa_di.png",
                                          "n_siwangmofa_di.png"};
// The experience a level needs, per level.
const int kExpPerLevel = 10;
const float kFullPercent = 100.0f;

void setText(engine::Label* label, const std::string& text)
{
    if (label != nullptr)
    {
        label->setString(text);
    }
}

void setNumber(engine::Label* label, int value)
{
    setText(label, std::to_string(value));
}

// An unknown frame name leaves the sprite with the picture it already has.
void showFrame(engine::Sprite* sprite, const std::string& name)
{
    engine::SpriteFrame* frame = findFrame(name);
    if (sprite != nullptr && frame != nullptr)
    {
        sprite->setDisplayFrame(frame);
    }
}

// Binds an indexed member "<prefix><index>" for index first..first+count-1.
template <typename T>
bool bindIndexed(engine::Object* target, engine::Object* self, const char* memberName,
                 engine::Node* node, const char* prefix, int first, T** members, int count)
{
    const std::size_t length = std::strlen(prefix);
    if (target != self || std::strncmp(memberName, prefix, length) != 0)
    {
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        // The whole rest of the name is compared, so "giftLB_10" is not taken for index 1. With
        // prefix "eff" and first 1, "eff1" lands in members[0].
        if (std::to_string(first + i) != memberName + length)
        {
            continue;
        }
        T* previous = members[i];
        // A node of another type becomes null here; that is reported, and the member stays empty.
        members[i] = dynamic_cast<T*>(node);
        if (members[i] == nullptr)
        {
            engine::reportBindingFailure(__FILE__, __FUNCTION__, __LINE__);
        }
        // References move only when the pointer changes. Binding the same node again would
        // otherwise release it before it is retained.
        if (members[i] != previous)
        {
            if (previous != nullptr)
            {
                previous->release();
            }
            if (members[i] != nullptr)
            {
                members[i]->retain();
            }
        }
        // True even after a failed cast, since the name was recognised and no other member should
        // be tried for it.
        return true;
    }
    return false;
}
} // namespace

CardInfo::CardInfo()
    : m_btnOk(nullptr)
    , m_topNameLB(nullptr)
    , m_creRoleSpr(nullptr)
    , m_raceLB(nullptr)
    , m_raceBgSpr(nullptr)
    , m_lvBar(nullptr)
    , m_starSpr()
    , m_leaderLB(nullptr)
    , m_expLB(nullptr)
    , m_lvNumLB(nullptr)
    , m_labLv(nullptr)
    , m_attNumLB(nullptr)
    , m_labAttack(nullptr)
    , m_hpNumLB(nullptr)
    , m_labHp(nullptr)
    , m_hpBar(nullptr)
    , m_giftLB()
    , m_buffLB()
    , m_eff()
    , m_showType(SHOW_CARD)
    , m_card(nullptr)
    , m_action(nullptr)
{
}

CardInfo::~CardInfo()
{
    layoutbound::unbind(m_btnOk);
    layoutbound::unbind(m_topNameLB);
    layoutbound::unbind(m_creRoleSpr);
    layoutbound::unbind(m_raceLB);
    layoutbound::unbind(m_raceBgSpr);
    layoutbound::unbind(m_lvBar);
    for (engine::Sprite*& star : m_starSpr)
    {
        layoutbound::unbind(star);
    }
    layoutbound::unbind(m_leaderLB);
    layoutbound::unbind(m_expLB);
    layoutbound::unbind(m_lvNumLB);
    layoutbound::unbind(m_labLv);
    layoutbound::unbind(m_attNumLB);
    layoutbound::unbind(m_labAttack);
    layoutbound::unbind(m_hpNumLB);
    layoutbound::unbind(m_labHp);
    layoutbound::unbind(m_hpBar);
    for (engine::Label*& label : m_giftLB)
    {
        layoutbound::unbind(label);
    }
    for (engine::Label*& label : m_buffLB)
    {
        layoutbound::unbind(label);
    }
    for (BuffView*& icon : m_eff)
    {
        layoutbound::unbind(icon);
    }
    layoutbound::unbind(m_action);
    layoutbound::unbind(m_card);
}

CardInfo* CardInfo::create()
{
    return layoutbound::create<CardInfo>();
}

CardInfo* CardInfo::Load()
{
    // The layout contains BuffView nodes, so their loader has to be registered before the layout
    // is read. The local reference is given up once the library has the loader.
    engine::NodeLoader* loader = BuffViewLoader::loader();
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader("BuffView", loader);
    loader->release();
    return layoutbound::load<CardInfo>(LAYOUT);
}

// Like the other indexed getters, gives null for an index out of range, and also for a member the
// layout did not bind.
engine::Sprite* CardInfo::getStar(int index) const
{
    return index >= 0 && index < STARS ? m_starSpr[index] : nullptr;
}

engine::Label* CardInfo::getGiftLB(int index) const
{
    return index >= 0 && index < GIFT_LABELS ? m_giftLB[index] : nullptr;
}

engine::Label* CardInfo::getBuffLB(int index) const
{
    return index >= 0 && index < BUFF_LABELS ? m_buffLB[index] : nullptr;
}

BuffView* CardInfo::getEff(int index) const
{
    return index >= 0 && index < BUFF_LABELS ? m_eff[index] : nullptr;
}

// The first argument is not used. A null popup or card leaves everything as it was; otherwise the
// popup is filled first and made visible last.
void CardInfo::_onShow(engine::Node*, CardInfo* popup, CreatureCard* card, engine::CallFunc* action,
                       const std::string& captionKey)
{
    if (popup == nullptr || card == nullptr)
    {
        return;
    }
    // Must come before fill, which reads the experience from the record of the stored card.
    popup->setCard(card);
    popup->fill(card->getCreature());
    const std::string caption = captionKey.empty() ? "" : GameRes::resGetUIMessage(captionKey);
    // OK needs both a text and something to run. An empty key, or a message that turns out empty,
    // gives a popup for viewing only.
    const bool withOk = !caption.empty() && action != nullptr;
    // Passing null drops the action of an earlier showing, so it cannot be started for this card.
    popup->setAction(withOk ? action : nullptr);
    if (popup->m_btnOk != nullptr)
    {
        if (withOk)
        {
            // The caption is set for each of the four states, or the button would change its text
            // when pressed or disabled.
            for (engine::ControlButton::State state :
                 {engine::ControlButton::STATE_NORMAL, engine::ControlButton::STATE_HIGHLIGHTED,
                  engine::ControlButton::STATE_DISABLED, engine::ControlButton::STATE_SELECTED})
            {
                popup->m_btnOk->setTitleForState(caption, state);
            }
        }
        popup->m_btnOk->setVisible(withOk);
        // Enabled and visible go together here and in hide, so a button that is not seen does not
        // react either.
        popup->m_btnOk->setEnabled(withOk);
    }
    popup->setVisible(true);
}

void CardInfo::setCard(CreatureCard* card)
{
    if (card == m_card)
    {
        return;
    }
    if (card != nullptr)
    {
        // Retained before the old card is given up, so that the release cannot take the new one
        // with it. The early return above covers the case of the same card.
        card->retain();
    }
    layoutbound::unbind(m_card);
    m_card = card;
}

// placeEffect writes just the rows it uses, so without this a card with fewer effects would still
// show rows of the previous one.
void CardInfo::resetEffects()
{
    for (engine::Label* label : m_giftLB)
    {
        setText(label, "");
    }
    for (engine::Label* label : m_buffLB)
    {
        setText(label, "");
    }
    for (BuffView* icon : m_eff)
    {
        if (icon != nullptr)
        {
            icon->setVisible(false);
        }
    }
}

// Puts one effect into the next free row of its kind. texts and icons count the rows used so far
// and belong to the caller, so they must start at 0 after resetEffects. A trait, a buff and a
// debuff in turn fill gift row 0, icon row 0 in green and icon row 1 in red, leaving the counts at
// 1 and 2.
void CardInfo::placeEffect(const SkillEffectPtr& effect, int& texts, int& icons)
{
    if (!effect)
    {
        return;
    }
    if (effect->isBuff == kTrait)
    {
        // Traits beyond the last label are dropped.
        if (texts < GIFT_LABELS)
        {
            setText(m_giftLB[texts], "[" + effect->m_name + "] " + effect->desc);
            ++texts;
        }
        return;
    }
    // Other values of isBuff are not shown and use up no row.
    if (effect->isBuff != kBuff && effect->isBuff != kDebuff)
    {
        return;
    }
    if (icons >= BUFF_LABELS)
    {
        return;
    }
    if (m_buffLB[icons] != nullptr)
    {
        m_buffLB[icons]->setString(effect->m_name);
        m_buffLB[icons]->setColor(effect->isBuff == kBuff ? kBuffColour : kDebuffColour);
    }
    if (m_eff[icons] != nullptr)
    {
        m_eff[icons]->setVisible(true);
        m_eff[icons]->UpdateEffect(effect);
    }
    // The row counts as used even if its label or icon is missing from the layout, which keeps
    // label and icon of the same index on the same effect.
    ++icons;
}

void CardInfo::fill(const CreaturePtr& creature)
{
    if (!creature)
    {
        return;
    }
    if (m_creRoleSpr != nullptr)
    {
        showFrame(m_creRoleSpr, creature->m_pic + "_b.png");
        m_creRoleSpr->setScale(kPictureScale);
    }

    resetEffects();
    int texts = 0;
    int icons = 0;
    // In battle the rows show the effects now on the creature; otherwise they show those its
    // abilities can add, read from the effect table.
    if (m_showType == SHOW_BATTLE)
    {
        // The map keeps them in effect-id order.
        for (const auto& entry : creature->m_effects)
        {
            placeEffect(entry.second, texts, icons);
        }
    }
    else
    {
        for (const SkillActionPtr& action : creature->m_ability)
        {
            // The name is what justifies the cast below: actions of other kinds have no m_effectId
            // to read.
            if (!action || action->getName() != "AddEffect")
            {
                continue;
            }
            const int effectId = static_cast<const AddEffectAction&>(*action).m_effectId;
            SkillEffectPtr effect = boost::make_shared<SkillEffect>();
            // An effect whose data cannot be imported is left out and takes no row.
            if (effect->import(GameRes::resFindEffectData(effectId)))
            {
                placeEffect(effect, texts, icons);
            }
        }
    }

    // Defaults come first, because the class branch and the star loop below set only what applies
    // to this creature.
    setText(m_raceLB, "");
    setText(m_leaderLB, "");
    setText(m_expLB, "0/0");
    for (engine::Sprite* star : m_starSpr)
    {
        if (star != nullptr)
        {
            star->setVisible(false);
        }
    }
    // The range check guards both tables, which are indexed by type minus 1. Type 3 takes
    // "RaceName3", LV_lan.png and n_aoshumofa_di.png; a type out of range leaves the class name
    // blank.
    if (creature->m_type >= 1 && creature->m_type <= kClasses)
    {
        setText(m_raceLB, GameRes::resGetUIMessage("RaceName" + std::to_string(creature->m_type)));
        showFrame(m_lvBar, kLvBars[creature->m_type - 1]);
        showFrame(m_raceBgSpr, kRaceBacks[creature->m_type - 1]);
    }
    // More stars than sprites light them all, and zero or less lights none.
    for (int i = 0; i < creature->m_star && i < STARS; ++i)
    {
        if (m_starSpr[i] != nullptr)
        {
            m_starSpr[i]->setVisible(true);
        }
    }
    setNumber(m_leaderLB, CardManager::GetLeaderShipByRank(creature->m_rank));
    // The conditional yields a temporary pointer, which the reference keeps alive to the end of
    // the method. Without a card or record it is null and the experience counts as 0.
    const CardDataPtr& record = m_card != nullptr ? m_card->getCardData() : CardDataPtr();
    const int exp = record ? record->exp : 0;
    // The level may come from an answer: the product is taken wide.
    const long long levelExp = static_cast<long long>(creature->m_level) * kExpPerLevel;
    // A level 12 card with 35 experience shows "35/120".
    setText(m_expLB, std::to_string(exp) + "/" + std::to_string(levelExp));
    setText(m_topNameLB, creature->m_name);
    // Level, attack and hit points each appear in two labels; both are set, and a label the layout
    // lacks is skipped.
    setNumber(m_lvNumLB, creature->m_level);
    setNumber(m_labLv, creature->m_level);
    const int attack = creature->getDamage(0, 1.0f);
    setNumber(m_attNumLB, attack);
    setNumber(m_labAttack, attack);
    setNumber(m_hpNumLB, creature->m_hp);
    setNumber(m_labHp, creature->m_hp);
    if (m_hpBar != nullptr)
    {
        const int maxHp = creature->getMaxHp();
        // A maximum of 0 gives an empty bar instead of a division by zero. The cast keeps the
        // fraction: 30 of 120 hit points gives 25 percent.
        m_hpBar->setPercent(maxHp > 0 ? static_cast<float>(creature->m_hp) / maxHp * kFullPercent
                                      : 0.0f);
    }
    if (m_labHp != nullptr && m_labHp->getParent() != nullptr)
    {
        // Raises the hit point number above siblings of lower order, so that they do not cover it.
        m_labHp->getParent()->reorderChild(m_labHp, kLabHpZ);
    }
}

void CardInfo::setAction(engine::CallFunc* action)
{
    if (action == m_action)
    {
        return;
    }
    if (action != nullptr)
    {
        // The popup keeps the action until OK is pressed, well past the call that handed it over,
        // so it needs a reference of its own. As in setCard, the new one is retained before the
        // old one goes.
        action->retain();
    }
    layoutbound::unbind(m_action);
    m_action = action;
}

void CardInfo::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kCardInfo,
                                                               true);
}

void CardInfo::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

bool CardInfo::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    // The popup stays registered for touches while hidden, so it must turn them down itself or it
    // would block what lies beneath.
    if (!isVisible())
    {
        return false;
    }
    // A touch that reaches the popup closes it and is claimed, so it does not also act on the page
    // below. The action is kept here, but OK is hidden and the next _onShow replaces it.
    hide(false);
    return true;
}

// Unlike a closing touch, this lets go of the action as well as the card.
void CardInfo::Dismiss()
{
    hide(false);
    setAction(nullptr);
}

// keepCard is true just for onOK, whose action still asks the popup for its card. That card then
// stays referenced until the next showing or hiding replaces or drops it.
void CardInfo::hide(bool keepCard)
{
    setVisible(false);
    if (m_btnOk != nullptr)
    {
        m_btnOk->setVisible(false);
        m_btnOk->setEnabled(false);
    }
    if (!keepCard)
    {
        setCard(nullptr);
    }
}

engine::SEL_MenuHandler CardInfo::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler CardInfo::onResolveControlSelector(engine::Object* target,
                                                              const char* name)
{
    if (target == this && std::strcmp(name, "onOK") == 0)
    {
        return CONTROL_SEL(CardInfo::onOK);
    }
    return nullptr;
}

bool CardInfo::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnOk", engine::ControlButton, m_btnOk);
    LAYOUT_BIND_MEMBER(target, memberName, node, "topNameLB", engine::Label, m_topNameLB);
    LAYOUT_BIND_MEMBER(target, memberName, node, "creRoleSpr", engine::Sprite, m_creRoleSpr);
    LAYOUT_BIND_MEMBER(target, memberName, node, "raceLB", engine::Label, m_raceLB);
    LAYOUT_BIND_MEMBER(target, memberName, node, "raceBgSpr", engine::Sprite, m_raceBgSpr);
    LAYOUT_BIND_MEMBER(target, memberName, node, "LvBar", engine::Sprite, m_lvBar);
    LAYOUT_BIND_MEMBER(target, memberName, node, "leaderLB", engine::Label, m_leaderLB);
    LAYOUT_BIND_MEMBER(target, memberName, node, "expLB", engine::Label, m_expLB);
    LAYOUT_BIND_MEMBER(target, memberName, node, "lvNumLB", engine::Label, m_lvNumLB);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labLv", engine::Label, m_labLv);
    LAYOUT_BIND_MEMBER(target, memberName, node, "attNumLB", engine::Label, m_attNumLB);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labAttack", engine::Label, m_labAttack);
    LAYOUT_BIND_MEMBER(target, memberName, node, "hpNumLB", engine::Label, m_hpNumLB);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labHp", engine::Label, m_labHp);
    LAYOUT_BIND_MEMBER(target, memberName, node, "hpBar", HpBar, m_hpBar);
    // Stars and buff labels count from 0 in the layout but the icons from 1, so "buffLB_0" and
    // "eff1" form the first row.
    if (bindIndexed(target, this, memberName, node, "starSpr_", 0, m_starSpr, STARS) ||
        bindIndexed(target, this, memberName, node, "buffLB_", 0, m_buffLB, BUFF_LABELS) ||
        bindIndexed(target, this, memberName, node, "eff", 1, m_eff, BUFF_LABELS))
    {
        return true;
    }
    if (bindIndexed(target, this, memberName, node, "giftLB_", 0, m_giftLB, GIFT_LABELS))
    {
        // Runs after each gift label is bound and passes over those still missing, so by the last
        // one they all have the fixed size.
        for (engine::Label* label : m_giftLB)
        {
            if (label != nullptr)
            {
                label->setDimensions(kGiftSize);
            }
        }
        return true;
    }
    return false;
}

void CardInfo::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    if (m_btnOk != nullptr)
    {
        // The button exists only once the layout has been read, so its priority is set here and
        // not in the constructor. It differs from the popup's own, which closes on touch.
        m_btnOk->setDefaultTouchPriority(touchpriority::kCardInfoButton);
    }
}

void CardInfo::onOK(engine::Object*, unsigned int)
{
    if (getParent() != nullptr && m_action != nullptr)
    {
        // A clone is run, so the stored action itself is never started and can serve again. It
        // runs on the parent rather than on the popup, which is about to be hidden.
        getParent()->runAction(m_action->clone());
    }
    popupsound::play(popupsound::kClick);
    // The action runs at the parent's next step and reads the card.
    hide(true);
}
