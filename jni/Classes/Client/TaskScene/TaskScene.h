#ifndef GAME_CLIENT_TASKSCENE_TASKSCENE_H
#define GAME_CLIENT_TASKSCENE_TASKSCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <string>

class TaskView;
class TiXmlElement;

namespace engine
{
class HttpResponse;
class Label;
class MenuItemImage;
class Scene;
class ScrollView;
} // namespace engine

// The quest screen ("ccb/Task.ccbi"), pushed over the hub or the result
// popup's scene: the player's quests of one difficulty (the role's own
// first, then today's scene quests that are open to the player), the
// role's money, claiming a finished quest's reward and going to the map
// level a quest names.
class TaskScene : public engine::Layer,
                  public engine::SelectorResolver,
                  public engine::MemberVariableAssigner,
                  public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static constexpr int DIFFICULTIES = 3;
    // The collection's room for cards.
    static constexpr int CARD_ROOM = 50;
    static const char* const NOTICE_FONT;
    static constexpr int NOTICE_FONT_SIZE = 48;

    static TaskScene* create();
    // Registers the loaders "TaskScene", "TaskItem" and "TaskView" and reads
    // the layout.
    static TaskScene* Load();
    // A new scene holding the screen; null when the layout gives none.
    static engine::Scene* scene();

    ~TaskScene() override;

    void onBackKey() override;

    // Rebuilds the list for the selected difficulty, shows its top and the
    // money; tutorial 21 -> 22.
    void updateQuest();
    void updateMoney();

    void getQuestData();
    void getQuestDataResult(engine::Node* node, engine::HttpResponse* response);

    // Checks the room for the quest's items and cards, then asks for its
    // reward. A quest without a quest-data row is refused (logged).
    void finishTask(int questId);
    void onGetTaskRewardResult(engine::Node* node, engine::HttpResponse* response);
    // Takes a claimed scene quest's collected items out of the bag.
    void removeLocalQuestSubItem();

    // Checks bag, cards and hero level, then enters the quest's map. A
    // quest without a quest-data row is refused (logged).
    void gotoTask(int questId);
    void gotoTaskResult(engine::Node* node, engine::HttpResponse* response);

    void onSelectDiff(engine::Object* sender);
    void onClose(engine::Object* sender, unsigned int event);
    // Takes the node passed as data off its parent, with clean-up.
    void removeChildCallBack(engine::Node* node, void* data);

    int getDifficulty() const { return m_difficulty; }
    int getPendingQuest() const { return m_pendingQuest; }
    int getPendingMap() const { return m_pendingMap; }
    TaskView* getTaskView() const;
    engine::ScrollView* getScrollView() const { return m_taskView; }
    engine::MenuItemImage* getTab(int difficulty) const;
    engine::Label* getCaption(int difficulty) const;
    engine::Label* getGold() const { return m_gold; }
    engine::Label* getDiamond() const { return m_diamond; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend TaskScene* layoutbound::create<TaskScene>();
    TaskScene();

    // A one-button box showing text on this screen.
    void showMessage(const std::string& text);
    // The "TaskDone" notice, rising and fading over the screen.
    void showDoneNotice();
    // Applies the answer's rewards for the role's class and queues items and
    // cards on the reward popup.
    void applyRewards(TiXmlElement* rewards);

    engine::MenuItemImage* m_tabs[DIFFICULTIES];
    engine::Label* m_captions[DIFFICULTIES];
    engine::Label* m_gold;
    engine::Label* m_diamond;
    engine::ScrollView* m_taskView;
    int m_pendingQuest;
    int m_difficulty;
    int m_pendingMap;
};

typedef layoutbound::Loader<TaskScene, engine::LayerLoader> TaskSceneLoader;

#endif
