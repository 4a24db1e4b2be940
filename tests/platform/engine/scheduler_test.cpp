/*
 * Checks when node timers call back, what elapsed time they pass and what ends them. Each test
 * schedules member functions of a recording node, moves simulated time forward through the driver
 * and then reads the recorded calls. The fixture starts a fresh scene first, because a timer runs
 * only while its node is on stage. The later tests cover lifetime: a callback that removes its own
 * timer or its own node, and a node freed while still scheduled.
 */
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/app/TestDriver.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace
{

class Clock : public Node
{
public:
    static Clock* create()
    {
        Clock* c = new Clock;
        // The pool holds the only reference from here on, so a node that is not given a parent
        // needs its own retain to live past the next frame.
        c->autorelease();
        return c;
    }
    void tick(float dt) { m_calls.push_back(dt); }
    void tock(float dt)
    {
        m_tocks.push_back(dt);
        // Must stay last: the hook may drop the final reference to this node, so no member can be
        // touched once it returns.
        if (m_onTock)
            m_onTock(this);
    }
    void once(float) { ++m_once; }
    std::vector<float> m_calls;
    std::vector<float> m_tocks;
    int m_once = 0;
    void (*m_onTock)(Clock*) = nullptr;
};

class SchedulerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scene = Scene::create();
        Director::getInstance().runWithScene(m_scene);
        m_driver.frame();
    }
    Clock* onStage()
    {
        Clock* c = Clock::create();
        m_scene->addChild(c);
        return c;
    }
    TestDriver m_driver;
    Scene* m_scene = nullptr;
};

TEST_F(SchedulerTest, IntervalCallsGetTheRealElapsedTime)
{
    Clock* c = onStage();
    c->schedule(SCHEDULE_SEL(Clock::tick), 0.2f);
    // Twelve frames of a sixtieth of a second make 0.2 s. Eleven come to about 0.183 s and must
    // not fire yet.
    m_driver.frames(11);
    EXPECT_TRUE(c->m_calls.empty());
    m_driver.frame();
    ASSERT_EQ(1u, c->m_calls.size());
    EXPECT_NEAR(0.2f, c->m_calls[0], 1e-5);
    // A long frame passes its whole time, and counting starts over.
    m_driver.frame(0.5f);
    // 0.5 s holds the 0.2 s interval twice, yet it gives one call and not two.
    ASSERT_EQ(2u, c->m_calls.size());
    EXPECT_NEAR(0.5f, c->m_calls[1], 1e-5);
    m_driver.advance(0.2f);
    EXPECT_EQ(3u, c->m_calls.size());
}

TEST_F(SchedulerTest, EveryFrameScheduleStartsWithTheNextFrame)
{
    Clock* c = onStage();
    c->schedule(SCHEDULE_SEL(Clock::tick));
    m_driver.frames(3);
    EXPECT_EQ(3u, c->m_calls.size());
}

TEST_F(SchedulerTest, DelayThenIntervalAndRepeatCount)
{
    Clock* c = onStage();
    // First after 8 s, then every 4 s; repeat 2 means three calls.
    c->schedule(SCHEDULE_SEL(Clock::tick), 4, 2, 8);
    // The first call is due at 8 s, the repeats at 12 s and 16 s. One call plus two repeats make
    // three, after which the timer is gone and the last 8 s add nothing.
    m_driver.advance(7.9f);
    EXPECT_EQ(0u, c->m_calls.size());
    m_driver.advance(0.1f);
    EXPECT_EQ(1u, c->m_calls.size());
    m_driver.advance(4);
    EXPECT_EQ(2u, c->m_calls.size());
    m_driver.advance(4);
    EXPECT_EQ(3u, c->m_calls.size());
    EXPECT_FALSE(c->isScheduled(SCHEDULE_SEL(Clock::tick)));
    m_driver.advance(8);
    EXPECT_EQ(3u, c->m_calls.size());
}

TEST_F(SchedulerTest, ScheduleOnceFiresOnce)
{
    Clock* c = onStage();
    c->scheduleOnce(SCHEDULE_SEL(Clock::once), 2);
    m_driver.advance(1.99f);
    EXPECT_EQ(0, c->m_once);
    m_driver.advance(0.02f);
    EXPECT_EQ(1, c->m_once);
    m_driver.advance(5);
    EXPECT_EQ(1, c->m_once);
}

TEST_F(SchedulerTest, UnscheduleOneOrAll)
{
    Clock* c = onStage();
    c->schedule(SCHEDULE_SEL(Clock::tick));
    c->schedule(SCHEDULE_SEL(Clock::tock));
    m_driver.frame();
    c->unschedule(SCHEDULE_SEL(Clock::tick));
    m_driver.frame();
    // The first frame ran both callbacks and the second only the one still scheduled, hence 1
    // against 2.
    EXPECT_EQ(1u, c->m_calls.size());
    EXPECT_EQ(2u, c->m_tocks.size());
    c->unscheduleAllSelectors();
    m_driver.frame();
    EXPECT_EQ(2u, c->m_tocks.size());
}

TEST_F(SchedulerTest, PausedOffStageAndCancelledByCleanup)
{
    Clock* c = Clock::create();
    // Keeps the node alive while it has no parent; paired with the release at the end.
    c->retain();
    c->schedule(SCHEDULE_SEL(Clock::tick), 1);
    m_driver.advance(3);
    EXPECT_TRUE(c->m_calls.empty()) << "off stage";
    m_scene->addChild(c);
    // The 3 s spent off stage are not made up for: one more second gives one call, not four.
    m_driver.advance(1);
    EXPECT_EQ(1u, c->m_calls.size());

    // Passing false keeps the timer and merely pauses it, whereas the plain removeFromParent
    // further down cancels it.
    c->removeFromParentAndCleanup(false);
    m_driver.advance(3);
    EXPECT_EQ(1u, c->m_calls.size()) << "paused while off stage";
    m_scene->addChild(c);
    m_driver.advance(1);
    EXPECT_EQ(2u, c->m_calls.size()) << "resumed";

    c->removeFromParent();
    EXPECT_FALSE(c->isScheduled(SCHEDULE_SEL(Clock::tick)));
    c->release();
}

TEST_F(SchedulerTest, CallbackMayUnscheduleItselfOrDestroyItsTarget)
{
    Clock* c = onStage();
    c->m_onTock = [](Clock* self) { self->unschedule(SCHEDULE_SEL(Clock::tock)); };
    c->schedule(SCHEDULE_SEL(Clock::tock));
    m_driver.frames(3);
    EXPECT_EQ(1u, c->m_tocks.size());

    // The last reference goes inside the call; nothing runs on it after.
    Clock* d = onStage();
    d->m_onTock = [](Clock* self) { self->removeFromParent(); };
    d->schedule(SCHEDULE_SEL(Clock::tock));
    d->schedule(SCHEDULE_SEL(Clock::tick));
    m_driver.frames(2);
    // The node is freed by now, so its pointer serves as a lookup key and nothing more.
    EXPECT_EQ(0u, Scheduler::getInstance().timerCount(d));
    // The first node is still a child, so the count must be exactly 1; at 0 the unsigned
    // subtraction would wrap and fail too.
    EXPECT_EQ(0u, m_scene->getChildrenCount() - 1);
}

TEST_F(SchedulerTest, ReschedulingReplacesTheTiming)
{
    Clock* c = onStage();
    c->schedule(SCHEDULE_SEL(Clock::tick), 10);
    // The second call changes the existing timer from 10 s to 1 s instead of adding another, so
    // one second is enough.
    c->schedule(SCHEDULE_SEL(Clock::tick), 1);
    EXPECT_EQ(1u, Scheduler::getInstance().timerCount(c));
    m_driver.advance(1);
    EXPECT_EQ(1u, c->m_calls.size());
}

TEST_F(SchedulerTest, DestroyedTargetLeavesNoTimer)
{
    Clock* c = Clock::create();
    c->schedule(SCHEDULE_SEL(Clock::tick));
    EXPECT_EQ(1u, Scheduler::getInstance().timerCount(c));
    const Object* gone = c;
    m_driver.frame(); // the pool drops the only reference
    m_driver.frames(2);
    // Only the address is compared: nothing is read through it.
    EXPECT_EQ(0u, Scheduler::getInstance().timerCount(gone));
}

} // namespace
