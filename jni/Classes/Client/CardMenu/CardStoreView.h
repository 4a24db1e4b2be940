/*
 * Declares a layer without state of its own that still implements the layout reader's three
 * interfaces, so the reader can treat it like the screens that do bind members and selectors.
 */
#ifndef GAME_CLIENT_CARDMENU_CARDSTOREVIEW_H
#define GAME_CLIENT_CARDMENU_CARDSTOREVIEW_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

// The plain layer the card menu's layout places under its strip.
class CardStoreView : public engine::Layer,
                      public engine::SelectorResolver,
                      public engine::MemberVariableAssigner,
                      public engine::NodeLoaderListener
{
public:
    static CardStoreView* create();

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    // The constructor is private, so the shared factory needs this friendship to build the layer.
    friend CardStoreView* layoutbound::create<CardStoreView>();
    CardStoreView() = default;
};

// The loader type to register under the class name the layout uses, so that reading the layout
// builds this class.
typedef layoutbound::Loader<CardStoreView, engine::LayerLoader> CardStoreViewLoader;

#endif
