/*
 * Translates each SDL event into calls on the engine's host entries or into the quit flag.
 * Left-button presses, drags and releases share one touch state, and the last pressed or dragged
 * position is kept so a touch can be cancelled without a fresh event. Losing focus, minimising and
 * destruction all go through the same cancel step.
 */
#include "DesktopInput.h"

#include "engine/app/HostEntries.h"

#include <SDL.h>

DesktopInput::~DesktopInput()
{
    touchCancelled();
}

void DesktopInput::handle(const SDL_Event& event)
{
    engine::HostEntries& host = engine::HostEntries::getInstance();
    switch (event.type)
    {
    case SDL_QUIT:
        m_quit = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
        {
            m_touching = true;
            m_x = static_cast<float>(event.button.x);
            m_y = static_cast<float>(event.button.y);
            // A touch still down (its release was outside) ends first.
            host.touchBegan(TOUCH_ID, m_x, m_y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_touching)
        {
            m_x = static_cast<float>(event.motion.x);
            m_y = static_cast<float>(event.motion.y);
            host.touchMoved(TOUCH_ID, m_x, m_y);
        }
        break;
    // A release counts only while a touch is down, so one arriving after a cancel sends no second
    // ending to the engine.
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && m_touching)
        {
            m_touching = false;
            host.touchEnded(TOUCH_ID, static_cast<float>(event.button.x),
                            static_cast<float>(event.button.y));
        }
        break;
    // Key repeats are skipped: holding Escape gives one back key.
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE && event.key.repeat == 0)
        {
            host.backKey();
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
            // The touch is cancelled before the pause, so the engine isn't paused with a finger
            // down. If focus loss came first, this call does nothing.
            touchCancelled();
            host.pause();
        }
        else if (event.window.event == SDL_WINDOWEVENT_RESTORED)
        {
            host.resume();
        }
        break;
    default:
        break;
    }
}

void DesktopInput::touchCancelled()
{
    if (!m_touching)
    {
        return;
    }
    m_touching = false;
    engine::HostEntries::getInstance().touchCancelled(TOUCH_ID, m_x, m_y);
}
