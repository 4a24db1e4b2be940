/*
 * Drives the entry points a host platform calls, and checks what reaches the engine behind them.
 * Touches enter as view pixels and come out at a delegate in design coordinates; the back key goes
 * to the keypad dispatcher; frames, pause and resume go to the application if one exists. A last
 * test calls the Java bridge where no VM is present and reads the reasons from the log.
 */
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/HostEntries.h"
#include "engine/app/JniBridge.h"
#include "engine/app/TestDriver.h"
#include "engine/app/View.h"
#include "engine/base/Logger.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace
{

// Notes each touch phase with the touch's place in engine coordinates.
class Finger : public TouchDelegate
{
public:
    // Returning true claims the touch; the later phases are delivered to a targeted delegate on
    // that condition.
    bool onTouchBegan(Touch* t, TouchEvent*) override
    {
        note("began", t);
        return true;
    }
    void onTouchMoved(Touch* t, TouchEvent*) override { note("moved", t); }
    void onTouchEnded(Touch* t, TouchEvent*) override { note("ended", t); }
    void onTouchCancelled(Touch* t, TouchEvent*) override { note("cancelled", t); }

    // Writes entries such as "moved 3 480,320". The coordinates are cut to whole numbers, so the
    // test points are chosen to map to whole design units.
    void note(const std::string& phase, Touch* t)
    {
        const Point p = t->getLocation();
        seen.push_back(phase + " " + std::to_string(t->getId()) + " " +
                       std::to_string(static_cast<int>(p.x)) + "," +
                       std::to_string(static_cast<int>(p.y)));
    }

    std::vector<std::string> seen;
};

class BackKey : public KeypadDelegate
{
public:
    void onBackKey() override { ++presses; }
    int presses = 0;
};

class RecordingApp : public Application
{
public:
    std::vector<std::string> calls;

protected:
    // Returning true reports a successful start, so frames may run.
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
};

class HostEntriesTest : public ::testing::Test
{
protected:
    HostEntries& host() { return HostEntries::getInstance(); }
    TestDriver m_driver;
};

// A 1920 x 1080 view shows the 960 x 640 design area at 1.6875, centred
// with borders of 150 pixels on the left and right.
TEST_F(HostEntriesTest, TouchesAtViewPixelsArriveInDesignCoordinates)
{
    View::getInstance().setFrameSize(1920, 1080);
    Finger finger;
    TouchDispatcher::getInstance().addTargetedDelegate(&finger, 0, true);
    // View pixels count downwards and design units upwards, so the bottom row 1080 becomes y 0.
    // The x value is (150 - 150) / 1.6875 = 0, and 1770 further down gives 960.
    host().touchBegan(3, 150, 1080);
    host().touchMoved(3, 960, 540);
    host().touchEnded(3, 1770, 0);
    // Phases of a touch that is not down are dropped.
    host().touchMoved(4, 1, 1);
    host().touchEnded(4, 1, 1);
    host().touchCancelled(4, 1, 1);
    // A touch begun again under a held id ends the old one first.
    host().touchBegan(5, 960, 540);
    host().touchBegan(5, 960, 540);
    host().touchCancelled(5, 960, 540);
    // None of the calls for id 4 appears. The second begin for id 5 shows up as a cancel followed
    // by a new begin, so the delegate sees complete touches.
    const std::vector<std::string> expected = {
        "began 3 0,0",         "moved 3 480,320", "ended 3 960,640",    "began 5 480,320",
        "cancelled 5 480,320", "began 5 480,320", "cancelled 5 480,320"};
    EXPECT_EQ(expected, finger.seen);
    EXPECT_EQ(0u, host().touchCount());
    // The dispatcher outlives this test while the delegate lives on its stack, so it has to be
    // taken out before the function returns.
    TouchDispatcher::getInstance().removeDelegate(&finger);
}

TEST_F(HostEntriesTest, FramesBackKeyPauseAndResumeReachTheApplication)
{
    BackKey back;
    KeypadDispatcher::getInstance().addDelegate(&back);
    host().backKey();
    EXPECT_EQ(1, back.presses);

    // Without an application nothing runs.
    const unsigned int before = host().renderFrame();
    EXPECT_EQ(before, host().renderFrame());
    host().pause();

    // Constructing the application is enough for the host entries to find it. The pause sent
    // before this line is not made up for later: the list below starts with the later one.
    RecordingApp app;
    EXPECT_EQ(before + 1, host().renderFrame());
    host().pause();
    host().resume();
    EXPECT_EQ((std::vector<std::string>{"background", "foreground"}), app.calls);
}

// Tests and tools have no VM: every call fails softly and says why.
TEST(JniBridgeWithoutVm, EveryCallFailsAndIsLogged)
{
    TestDriver driver;
    ASSERT_EQ(nullptr, JniBridge::getJavaVM());
    EXPECT_EQ(nullptr, JniBridge::getEnv());
    EXPECT_FALSE(JniBridge::callStaticVoidMethod("game/host/GameActivity", "openUrl",
                                                 "(Ljava/lang/String;)V",
                                                 {JniBridge::Arg::string("http://a/")}));
    EXPECT_EQ(nullptr, JniBridge::callStaticObjectMethod("game/host/GameActivity", "getMainActive",
                                                         "()Lgame/host/GameActivity;"));
    // With no object there is no class name to report, so the log line further down names the
    // method alone. The static calls are logged as class and method joined by a dot.
    EXPECT_FALSE(JniBridge::callVoidMethod(nullptr, "onExitSdk", "()V"));
    JniBridge::deleteGlobalRef(nullptr);
    EXPECT_TRUE(
        Logger::getInstance().hasLine("JNI: no Java VM for game/host/GameActivity.openUrl"));
    EXPECT_TRUE(
        Logger::getInstance().hasLine("JNI: no Java VM for game/host/GameActivity.getMainActive"));
    EXPECT_TRUE(Logger::getInstance().hasLine("JNI: no object for onExitSdk"));
}

} // namespace
