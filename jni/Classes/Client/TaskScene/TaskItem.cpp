/*
 * Fills one row of the quest list from a task and turns its two buttons into calls on the owning
 * screen. The layout reader binds the row's nodes by name first; setTask then writes to them and
 * passes over a node that is missing. The row keeps the task but hands the owner only its id, so
 * claiming and entering a map are carried out there. From onEnter to onExit the row is registered
 * for touches of its own.
 */
#include "TaskScene/TaskItem.h"

#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "TaskScene/TaskScene.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/widgets/ControlButton.h"

#include <cassert>
#include <cstring>
#include <string>

namespace
{
// Values of a reward's RewardType. TaskScene.cpp has its own copies of the item and card values,
// which must stay equal to these.
const int kExperienceReward = 1;
const int kGoldReward = 2;
const int kItemReward = 3;
const int kCardReward = 4;
const float kGlowScale = 0.6f;
const int kGlowZ = -1;

// The frames of the two looks: background, title background, title.
struct Look
{
    const char* back;
    const char* titleBack;
    const char* title;
};
const Look kDailyLook = {"n_renwutiao_bj1.png", "n_renwutiao1.png", "n_richangrenwu_zi.png"};
const Look kMainLook = {"n_renwutiao_bj2.png", "n_renwutiao2.png", "n_zhuxianrenwu_zi.png"};

void showFrame(engine::Sprite* sprite, const char* name)
{
    if (sprite == nullptr)
    {
        return;
    }
    // When no frame is found the sprite keeps the picture it had.
    if (engine::SpriteFrame* frame = findFrame(name))
    {
        sprite->setDisplayFrame(frame);
    }
}

void setShown(engine::Node* node, bool shown)
{
    if (node != nullptr)
    {
        node->setVisible(shown);
    }
}

void setText(engine::Label* label, const std::string& text)
{
    if (label != nullptr)
    {
        label->setString(text);
    }
}
} // namespace

const char* const TaskItem::LAYOUT = "ccb/TaskItem.ccbi";

TaskItem::TaskItem()
    : m_taskItemBack(nullptr)
    , m_taskItemTitleBack(nullptr)
    , m_taskItemTitle(nullptr)
    , m_taskItemDone(nullptr)
    , m_taskItemName(nullptr)
    , m_taskItemGold(nullptr)
    , m_taskItemExp(nullptr)
    , m_taskItemGift(nullptr)
    , m_taskItemGetReward(nullptr)
    , m_taskItemGoToTask(nullptr)
    , m_owner(nullptr)
    , m_daily(false)
{
}

TaskItem::~TaskItem()
{
    layoutbound::unbind(m_taskItemBack);
    layoutbound::unbind(m_taskItemTitleBack);
    layoutbound::unbind(m_taskItemTitle);
    layoutbound::unbind(m_taskItemDone);
    layoutbound::unbind(m_taskItemName);
    layoutbound::unbind(m_taskItemGold);
    layoutbound::unbind(m_taskItemExp);
    layoutbound::unbind(m_taskItemGift);
    layoutbound::unbind(m_taskItemGetReward);
    layoutbound::unbind(m_taskItemGoToTask);
}

TaskItem* TaskItem::create()
{
    return layoutbound::create<TaskItem>();
}

TaskItem* TaskItem::Load()
{
    return layoutbound::load<TaskItem>(LAYOUT);
}

// Works in one pass over the bound nodes and can be called again for another quest, since each
// part of the row is set for both outcomes and not just switched on.
void TaskItem::setTask(const TaskPtr& task, TaskScene* owner, bool daily)
{
    // With asserts enabled a null task stops here; without them the row stays as it was.
    if (!task)
    {
        assert(false);
        return;
    }
    m_task = task;
    m_owner = owner;
    m_daily = daily;
    const Look& look = daily ? kDailyLook : kMainLook;
    showFrame(m_taskItemBack, look.back);
    showFrame(m_taskItemTitleBack, look.titleBack);
    showFrame(m_taskItemTitle, look.title);

    // One answer drives the done mark, the claim button's enabled state and its glow, so the three
    // cannot disagree.
    const bool done = task->isDone();
    setShown(m_taskItemDone, done);
    GameAnimationManager& animations = GameAnimationManager::getInstance();
    if (m_taskItemGetReward != nullptr)
    {
        m_taskItemGetReward->setEnabled(done);
        if (done)
        {
            animations.LightEffectOnBack(DONE_GLOW, m_taskItemGetReward, kGlowScale, kGlowZ);
        }
        else
        {
            // Takes away a glow that an earlier call may have left on this button.
            animations.HideLightEffect(m_taskItemGetReward);
        }
    }

    std::string name = task->name;
    // Only the first sub-task adds its text to the name. Both an empty list and a null first entry
    // are possible, and leave the bare name.
    if (!task->m_subTasks.empty() && task->m_subTasks.front())
    {
        name += task->m_subTasks.front()->getOutString();
    }
    setText(m_taskItemName, name);

    int gold = 0;
    int experience = 0;
    bool gift = false;
    // Amounts are taken over, not summed: gold rewards of 100 and then 50 show 50. Items and cards
    // share one gift mark, without a number, and other types leave no trace in the row.
    for (const RewardPtr& reward : task->m_rewards)
    {
        if (!reward)
        {
            continue;
        }
        switch (reward->RewardType)
        {
        case kExperienceReward:
            experience = reward->RewardValue;
            break;
        case kGoldReward:
            gold = reward->RewardValue;
            break;
        case kItemReward:
        case kCardReward:
            gift = true;
            break;
        default:
            break;
        }
    }
    // Written even at 0, so a quest without gold shows "0" instead of the layout's text or an
    // earlier quest's amount.
    setText(m_taskItemGold, std::to_string(gold));
    setText(m_taskItemExp, std::to_string(experience));
    setShown(m_taskItemGift, gift);
}

void TaskItem::onGetReward(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    // Until setTask has run there is no owner or task, and a tap only makes its sound.
    if (m_owner != nullptr && m_task)
    {
        m_owner->finishTask(m_task->m_id);
    }
}

void TaskItem::onGoToTask(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    if (m_owner != nullptr && m_task)
    {
        m_owner->gotoTask(m_task->m_id);
    }
}

void TaskItem::onEnter()
{
    engine::Sprite::onEnter();
    // Paired with removeDelegate in onExit. Without that pair the dispatcher would go on holding a
    // row that has left the stage.
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void TaskItem::onExit()
{
    // Undone in the reverse order of onEnter, before the base class leaves.
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

// The point is relative to the anchor, and the test expects that anchor at the middle of the
// bottom edge. A row of 600 by 100 accepts x from -300 to 300 and y from 0 to 100, edges included.
bool TaskItem::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    const engine::Size size = getContentSize();
    const engine::Point at = convertTouchToNodeSpaceAR(touch);
    return at.x >= -size.width / 2 && at.x <= size.width / 2 && at.y >= 0 && at.y <= size.height;
}

engine::SEL_MenuHandler TaskItem::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler TaskItem::onResolveControlSelector(engine::Object* target,
                                                              const char* name)
{
    // The handlers belong to the row, so a name asked for on another target is not answered here.
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onGetReward") == 0)
    {
        return CONTROL_SEL(TaskItem::onGetReward);
    }
    if (std::strcmp(name, "onGoToTask") == 0)
    {
        return CONTROL_SEL(TaskItem::onGoToTask);
    }
    return nullptr;
}

// The strings must match the member names in the layout file. A node under another name leaves its
// pointer null, which the code using it checks for.
bool TaskItem::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "taskItemBack", engine::Sprite, m_taskItemBack);
    LAYOUT_BIND_MEMBER(target, memberName, node, "taskItemTitleBack", engine::Sprite,
                       m_taskItemTitleBack);
    LAYOUT_BIND_MEMBER(target, memberName, node, "taskItemTitle", engine::Sprite, m_taskItemTitle);
    LAYOUT_BIND_MEMBER(target, memberName, node, "taskItemDone", engine::Sprite, m_taskItemDone);
    LAYOUT_BIND_MEMBER(target, memberName, node, "taskItemName", engine::Label, m_taskItemName);
    LAYOUT_BIND_MEMBER(target, memberName, node, "taskItemGold", engine::Label, m_taskItemGold);
    LAYOUT_BIND_MEMBER(target, memberName, node, "taskItemExp", engine::Label, m_taskItemExp);
    LAYOUT_BIND_MEMBER(target, memberName, node, "taskItemGift", engine::Sprite, m_taskItemGift);
    LAYOUT_BIND_MEMBER(target, memberName, node, "taskItemGetReward", engine::ControlButton,
                       m_taskItemGetReward);
    LAYOUT_BIND_MEMBER(target, memberName, node, "taskItemGoToTask", engine::ControlButton,
                       m_taskItemGoToTask);
    return false;
}

// The claim button gets the same touch priority as the row registers itself with in onEnter.
void TaskItem::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    if (m_taskItemGetReward != nullptr)
    {
        m_taskItemGetReward->setDefaultTouchPriority(touchpriority::kScreen);
    }
}
