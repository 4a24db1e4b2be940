#ifndef GAME_CLIENT_COMMONUI_TRANSFERRING_H
#define GAME_CLIENT_COMMONUI_TRANSFERRING_H

#include "LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

namespace engine
{
class Sprite;
}

// The wait overlay ("ccb/Transferring.ccbi") shown while a request is under
// way: it takes every touch, turns its wait symbol, and 30 s after it was
// shown closes itself and tells the player that the transfer failed. At
// most one is on screen; the process remembers it without a reference, and
// forgets it when it leaves the stage or is destroyed.
class Transferring : public engine::Layer,
                     public engine::SelectorResolver,
                     public engine::MemberVariableAssigner,
                     public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static const float TIME_OUT;
    // One turn of the wait symbol.
    static const float TURN_SECONDS;

    static Transferring* create();
    static Transferring* Load();
    // Covers node (flag true) or its parent (flag false) with a new overlay.
    // An overlay already shown is closed first.
    static void onTransferring(engine::Node* node, bool flag);
    // Closes the overlay shown, if any.
    static void onTransferringClosed();
    // The close of an answer to answering: the overlay shown is closed only
    // while answering is on stage, so that a node that has gone leaves the
    // overlay of the screen now up alone.
    static void onTransferringClosed(const engine::Node* answering);
    // The overlay on screen, or null.
    static Transferring* current();

    ~Transferring() override;

    void onEnter() override;
    // Also cancels the time-out and forgets the overlay.
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    // Starts the wait symbol turning.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // The time-out: closes the overlay and shows "TransferringError1" on its
    // former parent.
    void outOfTransferring(float elapsed);

    engine::Sprite* getWaiting() const { return m_waiting; }

private:
    friend Transferring* layoutbound::create<Transferring>();
    Transferring();
    void forget();

    engine::Sprite* m_waiting;

    static Transferring* s_current;
};

typedef layoutbound::Loader<Transferring, engine::LayerLoader> TransferringLoader;

#endif
