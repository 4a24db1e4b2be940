#ifndef GAME_CLIENT_LEVELSELECT_LEVELSCENE_H
#define GAME_CLIENT_LEVELSELECT_LEVELSCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

namespace engine
{
class Scene;
}

// The map walk ("ccb/levelScene.ccbi") of the session's map position.
class LevelScene : public engine::Layer,
                   public engine::SelectorResolver,
                   public engine::MemberVariableAssigner,
                   public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;

    static LevelScene* create();
    static LevelScene* Load();
    // A new scene holding the map walk of the session's difficulty, scene
    // and level; null when the layout gives none.
    static engine::Scene* scene();

    int getDifficulty() const { return m_difficulty; }
    int getSceneId() const { return m_sceneId; }
    int getLevelId() const { return m_levelId; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend LevelScene* layoutbound::create<LevelScene>();
    LevelScene();

    int m_difficulty;
    int m_sceneId;
    int m_levelId;
};

typedef layoutbound::Loader<LevelScene, engine::LayerLoader> LevelSceneLoader;

#endif
