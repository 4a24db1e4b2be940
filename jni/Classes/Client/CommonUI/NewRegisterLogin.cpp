/*
 * Shows a layout as an overlay that listens for touches while it is on stage and closes at the
 * first one it receives. onEnter registers it with the touch dispatcher, onTouchBegan closes it
 * through popupplacement, and onExit takes the registration back.
 */
#include "NewRegisterLogin.h"

#include "PopupPlacement.h"
#include "TouchPriority.h"
#include "engine/input/TouchDispatcher.h"

const char* const NewRegisterLogin::LAYOUT = "ccb/newRegisterLogin.ccbi";

NewRegisterLogin* NewRegisterLogin::create()
{
    return layoutbound::create<NewRegisterLogin>();
}

NewRegisterLogin* NewRegisterLogin::Load()
{
    return layoutbound::load<NewRegisterLogin>(LAYOUT);
}

void NewRegisterLogin::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kOverlay, true,
                                                               engine::TouchCover::COVERS);
}

void NewRegisterLogin::onExit()
{
    // Undoes the registration made in onEnter, in reverse order, so that the dispatcher keeps no
    // pointer to a layer that has left the stage.
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

bool NewRegisterLogin::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    // Nothing of the overlay is touched after this.
    onClosed();
    // A constant, since closing may already have destroyed the object; true claims the touch.
    return true;
}

void NewRegisterLogin::onClosed()
{
    popupplacement::close(this);
}

engine::SEL_MenuHandler NewRegisterLogin::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler NewRegisterLogin::onResolveControlSelector(engine::Object*,
                                                                      const char*)
{
    return nullptr;
}

bool NewRegisterLogin::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void NewRegisterLogin::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
