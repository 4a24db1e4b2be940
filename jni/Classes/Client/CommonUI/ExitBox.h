#ifndef GAME_CLIENT_COMMONUI_EXITBOX_H
#define GAME_CLIENT_COMMONUI_EXITBOX_H

#include "LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

namespace engine
{
class ControlButton;
}

// The quit confirmation ("ccb/ExitBox.ccbi") that the screens open from
// their back-key handler. OK asks the host to close the publisher SDK and
// ends the director; Cancel only closes. At most one is on screen; the
// process remembers it without a reference, and forgets it when it leaves
// the stage or is destroyed.
class ExitBox : public engine::Layer,
                public engine::SelectorResolver,
                public engine::MemberVariableAssigner,
                public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;

    static ExitBox* create();
    static ExitBox* Load();
    // Replaces a box already shown by a new one over node (flag true) or its
    // parent (flag false).
    static void onSetExit(engine::Node* node, bool flag);
    // The box on screen, or null.
    static ExitBox* current();

    ~ExitBox() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    // Puts the buttons ahead of the box.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Selector "onOk": closes, has the host close its SDK, then ends the
    // director. When the host cannot, the game goes on.
    void onOk(engine::Object* sender, unsigned int event);
    // Selector "onCancel".
    void onCancel(engine::Object* sender, unsigned int event);

    engine::ControlButton* getOk() const { return m_ok; }
    engine::ControlButton* getCancel() const { return m_cancel; }

private:
    friend ExitBox* layoutbound::create<ExitBox>();
    ExitBox();
    void close();

    engine::ControlButton* m_ok;
    engine::ControlButton* m_cancel;

    static ExitBox* s_current;
};

typedef layoutbound::Loader<ExitBox, engine::LayerLoader> ExitBoxLoader;

#endif
