/*
 * Asks for confirmation over a node and, on OK, hands a call-back to the node the box sits on.
 * onSetMessage loads the box, sizes the text, takes a reference to the call-back and a weak link
 * to its target, then attaches the box. While on stage the box claims the touches that its two
 * buttons, at their own priority, leave over. Both buttons end in onMessageOk, which only closes;
 * onOk starts the call-back first.
 */
#include "MessageBox3.h"

#include "PopupPlacement.h"
#include "TouchPriority.h"
#include "engine/actions/CallFunc.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/widgets/ControlButton.h"

const char* const MessageBox3::LAYOUT = "ccb/MessageBox3.ccbi";

MessageBox3::MessageBox3()
    : m_callback(nullptr)
    , m_message(nullptr)
    , m_ok(nullptr)
    , m_cancle(nullptr)
{
}

MessageBox3::~MessageBox3()
{
    // Matches the retain in onSetMessage; a box shown without a call-back has null here, which
    // unbind accepts.
    layoutbound::unbind(m_callback);
    layoutbound::unbind(m_message);
    layoutbound::unbind(m_ok);
    layoutbound::unbind(m_cancle);
}

MessageBox3* MessageBox3::create()
{
    return layoutbound::create<MessageBox3>();
}

MessageBox3* MessageBox3::Load()
{
    return layoutbound::load<MessageBox3>(LAYOUT);
}

void MessageBox3::onSetMessage(const char* text, engine::Node* node, bool flag,
                               engine::CallFunc* callback)
{
    MessageBox3* box = Load();
    if (box == nullptr)
    {
        return;
    }
    box->setMessage(text);
    if (callback != nullptr)
    {
        // The reference keeps the call-back itself alive while the box waits, but not the object
        // it calls; the weak link tells later whether that object still exists.
        callback->retain();
        box->m_callback = callback;
        box->m_callbackTarget = callback->getSelectorTarget();
    }
    popupplacement::centre(box);
    // Not attached, the box goes with the pool at the end of the frame.
    popupplacement::attach(box, node, flag);
}

engine::Size MessageBox3::ReSizeTTF(engine::Label* label)
{
    label->setVerticalAlignment(engine::TextVAlignment::CENTER);
    label->setHorizontalAlignment(engine::TextHAlignment::LEFT);
    const engine::Size& measured = label->getContentSize();
    const int w = static_cast<int>(measured.width);
    const int h = static_cast<int>(measured.height);
    // The extra h leaves room for a partly filled last line, since the division rounds down. A
    // text 500 wide and 20 high gives 20 + 10000 / 440 = 20 + 22 = 42, enough for two lines of 20.
    const int height = h + (w * h) / TEXT_WIDTH;
    label->setDimensions(engine::Size(TEXT_WIDTH, static_cast<float>(height)));
    return label->getContentSize();
}

void MessageBox3::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kModalBox, true,
                                                               engine::TouchCover::COVERS);
}

void MessageBox3::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

bool MessageBox3::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    return true;
}

engine::SEL_MenuHandler MessageBox3::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler MessageBox3::onResolveControlSelector(engine::Object* target,
                                                                 const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onOk") == 0)
    {
        return CONTROL_SEL(MessageBox3::onOk);
    }
    // The comparison is exact, so this spelling has to stay the one the layout uses.
    if (std::strcmp(name, "onCancle") == 0)
    {
        return CONTROL_SEL(MessageBox3::onCancle);
    }
    return nullptr;
}

bool MessageBox3::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "message", engine::Label, m_message);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ok", engine::ControlButton, m_ok);
    LAYOUT_BIND_MEMBER(target, memberName, node, "cancle", engine::ControlButton, m_cancle);
    return false;
}

void MessageBox3::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    for (engine::ControlButton* button : {m_ok, m_cancle})
    {
        if (button != nullptr)
        {
            button->setDefaultTouchPriority(touchpriority::kPopupButton);
        }
    }
}

void MessageBox3::setMessage(const char* text)
{
    if (m_message == nullptr)
    {
        return;
    }
    m_message->setString(text != nullptr ? text : "");
    // Sizing must follow setString, as it works from the new text's measured size.
    ReSizeTTF(m_message);
}

void MessageBox3::onOk(engine::Object*, unsigned int)
{
    // This comes before closing, because a box taken off its parent has no parent left to run the
    // action.
    if (getParent() != nullptr && m_callback != nullptr && m_callbackTarget)
    {
        getParent()->runAction(m_callback);
    }
    onMessageOk();
}

void MessageBox3::onCancle(engine::Object*, unsigned int)
{
    onMessageOk();
}

void MessageBox3::onMessageOk()
{
    popupplacement::close(this);
}
