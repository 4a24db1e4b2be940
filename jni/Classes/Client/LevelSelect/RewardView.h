#ifndef GAME_CLIENT_LEVELSELECT_REWARDVIEW_H
#define GAME_CLIENT_LEVELSELECT_REWARDVIEW_H

#include "CommonUI/LayoutBound.h"
#include "CommonUI/Reward.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <vector>

namespace engine
{
class ControlButton;
class Label;
class ProgressTimer;
class Sprite;
} // namespace engine

class RewardViewNotify;

// The battle-result popup ("ccb/reward.ccbi"): rows for a win (experience,
// level, gold), a defeat or a PvP win (points and glory); it queues the item
// and card rewards, which its collect button hands to the reward popup. One
// at a time, held by the process until it closes, leaves the stage or the
// session logs out.
class RewardView : public engine::Layer,
                   public engine::SelectorResolver,
                   public engine::MemberVariableAssigner,
                   public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static const int LEVEL_UP_EFFECT = 12024;
    static const char* const LEVEL_BAR_FRAME;

    static RewardView* create();
    static RewardView* Load();

    // Feeds a reward to the open popup, or to a new one on parent, which
    // must be a RewardViewNotify (asserted); then the level-up check. pvpPoint and
    // glory are -1 outside PvP results.
    static void onSetReward(const RewardPtr& reward, engine::Node* parent, bool win, int pvpPoint,
                            int glory);
    // A new popup with the layout for win, unless one is open.
    static void onSetFailed(engine::Node* parent, bool win);
    // The popup open, or null.
    static RewardView* current();
    // Drops the process's reference to the open popup, which stays with its
    // parent.
    static void forgetCurrent();

    ~RewardView() override;

    void setReward(const RewardPtr& reward, RewardViewNotify* notify, bool win, int pvpPoint,
                   int glory);
    void setFailed(RewardViewNotify* notify, bool win);
    void showWinOrFail(bool win);
    void onLevelUp();
    // Tells the opener and lets go of the popup; the opener removes it.
    void ExitScene();
    // Selector "onGetreward": the queued items, then cards, go to the reward
    // popup; with none queued the popup closes.
    void onGetReward(engine::Object* sender, unsigned int event);
    // The defeat shortcuts: the popup closes first, so the screen goes on
    // top of the scene the opener switched to.
    void onFailToSkillView(engine::Object* sender, unsigned int event);
    void onFailToEquipmentView(engine::Object* sender, unsigned int event);
    void onFailToTaskView(engine::Object* sender, unsigned int event);
    void onFailToCardMenuView(engine::Object* sender, unsigned int event);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    engine::Label* getExpValue() const { return m_rewardExpValue; }
    engine::Label* getLevelValue() const { return m_rewardLevelValue; }
    engine::Label* getMoneyValue() const { return m_rewardMoneyValue; }
    engine::Label* getFailLab() const { return m_rewardFailLab; }
    engine::Label* getPvPPointValue() const { return m_rewardPvPPointValue; }
    engine::Label* getPvPGloryValue() const { return m_rewardPvPGloryValue; }
    engine::ProgressTimer* getLevelBar() const { return m_levelBar; }
    engine::Sprite* getBack() const { return m_rewardBack; }
    engine::Sprite* getTitle() const { return m_rewardTitle; }
    // The four defeat shortcuts: skill, equipment, quest, card menu.
    engine::ControlButton* getShortcut(int index) const;
    const RewardPtrVr& getItems() const { return m_items; }
    const RewardPtrVr& getCards() const { return m_cards; }

private:
    friend RewardView* layoutbound::create<RewardView>();
    RewardView();

    static RewardViewNotify* notifyOf(engine::Node* parent);
    // The popup open for a result on parent, or null.
    static RewardView* openOn(engine::Node* parent);
    static RewardView* open(engine::Node* parent);
    void showPvP(bool shown);
    void showWinRows(bool shown);

    static const int SHORTCUTS = 4;

    engine::Sprite* m_rewardBackGround;
    engine::Sprite* m_rewardBack;
    engine::Sprite* m_rewardTitle;
    engine::Sprite* m_rewardExp;
    engine::Label* m_rewardExpValue;
    engine::Sprite* m_rewardLevelBack;
    engine::Sprite* m_rewardLevel;
    engine::Label* m_rewardLevelLab;
    engine::Label* m_rewardLevelValue;
    engine::Sprite* m_rewardMoneyBack;
    engine::Sprite* m_rewardMoney;
    engine::Label* m_rewardMoneyValue;
    engine::Label* m_rewardFailLab;
    engine::Label* m_rewardPvPPoint;
    engine::Label* m_rewardPvPPointValue;
    engine::Label* m_rewardPvPGlory;
    engine::Label* m_rewardPvPGloryValue;
    engine::ControlButton* m_rewardGet;
    engine::ControlButton* m_shortcut[SHORTCUTS];
    engine::ProgressTimer* m_levelBar;
    RewardPtrVr m_items;
    RewardPtrVr m_cards;
    RewardViewNotify* m_notify;

    static RewardView* s_current;
};

typedef layoutbound::Loader<RewardView, engine::LayerLoader> RewardViewLoader;

#endif
