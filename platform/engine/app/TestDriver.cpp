/*
 * Steps the engine by hand and feeds it input. frame() passes the time to the application or the
 * director, while touches go straight to the dispatcher. m_touches owns one reference to each
 * Touch from its beginning until it ends or is cancelled, so delegates see the same object
 * throughout. The engine's state lives in singletons that outlast a driver, which is why it is
 * reset at both ends of a test.
 */
#include "engine/app/TestDriver.h"

#include "engine/actions/ActionManager.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/Platform.h"
#include "engine/app/Scheduler.h"
#include "engine/app/View.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchEvent.h"
#include "engine/nodes/Node.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

#include <cmath>

namespace engine
{

const float TestDriver::FRAME = 1.0f / 60;

TestDriver::TestDriver()
{
    resetEngine();
}

TestDriver::~TestDriver()
{
    for (auto& entry : m_touches)
        entry.second->release();
    m_touches.clear();
    resetEngine();
}

void TestDriver::resetEngine()
{
    Director& director = Director::getInstance();
    director.reset();
    director.resume();
    Scheduler::getInstance().unscheduleAll();
    ActionManager::getInstance().removeAllActions();
    TouchDispatcher::getInstance().removeAllDelegates();
    TouchDispatcher::getInstance().setDispatchEvents(true);
    KeypadDispatcher::getInstance().removeAllDelegates();
    // Drained before the caches are emptied, to let go of objects that only the pool still held,
    // and once more afterwards for whatever the emptying left in it.
    AutoreleasePool::getInstance().drainAll();
    SpriteFrameCache::getInstance().removeAllSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
    TextureCache::getInstance().setPlaceholdersForMissing(true);
    AutoreleasePool::getInstance().drainAll();
    AudioEngine::getInstance().clear();
    Platform::getInstance().clear();
    // Comes after the teardown, so that lines logged by the steps above do not show up in the next
    // test.
    Logger::getInstance().clear();
    View& view = View::getInstance();
    // Frame and design size are equal, so the scale is 1 and there are no borders.
    view.setFrameSize(960, 640);
    view.setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
    director.setView(&view);
    director.setAnimationInterval(1.0 / 60);
    director.setDisplayStats(false);
    director.reset();
}

void TestDriver::frame(float dt)
{
    // Counted first, so code that asks for the time during the frame gets the time at its end.
    m_time += dt;
    if (Application* app = Application::getCurrent())
        app->renderFrame(dt);
    else
        Director::getInstance().mainLoop(dt);
}

void TestDriver::frames(int count, float dt)
{
    for (int i = 0; i < count; ++i)
        frame(dt);
}

void TestDriver::advance(float seconds)
{
    double left = seconds;
    while (left > 1e-6)
    {
        // For 0.04 seconds this gives two frames of 1/60 and one of about 0.0067. The tolerance
        // keeps rounding from adding a tiny extra frame.
        float dt = left + 1e-6 >= FRAME ? FRAME : static_cast<float>(left);
        frame(dt);
        left -= dt;
    }
}

Touch* TestDriver::update(int id, const Point& location)
{
    // A reference to the map's slot: a new id inserts null, and the Touch made below is stored
    // through it.
    Touch*& touch = m_touches[id];
    if (!touch)
        touch = new Touch;
    Point view = Director::getInstance().convertToUI(location);
    touch->setTouchInfo(id, view.x, view.y);
    return touch;
}

void TestDriver::finish(int id)
{
    auto it = m_touches.find(id);
    if (it == m_touches.end())
        return;
    // Gives up the map's reference only; a delegate that retained the touch keeps it.
    it->second->release();
    m_touches.erase(it);
}

void TestDriver::touchBegan(const Point& location, int id)
{
    // A touch still down under this id is cancelled first: its claimers
    // must not keep a touch that is about to be freed.
    touchCancelled(id);
    TouchEvent event;
    TouchDispatcher::getInstance().touchBegan(update(id, location), &event);
}

void TestDriver::touchMoved(const Point& location, int id)
{
    TouchEvent event;
    TouchDispatcher::getInstance().touchMoved(update(id, location), &event);
}

void TestDriver::touchEnded(const Point& location, int id)
{
    TouchEvent event;
    TouchDispatcher::getInstance().touchEnded(update(id, location), &event);
    // After the dispatch, as the delegates still read the touch.
    finish(id);
}

void TestDriver::touchCancelled(int id)
{
    // A cancel brings no location, so the touch keeps its last one; an id that is not down is
    // ignored.
    Touch* touch = getTouch(id);
    if (!touch)
        return;
    TouchEvent event;
    TouchDispatcher::getInstance().touchCancelled(touch, &event);
    finish(id);
}

void TestDriver::tap(const Point& location, int id)
{
    touchBegan(location, id);
    touchEnded(location, id);
}

void TestDriver::tapNode(const Node* node, int id)
{
    const Size& size = node->getContentSize();
    // The centre is in the node's own space, (50, 20) for a size of 100 x 40, and is then
    // converted to world space.
    tap(node->convertToWorldSpace(Point(size.width / 2, size.height / 2)), id);
}

Touch* TestDriver::getTouch(int id) const
{
    auto it = m_touches.find(id);
    return it == m_touches.end() ? nullptr : it->second;
}

void TestDriver::backKey()
{
    KeypadDispatcher::getInstance().dispatchBackKey();
}

} // namespace engine
