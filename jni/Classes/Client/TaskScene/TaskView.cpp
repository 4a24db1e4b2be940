/*
 * Fills a quest list from the session and keeps its height in step with the number of quests. A
 * reset clears the old rows, gathers matching quests from the role and from today's scene quests,
 * then places rows downwards from a computed top. Entering the stage registers for level-up
 * events; leaving it drops both the registration and the rows, so the list needs another reset
 * after it comes back on stage.
 */
#include "TaskScene/TaskView.h"

#include "ClientLogic.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/UIText.h"
#include "EV_UserLevelUp.h"
#include "EventCallback.h"
#include "GameApp.h"
#include "GameRes.h"
#include "Role.h"
#include "SceneRecord.h"
#include "TaskScene/TaskItem.h"

#include <algorithm>

namespace
{
// Map codes are difficulty * 10000 + scene * 100 + level.
const int kDifficultyCode = 10000;
const int kSceneCode = 100;
const int kNormal = 1;
const int kHard = 2;
const int kElite = 3;
// Rows above this many make the list taller than its view.
const int kRowsInView = 3;
// The gap between two rows.
const int kRowGap = 9;
const float kEnegyTextDy = -200.0f;
const float kEnegyTextSize = 34.0f;
} // namespace

TaskView::TaskView()
    : m_listening(false)
{
}

TaskView::~TaskView()
{
}

TaskView* TaskView::create()
{
    return layoutbound::create<TaskView>();
}

void TaskView::removeRows()
{
    for (TaskItem* row : m_rows)
    {
        if (row->getParent() != nullptr)
        {
            row->removeFromParentAndCleanup(true);
        }
    }
    // The list holds no reference: a row off the view is gone.
    m_rows.clear();
}

void TaskView::resetTaskView(TaskScene* owner, int& height, int difficulty)
{
    // Clears first, so a repeated reset does not lay a second set of rows over the old one.
    removeRows();
    std::vector<TaskPtr> roleQuests;
    std::vector<TaskPtr> sceneQuests;
    ClientLogicPtr session = GameApp::DC();
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    if (role)
    {
        for (const TaskPtr& task : role->m_tasks)
        {
            if (task && task->difficulty == difficulty)
            {
                roleQuests.push_back(task);
            }
        }
    }
    if (session)
    {
        for (const auto& entry : session->m_todaySceneQuests)
        {
            const TaskPtr& task = entry.second;
            // A scene quest the role already has is left out: findSceneQuest then gives something
            // other than -1. Without a role that test is passed, and the scene record and
            // difficulty decide alone.
            if (task && (!role || role->findSceneQuest(entry.first) == -1) &&
                CanGetSceneQuest(&session->m_sceneRecord, task) && task->difficulty == difficulty)
            {
                sceneQuests.push_back(task);
            }
        }
    }
    const int n = static_cast<int>(roleQuests.size() + sceneQuests.size());
    // The first row moves up as the list grows, so the last one stays put. With 5 quests top is
    // 830 - 498 + 408 = 740 and the fifth row lands at 740 - 4 * 166 = 76, just where the third of
    // three rows lands.
    const int top = std::max(n * ROW_STEP - (kRowsInView * ROW_STEP), 0) + TOP_ROW_Y;
    int k = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        const bool daily = pass == 1;
        for (const TaskPtr& task : daily ? sceneQuests : roleQuests)
        {
            TaskItem* row = TaskItem::Load();
            if (row == nullptr)
            {
                // k does not advance here, so a row that fails to load leaves no hole between its
                // neighbours.
                continue;
            }
            row->setTask(task, owner, daily);
            row->setPosition(ROW_X, top - k * ROW_STEP);
            row->setVisible(true);
            addChild(row);
            m_rows.push_back(row);
            ++k;
        }
    }
    // Five quests give 5 * 166 - 9 = 821. For three the formula would give 489, which equals
    // MIN_HEIGHT, so the height does not jump at the limit.
    height = n > kRowsInView ? n * ROW_STEP - kRowGap : MIN_HEIGHT;
    setContentSize(engine::Size(getContentSize().width, static_cast<float>(height)));
}

bool TaskView::CanGetSceneQuest(const SceneRecord* record, const TaskPtr& task)
{
    if (record == nullptr || !task)
    {
        return false;
    }
    // Stays 0 for a difficulty outside the three cases, and the return below refuses 0.
    int finished = 0;
    switch (task->difficulty)
    {
    case kNormal:
        finished = record->normalFinished;
        break;
    case kHard:
        finished = record->hardFinished;
        break;
    case kElite:
        finished = record->elitFinished;
        break;
    default:
        break;
    }
    // A finished value of 20305 splits into difficulty 2 and scene 3, so it opens quests of
    // difficulty 2 whose openScnen is at most 3. The level part, 5, plays no role.
    return finished != 0 && (finished / kSceneCode) % kSceneCode >= task->openScnen &&
           finished / kDifficultyCode >= task->difficulty;
}

void TaskView::onLevelUp(EV_UserLevelUp* event)
{
    GameAnimationManager& animations = GameAnimationManager::getInstance();
    // The effect plays even without an event; the energy text needs a positive level count, and 2
    // levels show 80.
    animations.PlayEffectOnce(this, LEVEL_UP_EFFECT, 0, 0);
    if (event != nullptr && event->levels > 0)
    {
        const std::string text = uitext::fillNumbers(GameRes::resGetUIMessage("GetEnegy"),
                                                     {event->levels * ENEGY_PER_LEVEL});
        animations.PlayMovingTextOnce(this, text, 0, kEnegyTextDy, kEnegyTextSize);
    }
}

void TaskView::onEnter()
{
    engine::Layer::onEnter();
    if (ClientLogicPtr session = GameApp::DC())
    {
        session->m_localOperator.install(EventCallback(this, &TaskView::onLevelUp));
        m_listening = true;
    }
}

void TaskView::onExit()
{
    removeRows();
    ClientLogicPtr session = GameApp::DC();
    // Uninstalls only what onEnter installed: the flag stays false when there was no session at
    // that time.
    if (session && m_listening)
    {
        session->m_localOperator.uninstall(EventCallback(this, &TaskView::onLevelUp));
    }
    m_listening = false;
    engine::Layer::onExit();
}

engine::SEL_MenuHandler TaskView::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler TaskView::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool TaskView::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void TaskView::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
