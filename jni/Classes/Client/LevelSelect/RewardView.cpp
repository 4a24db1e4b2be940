#include "LevelSelect/RewardView.h"

#include "ClientLogic.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/PopupPlacement.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/RewardItem.h"
#include "CommonUI/TouchPriority.h"
#include "GameApp.h"
#include "GameRes.h"
#include "RewardViewNotify.h"
#include "Role.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
const int kExperience = 1;
const int kGold = 2;
const int kItem = 3;
const int kCard = 4;
const int kPopupZ = 1;
const char* const kLevelUpText = "GetEnegy";
const int kLevelUpEnergy = 40;
const float kLevelUpTextDy = -200.0f;
const float kLevelUpTextSize = 34.0f;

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

RewardView* RewardView::s_current = nullptr;

RewardView::RewardView()
    : m_rewardExp(nullptr)
    , m_rewardExpValue(nullptr)
    , m_rewardLevelValue(nullptr)
    , m_rewardMoney(nullptr)
    , m_rewardMoneyValue(nullptr)
    , m_rewardFailLab(nullptr)
    , m_rewardPvPPoint(nullptr)
    , m_rewardPvPPointValue(nullptr)
    , m_rewardPvPGlory(nullptr)
    , m_rewardPvPGloryValue(nullptr)
    , m_rewardGet(nullptr)
    , m_notify(nullptr)
{
}

RewardView::~RewardView()
{
    layoutbound::unbind(m_rewardExp);
    layoutbound::unbind(m_rewardExpValue);
    layoutbound::unbind(m_rewardLevelValue);
    layoutbound::unbind(m_rewardMoney);
    layoutbound::unbind(m_rewardMoneyValue);
    layoutbound::unbind(m_rewardFailLab);
    layoutbound::unbind(m_rewardPvPPoint);
    layoutbound::unbind(m_rewardPvPPointValue);
    layoutbound::unbind(m_rewardPvPGlory);
    layoutbound::unbind(m_rewardPvPGloryValue);
    layoutbound::unbind(m_rewardGet);
}

RewardView* RewardView::create()
{
    return layoutbound::create<RewardView>();
}

RewardView* RewardView::Load()
{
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

RewardViewNotify* RewardView::notifyOf(engine::Node* parent)
{
    RewardViewNotify* notify = dynamic_cast<RewardViewNotify*>(parent);
    if (notify == nullptr)
    {
        engine::logError("battle result: pRewardViewNotify");
    }
    return notify;
}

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

void RewardView::onSetReward(const RewardPtr& reward, engine::Node* parent, bool win, int pvpPoint,
                             int glory)
{
    RewardViewNotify* notify = notifyOf(parent);
    if (notify == nullptr)
    {
        return;
    }
    RewardView* view = s_current;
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
    if (notify == nullptr || s_current != nullptr)
    {
        return;
    }
    RewardView* view = open(parent);
    if (view != nullptr)
    {
        view->setFailed(notify, win);
    }
}

void RewardView::showWinOrFail(bool win)
{
    setShown(m_rewardExp, win);
    setShown(m_rewardExpValue, win);
    setShown(m_rewardLevelValue, win);
    setShown(m_rewardMoney, win);
    setShown(m_rewardMoneyValue, win);
    setShown(m_rewardFailLab, !win);
    showPvP(false);
}

void RewardView::showPvP(bool shown)
{
    setShown(m_rewardPvPPoint, shown);
    setShown(m_rewardPvPPointValue, shown);
    setShown(m_rewardPvPGlory, shown);
    setShown(m_rewardPvPGloryValue, shown);
}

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
            RolePtr role = DC() ? DC()->getLocalRole() : RolePtr();
            if (role)
            {
                setText(m_rewardLevelValue, std::to_string(role->m_level));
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

void RewardView::onLevelUp()
{
    if (!DC() || DC()->m_levelsGained < 1)
    {
        return;
    }
    GameAnimationManager::getInstance().PlayEffectOnce(this, LEVEL_UP_EFFECT, 0, 0);
    char text[256];
    std::snprintf(text, sizeof(text), GameRes::resGetUIMessage(kLevelUpText).c_str(),
                  kLevelUpEnergy);
    GameAnimationManager::getInstance().PlayMovingTextOnce(this, text, 0, kLevelUpTextDy,
                                                           kLevelUpTextSize);
}

void RewardView::ExitScene()
{
    // The opener removes the popup; the process's reference goes last.
    if (m_notify != nullptr)
    {
        m_notify->onRewardViewClosed(this);
    }
    if (s_current == this)
    {
        s_current = nullptr;
        release();
    }
}

void RewardView::onGetReward(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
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

void RewardView::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void RewardView::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

bool RewardView::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    return false;
}

engine::SEL_MenuHandler RewardView::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler RewardView::onResolveControlSelector(engine::Object* target,
                                                                const char* name)
{
    if (target == this && std::strcmp(name, "onGetreward") == 0)
    {
        return CONTROL_SEL(RewardView::onGetReward);
    }
    return nullptr;
}

bool RewardView::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "rewardExp", engine::Sprite, m_rewardExp);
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
    return false;
}

void RewardView::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    m_items.clear();
    m_cards.clear();
}
