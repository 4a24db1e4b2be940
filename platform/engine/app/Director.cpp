/*
 * Moves scenes on and off stage and runs each frame. Stack calls change m_stack at once but merely
 * record the wanted scene in m_nextScene; mainLoop applies it at the next frame, either swapping
 * directly or keeping the old scene in m_outScene while a transition runs. The stack, the pending
 * slot, the running slot and the outgoing slot each own a reference of their own, and leave gives
 * back the one for a scene going off stage. Ending is deferred in the same way, through
 * m_purgeNext.
 */
#include "engine/app/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/app/Scheduler.h"
#include "engine/app/View.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cassert>

namespace engine
{

Director& Director::getInstance()
{
    static Director director;
    return director;
}

Size Director::getWinSize() const
{
    if (!m_view)
        return Size();
    const Size& design = m_view->getDesignResolutionSize();
    // Both sides must be positive; otherwise the frame size counts.
    if (design.width > 0 && design.height > 0)
        return design;
    return m_view->getFrameSize();
}

Point Director::convertToGL(const Point& p) const
{
    // The flip is its own inverse, so both conversions share it: at height 480, y 100 becomes 380
    // and 380 becomes 100.
    return Point(p.x, getWinSize().height - p.y);
}

Point Director::convertToUI(const Point& p) const
{
    return Point(p.x, getWinSize().height - p.y);
}

bool Director::inStack(const Scene* scene) const
{
    return std::find(m_stack.begin(), m_stack.end(), scene) != m_stack.end();
}

void Director::setNextScene(Scene* scene, TransitionType type, float duration)
{
    // Retained before the old request is released, so asking twice for the same scene cannot free
    // it. The latest request wins.
    scene->retain();
    if (m_nextScene)
        m_nextScene->release();
    m_nextScene = scene;
    m_nextType = type;
    m_nextDuration = duration;
}

void Director::runWithScene(Scene* scene)
{
    assert(scene != nullptr);
    assert(m_stack.empty() && m_runningScene == nullptr);
    // Clearing both flags lets a director that has ended run again.
    m_ended = false;
    m_purgeNext = false;
    pushScene(scene);
}

void Director::replaceScene(Scene* scene)
{
    replaceScene(scene, TransitionType::NONE, 0);
}

void Director::replaceScene(Scene* scene, TransitionType type, float duration)
{
    assert(scene != nullptr);
    if (m_stack.empty())
    {
        runWithScene(scene);
        return;
    }
    // The new scene is retained first in case it is already on top. The replaced scene, if on
    // stage, lives on through the running slot's reference.
    scene->retain();
    m_stack.back()->release();
    m_stack.back() = scene;
    setNextScene(scene, type, duration);
}

void Director::pushScene(Scene* scene)
{
    assert(scene != nullptr);
    scene->retain();
    m_stack.push_back(scene);
    setNextScene(scene, TransitionType::NONE, 0);
}

void Director::popScene()
{
    assert(!m_stack.empty());
    m_stack.back()->release();
    m_stack.pop_back();
    // With nothing left to show, no next scene is set; the running scene leaves in the purge at
    // the next frame.
    if (m_stack.empty())
        end();
    else
        setNextScene(m_stack.back(), TransitionType::NONE, 0);
}

// Takes over the caller's reference, so the scene may be gone on return.
void Director::leave(Scene* scene)
{
    if (scene->isRunning())
        scene->onExit();
    // A scene that is still in the stack comes back later as it was.
    if (!inStack(scene))
        scene->cleanup();
    scene->release();
}

void Director::applyNextScene()
{
    if (!m_nextScene)
        return;
    Scene* next = m_nextScene;
    TransitionType type = m_nextType;
    float duration = m_nextDuration;
    // Emptied before any callback runs: a switch asked for from onExit or onEnter is then a fresh
    // request for the next frame.
    m_nextScene = nullptr;
    if (m_outScene)
        finishTransition();
    Scene* old = m_runningScene;
    // Happens when a push is popped again before a frame passes: the scene below is both running
    // and next. It stays on stage, and just the request's extra reference goes.
    if (next == old)
    {
        next->release();
        return;
    }
    // The request's reference passes to the running slot, so there is no retain here.
    m_runningScene = next;
    if (old && type != TransitionType::NONE && duration > 0)
    {
        m_outScene = old;
        m_transitionType = type;
        m_transitionDuration = duration;
        m_transitionElapsed = 0;
        TouchDispatcher::getInstance().setDispatchEvents(false);
        // Puts a sliding scene at its starting edge before it enters.
        advanceTransition(0);
        next->onEnter();
        return;
    }
    if (old)
        leave(old);
    next->onEnter();
}

void Director::advanceTransition(float dt)
{
    if (!m_outScene)
        return;
    m_transitionElapsed += dt;
    float progress =
        std::min(1.0f, m_transitionDuration > 0 ? m_transitionElapsed / m_transitionDuration : 1);
    // With width 800 and progress 0.25, a slide from the left stands at -600 and one from the
    // right at 600.
    float width = getWinSize().width;
    if (m_transitionType == TransitionType::SLIDE_IN_LEFT)
        m_runningScene->setPosition(Point(-width * (1 - progress), 0));
    else if (m_transitionType == TransitionType::SLIDE_IN_RIGHT)
        m_runningScene->setPosition(Point(width * (1 - progress), 0));
    // The tolerance keeps rounding in the summed frame times from costing an extra frame.
    if (m_transitionElapsed + 1e-6f >= m_transitionDuration)
        finishTransition();
}

void Director::finishTransition()
{
    Scene* out = m_outScene;
    // Cleared before leave, so callbacks of the departing scene already see the transition as
    // over.
    m_outScene = nullptr;
    if (m_transitionType == TransitionType::SLIDE_IN_LEFT ||
        m_transitionType == TransitionType::SLIDE_IN_RIGHT)
        m_runningScene->setPosition(Point(0, 0));
    m_transitionType = TransitionType::NONE;
    m_transitionDuration = 0;
    m_transitionElapsed = 0;
    TouchDispatcher::getInstance().setDispatchEvents(true);
    leave(out);
}

void Director::pause()
{
    m_paused = true;
}

void Director::resume()
{
    // Resuming without a pause must not swallow a frame's time.
    if (m_paused)
        m_skipNextDelta = true;
    m_paused = false;
}

void Director::end()
{
    m_purgeNext = true;
}

void Director::purgeCachedData()
{
    SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    TextureCache::getInstance().removeUnusedTextures();
}

void Director::mainLoop(float dt)
{
    // Done first, so an ended director neither switches nor draws in this frame.
    if (m_purgeNext)
    {
        m_purgeNext = false;
        purge();
        m_ended = true;
    }
    if (!m_ended)
    {
        // Switches are applied and scenes drawn even while paused; just time stands still.
        applyNextScene();
        if (m_skipNextDelta)
        {
            // The time spent paused or in the background is not played.
            dt = 0;
            m_skipNextDelta = false;
        }
        if (!m_paused)
        {
            Scheduler::getInstance().update(dt);
            ActionManager::getInstance().update(dt);
            advanceTransition(dt);
        }
        drawScenes();
        ++m_totalFrames;
    }
    // Runs last, and also after the end: objects autoreleased during the frame stay valid until
    // here, and keeping one longer takes a retain.
    AutoreleasePool::getInstance().drain();
}

void Director::drawScenes()
{
    Renderer& renderer = Renderer::getCurrent();
    renderer.beginFrame();
    // The outgoing scene is drawn first so that the new one covers it.
    if (m_outScene)
    {
        m_outScene->visit();
    }
    if (m_runningScene)
    {
        // The new scene fades in over the old one as one picture.
        bool fading = m_outScene && m_transitionType == TransitionType::CROSS_FADE;
        if (fading)
        {
            renderer.beginGroup();
        }
        m_runningScene->visit();
        if (fading)
        {
            float progress = m_transitionDuration > 0
                                 ? std::min(1.0f, m_transitionElapsed / m_transitionDuration)
                                 : 1.0f;
            // Adding 0.5 rounds to the nearest step: progress 0.5 gives 128.
            renderer.endGroup(static_cast<uint8_t>(progress * 255 + 0.5f));
        }
    }
    renderer.endFrame();
}

void Director::purge()
{
    // Must come before the running slot is cleared, because ending a slide repositions the running
    // scene.
    if (m_outScene)
        finishTransition();
    if (m_nextScene)
    {
        m_nextScene->release();
        m_nextScene = nullptr;
    }
    std::vector<Scene*> stack;
    // With the member stack empty, inStack is false and leave cleans up the running scene too.
    // Callbacks also find no old stack to alter while the loop below walks it.
    stack.swap(m_stack);
    if (m_runningScene)
    {
        Scene* running = m_runningScene;
        m_runningScene = nullptr;
        leave(running);
    }
    for (Scene* scene : stack)
    {
        scene->cleanup();
        scene->release();
    }
    TouchDispatcher::getInstance().removeAllDelegates();
    KeypadDispatcher::getInstance().removeAllDelegates();
    TouchDispatcher::getInstance().setDispatchEvents(true);
    m_paused = false;
}

void Director::reset()
{
    // The purge leaves the end flags and the frame count alone, so they are cleared here.
    purge();
    m_purgeNext = false;
    m_ended = false;
    m_skipNextDelta = false;
    m_totalFrames = 0;
}

} // namespace engine
