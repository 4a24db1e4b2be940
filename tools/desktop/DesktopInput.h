#pragma once

union SDL_Event;

namespace engine
{
class Touch;
}

// Turns the desktop window's events into the engine's input: the left
// mouse button pressed, dragged and released as one touch (id 0), Escape as
// the back key, minimising and restoring as going to the background and
// back, and closing the window as the request to quit.
class DesktopInput
{
public:
    static const int TOUCH_ID = 0;

    DesktopInput() = default;
    // A touch still down is cancelled.
    ~DesktopInput();

    void handle(const SDL_Event& event);
    bool isQuitRequested() const { return m_quit; }
    bool isTouching() const { return m_touch != nullptr; }

private:
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    void touchBegan(int x, int y);
    void touchMoved(int x, int y);
    void touchEnded(int x, int y);
    void touchCancelled();
    void place(int x, int y);

    engine::Touch* m_touch = nullptr;
    bool m_quit = false;
};
