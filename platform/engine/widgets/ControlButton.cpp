/*
 * Turns touches into control events and picks the title, colour and background to draw from the
 * current state. The dispatcher calls the touch methods between onEnter and onExit; they update
 * the pushed and highlighted flags first and then call the matching handlers. getState reduces the
 * enabled, selected and highlighted flags to one state, which keys three maps that fall back to
 * the normal entry. Backgrounds are retained by the button, while handler targets are borrowed.
 */
#include "engine/widgets/ControlButton.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/TextMetrics.h"
#include "engine/render/Renderer.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/widgets/Scale9Sprite.h"

namespace engine
{

ControlButton* ControlButton::create()
{
    ControlButton* b = new ControlButton;
    b->init();
    b->autorelease();
    return b;
}

ControlButton* ControlButton::create(const std::string& title, const std::string&, float fontSize)
{
    ControlButton* b = create();
    b->setTitleForState(title, STATE_NORMAL);
    b->setTitleFontSize(fontSize);
    b->setContentSize(TextMetrics::measure(title, fontSize));
    return b;
}

ControlButton* ControlButton::create(Scale9Sprite* background)
{
    ControlButton* b = create();
    if (background)
    {
        // Only the frame and the size are taken over; the sprite itself is not kept.
        b->setBackgroundSpriteFrameForState(background->getSpriteFrame(), STATE_NORMAL);
        b->setContentSize(background->getContentSize());
    }
    return b;
}

ControlButton::~ControlButton()
{
    for (auto& entry : m_backgrounds)
        if (entry.second)
            entry.second->release();
}

bool ControlButton::init()
{
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

void ControlButton::onEnter()
{
    TouchDispatcher::getInstance().addTargetedDelegate(this, m_touchPriority, true);
    Node::onEnter();
}

void ControlButton::onExit()
{
    TouchDispatcher::getInstance().removeDelegate(this);
    // A touch still in progress is dropped, so the button does not come back highlighted or react
    // to later moves.
    m_pushed = false;
    m_highlighted = false;
    Node::onExit();
}

void ControlButton::draw(Renderer& renderer, const DrawState& state)
{
    Scale9Sprite::drawSlices(renderer, state, getCurrentBackground(), Rect(), m_contentSize);
    std::string title = getCurrentTitle();
    if (title.empty())
    {
        return;
    }
    TextBlock block;
    block.text = title;
    block.fontSize = m_titleFontSize;
    block.box = Rect(0, 0, m_contentSize.width, m_contentSize.height);
    block.alignX = 0.5f;
    block.alignY = 0.5f;
    DrawState text = state;
    text.color = getTitleColorForState(getState());
    renderer.drawText(text, block);
}

void ControlButton::setTitleForState(const std::string& title, State state)
{
    m_titles[state] = title;
}

std::string ControlButton::getTitleForState(State state) const
{
    // An empty title that was set counts as found and draws no title; a null background, by
    // contrast, falls back to the normal one.
    auto it = m_titles.find(state);
    if (it != m_titles.end())
        return it->second;
    it = m_titles.find(STATE_NORMAL);
    return it == m_titles.end() ? "" : it->second;
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* frame, State state)
{
    // The new frame is retained before the old one is released: setting the same frame again could
    // otherwise free it in between.
    if (frame)
        frame->retain();
    SpriteFrame*& slot = m_backgrounds[state];
    if (slot)
        slot->release();
    slot = frame;
    // The first normal background sizes a button that has no size yet; a size set earlier is kept.
    if (frame && state == STATE_NORMAL && m_contentSize == Size())
        setContentSize(frame->getOriginalSize());
}

SpriteFrame* ControlButton::getBackgroundSpriteFrameForState(State state) const
{
    auto it = m_backgrounds.find(state);
    if (it != m_backgrounds.end() && it->second)
        return it->second;
    it = m_backgrounds.find(STATE_NORMAL);
    return it == m_backgrounds.end() ? nullptr : it->second;
}

void ControlButton::setTitleColorForState(const Color3B& color, State state)
{
    m_titleColors[state] = color;
}

Color3B ControlButton::getTitleColorForState(State state) const
{
    auto it = m_titleColors.find(state);
    if (it != m_titleColors.end())
        return it->second;
    it = m_titleColors.find(STATE_NORMAL);
    return it == m_titleColors.end() ? Color3B::white() : it->second;
}

ControlButton::State ControlButton::getState() const
{
    // The order is the precedence: a disabled button that is also selected and highlighted reports
    // STATE_DISABLED.
    if (!m_enabled)
        return STATE_DISABLED;
    if (m_selected)
        return STATE_SELECTED;
    if (m_highlighted)
        return STATE_HIGHLIGHTED;
    return STATE_NORMAL;
}

void ControlButton::setDefaultTouchPriority(int priority)
{
    m_touchPriority = priority;
    if (m_running)
        TouchDispatcher::getInstance().setPriority(priority, this);
}

void ControlButton::addTargetWithActionForControlEvents(Object* target, SEL_ControlHandler action,
                                                        unsigned int events)
{
    // The target is not retained, so its registration must be removed before it dies. Adding the
    // same pair twice calls it twice.
    m_handlers.push_back(Handler{target, action, events});
}

void ControlButton::removeTargetWithActionForControlEvents(Object* target,
                                                           SEL_ControlHandler action,
                                                           unsigned int events)
{
    for (auto it = m_handlers.begin(); it != m_handlers.end();)
    {
        if (it->target == target && it->action == action && (it->events & events))
            it = m_handlers.erase(it);
        else
            ++it;
    }
}

bool ControlButton::hasActionForControlEvent(unsigned int event) const
{
    for (const Handler& h : m_handlers)
        if (h.events & event)
            return true;
    return false;
}

bool ControlButton::isRegistered(const Handler& handler, unsigned int event) const
{
    for (const Handler& h : m_handlers)
        if (h.target == handler.target && h.action == handler.action && (h.events & event))
            return true;
    return false;
}

void ControlButton::sendActionsForControlEvents(unsigned int events)
{
    // A handler may close the button's popup: keep both alive meanwhile.
    retain();
    // Handlers may add or remove handlers, which would invalidate iterators into m_handlers; one
    // added during this call waits for a later send.
    std::vector<Handler> handlers = m_handlers;
    // Bits are served from low to high, one call per bit: events of 33 sends EVENT_TOUCH_DOWN (1),
    // then EVENT_TOUCH_UP_INSIDE (32). Bits above 128 are ignored.
    for (unsigned int bit = 1; bit != 0 && bit <= EVENT_TOUCH_CANCEL; bit <<= 1)
    {
        if (!(events & bit))
            continue;
        for (const Handler& h : handlers)
            // A handler removed by an earlier one is not called: its target
            // may be gone.
            if ((h.events & bit) && h.target && h.action && isRegistered(h, bit))
            {
                // The handler may drop the last reference to its own target.
                h.target->retain();
                (h.target->*h.action)(this, bit);
                h.target->release();
            }
    }
    // This may destroy the button, so nothing may touch a member after it.
    release();
}

bool ControlButton::isTouchInside(Touch* touch) const
{
    Point local = convertTouchToNodeSpace(touch);
    return Rect(0, 0, m_contentSize.width, m_contentSize.height).containsPoint(local);
}

bool ControlButton::onTouchBegan(Touch* touch, TouchEvent*)
{
    if (!m_enabled || !isVisibleWithParents() || !isTouchInside(touch))
        return false;
    // The flags are set before the handlers run, because a handler may read the state and the
    // button may be gone afterwards.
    m_pushed = true;
    m_highlighted = true;
    sendActionsForControlEvents(EVENT_TOUCH_DOWN);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch, TouchEvent*)
{
    if (!m_enabled || !m_pushed)
        return;
    bool inside = isTouchInside(touch);
    // Crossing the edge sends an enter or exit event in place of the inside or outside one: after
    // a press, moves out, out, in, in send EXIT, OUTSIDE, ENTER, INSIDE.
    if (inside && !m_highlighted)
    {
        m_highlighted = true;
        sendActionsForControlEvents(EVENT_DRAG_ENTER);
    }
    else if (!inside && m_highlighted)
    {
        m_highlighted = false;
        sendActionsForControlEvents(EVENT_DRAG_EXIT);
    }
    else
        sendActionsForControlEvents(inside ? EVENT_DRAG_INSIDE : EVENT_DRAG_OUTSIDE);
}

void ControlButton::onTouchEnded(Touch* touch, TouchEvent*)
{
    m_pushed = false;
    m_highlighted = false;
    // The release point alone decides, whatever the last move reported.
    sendActionsForControlEvents(isTouchInside(touch) ? EVENT_TOUCH_UP_INSIDE
                                                     : EVENT_TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch*, TouchEvent*)
{
    m_pushed = false;
    m_highlighted = false;
    sendActionsForControlEvents(EVENT_TOUCH_CANCEL);
}

} // namespace engine
