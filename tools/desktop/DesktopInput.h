#pragma once

union SDL_Event;

// Turns the desktop window's events into the engine's host entries: the
// left mouse button pressed, dragged and released as one touch (id 0),
// Escape as the back key, minimising and restoring as pause and resume,
// and closing the window as the request to quit.
class DesktopInput
{
public:
    static const int TOUCH_ID = 0;

    DesktopInput() = default;
    // A touch still down is cancelled.
    ~DesktopInput();

    void handle(const SDL_Event& event);
    bool isQuitRequested() const { return m_quit; }
    bool isTouching() const { return m_touching; }

private:
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    void touchCancelled();

    bool m_touching = false;
    // Where the touch was last, in window pixels.
    float m_x = 0;
    float m_y = 0;
    bool m_quit = false;
};
