/*
 * Puts a touch-blocking wait overlay over a node and takes it away on an answer or a time-out.
 * onTransferring closes the previous overlay, loads a new one, attaches it and starts the timer;
 * onTransferringClosed or outOfTransferring ends it. The static s_current links these calls, and
 * it is cleared before an overlay is closed. onEnter and onExit pair the touch registration.
 */
#include "Transferring.h"

#include "GameRes.h"
#include "MessageBox2.h"
#include "PopupPlacement.h"
#include "TouchPriority.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Sprite.h"

#include <string>

namespace
{
const float kFullTurn = 360.0f;
const char* const kTimeOutMessage = "TransferringError1";
} // namespace

const char* const Transferring::LAYOUT = "ccb/Transferring.ccbi";
const float Transferring::TIME_OUT = 30.0f;
const float Transferring::TURN_SECONDS = 2.0f;

Transferring* Transferring::s_current = nullptr;

Transferring::Transferring()
    : m_waiting(nullptr)
{
}

Transferring::~Transferring()
{
    forget();
    layoutbound::unbind(m_waiting);
}

Transferring* Transferring::create()
{
    return layoutbound::create<Transferring>();
}

Transferring* Transferring::Load()
{
    return layoutbound::load<Transferring>(LAYOUT);
}

Transferring* Transferring::current()
{
    return s_current;
}

void Transferring::forget()
{
    // The check matters when an old overlay is destroyed after a new one was shown: it must not
    // clear the pointer to the new one.
    if (s_current == this)
    {
        s_current = nullptr;
    }
}

void Transferring::onTransferring(engine::Node* node, bool flag)
{
    // Closing comes first, because s_current can remember one overlay only. If the load below
    // fails, no overlay is left on screen.
    onTransferringClosed();
    Transferring* overlay = Load();
    if (overlay == nullptr)
    {
        return;
    }
    s_current = overlay;
    popupplacement::centre(overlay);
    popupplacement::attach(overlay, node, flag);
    overlay->scheduleOnce(SCHEDULE_SEL(Transferring::outOfTransferring), TIME_OUT);
}

void Transferring::onTransferringClosed()
{
    Transferring* shown = s_current;
    // Cleared before the close, so that the forget calls made while the overlay leaves find
    // nothing to do.
    s_current = nullptr;
    if (shown != nullptr)
    {
        popupplacement::close(shown);
    }
}

void Transferring::onTransferringClosed(const engine::Node* answering)
{
    if (answering == nullptr || !answering->isRunning())
    {
        return;
    }
    onTransferringClosed();
}

void Transferring::outOfTransferring(float)
{
    engine::logInfo("out of transferring");
    // Read before the close, which detaches the overlay; the message box needs this node to stand
    // on.
    engine::Node* parent = getParent();
    if (parent == nullptr)
    {
        return;
    }
    forget();
    // The scheduler holds this overlay for the call; the parent stays.
    popupplacement::close(this);
    MessageBox2::onSetMessage(GameRes::resGetUIMessage(kTimeOutMessage).c_str(), parent, true,
                              std::string());
}

void Transferring::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kOverlay, true,
                                                               engine::TouchCover::COVERS);
}

void Transferring::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    // An overlay closed by an answer must not report a time-out later.
    unschedule(SCHEDULE_SEL(Transferring::outOfTransferring));
    forget();
    engine::Layer::onExit();
}

bool Transferring::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    // Claiming each touch, together with the swallow flag in onEnter, keeps it from delegates with
    // a larger priority number.
    return true;
}

engine::SEL_MenuHandler Transferring::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler Transferring::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool Transferring::onAssignMember(engine::Object* target, const char* memberName,
                                  engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "waiting", engine::Sprite, m_waiting);
    return false;
}

void Transferring::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    if (m_waiting != nullptr)
    {
        // One full turn in 2 seconds, repeated without end, is 180 degrees a second.
        m_waiting->runAction(
            engine::RepeatForever::create(engine::RotateBy::create(TURN_SECONDS, kFullTurn)));
    }
}
