/*
 * Holds the pointer to the one live application and drives its frames. The timed renderFrame
 * measures the gap since the last call and passes it to the other overload, which ticks the
 * Tickables and then runs the Director.
 */
#include "engine/app/Application.h"

#include "engine/app/Director.h"
#include "engine/app/Tickable.h"

#include <cassert>

namespace engine
{

namespace
{
Application* g_current = nullptr;
}

Application::Application()
{
    // A second application may be built only after the first is destroyed.
    assert(g_current == nullptr);
    g_current = this;
}

Application::~Application()
{
    if (g_current == this)
        g_current = nullptr;
}

Application* Application::getCurrent()
{
    return g_current;
}

int Application::run()
{
    applicationDidFinishLaunching();
    return 0;
}

void Application::addTickable(Tickable* tickable)
{
    // The pointer is stored without taking ownership.
    if (tickable)
        m_tickables.push_back(tickable);
}

void Application::removeTickable(Tickable* tickable)
{
    if (!tickable)
        return;
    // The match is by name, so the entry erased may be a different object from the argument.
    std::string name = tickable->getName();
    for (auto it = m_tickables.begin(); it != m_tickables.end(); ++it)
        if (*it && (*it)->getName() == name)
        {
            m_tickables.erase(it);
            return;
        }
}

void Application::renderFrame()
{
    auto now = std::chrono::steady_clock::now();
    // The first frame has no predecessor and gets 0. The clock is steady, so changes to the system
    // time cannot make dt jump.
    float dt = m_haveLastFrame ? std::chrono::duration<float>(now - m_lastFrame).count() : 0;
    m_lastFrame = now;
    m_haveLastFrame = true;
    renderFrame(dt);
}

void Application::renderFrame(float dt)
{
    // A tick may add or remove Tickables: this frame ticks the list as it
    // stood.
    std::vector<Tickable*> tickables = m_tickables;
    for (Tickable* t : tickables)
        if (t)
            t->tick(TICK_MS);
    Director::getInstance().mainLoop(dt);
}

void Application::setAnimationInterval(double interval)
{
    Director::getInstance().setAnimationInterval(interval);
}

} // namespace engine
