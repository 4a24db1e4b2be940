/*
 * Shows the outcome of a battle in one shared popup and carries the player on from it. Results
 * come in through two static calls: onSetReward feeds rewards one at a time into the open popup or
 * a new one, while onSetFailed makes a popup only when none is open. Both go through openOn and
 * open, which keep s_current and its retained reference in step. The layout loader fills the node
 * members before results are written to them. Buttons lead to ExitScene, which tells the opener;
 * once the popup leaves the stage, onExit drops the shared reference.
 */
#include "LevelSelect/RewardView.h"

#include "CardMenu/CardMenuScene.h"
#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/PopupPlacement.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/RewardItem.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/UIText.h"
#include "EquipmentScene/EquipmentScene.h"
#include "GameApp.h"
#include "GameRes.h"
#include "RewardViewNotify.h"
#include "Role.h"
#include "TaskScene/TaskScene.h"
#include "engine/app/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "skillScene/SkillScene.h"

#include <cassert>
#include <cstring>
#include <string>

namespace
{
// The values of RewardType that setReward tells apart; a reward of another type changes no label
// and joins no queue.
const int kExperience = 1;
const int kGold = 2;
const int kItem = 3;
const int kCard = 4;
const int kPopupZ = 1;
const char* const kLevelUpText = "GetEnegy";
// The number put into the level-up message. It is the same however many levels were gained at
// once.
const int kLevelUpEnergy = 40;
const float kLevelUpTextDy = -200.0f;
const float kLevelUpTextSize = 34.0f;
const float kFullBar = 100.0f;
// Layout names of the shortcut buttons, in the order of m_shortcut. onAssignMember walks both with
// one index up to SHORTCUTS, so the two lengths must stay equal.
const char* const kShortcutNames[] = {"rewardToSkillView", "rewardToEquipmentView",
                                      "rewardToTaskView", "rewardToCardMenuView"};
// The result's picture and banner, for a win and a defeat.
const char* const kWinBack = "scene/n_shengli_bj.png";
const char* const kFailBack = "scene/n_shibai_bj.png";
const char* const kWinTitle = "n_shengli_hengfu.png";
const char* const kFailTitle = "n_shibiao_hengfu.png";

// Writes a label that the layout may not have supplied. Members start null and stay so when no
// node is bound to them, so the result code goes through here and setShown instead of testing each
// one.
void setText(engine::Label* label, const std::string& text)
{
    if (label != nullptr)
    {
        label->setString(text);
    }
}

void setShown(engine::Node* node, bool shown)
{
    if (node != nullptr)
    {
        node->setVisible(shown);
    }
}
} // namespace

const char* const RewardView::LAYOUT = "ccb/reward.ccbi";
const char* const RewardView::LEVEL_BAR_FRAME = "n_shengli_jingyantiao.png";

// The popup that results go to, with one reference retained by open and released by forgetCurrent.
// Set or clear it only together with that reference.
RewardView* RewardView::s_current = nullptr;

// Nodes start null because binding happens later, while the layout is read, and a name missing
// from the layout leaves its member null.
RewardView::RewardView()
    : m_rewardBackGround(nullptr)
    , m_rewardBack(nullptr)
    , m_rewardTitle(nullptr)
    , m_rewardExp(nullptr)
    , m_rewardExpValue(nullptr)
    , m_rewardLevelBack(nullptr)
    , m_rewardLevel(nullptr)
    , m_rewardLevelLab(nullptr)
    , m_rewardLevelValue(nullptr)
    , m_rewardMoneyBack(nullptr)
    , m_rewardMoney(nullptr)
    , m_rewardMoneyValue(nullptr)
    , m_rewardFailLab(nullptr)
    , m_rewardPvPPoint(nullptr)
    , m_rewardPvPPointValue(nullptr)
    , m_rewardPvPGlory(nullptr)
    , m_rewardPvPGloryValue(nullptr)
    , m_rewardGet(nullptr)
    , m_levelBar(nullptr)
    , m_notify(nullptr)
{
    for (engine::ControlButton*& button : m_shortcut)
    {
        button = nullptr;
    }
}

// Each member bound in onAssignMember is unbound here, so a new bound member needs a line in both
// places. m_levelBar is left out because it is a child of m_rewardLevel, and m_notify because the
// popup never retained it.
RewardView::~RewardView()
{
    layoutbound::unbind(m_rewardBackGround);
    layoutbound::unbind(m_rewardBack);
    layoutbound::unbind(m_rewardTitle);
    layoutbound::unbind(m_rewardExp);
    layoutbound::unbind(m_rewardExpValue);
    layoutbound::unbind(m_rewardLevelBack);
    layoutbound::unbind(m_rewardLevel);
    layoutbound::unbind(m_rewardLevelLab);
    layoutbound::unbind(m_rewardLevelValue);
    layoutbound::unbind(m_rewardMoneyBack);
    layoutbound::unbind(m_rewardMoney);
    layoutbound::unbind(m_rewardMoneyValue);
    layoutbound::unbind(m_rewardFailLab);
    layoutbound::unbind(m_rewardPvPPoint);
    layoutbound::unbind(m_rewardPvPPointValue);
    layoutbound::unbind(m_rewardPvPGlory);
    layoutbound::unbind(m_rewardPvPGloryValue);
    layoutbound::unbind(m_rewardGet);
    for (engine::ControlButton*& button : m_shortcut)
    {
        layoutbound::unbind(button);
    }
}

// Null for an index outside 0 to 3, and also for a shortcut that the layout did not bind.
engine::ControlButton* RewardView::getShortcut(int index) const
{
    return index >= 0 && index < SHORTCUTS ? m_shortcut[index] : nullptr;
}

RewardView* RewardView::create()
{
    return layoutbound::create<RewardView>();
}

RewardView* RewardView::Load()
{
    // Registered before the layout is read, so that the reader can build the "RewardView" class it
    // names.
    layoutbound::registerLoader("RewardView", RewardViewLoader::loader());
    RewardView* view = layoutbound::load<RewardView>(LAYOUT);
    if (view != nullptr)
    {
        view->setZOrder(kPopupZ);
    }
    return view;
}

RewardView* RewardView::current()
{
    return s_current;
}

void RewardView::forgetCurrent()
{
    RewardView* view = s_current;
    // Cleared before the release, which may destroy the popup: s_current then never points at a
    // dead object, and a nested call finds nothing left to release.
    s_current = nullptr;
    if (view != nullptr)
    {
        view->release();
    }
}

// The cast is checked at run time because parents arrive as plain nodes. Where asserts are
// compiled out, a wrong parent gives null, which ExitScene tests for before calling.
RewardViewNotify* RewardView::notifyOf(engine::Node* parent)
{
    // Only a screen that hears the close may open the popup.
    RewardViewNotify* notify = dynamic_cast<RewardViewNotify*>(parent);
    assert(notify != nullptr && "pRewardViewNotify");
    return notify;
}

// Decides whether the held popup can take this result. One on the stage is used whatever its
// parent is; one off the stage is used only if it already belongs to this parent. With a popup
// waiting under A, a result for A joins it, while a result for B forgets it and gets null, so the
// caller opens another.
RewardView* RewardView::openOn(engine::Node* parent)
{
    // One opened off the stage of another parent (a late answer's) never
    // shows and can never be closed: the result opens anew.
    if (s_current != nullptr && !s_current->isRunning() && s_current->getParent() != parent)
    {
        engine::logWarning("battle result: the popup off the stage is forgotten");
        forgetCurrent();
    }
    return s_current;
}

// Expects s_current to be null, as openOn leaves it when it returns null; otherwise the older
// popup's reference would be overwritten and never released. If the layout fails to load, nothing
// is held and null is returned.
RewardView* RewardView::open(engine::Node* parent)
{
    RewardView* view = Load();
    if (view == nullptr)
    {
        return nullptr;
    }
    view->retain();
    s_current = view;
    popupplacement::centre(view);
    parent->addChild(view);
    return view;
}

// Meant to be called once per reward of a battle: the first call opens the popup, later ones add
// to it. Each call also sets the win or defeat layout and the opener again, so the last call
// decides both.
void RewardView::onSetReward(const RewardPtr& reward, engine::Node* parent, bool win, int pvpPoint,
                             int glory)
{
    RewardViewNotify* notify = notifyOf(parent);
    RewardView* view = openOn(parent);
    if (view == nullptr)
    {
        view = open(parent);
        if (view == nullptr)
        {
            return;
        }
    }
    view->setReward(reward, notify, win, pvpPoint, glory);
    view->onLevelUp();
}

void RewardView::onSetFailed(engine::Node* parent, bool win)
{
    RewardViewNotify* notify = notifyOf(parent);
    // A popup already open keeps its rows, its queued rewards and its opener; the new outcome is
    // dropped.
    if (openOn(parent) != nullptr)
    {
        return;
    }
    RewardView* view = open(parent);
    if (view != nullptr)
    {
        view->setFailed(notify, win);
    }
}

// Resets the popup to the plain win or defeat layout. A picture that can't be found leaves the
// current one in place, while the rows still switch. Shortcuts are disabled as well as hidden on a
// win, so a hidden button can't act.
void RewardView::showWinOrFail(bool win)
{
    if (m_rewardBack != nullptr)
    {
        if (engine::Texture2D* back = findTexture2D(win ? kWinBack : kFailBack))
        {
            m_rewardBack->setTexture(back);
        }
    }
    if (m_rewardTitle != nullptr)
    {
        if (engine::SpriteFrame* title = findFrame(win ? kWinTitle : kFailTitle))
        {
            m_rewardTitle->setDisplayFrame(title);
        }
    }
    showWinRows(win);
    setShown(m_rewardFailLab, !win);
    for (engine::ControlButton* button : m_shortcut)
    {
        setShown(button, !win);
        if (button != nullptr)
        {
            button->setEnabled(!win);
        }
    }
    // PvP rows are off in both layouts. setReward turns them on afterwards, so it must call this
    // method first.
    showPvP(false);
}

void RewardView::showWinRows(bool shown)
{
    setShown(m_rewardExp, shown);
    setShown(m_rewardExpValue, shown);
    setShown(m_rewardLevelBack, shown);
    setShown(m_rewardLevel, shown);
    setShown(m_rewardLevelLab, shown);
    setShown(m_rewardLevelValue, shown);
    setShown(m_rewardMoneyBack, shown);
    setShown(m_rewardMoney, shown);
    setShown(m_rewardMoneyValue, shown);
}

void RewardView::showPvP(bool shown)
{
    setShown(m_rewardPvPPoint, shown);
    setShown(m_rewardPvPPointValue, shown);
    setShown(m_rewardPvPGlory, shown);
    setShown(m_rewardPvPGloryValue, shown);
}

// Sets the layout first, then the reward's own content, then the PvP rows, since each step may
// override the one before. A null reward is allowed and still sets the layout. Experience and gold
// are written straight to labels; items and cards wait in their queues for the collect button.
void RewardView::setReward(const RewardPtr& reward, RewardViewNotify* notify, bool win,
                           int pvpPoint, int glory)
{
    m_notify = notify;
    showWinOrFail(win);
    if (reward)
    {
        switch (reward->RewardType)
        {
        case kExperience:
        {
            setText(m_rewardExpValue, std::to_string(reward->RewardValue));
            // Without a session or a local role the experience gained is still shown, but the
            // level and the bar keep what they had.
            RolePtr role = DC() ? DC()->getLocalRole() : RolePtr();
            if (role)
            {
                setText(m_rewardLevelValue, std::to_string(role->m_level));
                const int needed = role->getLvUpExp();
                // A level without a row of the level table shows an empty bar.
                if (m_levelBar != nullptr)
                {
                    // The cast comes before the division, which in whole numbers would give 0 for
                    // a part-filled level. With 150 of 600 experience, 150 / 600 * 100 fills the
                    // bar to 25.
                    m_levelBar->setPercentage(
                        needed > 0 ? static_cast<float>(role->m_exp) / needed * kFullBar : 0.0f);
                }
            }
            break;
        }
        case kGold:
            setText(m_rewardMoneyValue, "+" + std::to_string(reward->RewardValue));
            break;
        case kItem:
            m_items.push_back(reward);
            break;
        case kCard:
            m_cards.push_back(reward);
            break;
        default:
            break;
        }
    }
    // Zero points still count as a PvP result; -1 does not. The points and glory take the place of
    // the experience and gold rows, while the level rows stay. A PvP defeat keeps the plain defeat
    // layout.
    if (win && pvpPoint >= 0)
    {
        setShown(m_rewardExp, false);
        setShown(m_rewardExpValue, false);
        setShown(m_rewardMoney, false);
        setShown(m_rewardMoneyValue, false);
        showPvP(true);
        setText(m_rewardPvPPointValue, std::to_string(pvpPoint));
        setText(m_rewardPvPGloryValue, std::to_string(glory));
    }
}

void RewardView::setFailed(RewardViewNotify* notify, bool win)
{
    m_notify = notify;
    showWinOrFail(win);
}

// Plays the effect and the moving text on the popup itself, so it runs after the popup has been
// opened and filled. It does nothing without a session or with no level gained.
void RewardView::onLevelUp()
{
    if (!DC() || DC()->m_levelsGained < 1)
    {
        return;
    }
    GameAnimationManager::getInstance().PlayEffectOnce(this, LEVEL_UP_EFFECT, 0, 0);
    const std::string text =
        uitext::fillNumber(GameRes::resGetUIMessage(kLevelUpText), kLevelUpEnergy);
    GameAnimationManager::getInstance().PlayMovingTextOnce(this, text, 0, kLevelUpTextDy,
                                                           kLevelUpTextSize);
}

void RewardView::ExitScene()
{
    // The opener removes the popup, which leaving the stage forgets: held
    // here until the call is over.
    retain();
    // If the opener takes the popup off the stage in this call, onExit runs inside it and has
    // already called forgetCurrent.
    if (m_notify != nullptr)
    {
        m_notify->onRewardViewClosed(this);
    }
    // Covers an opener that did not take the popup off the stage. The test keeps the shared
    // reference from being released twice, and leaves alone another popup opened during the call.
    if (s_current == this)
    {
        forgetCurrent();
    }
    // May destroy the popup, so neither this method nor its callers may touch members after this
    // point.
    release();
}

// Works in two presses when something is queued: with two items and a card, the first press hands
// over all three and leaves the popup open, and the next finds empty queues and closes it.
void RewardView::onGetReward(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    // Copied and cleared before anything is handed over, so a press arriving meanwhile can't give
    // the same rewards twice, and the loops don't depend on the members.
    const RewardPtrVr items = m_items;
    const RewardPtrVr cards = m_cards;
    m_items.clear();
    m_cards.clear();
    if (items.empty() && cards.empty())
    {
        ExitScene();
        return;
    }
    for (const RewardPtr& r : items)
    {
        RewardItem::onSetRewardItem(this, r, true);
    }
    for (const RewardPtr& r : cards)
    {
        RewardItem::onSetRewardCard(this, r, true);
    }
}

void RewardView::onFailToSkillView(engine::Object*, unsigned int)
{
    // The popup may be gone after this call, so the rest uses no members. The other shortcuts
    // follow the same order. If the target scene can't be made, the popup is closed all the same
    // and nothing is pushed.
    ExitScene();
    popupsound::play(popupsound::kClick);
    if (engine::Scene* skills = SkillScene::scene())
    {
        engine::Director::getInstance().pushScene(skills);
    }
}

void RewardView::onFailToEquipmentView(engine::Object*, unsigned int)
{
    ExitScene();
    popupsound::play(popupsound::kClick);
    if (engine::Scene* equipment = EquipmentScene::scene())
    {
        engine::Director::getInstance().pushScene(equipment);
    }
}

void RewardView::onFailToTaskView(engine::Object*, unsigned int)
{
    ExitScene();
    popupsound::play(popupsound::kClick);
    if (engine::Scene* quests = TaskScene::scene())
    {
        engine::Director::getInstance().pushScene(quests);
    }
}

void RewardView::onFailToCardMenuView(engine::Object*, unsigned int)
{
    ExitScene();
    popupsound::play(popupsound::kClick);
    ClientLogicPtr session = DC();
    // The popup has closed by now either way. m_cardMenuOpen keeps a second card menu from being
    // pushed over one already open.
    if (!session || session->m_cardMenuOpen)
    {
        return;
    }
    // The flag is set only with a menu pushed, which clears it when it
    // closes.
    if (engine::Scene* menu = CardMenuScene::scene())
    {
        session->m_cardMenuOpen = true;
        engine::Director::getInstance().pushScene(menu);
    }
}

void RewardView::onEnter()
{
    engine::Layer::onEnter();
    // Paired with removeDelegate in onExit, so the dispatcher knows the popup only while it is on
    // the stage.
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void RewardView::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    // Off the stage it can never be closed: the next result opens anew. Its
    // parent still holds it.
    if (s_current == this)
    {
        forgetCurrent();
    }
    engine::Layer::onExit();
}

// The popup doesn't claim the touch for itself; its actions come from the control buttons resolved
// below.
bool RewardView::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    return false;
}

// The popup has no menu item handlers; its buttons are resolved as controls.
engine::SEL_MenuHandler RewardView::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

// Maps the layout's selector names to handlers. Names must match exactly, and "onGetreward" is
// spelled differently from its method onGetReward. Another target or an unknown name gives null.
engine::SEL_ControlHandler RewardView::onResolveControlSelector(engine::Object* target,
                                                                const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onGetreward") == 0)
    {
        return CONTROL_SEL(RewardView::onGetReward);
    }
    if (std::strcmp(name, "onFailToSkillView") == 0)
    {
        return CONTROL_SEL(RewardView::onFailToSkillView);
    }
    if (std::strcmp(name, "onFailToEquipmentView") == 0)
    {
        return CONTROL_SEL(RewardView::onFailToEquipmentView);
    }
    if (std::strcmp(name, "onFailToTaskView") == 0)
    {
        return CONTROL_SEL(RewardView::onFailToTaskView);
    }
    if (std::strcmp(name, "onFailToCardMenuView") == 0)
    {
        return CONTROL_SEL(RewardView::onFailToCardMenuView);
    }
    return nullptr;
}

// Ties layout names to members, each with the node type expected. The experience and gold captions
// are sprites, but the PvP captions are labels, so the types can't be copied from one row to the
// next. A name that no entry takes ends in false.
bool RewardView::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardBackGround", engine::Sprite,
                       m_rewardBackGround);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardBack", engine::Sprite, m_rewardBack);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardTitle", engine::Sprite, m_rewardTitle);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardExp", engine::Sprite, m_rewardExp);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardLevelBack", engine::Sprite,
                       m_rewardLevelBack);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardLevel", engine::Sprite, m_rewardLevel);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardLevelLab", engine::Label, m_rewardLevelLab);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardMoneyBack", engine::Sprite,
                       m_rewardMoneyBack);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardExpValue", engine::Label, m_rewardExpValue);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardLevelValue", engine::Label,
                       m_rewardLevelValue);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardMoney", engine::Sprite, m_rewardMoney);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardMoneyValue", engine::Label,
                       m_rewardMoneyValue);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardFailLab", engine::Label, m_rewardFailLab);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardPvPPoint", engine::Label, m_rewardPvPPoint);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardPvPPointValue", engine::Label,
                       m_rewardPvPPointValue);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardPvPGlory", engine::Label, m_rewardPvPGlory);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardPvPGloryValue", engine::Label,
                       m_rewardPvPGloryValue);
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardGet", engine::ControlButton, m_rewardGet);
    for (int i = 0; i < SHORTCUTS; ++i)
    {
        LAYOUT_BIND_MEMBER(target, memberName, node, kShortcutNames[i], engine::ControlButton,
                           m_shortcut[i]);
    }
    return false;
}

// Finishes what the layout can't supply: the level bar is built in code and hung on m_rewardLevel,
// which must be bound by now. Without that node there is no bar, and setReward skips it.
void RewardView::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    engine::SpriteFrame* frame = findFrame(LEVEL_BAR_FRAME);
    // A missing frame gives an empty sprite, so the bar still exists and setPercentage still
    // works, though no picture shows.
    engine::Sprite* picture =
        frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame) : engine::Sprite::create();
    // The bar lives in "rewardLevel", which the popup holds.
    m_levelBar = m_rewardLevel != nullptr ? engine::ProgressTimer::create(picture) : nullptr;
    if (m_levelBar != nullptr)
    {
        // The bar grows from left to right: the midpoint sits on the left edge and the change rate
        // is horizontal only. At 25 percent the left quarter of the picture shows at full height.
        // The anchor puts its lower left corner at the origin of m_rewardLevel.
        m_levelBar->setType(engine::ProgressTimer::Type::BAR);
        m_levelBar->setAnchorPoint(engine::Point(0, 0));
        m_levelBar->setBarChangeRate(engine::Point(1, 0));
        m_levelBar->setMidpoint(engine::Point(0, 0.5f));
        m_rewardLevel->addChild(m_levelBar);
    }
    m_items.clear();
    m_cards.clear();
}
