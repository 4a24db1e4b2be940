#ifndef GAME_CLIENT_LEVELSELECT_LEVELSELECTSCENE_H
#define GAME_CLIENT_LEVELSELECT_LEVELSELECTSCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

namespace engine
{
class ControlButton;
class HttpResponse;
class Label;
class Sprite;
} // namespace engine

class LevelItem;

// The level choice ("ccb/selectLevel.ccbi"): the ten levels of one scene at
// one difficulty, open up to the next level to play, each with its lowest
// hero level. Entering checks bag room, card count and that level locally,
// then asks the web service for the map and walks it.
class LevelSelectScene : public engine::Layer,
                         public engine::SelectorResolver,
                         public engine::MemberVariableAssigner,
                         public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static const int LEVELS = 10;
    // The card collection is full at this count.
    static const int MAX_CARDS = 50;
    static const char* const MIN_RANK_KEY;

    static LevelSelectScene* create();
    // Registers the level choice's loaders and reads its layout.
    static LevelSelectScene* Load();

    ~LevelSelectScene() override;

    // Shows the levels of that difficulty and scene.
    void selectScene(int difficulty, int scene);
    void updateLevelInfo();
    // False, and no change, outside 1..10.
    bool selectLevel(int level);
    // The lowest hero level of a level id; its row must exist.
    static int getLevelMinRank(int levelId);
    // A non-zero rank goes into the label of tile index + 1.
    void setupLevelMinRank(int minRank, int index);

    // Selector "onEnter": the local checks, then the web service.
    void onEnterLevel(engine::Object* sender, unsigned int event);
    void onEnterLevelResult(engine::Node* node, engine::HttpResponse* response);
    // Selector "onLeave": back to the hub.
    void onLeaveSelect(engine::Object* sender, unsigned int event);

    int getDifficulty() const { return m_difficulty; }
    int getSceneId() const { return m_sceneId; }
    int getSelectedLevel() const { return m_selectedLevel; }
    LevelItem* getLevelItem(int level) const;
    engine::Label* getMinRankLabel(int level) const;
    engine::Sprite* getSelection() const { return m_levelSelection; }

    void onEnter() override;
    void onBackKey() override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend LevelSelectScene* layoutbound::create<LevelSelectScene>();
    LevelSelectScene();

    // A message box of text on the layer.
    void showMessage(const std::string& text);
    int levelId(int level) const;

    LevelItem* m_level[LEVELS];
    engine::Label* m_levelMinRank[LEVELS];
    engine::Sprite* m_levelSelection;
    engine::Sprite* m_sceneTitle;
    engine::Sprite* m_sceneBG;
    engine::ControlButton* m_btnEnter;
    int m_difficulty;
    int m_sceneId;
    int m_selectedLevel;
};

typedef layoutbound::Loader<LevelSelectScene, engine::LayerLoader> LevelSelectSceneLoader;

#endif
