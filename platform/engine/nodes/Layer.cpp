/*
 * Ties a layer's touch and keypad registrations to its time on stage. The enable flags hold the
 * wish; onEnter and onExit turn them into registrations, and a setter called on stage updates the
 * dispatcher at once.
 */
#include "engine/nodes/Layer.h"

#include "engine/app/Director.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"

namespace engine
{

Layer* Layer::create()
{
    Layer* layer = new Layer;
    if (!layer->init())
    {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init()
{
    // The position then means the lower-left corner, while the centre stays the origin of scaling
    // and rotation.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher()
{
    TouchDispatcher::getInstance().addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
}

void Layer::onEnter()
{
    // Done before Node::onEnter, so the layer registers ahead of the children that enter with it.
    if (m_touchEnabled)
        registerWithTouchDispatcher();
    if (m_keypadEnabled)
        KeypadDispatcher::getInstance().addDelegate(this);
    Node::onEnter();
}

void Layer::onExit()
{
    if (m_touchEnabled)
        TouchDispatcher::getInstance().removeDelegate(this);
    if (m_keypadEnabled)
        KeypadDispatcher::getInstance().removeDelegate(this);
    Node::onExit();
}

void Layer::setTouchEnabled(bool enabled)
{
    // An unchanged value must stop here, or a second call on stage would register the layer twice.
    // Off stage the flag alone is stored, and onEnter acts on it.
    if (m_touchEnabled == enabled)
        return;
    m_touchEnabled = enabled;
    if (!m_running)
        return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        TouchDispatcher::getInstance().removeDelegate(this);
}

void Layer::setTouchPriority(int priority)
{
    m_touchPriority = priority;
    if (m_touchEnabled && m_running)
        TouchDispatcher::getInstance().setPriority(priority, this);
}

void Layer::setKeypadEnabled(bool enabled)
{
    if (m_keypadEnabled == enabled)
        return;
    m_keypadEnabled = enabled;
    if (!m_running)
        return;
    if (enabled)
        KeypadDispatcher::getInstance().addDelegate(this);
    else
        KeypadDispatcher::getInstance().removeDelegate(this);
}

} // namespace engine
