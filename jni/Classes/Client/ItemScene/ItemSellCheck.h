#ifndef GAME_CLIENT_ITEMSCENE_ITEMSELLCHECK_H
#define GAME_CLIENT_ITEMSCENE_ITEMSELLCHECK_H

#include "CommonUI/LayoutBound.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

// The bag's confirmation of a sale, embedded in the bag's layout. Hidden it
// is invisible and out of sight; its confirm sells the stack selected at that
// moment.
class ItemSellCheck : public engine::Sprite,
                      public engine::SelectorResolver,
                      public engine::MemberVariableAssigner,
                      public engine::NodeLoaderListener,
                      public engine::TouchDelegate
{
public:
    static ItemSellCheck* create();

    // Sounds and shows it; nothing when it is already shown.
    void showItemSellCheck();
    // Sounds and hides it; nothing when it is already hidden.
    void closeItemSellCheck();
    bool isShown() const { return isVisible(); }

    void onCheck(engine::Object* sender, unsigned int event);
    void onCancel(engine::Object* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend ItemSellCheck* layoutbound::create<ItemSellCheck>();
    ItemSellCheck() = default;
};

typedef layoutbound::Loader<ItemSellCheck, engine::SpriteLoader> ItemSellCheckLoader;

#endif
