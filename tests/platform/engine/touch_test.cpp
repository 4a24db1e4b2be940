/*
 * Sends simulated touches and back-key presses through the dispatchers and compares who received
 * them and in what order. Most tests register logging delegates that claim or decline as told. All
 * probes of a test write to one shared log, so a single comparison covers both the receivers and
 * their order. The dispatcher is a singleton, while the probes are locals that leave it when they
 * are destroyed. The last tests use real layers, whose registration follows their time on stage.
 */
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace
{

// A delegate that logs what it gets and claims as told.
class Probe : public TouchDelegate
{
public:
    // Stores a pointer to the log without owning it, so the log has to outlive the probe. The
    // fixture's member does, since probes are locals of the test body.
    Probe(std::vector<std::string>* log, const std::string& name, bool claims = true)
        : m_log(log)
        , m_name(name)
        , m_claims(claims)
    {
    }
    bool onTouchBegan(Touch*, TouchEvent*) override
    {
        m_log->push_back(m_name + " began");
        // Runs in the middle of a dispatch, after the entry is logged and before the claim is
        // answered, which lets a test change the registrations at that very moment.
        if (m_onBegan)
            m_onBegan();
        return m_claims;
    }
    void onTouchMoved(Touch*, TouchEvent*) override { m_log->push_back(m_name + " moved"); }
    void onTouchEnded(Touch*, TouchEvent*) override { m_log->push_back(m_name + " ended"); }
    void onTouchCancelled(Touch*, TouchEvent*) override { m_log->push_back(m_name + " cancelled"); }
    std::vector<std::string>* m_log;
    std::string m_name;
    // Read again for each new touch, so a test can switch a probe from claiming to declining
    // between touches.
    bool m_claims;
    std::function<void()> m_onBegan;
};

class TouchTest : public ::testing::Test
{
protected:
    TouchDispatcher& dispatcher() { return TouchDispatcher::getInstance(); }
    std::vector<std::string> m_log;
    TestDriver m_driver;
};

TEST_F(TouchTest, LowerPriorityFirstAndEqualOnesInRegistrationOrder)
{
    Probe a(&m_log, "a", false), b(&m_log, "b", false), c(&m_log, "c", false),
        d(&m_log, "d", false);
    dispatcher().addTargetedDelegate(&a, 10, false);
    // One above the lowest int. An ordering that subtracted priorities would overflow here, as 10
    // minus this number is 2147483657.
    dispatcher().addTargetedDelegate(&b, -2147483647, false);
    dispatcher().addTargetedDelegate(&c, 10, false);
    dispatcher().addTargetedDelegate(&d, 0, false);
    // All four decline, so the touch travels the whole list: the lowest number, then 0, then the
    // two at 10 in the order they were added.
    m_driver.touchBegan(Point(1, 1));
    EXPECT_EQ((std::vector<std::string>{"b began", "d began", "a began", "c began"}), m_log);
}

TEST_F(TouchTest, SwallowingClaimStopsTheRest)
{
    Probe overlay(&m_log, "overlay"), button(&m_log, "button"), screen(&m_log, "screen");
    Probe watcher(&m_log, "watcher");
    dispatcher().addTargetedDelegate(&watcher, -5, false); // claims, does not swallow
    dispatcher().addTargetedDelegate(&button, 0, true);
    dispatcher().addTargetedDelegate(&overlay, 1, true);
    dispatcher().addTargetedDelegate(&screen, 10, true);
    // The watcher at -5 claims but lets the touch go on, and the button at 0 claims and swallows
    // it. The overlay at 1 and the screen at 10 are therefore never asked; the number decides, not
    // the order of registration.
    m_driver.touchBegan(Point(5, 5));
    m_driver.touchMoved(Point(6, 5));
    m_driver.touchEnded(Point(6, 5));
    EXPECT_EQ((std::vector<std::string>{"watcher began", "button began", "watcher moved",
                                        "button moved", "watcher ended", "button ended"}),
              m_log);
}

TEST_F(TouchTest, OnlyClaimersGetMovesAndEnds)
{
    Probe declines(&m_log, "no", false), claims(&m_log, "yes");
    // Swallowing takes effect only together with a claim, so this decliner still lets the touch
    // through to the next delegate.
    dispatcher().addTargetedDelegate(&declines, 0, true);
    dispatcher().addTargetedDelegate(&claims, 1, true);
    m_driver.touchBegan(Point(5, 5));
    m_driver.touchCancelled();
    EXPECT_EQ((std::vector<std::string>{"no began", "yes began", "yes cancelled"}), m_log);
    m_log.clear();
    m_driver.touchMoved(Point(7, 7));
    EXPECT_TRUE(m_log.empty()) << "the claim ended with the cancel";
}

TEST_F(TouchTest, ANewTouchUnderAnIdStillDownCancelsTheOldOne)
{
    Probe a(&m_log, "a");
    dispatcher().addTargetedDelegate(&a, 0, true);
    m_driver.touchBegan(Point(1, 1));
    a.m_claims = false;
    // The first touch never ended, so its id is still down. Its claim is cancelled before the new
    // touch is offered, and as the new one is declined, the move and the end reach nobody.
    m_driver.touchBegan(Point(2, 2));
    m_driver.touchMoved(Point(3, 2));
    m_driver.touchEnded(Point(3, 2));
    EXPECT_EQ((std::vector<std::string>{"a began", "a cancelled", "a began"}), m_log);
}

TEST_F(TouchTest, ChangesDuringADispatchApplyAfterIt)
{
    Probe first(&m_log, "first", false), second(&m_log, "second", false),
        added(&m_log, "added", false);
    first.m_onBegan = [&]
    {
        dispatcher().removeDelegate(&second);
        dispatcher().addTargetedDelegate(&added, -100, false);
    };
    dispatcher().addTargetedDelegate(&first, 0, false);
    dispatcher().addTargetedDelegate(&second, 1, false);
    m_driver.touchBegan(Point(5, 5));
    // The removed probe is skipped within the same touch, while the added one has to wait for the
    // next, even though its -100 would put it first.
    EXPECT_EQ((std::vector<std::string>{"first began"}), m_log);
    m_log.clear();
    // The hook runs a second time here. Removing a delegate that is already gone and adding one
    // that is already registered must change nothing, which the count of 2 confirms.
    m_driver.touchBegan(Point(5, 5));
    EXPECT_EQ((std::vector<std::string>{"added began", "first began"}), m_log);
    EXPECT_EQ(2u, dispatcher().delegateCount());
}

TEST_F(TouchTest, DestroyedDelegateLeavesTheDispatcher)
{
    {
        // The inner scope destroys the probe while it is still registered. A pointer left behind
        // in the dispatcher would be called by the touch below.
        Probe gone(&m_log, "gone");
        dispatcher().addTargetedDelegate(&gone, 0, true);
        EXPECT_TRUE(dispatcher().isRegistered(&gone));
    }
    EXPECT_EQ(0u, dispatcher().delegateCount());
    m_driver.touchBegan(Point(5, 5));
    EXPECT_TRUE(m_log.empty());
}

TEST_F(TouchTest, SecondRegistrationKeepsTheFirst)
{
    Probe a(&m_log, "a");
    dispatcher().addTargetedDelegate(&a, 3, true);
    // Ignored as a whole: the delegate is neither listed twice nor moved from 3 to 7. Changing the
    // number takes setPriority, which has the number as its first argument.
    dispatcher().addTargetedDelegate(&a, 7, false);
    EXPECT_EQ(1u, dispatcher().delegateCount());
    EXPECT_EQ(3, dispatcher().getPriority(&a));
    dispatcher().setPriority(0, &a);
    EXPECT_EQ(0, dispatcher().getPriority(&a));
}

TEST_F(TouchTest, ACoveringDelegateGoesAheadOfWhatWasRegisteredBeforeIt)
{
    // Every probe declines, so each dispatch logs the whole order.
    Probe button(&m_log, "button", false), menu(&m_log, "menu", false), box(&m_log, "box", false),
        boxButton(&m_log, "boxButton", false), later(&m_log, "later", false),
        overlay(&m_log, "overlay", false), topMenu(&m_log, "topMenu", false),
        screen(&m_log, "screen", false);
    // The order of these calls is part of the test, because a cover goes ahead only of delegates
    // registered before it.
    dispatcher().addTargetedDelegate(&screen, 10, true);
    dispatcher().addTargetedDelegate(&button, 1, true);
    // By number alone this would come first. Yielding sends it behind a cover that is registered
    // later, such as the box.
    dispatcher().addTargetedDelegate(&menu, -128, true, TouchCover::YIELDS);
    dispatcher().addTargetedDelegate(&boxButton, 0, true);
    dispatcher().addTargetedDelegate(&box, 1, true, TouchCover::COVERS);
    dispatcher().addTargetedDelegate(&later, 1, true);
    struct Case
    {
        // Also selects the change made before the touch, so the texts here and the comparisons in
        // the loop must match.
        const char* what;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        // The box passes the button of its number registered before it, and
        // the yielding menu waits behind it among the box's number; the rest
        // keep the order of registration.
        {"a box", {"boxButton", "box", "button", "menu", "later", "screen"}},
        // The overlay passes the box's button of its number; a menu
        // registered after every cover keeps its own number.
        {"an overlay over it",
         {"topMenu", "overlay", "boxButton", "box", "button", "menu", "later", "screen"}},
        {"the box gone", {"topMenu", "overlay", "menu", "button", "later", "screen"}},
        {"the overlay gone", {"menu", "topMenu", "button", "later", "screen"}},
    };
    // The cases build on one another: each starts from the registrations the previous one left, so
    // they cannot be reordered or run alone. The first needs no change.
    for (const Case& c : cases)
    {
        const std::string what = c.what;
        if (what == "an overlay over it")
        {
            // Covers at number 0, so it passes the box's button, also at 0. The first menu now
            // yields to two covers and stays behind the box, the one with the higher number.
            dispatcher().addTargetedDelegate(&overlay, 0, true, TouchCover::COVERS);
            dispatcher().addTargetedDelegate(&topMenu, -128, true, TouchCover::YIELDS);
        }
        else if (what == "the box gone")
        {
            // Only the overlay at 0 is left to yield to, so the first menu moves up to just behind
            // it, ahead of the button at 1.
            dispatcher().removeDelegate(&box);
            dispatcher().removeDelegate(&boxButton);
        }
        else if (what == "the overlay gone")
        {
            // Without any cover the first menu returns to its own -128, ahead of the top menu at
            // the same number because it was registered earlier.
            dispatcher().removeDelegate(&overlay);
        }
        m_log.clear();
        m_driver.touchBegan(Point(5, 5));
        m_driver.touchEnded(Point(5, 5));
        std::vector<std::string> expected;
        for (const std::string& name : c.order)
        {
            expected.push_back(name + " began");
        }
        EXPECT_EQ(expected, m_log) << what;
    }
    // The order the dispatcher reports is the order it offers touches in.
    EXPECT_EQ((std::vector<TouchDelegate*>{&menu, &topMenu, &button, &later, &screen}),
              dispatcher().getDelegates());
}

TEST_F(TouchTest, OfTwoCoveringDelegatesTheLaterClaimsAndTheMenuBelowGetsNothing)
{
    Probe menu(&m_log, "menu"), box(&m_log, "box"), button(&m_log, "button"),
        second(&m_log, "second");
    dispatcher().addTargetedDelegate(&menu, -128, true, TouchCover::YIELDS);
    dispatcher().addTargetedDelegate(&button, 0, true);
    dispatcher().addTargetedDelegate(&box, 1, true, TouchCover::COVERS);
    dispatcher().addTargetedDelegate(&second, 1, true, TouchCover::COVERS);
    // The order is button at 0, then second, box and the yielding menu. The first tap stops at the
    // button.
    m_driver.touchBegan(Point(5, 5));
    m_driver.touchEnded(Point(5, 5));
    // The second tap now passes the button and stops at the later of the two covers.
    button.m_claims = false;
    m_driver.touchBegan(Point(5, 5));
    m_driver.touchEnded(Point(5, 5));
    // With that cover gone the third tap reaches the box. The menu stays behind it, so its -128
    // never brings it a touch.
    dispatcher().removeDelegate(&second);
    m_driver.touchBegan(Point(5, 5));
    m_driver.touchEnded(Point(5, 5));
    EXPECT_EQ(
        (std::vector<std::string>{"button began", "button ended", "button began", "second began",
                                  "second ended", "button began", "box began", "box ended"}),
        m_log);
}

// A layer with touches and the back key, counting what it gets.
class Screen : public Layer
{
public:
    static Screen* create()
    {
        Screen* s = new Screen;
        s->init();
        s->autorelease();
        return s;
    }
    bool onTouchBegan(Touch*, TouchEvent*) override
    {
        ++m_began;
        return true;
    }
    void onBackKey() override { ++m_back; }
    int m_began = 0;
    int m_back = 0;
};

TEST_F(TouchTest, LayerRegistersOnlyWhileOnStage)
{
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    m_driver.frame();
    Screen* screen = Screen::create();
    // The settings are made off stage, where they are only remembered; the registration with
    // priority 10 happens when the layer is added to the scene.
    screen->setTouchEnabled(true);
    screen->setTouchPriority(10);
    screen->setSwallowsTouches(true);
    screen->setKeypadEnabled(true);
    EXPECT_FALSE(dispatcher().isRegistered(screen));
    scene->addChild(screen);
    EXPECT_EQ(10, dispatcher().getPriority(screen));
    m_driver.tap(Point(1, 1));
    m_driver.backKey();
    EXPECT_EQ(1, screen->m_began);
    EXPECT_EQ(1, screen->m_back);

    // The scene's reference goes with the removal, and the counters are still read afterwards.
    screen->retain();
    screen->removeFromParent();
    EXPECT_FALSE(dispatcher().isRegistered(screen));
    EXPECT_FALSE(KeypadDispatcher::getInstance().isRegistered(screen));
    m_driver.tap(Point(1, 1));
    m_driver.backKey();
    EXPECT_EQ(1, screen->m_began);
    EXPECT_EQ(1, screen->m_back);
    screen->release();
}

TEST_F(TouchTest, BackKeyGoesToEveryLayerThatEnabledIt)
{
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    m_driver.frame();
    Screen* a = Screen::create();
    Screen* b = Screen::create();
    // On stage like the others but never enabled for the keypad, so it shows that being in the
    // scene is not enough.
    Screen* deaf = Screen::create();
    a->setKeypadEnabled(true);
    b->setKeypadEnabled(true);
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(deaf);
    // Unlike a swallowed touch, the key does not stop at the first receiver: both enabled layers
    // count it.
    m_driver.backKey();
    EXPECT_EQ(1, a->m_back);
    EXPECT_EQ(1, b->m_back);
    EXPECT_EQ(0, deaf->m_back);
    // Takes effect at once although the layer stays on stage, so only the other layer's count
    // rises to 2.
    b->setKeypadEnabled(false);
    m_driver.backKey();
    EXPECT_EQ(2, a->m_back);
    EXPECT_EQ(1, b->m_back);
}

} // namespace
