#ifndef GAME_CLIENT_PVPSCENE_PVPSCENEMANAGER_H
#define GAME_CLIENT_PVPSCENE_PVPSCENEMANAGER_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

class OperationNotice;
class PvPRankingItem;
class TiXmlElement;

namespace engine
{
class HttpResponse;
class Label;
class Scene;
class ScrollView;
} // namespace engine

// The player-versus-player rankings ("ccb/PvPRanking.ccbi"), pushed by the
// hub: the player's glory with the ladder of glory titles, the ranking
// rewards waiting, the offline challenges left and five ranked players.
// From here the matchmaking box opens, rewards are collected, the PvP
// notice is read and ranked players are challenged offline.
class PvPScene : public engine::Layer,
                 public engine::SelectorResolver,
                 public engine::MemberVariableAssigner,
                 public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static constexpr int ROWS = 5;
    // The glory list: a vertical view of rows 90 apart.
    static constexpr int GLORY_ROW_STEP = 90;
    static constexpr int GLORY_VIEW_WIDTH = 280;
    static constexpr int GLORY_VIEW_HEIGHT = 450;
    static constexpr int GLORY_VIEW_X = 40;
    static constexpr int GLORY_VIEW_Y = 40;
    static constexpr int NOTICE_Z = 30;
    // The tutorial's step on arrival, and the step it moves to.
    static constexpr int TUTORIAL_STEP = 53;
    static constexpr int TUTORIAL_NEXT = 54;

    static PvPScene* create();
    // Registers the screen's loaders and reads the layout.
    static PvPScene* Load();
    // A new scene holding the screen; null when the layout gives none.
    static engine::Scene* scene();

    ~PvPScene() override;

    void onEnter() override;
    void onExit() override;
    // Registered at the cells' priority; it claims no touch.
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    // The rankings, behind the wait overlay.
    void requestRankings();
    void onGetPvPRankingsResult(engine::Node* node, engine::HttpResponse* response);
    // Rebuilds the glory ladder for the new glory, which the hero takes;
    // titles newly reached apply their effects.
    void RefreshGloryScroll(int glory);
    // The first effect of a title: "SetLeadership" sets the hero's
    // leadership to "nValue"; anything else changes nothing.
    void RunEffect(const TiXmlElement* row);
    void onGetRewardResult(engine::Node* node, engine::HttpResponse* response);
    void onGetPvPNoticeRecord(engine::Node* node, engine::HttpResponse* response);

    void onClose(engine::Object* sender, unsigned int event);
    // Opens the matchmaking box over the screen.
    void onSearching(engine::Object* sender, unsigned int event);
    // Only with a reward waiting.
    void onGetReward(engine::Object* sender, unsigned int event);
    void onInfo(engine::Object* sender, unsigned int event);

    int getChallenges() const { return m_challenges; }
    int getRewards() const { return m_rewards; }
    engine::Label* getGloryLabel() const { return m_gloryNum; }
    engine::Label* getRewardLabel() const { return m_rewardNum; }
    engine::Label* getChallengeLabel() const { return m_challengeTime; }
    OperationNotice* getNotice() const { return m_notice; }
    PvPRankingItem* getRow(int i) const { return i >= 0 && i < ROWS ? m_rows[i] : nullptr; }
    engine::ScrollView* getGloryList() const { return m_gloryList; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend PvPScene* layoutbound::create<PvPScene>();
    PvPScene();

    void showRankings(TiXmlElement* root);
    void fillRows(const std::string& rankings);
    // A new hidden board in the middle of the screen, replacing the last.
    void createNotice();
    void showNumber(engine::Label* label, int number) const;

    int m_challenges;
    int m_rewards;
    engine::Label* m_gloryNum;
    engine::Label* m_rewardNum;
    engine::Label* m_challengeTime;
    OperationNotice* m_notice;
    PvPRankingItem* m_rows[ROWS];
    engine::ScrollView* m_gloryList;
};

typedef layoutbound::Loader<PvPScene, engine::LayerLoader> PvPSceneLoader;

#endif
