/*
 * Checks the frame loop around the application object: its registration as the current one, launch
 * and state call-backs, tickables, the driver's time keeping, and the records that audio and
 * message boxes leave in place of real output. Small recorders append to string lists, so that one
 * comparison covers both which calls came and their order. The fixture's driver starts each test
 * without a current application.
 */
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/Platform.h"
#include "engine/app/TestDriver.h"
#include "engine/app/Tickable.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace
{

// Logs its name with the elapsed value it is given, so one log shows both the order of the
// tickables and their time step.
class Ticker : public Tickable
{
public:
    Ticker(std::vector<std::string>* log, const std::string& name)
        : m_log(log)
        , m_name(name)
    {
    }
    std::string getName() const override { return m_name; }
    void tick(unsigned long elapsed) override
    {
        m_log->push_back(m_name + " " + std::to_string(elapsed));
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// Scheduled call on a node, to see where the main loop runs in the frame.
class Watch : public Node
{
public:
    // Must be set before the first scheduled call, which writes through it unchecked.
    std::vector<std::string>* m_log = nullptr;
    void update(float) { m_log->push_back("scheduled"); }
};

class App : public Application
{
public:
    std::vector<std::string> m_calls;

protected:
    bool applicationDidFinishLaunching() override
    {
        m_calls.push_back("launch");
        return true;
    }
    void applicationDidEnterBackground() override { m_calls.push_back("background"); }
    void applicationWillEnterForeground() override { m_calls.push_back("foreground"); }
};

class ApplicationTest : public ::testing::Test
{
protected:
    // Declared before the driver and so destroyed after it, as scheduled nodes on its stage may
    // still point here.
    std::vector<std::string> m_log;
    TestDriver m_driver;
};

TEST_F(ApplicationTest, LaunchAndStateCallbacks)
{
    // Construction makes an application the current one and destruction clears it again, hence the
    // inner scope.
    EXPECT_EQ(nullptr, Application::getCurrent());
    {
        App app;
        EXPECT_EQ(&app, Application::getCurrent());
        // Returns after the launch call-back; from there on frames come from the driver.
        app.run();
        app.enterBackground();
        app.enterForeground();
        EXPECT_EQ((std::vector<std::string>{"launch", "background", "foreground"}), app.m_calls);
    }
    EXPECT_EQ(nullptr, Application::getCurrent());
}

TEST_F(ApplicationTest, TickablesTickWithSixteenBeforeTheMainLoop)
{
    App app;
    Ticker a(&m_log, "A"), b(&m_log, "B");
    app.addTickable(&a);
    // A null tickable is ignored: the list holds two at the end.
    app.addTickable(nullptr);
    app.addTickable(&b);
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    Watch* w = new Watch;
    w->autorelease();
    w->m_log = &m_log;
    scene->addChild(w);
    w->schedule(SCHEDULE_SEL(Watch::update));
    m_driver.frame(); // the scene comes on stage
    // The frame before has already logged ticks of its own.
    m_log.clear();
    m_driver.frame(0.25f); // a slow frame still ticks 16
    EXPECT_EQ((std::vector<std::string>{"A 16", "B 16", "scheduled"}), m_log);
    EXPECT_EQ(2u, app.getTickables().size());
}

TEST_F(ApplicationTest, DuplicatesStayAndRemovalTakesTheFirstOfTheName)
{
    App app;
    Ticker a(&m_log, "A"), b(&m_log, "B"), sameName(&m_log, "A");
    app.addTickable(&a);
    app.addTickable(&b);
    app.addTickable(&a);
    // Matching goes by name, not by address: sameName was never added, yet it takes out the first
    // "A". The list A, B, A becomes B, A.
    app.removeTickable(&sameName);
    ASSERT_EQ(2u, app.getTickables().size());
    EXPECT_EQ(&b, app.getTickables()[0]);
    EXPECT_EQ(&a, app.getTickables()[1]);
}

TEST_F(ApplicationTest, DriverAdvancesExactly)
{
    m_driver.advance(0.2f);
    EXPECT_NEAR(0.2, m_driver.getTime(), 1e-6);
    m_driver.advance(1.0f / 120);
    EXPECT_NEAR(0.2 + 1.0 / 120, m_driver.getTime(), 1e-6);
    // 0.2 s is twelve frames of 1/60 s, and the 1/120 s left over is run as one shorter frame, not
    // rounded up or dropped.
    EXPECT_EQ(13u, Director::getInstance().getTotalFrames());
}

TEST_F(ApplicationTest, AudioIsRecorded)
{
    AudioEngine& audio = AudioEngine::getInstance();
    audio.playBackgroundMusic("music/fight.mp3", true);
    audio.playEffect("soundeff/soundeff_0001.wav");
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Pausing keeps the track's name, which is why the later resume needs no argument.
    EXPECT_EQ("music/fight.mp3", audio.getBackgroundMusic());
    audio.resumeBackgroundMusic();
    audio.resumeAllEffects();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ((std::vector<std::string>{"soundeff/soundeff_0001.wav"}), audio.getPlayedEffects());
    // Two plays, one pause and two resumes; resuming effects is recorded although none was paused.
    ASSERT_EQ(5u, audio.getRecords().size());
    EXPECT_TRUE(audio.getRecords()[0].loop);
    audio.end();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(ApplicationTest, MessageBoxIsRecordedAndLogged)
{
    // The text comes first and the title second, while the log line puts the title in front.
    messageBox("a.cpp function:f line:3", "Assert error");
    Platform& p = Platform::getInstance();
    ASSERT_EQ(1u, p.getMessageBoxes().size());
    EXPECT_EQ("Assert error", p.getMessageBoxes()[0].title);
    EXPECT_EQ("a.cpp function:f line:3", p.getMessageBoxes()[0].text);
    EXPECT_TRUE(Logger::getInstance().hasLine("message box Assert error: a.cpp function:f line:3"));
}

} // namespace
