/*
 * Shows the quit confirmation and carries out the player's answer. Loading the layout calls back
 * into onAssignMember, the selector resolvers and onNodeLoaded, so onSetExit receives a box whose
 * buttons are already wired before it is placed and attached. s_current is a plain pointer, so
 * close, onExit and the destructor each clear it, but only while it still names that same box.
 */
#include "ExitBox.h"

#include "HostJava.h"
#include "PopupPlacement.h"
#include "PopupSound.h"
#include "TouchPriority.h"
#include "engine/app/Director.h"
#include "engine/app/JniBridge.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/widgets/ControlButton.h"

const char* const ExitBox::LAYOUT = "ccb/ExitBox.ccbi";

ExitBox* ExitBox::s_current = nullptr;

ExitBox::ExitBox()
    : m_ok(nullptr)
    , m_cancel(nullptr)
{
}

ExitBox::~ExitBox()
{
    // A replaced box may be destroyed after its successor was recorded; the test keeps it from
    // wiping the newer pointer. A box that was never attached is forgotten here, since it gets no
    // onExit.
    if (s_current == this)
    {
        s_current = nullptr;
    }
    layoutbound::unbind(m_ok);
    layoutbound::unbind(m_cancel);
}

ExitBox* ExitBox::create()
{
    return layoutbound::create<ExitBox>();
}

ExitBox* ExitBox::Load()
{
    return layoutbound::load<ExitBox>(LAYOUT);
}

ExitBox* ExitBox::current()
{
    return s_current;
}

void ExitBox::onSetExit(engine::Node* node, bool flag)
{
    // The old box has to close before the new one is recorded, or its own pointer test would no
    // longer match.
    if (s_current != nullptr)
    {
        s_current->close();
    }
    popupsound::play(popupsound::kShow);
    ExitBox* box = Load();
    if (box == nullptr)
    {
        return;
    }
    s_current = box;
    popupplacement::centre(box);
    // Not attached, the box goes with the pool at the end of the frame.
    popupplacement::attach(box, node, flag);
}

void ExitBox::close()
{
    // The pointer is cleared first because the removal below may destroy this box.
    if (s_current == this)
    {
        s_current = nullptr;
    }
    popupplacement::close(this);
}

void ExitBox::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kModalBox, true,
                                                               engine::TouchCover::COVERS);
}

void ExitBox::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    if (s_current == this)
    {
        s_current = nullptr;
    }
    engine::Layer::onExit();
}

bool ExitBox::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    // Claiming each touch keeps those that miss the buttons from reaching what lies behind the
    // box.
    return true;
}

engine::SEL_MenuHandler ExitBox::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler ExitBox::onResolveControlSelector(engine::Object* target,
                                                             const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onOk") == 0)
    {
        return CONTROL_SEL(ExitBox::onOk);
    }
    if (std::strcmp(name, "onCancel") == 0)
    {
        return CONTROL_SEL(ExitBox::onCancel);
    }
    return nullptr;
}

bool ExitBox::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "ok", engine::ControlButton, m_ok);
    LAYOUT_BIND_MEMBER(target, memberName, node, "cancel", engine::ControlButton, m_cancel);
    return false;
}

void ExitBox::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    for (engine::ControlButton* button : {m_ok, m_cancel})
    {
        // A button stays null when the layout did not supply it.
        if (button != nullptr)
        {
            button->setDefaultTouchPriority(touchpriority::kPopupButton);
        }
    }
}

void ExitBox::onOk(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    // Closing first means that a failed SDK call leaves the player in the game with no box in the
    // way. The removal may destroy this object, so the rest of the method uses none of its
    // members.
    close();
    jobject activity = engine::JniBridge::callStaticObjectMethod(
        hostjava::kActivityClass, hostjava::kGetMainActive, hostjava::kGetMainActiveSignature);
    bool sdkClosed = false;
    if (activity != nullptr)
    {
        sdkClosed = engine::JniBridge::callVoidMethod(activity, hostjava::kOnExitSdk,
                                                      hostjava::kOnExitSdkSignature);
        // Given back before the result is tested, so both outcomes release the reference.
        engine::JniBridge::deleteGlobalRef(activity);
    }
    if (!sdkClosed)
    {
        engine::logWarning("exit box: the host did not close its SDK, the game goes on");
        return;
    }
    engine::Director::getInstance().end();
}

void ExitBox::onCancel(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    close();
}
