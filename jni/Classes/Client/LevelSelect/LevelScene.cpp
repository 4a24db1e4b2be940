#include "LevelSelect/LevelScene.h"

#include "ClientLogic.h"
#include "GameApp.h"
#include "engine/nodes/Scene.h"

const char* const LevelScene::LAYOUT = "ccb/levelScene.ccbi";

LevelScene* LevelScene::create()
{
    return layoutbound::create<LevelScene>();
}

LevelScene* LevelScene::Load()
{
    return layoutbound::load<LevelScene>(LAYOUT);
}

LevelScene::LevelScene()
    : m_difficulty(1)
    , m_sceneId(1)
    , m_levelId(1)
{
}

engine::Scene* LevelScene::scene()
{
    LevelScene* walk = Load();
    if (walk == nullptr)
    {
        return nullptr;
    }
    if (ClientLogicPtr session = DC())
    {
        walk->m_difficulty = session->m_difficulty;
        walk->m_sceneId = session->m_sceneId;
        walk->m_levelId = session->m_levelId;
    }
    engine::Scene* s = engine::Scene::create();
    s->addChild(walk);
    return s;
}

engine::SEL_MenuHandler LevelScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler LevelScene::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool LevelScene::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void LevelScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
