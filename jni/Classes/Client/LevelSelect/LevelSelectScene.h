#ifndef GAME_CLIENT_LEVELSELECT_LEVELSELECTSCENE_H
#define GAME_CLIENT_LEVELSELECT_LEVELSELECTSCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

// The level choice ("ccb/levelSelect.ccbi") of one difficulty and scene.
class LevelSelectScene : public engine::Layer,
                         public engine::SelectorResolver,
                         public engine::MemberVariableAssigner,
                         public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;

    static LevelSelectScene* create();
    static LevelSelectScene* Load();
    // Shows the levels of that difficulty and scene.
    void selectScene(int difficulty, int scene);

    int getDifficulty() const { return m_difficulty; }
    int getSceneId() const { return m_sceneId; }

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

    int m_difficulty;
    int m_sceneId;
};

typedef layoutbound::Loader<LevelSelectScene, engine::LayerLoader> LevelSelectSceneLoader;

#endif
