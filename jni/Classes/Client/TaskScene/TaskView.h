#ifndef GAME_CLIENT_TASKSCENE_TASKVIEW_H
#define GAME_CLIENT_TASKSCENE_TASKVIEW_H

#include "CommonUI/LayoutBound.h"
#include "Task.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <vector>

class EV_UserLevelUp;
class TaskItem;
class TaskScene;
class SceneRecord;

// The container of the quest list's scroll view: one row per quest of a
// difficulty, the role's quests first. On stage it shows the hero's
// level-ups.
class TaskView : public engine::Layer,
                 public engine::SelectorResolver,
                 public engine::MemberVariableAssigner,
                 public engine::NodeLoaderListener
{
public:
    static constexpr int ROW_X = 437;
    static constexpr int ROW_STEP = 166;
    static constexpr int TOP_ROW_Y = 408;
    // The height of a list of up to three rows.
    static constexpr int MIN_HEIGHT = 489;
    static constexpr int LEVEL_UP_EFFECT = 12024;
    // Energy the hero gets per level gained.
    static constexpr int ENEGY_PER_LEVEL = 40;

    static TaskView* create();

    ~TaskView() override;

    // Replaces the rows with the quests of the difficulty and sets the
    // content size, whose height comes back in height.
    void resetTaskView(TaskScene* owner, int& height, int difficulty);
    // A scene quest is open once the finished value of its difficulty has
    // reached its opening scene and its difficulty.
    static bool CanGetSceneQuest(const SceneRecord* record, const TaskPtr& task);
    void onLevelUp(EV_UserLevelUp* event);

    const std::vector<TaskItem*>& getRows() const { return m_rows; }

    void onEnter() override;
    void onExit() override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend TaskView* layoutbound::create<TaskView>();
    TaskView();

    void removeRows();

    // Not owned: the view's children hold the rows.
    std::vector<TaskItem*> m_rows;
    bool m_listening;
};

typedef layoutbound::Loader<TaskView, engine::LayerLoader> TaskViewLoader;

#endif
