#include "DesktopInput.h"

#include "engine/app/Application.h"
#include "engine/app/View.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchEvent.h"

#include <SDL.h>

DesktopInput::~DesktopInput()
{
    touchCancelled();
}

void DesktopInput::handle(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        m_quit = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
        {
            touchBegan(event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_touch)
        {
            touchMoved(event.motion.x, event.motion.y);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && m_touch)
        {
            touchEnded(event.button.x, event.button.y);
        }
        break;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE && event.key.repeat == 0)
        {
            engine::KeypadDispatcher::getInstance().dispatchBackKey();
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
        {
            m_quit = true;
        }
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            touchCancelled();
        }
        else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED)
        {
            touchCancelled();
            if (engine::Application* app = engine::Application::getCurrent())
            {
                app->enterBackground();
            }
        }
        else if (event.window.event == SDL_WINDOWEVENT_RESTORED)
        {
            if (engine::Application* app = engine::Application::getCurrent())
            {
                app->enterForeground();
            }
        }
        break;
    default:
        break;
    }
}

void DesktopInput::place(int x, int y)
{
    // Window pixels to view space: design units from the design area's
    // top-left corner.
    engine::Point view = engine::View::getInstance().frameToDesign(
        engine::Point(static_cast<float>(x), static_cast<float>(y)));
    m_touch->setTouchInfo(TOUCH_ID, view.x, view.y);
}

void DesktopInput::touchBegan(int x, int y)
{
    // A press without a release seen (the release was outside): the old
    // touch ends as cancelled.
    touchCancelled();
    m_touch = new engine::Touch;
    place(x, y);
    engine::TouchEvent event;
    engine::TouchDispatcher::getInstance().touchBegan(m_touch, &event);
}

void DesktopInput::touchMoved(int x, int y)
{
    place(x, y);
    engine::TouchEvent event;
    engine::TouchDispatcher::getInstance().touchMoved(m_touch, &event);
}

void DesktopInput::touchEnded(int x, int y)
{
    place(x, y);
    engine::TouchEvent event;
    engine::TouchDispatcher::getInstance().touchEnded(m_touch, &event);
    m_touch->release();
    m_touch = nullptr;
}

void DesktopInput::touchCancelled()
{
    if (!m_touch)
    {
        return;
    }
    engine::TouchEvent event;
    engine::TouchDispatcher::getInstance().touchCancelled(m_touch, &event);
    m_touch->release();
    m_touch = nullptr;
}
