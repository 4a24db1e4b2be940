#ifndef GAME_CLIENT_SHOPSCENE_SHOPSCENE_H
#define GAME_CLIENT_SHOPSCENE_SHOPSCENE_H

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

// The shop ("ccb/Shop.ccbi"), pushed over the screen that opens it. So far
// only its layer and scene.
class ShopScene : public engine::Layer,
                  public engine::SelectorResolver,
                  public engine::MemberVariableAssigner,
                  public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;

    static ShopScene* create();
    // Registers the shop's loader and reads the layout.
    static ShopScene* Load();
    // A new scene holding the shop; null when the layout gives none.
    static engine::Scene* scene();

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend ShopScene* layoutbound::create<ShopScene>();
    ShopScene() = default;
};

typedef layoutbound::Loader<ShopScene, engine::LayerLoader> ShopSceneLoader;

#endif
