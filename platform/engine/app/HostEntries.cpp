/*
 * Turns raw host calls into engine calls: frames and life cycle go to the current Application,
 * touches and the back key to the dispatchers. m_touches maps each finger's id to one Touch,
 * created when it goes down, updated in place on later calls and released after its end or cancel.
 * The map has no lock, so the calls must come from one thread.
 */
#include "engine/app/HostEntries.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchEvent.h"

namespace engine
{

HostEntries& HostEntries::getInstance()
{
    static HostEntries entries;
    return entries;
}

HostEntries::~HostEntries()
{
    for (auto& entry : m_touches)
    {
        entry.second->release();
    }
}

unsigned int HostEntries::renderFrame()
{
    if (Application* app = Application::getCurrent())
    {
        app->renderFrame();
    }
    // Also answers without an application; the count then stays as it was.
    return Director::getInstance().getTotalFrames();
}

Touch* HostEntries::update(int id, float x, float y)
{
    // Indexing inserts a null entry for a new id, and the reference lets the new Touch be stored
    // straight into the map. That is why the other entries check the id before calling this.
    Touch*& touch = m_touches[id];
    if (touch == nullptr)
    {
        touch = new Touch;
    }
    // The host reports frame coordinates, while touches carry design ones.
    const Point design = View::getInstance().frameToDesign(Point(x, y));
    touch->setTouchInfo(id, design.x, design.y);
    return touch;
}

void HostEntries::finish(int id)
{
    auto it = m_touches.find(id);
    if (it == m_touches.end())
    {
        return;
    }
    // Gives back the map's reference; a delegate that wants the touch afterwards needs its own.
    it->second->release();
    m_touches.erase(it);
}

void HostEntries::touchBegan(int id, float x, float y)
{
    // A touch still down under this id ends first: whoever claimed it must
    // not keep a touch that is about to be reused.
    if (m_touches.count(id) != 0)
    {
        touchCancelled(id, x, y);
    }
    // The event lives on the stack and is valid only during the dispatch.
    TouchEvent event;
    TouchDispatcher::getInstance().touchBegan(update(id, x, y), &event);
}

void HostEntries::touchMoved(int id, float x, float y)
{
    if (m_touches.count(id) == 0)
    {
        return;
    }
    TouchEvent event;
    TouchDispatcher::getInstance().touchMoved(update(id, x, y), &event);
}

void HostEntries::touchEnded(int id, float x, float y)
{
    if (m_touches.count(id) == 0)
    {
        return;
    }
    TouchEvent event;
    TouchDispatcher::getInstance().touchEnded(update(id, x, y), &event);
    // After the dispatch, since the delegates still use the touch.
    finish(id);
}

void HostEntries::touchCancelled(int id, float x, float y)
{
    // Unknown ids are ignored, so a cancel following an end does nothing.
    if (m_touches.count(id) == 0)
    {
        return;
    }
    TouchEvent event;
    TouchDispatcher::getInstance().touchCancelled(update(id, x, y), &event);
    finish(id);
}

void HostEntries::backKey()
{
    KeypadDispatcher::getInstance().dispatchBackKey();
}

void HostEntries::pause()
{
    if (Application* app = Application::getCurrent())
    {
        app->enterBackground();
    }
}

void HostEntries::resume()
{
    if (Application* app = Application::getCurrent())
    {
        app->enterForeground();
    }
}

} // namespace engine
