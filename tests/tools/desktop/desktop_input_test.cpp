/*
 * Feeds hand-made SDL events to DesktopInput::handle() and checks what reaches a layer of a
 * running scene. The fixture sets the window size, puts a Journal into the scene and runs one
 * frame; the tests then send events without running further frames. Journal turns each callback
 * into a line of text, and the tests compare the whole list, so a wrong order or an extra event
 * fails as well.
 */
#include "DesktopInput.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/app/View.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace
{

// Writes down every touch phase it gets with its place, and the back key.
class Journal : public Layer
{
public:
    static Journal* create()
    {
        Journal* j = new Journal;
        j->init();
        j->autorelease();
        return j;
    }
    bool onTouchBegan(Touch* t, TouchEvent*) override
    {
        note("began", t);
        // Accepts the touch; the tests expect its later phases here too.
        return true;
    }
    void onTouchMoved(Touch* t, TouchEvent*) override { note("moved", t); }
    void onTouchEnded(Touch* t, TouchEvent*) override { note("ended", t); }
    void onTouchCancelled(Touch* t, TouchEvent*) override { note("cancelled", t); }
    void onBackKey() override { m_lines.push_back("back"); }

    std::vector<std::string> m_lines;

private:
    void note(const char* phase, Touch* t)
    {
        // A line reads "began 0 480,320": phase, touch id, place. The casts cut fractions off, so
        // 319.9 would show as 319.
        Point p = t->getLocation();
        m_lines.push_back(std::string(phase) + " " + std::to_string(t->getId()) + " " +
                          std::to_string(static_cast<int>(p.x)) + "," +
                          std::to_string(static_cast<int>(p.y)));
    }
};

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event e = {};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y)
{
    // The motion's button state stays 0 even during a drag, so the input has to remember the press
    // itself.
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event window(Uint8 what)
{
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event key(SDL_Keycode sym)
{
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}

class DesktopInputTest : public ::testing::Test
{
protected:
    DesktopInputTest()
    {
        // A square window: the 960 x 640 design area at half size, with
        // 80-pixel borders above and below.
        View::getInstance().setFrameSize(480, 480);
        Scene* scene = Scene::create();
        m_journal = Journal::create();
        m_journal->setTouchEnabled(true);
        m_journal->setKeypadEnabled(true);
        scene->addChild(m_journal);
        Director::getInstance().runWithScene(scene);
        m_driver.frame();
    }

    TestDriver m_driver;
    // Points at the layer added to the scene; the fixture does not delete it.
    Journal* m_journal = nullptr;
};

TEST_F(DesktopInputTest, MousePressDragAndReleaseAreOneTouchInDesignSpace)
{
    DesktopInput input;
    input.handle(mouseMotion(10, 10)); // no button down: nothing
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 80));
    input.handle(mouseMotion(240, 240));
    // A right press during the drag must leave no line and must not end the touch.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 240, 240));
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 480, 400));
    EXPECT_FALSE(input.isTouching());
    // The scale is 480 / 960 = 0.5 and y is turned round, since the window counts downwards.
    // Window point (240, 240) gives x = 240 / 0.5 = 480 and y = 640 - (240 - 80) / 0.5 = 320;
    // (480, 400) gives 960,0.
    const std::vector<std::string> want = {"began 0 0,640", "moved 0 480,320", "ended 0 960,0"};
    EXPECT_EQ(want, m_journal->m_lines);
}

TEST_F(DesktopInputTest, WindowEventsCancelTheTouchAndEscapeIsTheBackKey)
{
    {
        // The inner block ends this input's life before the journal is compared: its destructor
        // has to cancel the touch still held, which is the last line expected.
        DesktopInput input;
        input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 240, 240));
        input.handle(window(SDL_WINDOWEVENT_FOCUS_LOST));
        input.handle(key(SDLK_ESCAPE));
        // An ordinary key leaves no line and does not ask to quit.
        input.handle(key(SDLK_a));
        EXPECT_FALSE(input.isQuitRequested());
        input.handle(window(SDL_WINDOWEVENT_CLOSE));
        EXPECT_TRUE(input.isQuitRequested());
        // Pressed again and left down when the host ends.
        input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 240, 240));
    }
    const std::vector<std::string> want = {"began 0 480,320", "cancelled 0 480,320", "back",
                                           "began 0 480,320", "cancelled 0 480,320"};
    EXPECT_EQ(want, m_journal->m_lines);

    // A fresh input, because the first one had already been asked to quit by the window's close
    // event.
    DesktopInput quitting;
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    quitting.handle(quit);
    EXPECT_TRUE(quitting.isQuitRequested());
}

} // namespace
