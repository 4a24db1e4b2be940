#ifndef GAME_CLIENT_TASKSCENE_TASKITEM_H
#define GAME_CLIENT_TASKSCENE_TASKITEM_H

#include "CommonUI/LayoutBound.h"
#include "Task.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

namespace engine
{
class ControlButton;
class Label;
} // namespace engine

class TaskScene;

// One row of the quest list ("ccb/TaskItem.ccbi"): the quest's look (daily
// for today's scene quests, main for the role's), its name and progress,
// its gold, experience and gift, and the claim and go-to buttons. The row
// swallows the touches that begin on it.
class TaskItem : public engine::Sprite,
                 public engine::TouchDelegate,
                 public engine::SelectorResolver,
                 public engine::MemberVariableAssigner,
                 public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static constexpr int DONE_GLOW = 12001;

    static TaskItem* create();
    // Reads a row through the "TaskItem" loader that TaskScene::Load
    // registered.
    static TaskItem* Load();

    ~TaskItem() override;

    // Shows the quest; the owner is not retained (it holds the list).
    void setTask(const TaskPtr& task, TaskScene* owner, bool daily);

    void onGetReward(engine::Object* sender, unsigned int event);
    void onGoToTask(engine::Object* sender, unsigned int event);

    const TaskPtr& getTask() const { return m_task; }
    bool isDaily() const { return m_daily; }
    engine::Sprite* getBack() const { return m_taskItemBack; }
    engine::Sprite* getTitleBack() const { return m_taskItemTitleBack; }
    engine::Sprite* getTitle() const { return m_taskItemTitle; }
    engine::Sprite* getDoneMark() const { return m_taskItemDone; }
    engine::Label* getName() const { return m_taskItemName; }
    engine::Label* getGold() const { return m_taskItemGold; }
    engine::Label* getExp() const { return m_taskItemExp; }
    engine::Sprite* getGift() const { return m_taskItemGift; }
    engine::ControlButton* getRewardButton() const { return m_taskItemGetReward; }
    engine::ControlButton* getGoToButton() const { return m_taskItemGoToTask; }

    void onEnter() override;
    void onExit() override;
    // Claims a touch that begins on the row, and does nothing with it.
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend TaskItem* layoutbound::create<TaskItem>();
    TaskItem();

    engine::Sprite* m_taskItemBack;
    engine::Sprite* m_taskItemTitleBack;
    engine::Sprite* m_taskItemTitle;
    engine::Sprite* m_taskItemDone;
    engine::Label* m_taskItemName;
    engine::Label* m_taskItemGold;
    engine::Label* m_taskItemExp;
    engine::Sprite* m_taskItemGift;
    engine::ControlButton* m_taskItemGetReward;
    engine::ControlButton* m_taskItemGoToTask;
    TaskPtr m_task;
    TaskScene* m_owner;
    bool m_daily;
};

typedef layoutbound::Loader<TaskItem, engine::SpriteLoader> TaskItemLoader;

#endif
