/*
 * Shows a message over a node and blocks the touches beneath it until OK is pressed. onSetMessage
 * loads a new box, stores link and text, then centres and attaches it; entering the stage
 * registers the touch delegate. The button's selector leads through onOk to onMessageOk, which
 * hands a web link to the host activity and closes the box whatever became of the link.
 */
#include "MessageBox2.h"

#include "HostJava.h"
#include "PopupPlacement.h"
#include "PopupSound.h"
#include "TouchPriority.h"
#include "WebCall.h"
#include "engine/app/JniBridge.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/widgets/ControlButton.h"

const char* const MessageBox2::LAYOUT = "ccb/MessageBox2.ccbi";

MessageBox2::MessageBox2()
    : m_message(nullptr)
    , m_ok(nullptr)
{
}

MessageBox2::~MessageBox2()
{
    layoutbound::unbind(m_message);
    layoutbound::unbind(m_ok);
}

MessageBox2* MessageBox2::create()
{
    return layoutbound::create<MessageBox2>();
}

MessageBox2* MessageBox2::Load()
{
    return layoutbound::load<MessageBox2>(LAYOUT);
}

void MessageBox2::onSetMessage(const char* text, engine::Node* node, bool flag, std::string link)
{
    popupsound::play(popupsound::kShow);
    MessageBox2* box = Load();
    if (box == nullptr)
    {
        return;
    }
    box->m_link = link;
    box->setMessage(text);
    popupplacement::centre(box);
    // Not attached, the box goes with the pool at the end of the frame.
    popupplacement::attach(box, node, flag);
}

void MessageBox2::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kModalBox, true,
                                                               engine::TouchCover::COVERS);
}

void MessageBox2::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

bool MessageBox2::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    // Claiming each touch keeps it from the screen below; the button gets its turn earlier through
    // its own priority.
    return true;
}

engine::SEL_MenuHandler MessageBox2::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler MessageBox2::onResolveControlSelector(engine::Object* target,
                                                                 const char* name)
{
    // The name counts only when this box is the target: the selector is a MessageBox2 method,
    // which must not be called on another object.
    if (target == this && std::strcmp(name, "onOk") == 0)
    {
        return CONTROL_SEL(MessageBox2::onOk);
    }
    return nullptr;
}

bool MessageBox2::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "message", engine::Label, m_message);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ok", engine::ControlButton, m_ok);
    return false;
}

void MessageBox2::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    if (m_ok != nullptr)
    {
        // Without this the box, which claims every touch it is offered, could take the press
        // before the button sees it.
        m_ok->setDefaultTouchPriority(touchpriority::kPopupButton);
    }
}

void MessageBox2::setMessage(const char* text)
{
    if (m_message != nullptr)
    {
        // A null text shows as an empty one.
        m_message->setString(text != nullptr ? text : "");
    }
}

void MessageBox2::onOk(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    onMessageOk();
}

void MessageBox2::onMessageOk()
{
    if (!m_link.empty())
    {
        // A link with another scheme, such as ftp, is logged and dropped, and the box still
        // closes.
        if (WebCall::isWebLink(m_link))
        {
            engine::JniBridge::callStaticVoidMethod(
                hostjava::kActivityClass, hostjava::kOpenUrl, hostjava::kOpenUrlSignature,
                std::vector<engine::JniBridge::Arg>{engine::JniBridge::Arg::string(m_link)});
        }
        else
        {
            engine::logWarning("message box: the link is not an http or https URL, not opened");
        }
    }
    // Closing comes last, since it may release the box and m_link with it.
    popupplacement::close(this);
}
