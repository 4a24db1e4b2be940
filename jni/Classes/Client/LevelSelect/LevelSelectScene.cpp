#include "LevelSelect/LevelSelectScene.h"

const char* const LevelSelectScene::LAYOUT = "ccb/levelSelect.ccbi";

LevelSelectScene* LevelSelectScene::create()
{
    return layoutbound::create<LevelSelectScene>();
}

LevelSelectScene* LevelSelectScene::Load()
{
    return layoutbound::load<LevelSelectScene>(LAYOUT);
}

LevelSelectScene::LevelSelectScene()
    : m_difficulty(1)
    , m_sceneId(1)
{
}

void LevelSelectScene::selectScene(int difficulty, int scene)
{
    m_difficulty = difficulty;
    m_sceneId = scene;
}

engine::SEL_MenuHandler LevelSelectScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler LevelSelectScene::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool LevelSelectScene::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void LevelSelectScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
