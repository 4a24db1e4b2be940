#ifndef GAME_CLIENT_COMMONUI_NEWREGISTERLOGIN_H
#define GAME_CLIENT_COMMONUI_NEWREGISTERLOGIN_H

#include "LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

// The greeting of a newly registered player on the first visit to the hub
// ("ccb/newRegisterLogin.ccbi"); all it shows is its layout's. The first
// touch that reaches it, wherever it lands, closes it and goes no further.
class NewRegisterLogin : public engine::Layer,
                         public engine::SelectorResolver,
                         public engine::MemberVariableAssigner,
                         public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;

    static NewRegisterLogin* create();
    static NewRegisterLogin* Load();

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    // Removes the overlay with clean-up, which destroys it.
    void onClosed();

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend NewRegisterLogin* layoutbound::create<NewRegisterLogin>();
    NewRegisterLogin() = default;
};

typedef layoutbound::Loader<NewRegisterLogin, engine::LayerLoader> NewRegisterLoginLoader;

#endif
