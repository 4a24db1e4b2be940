#include "ShopScene/ShopScene.h"

#include "engine/nodes/Scene.h"

const char* const ShopScene::LAYOUT = "ccb/Shop.ccbi";

ShopScene* ShopScene::create()
{
    return layoutbound::create<ShopScene>();
}

ShopScene* ShopScene::Load()
{
    engine::NodeLoader* loader = ShopSceneLoader::loader();
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader("ShopScene", loader);
    loader->release();
    return layoutbound::load<ShopScene>(LAYOUT);
}

engine::Scene* ShopScene::scene()
{
    ShopScene* shop = Load();
    if (shop == nullptr)
    {
        return nullptr;
    }
    engine::Scene* s = engine::Scene::create();
    s->addChild(shop);
    return s;
}

engine::SEL_MenuHandler ShopScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler ShopScene::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool ShopScene::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void ShopScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
