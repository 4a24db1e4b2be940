#include "skillScene/SkillScene.h"

#include "CommonUI/PopupSound.h"
#include "engine/app/Director.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Scene.h"
#include "engine/widgets/ControlButton.h"

#include <cstring>

const char* const SkillScene::LAYOUT = "ccb/skill.ccbi";

SkillScene::SkillScene()
    : m_btnBack(nullptr)
{
}

SkillScene::~SkillScene()
{
    layoutbound::unbind(m_btnBack);
}

engine::Scene* SkillScene::scene()
{
    engine::Scene* scene = engine::Scene::create();
    SkillScene* layer = Load();
    if (scene != nullptr && layer != nullptr)
    {
        scene->addChild(layer);
    }
    return scene;
}

SkillScene* SkillScene::create()
{
    return layoutbound::create<SkillScene>();
}

SkillScene* SkillScene::Load()
{
    engine::NodeLoader* loader = SkillSceneLoader::loader();
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader("SkillScene", loader);
    loader->release();
    return layoutbound::load<SkillScene>(LAYOUT);
}

engine::SEL_MenuHandler SkillScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler SkillScene::onResolveControlSelector(engine::Object* target,
                                                                const char* name)
{
    if (target == this && std::strcmp(name, "onBack") == 0)
    {
        return CONTROL_SEL(SkillScene::onBack);
    }
    return nullptr;
}

bool SkillScene::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnBack", engine::ControlButton, m_btnBack);
    return false;
}

void SkillScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}

void SkillScene::onDescClosed()
{
}

void SkillScene::onDescOk(int, int)
{
}

void SkillScene::onBack(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    engine::Director::getInstance().popScene();
}
