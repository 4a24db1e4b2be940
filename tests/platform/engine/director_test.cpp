/*
 * Checks when the director changes scenes and in which order the scenes learn of it. Test scenes
 * write their lifecycle events into a journal owned by the fixture; a test requests a change, runs
 * a frame through the driver and compares the journal with the expected order. Scene requests only
 * take effect in a frame, so the checks between a request and the next frame still see the old
 * state. Later tests cover timed transitions, pausing, shutdown, the release of unattached objects
 * and the mapping between frame and design coordinates.
 */
#include "engine/actions/MoveBy.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/app/View.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace engine;

namespace
{

// A scene that reports its lifecycle to a journal it does not own. Even the destructor writes
// there, so the journal must outlive the scene.
class Stage : public Scene
{
public:
    // The result is autoreleased: unless the director or a parent takes it, it is gone after the
    // next frame. The caller must not release it.
    static Stage* create(std::vector<std::string>* journal, const std::string& name)
    {
        Stage* s = new Stage;
        s->init();
        s->m_journal = journal;
        s->m_name = name;
        s->autorelease();
        return s;
    }
    ~Stage() override { m_journal->push_back("destroy " + m_name); }
    // The entry is written after the base class has done its work, whereas exit and cleanup are
    // noted before theirs.
    void onEnter() override
    {
        Scene::onEnter();
        m_journal->push_back("enter " + m_name);
    }
    void onExit() override
    {
        m_journal->push_back("exit " + m_name);
        Scene::onExit();
    }
    void cleanup() override
    {
        m_journal->push_back("cleanup " + m_name);
        Scene::cleanup();
    }

private:
    std::vector<std::string>* m_journal = nullptr;
    std::string m_name;
};

class DirectorTest : public ::testing::Test
{
protected:
    Director& director() { return Director::getInstance(); }
    Stage* stage(const std::string& name) { return Stage::create(&m_journal, name); }
    // Hands out the journal and leaves it empty, so a comparison covers just the events since the
    // previous call.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(m_journal);
        return out;
    }
    // Declared before the driver and therefore destroyed after it, so a scene that dies as late as
    // the driver's own destruction can still write its entry.
    std::vector<std::string> m_journal;
    TestDriver m_driver;
};

TEST_F(DirectorTest, SwitchHappensAtTheNextFrame)
{
    Stage* a = stage("a");
    director().runWithScene(a);
    // The request alone changes nothing; the scene starts running inside the frame.
    EXPECT_EQ(nullptr, director().getRunningScene());
    m_driver.frame();
    EXPECT_EQ(a, director().getRunningScene());
    EXPECT_EQ((std::vector<std::string>{"enter a"}), take());

    Stage* b = stage("b");
    director().replaceScene(b);
    EXPECT_EQ(a, director().getRunningScene());
    EXPECT_EQ(1u, director().getSceneCount());
    m_driver.frame();
    EXPECT_EQ(b, director().getRunningScene());
    // In a plain switch the old scene is completely gone before the new one enters, so the two
    // never run together.
    EXPECT_EQ((std::vector<std::string>{"exit a", "cleanup a", "destroy a", "enter b"}), take());
}

TEST_F(DirectorTest, PushKeepsTheSceneBelowAndPopBringsItBack)
{
    Stage* hub = stage("hub");
    director().runWithScene(hub);
    m_driver.frame();
    take();
    director().pushScene(stage("shop"));
    m_driver.frame();
    EXPECT_EQ(2u, director().getSceneCount());
    // The covered scene exits but gets no cleanup, because it stays on the stack and will enter
    // again.
    EXPECT_EQ((std::vector<std::string>{"exit hub", "enter shop"}), take());
    director().popScene();
    m_driver.frame();
    EXPECT_EQ(hub, director().getRunningScene());
    EXPECT_EQ((std::vector<std::string>{"exit shop", "cleanup shop", "destroy shop", "enter hub"}),
              take());
}

TEST_F(DirectorTest, ReplaceThenPushInOneCallShowsThePushedSceneOnTop)
{
    director().runWithScene(stage("battle"));
    m_driver.frame();
    take();
    Stage* hub = stage("hub");
    Stage* skill = stage("skill");
    director().replaceScene(hub);
    director().pushScene(skill);
    m_driver.frame();
    EXPECT_EQ(skill, director().getRunningScene());
    // Both requests are applied in order within one frame. The replacement lies below the pushed
    // scene without having entered, hence no "enter hub" in the journal; it starts running when
    // the pop uncovers it.
    EXPECT_EQ((std::vector<Scene*>{hub, skill}), director().getSceneStack());
    EXPECT_EQ((std::vector<std::string>{"exit battle", "cleanup battle", "destroy battle",
                                        "enter skill"}),
              take());
    director().popScene();
    m_driver.frame();
    EXPECT_EQ(hub, director().getRunningScene());
}

TEST_F(DirectorTest, CrossFadeKeepsBothOnStageUntilItEnds)
{
    Stage* login = stage("login");
    director().runWithScene(login);
    m_driver.frame();
    take();
    Stage* hub = stage("hub");
    director().replaceScene(hub, TransitionType::CROSS_FADE, 1.2f);
    m_driver.frame();
    EXPECT_TRUE(director().isInTransition());
    // The new scene counts as the running one from the first frame of the fade, although the old
    // one is still on stage.
    EXPECT_EQ(hub, director().getRunningScene());
    EXPECT_EQ(login, director().getOutgoingScene());
    EXPECT_TRUE(login->isRunning());
    EXPECT_TRUE(hub->isRunning());
    // With a fade the new scene enters first and the old one exits at the end, the reverse of a
    // plain switch. Touches are held back meanwhile, so neither scene gets input.
    EXPECT_EQ((std::vector<std::string>{"enter hub"}), take());
    EXPECT_FALSE(TouchDispatcher::getInstance().isDispatchEvents());

    // 1.1 seconds fall short of the 1.2 asked for; the further 0.1 completes the fade and takes
    // the old scene down.
    m_driver.advance(1.1f);
    EXPECT_TRUE(director().isInTransition());
    m_driver.advance(0.1f);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_TRUE(TouchDispatcher::getInstance().isDispatchEvents());
    EXPECT_EQ((std::vector<std::string>{"exit login", "cleanup login", "destroy login"}), take());
}

TEST_F(DirectorTest, SlideInMovesTheNewSceneFromTheEdge)
{
    director().runWithScene(stage("page1"));
    m_driver.frame();
    Stage* left = stage("left");
    director().replaceScene(left, TransitionType::SLIDE_IN_LEFT, 1.0f);
    m_driver.frame(0.0f);
    // The scene starts one design width of 960 to the left and moves evenly: at half time it is at
    // -480, at full time at 0. Halves and quarters are exact in binary, so plain equality works.
    EXPECT_EQ(Point(-960, 0), left->getPosition());
    m_driver.frame(0.5f);
    EXPECT_EQ(Point(-480, 0), left->getPosition());
    m_driver.frame(0.5f);
    EXPECT_EQ(Point(0, 0), left->getPosition());
    EXPECT_FALSE(director().isInTransition());

    Stage* right = stage("right");
    director().replaceScene(right, TransitionType::SLIDE_IN_RIGHT, 1.0f);
    // The frame that starts the slide also counts its own time: after a quarter, three quarters of
    // 960 are left, which is 720.
    m_driver.frame(0.25f);
    EXPECT_EQ(Point(720, 0), right->getPosition());
}

TEST_F(DirectorTest, ASwitchDuringATransitionEndsItFirst)
{
    director().runWithScene(stage("a"));
    m_driver.frame();
    director().replaceScene(stage("b"), TransitionType::CROSS_FADE, 1.0f);
    m_driver.frame();
    take();
    Stage* c = stage("c");
    director().replaceScene(c);
    m_driver.frame();
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(c, director().getRunningScene());
    // The unfinished fade is completed first, so a is taken down as usual, then b leaves, and c
    // enters last.
    EXPECT_EQ((std::vector<std::string>{"exit a", "cleanup a", "destroy a", "exit b", "cleanup b",
                                        "destroy b", "enter c"}),
              take());
}

TEST_F(DirectorTest, PauseStopsTimeAndResumeDoesNotReplayIt)
{
    director().runWithScene(stage("a"));
    m_driver.frame();
    Node* n = Node::create();
    director().getRunningScene()->addChild(n);
    n->runAction(MoveBy::create(1, Point(10, 0)));
    director().pause();
    m_driver.frame(0.5f);
    EXPECT_EQ(0, n->getPositionX());
    director().resume();
    // The five seconds of this frame are discarded, or the action would jump to its end. The next
    // half second moves the node by half of 10.
    m_driver.frame(5);
    EXPECT_EQ(0, n->getPositionX()) << "the first frame after resuming has no time";
    m_driver.frame(0.5f);
    EXPECT_NEAR(5, n->getPositionX(), 1e-3);
}

TEST_F(DirectorTest, EndTakesEverythingDownNextFrame)
{
    director().runWithScene(stage("a"));
    director().pushScene(stage("b"));
    m_driver.frame();
    take();
    director().end();
    EXPECT_FALSE(director().isEnded());
    m_driver.frame();
    EXPECT_TRUE(director().isEnded());
    EXPECT_EQ(nullptr, director().getRunningScene());
    EXPECT_EQ(0u, director().getSceneCount());
    std::vector<std::string> j = take();
    // Only the first entry is fixed, as the top scene leaves first. The order of the destructions
    // is left open by searching for them.
    EXPECT_EQ("exit b", j.front());
    EXPECT_NE(j.end(), std::find(j.begin(), j.end(), "destroy a"));
    EXPECT_NE(j.end(), std::find(j.begin(), j.end(), "destroy b"));
}

TEST_F(DirectorTest, PoppingTheLastSceneEnds)
{
    director().runWithScene(stage("a"));
    m_driver.frame();
    director().popScene();
    m_driver.frame();
    EXPECT_TRUE(director().isEnded());
}

TEST_F(DirectorTest, UnattachedNodeIsGoneWithThePoolAtTheEndOfTheFrame)
{
    director().runWithScene(stage("a"));
    m_driver.frame();
    take();
    Stage* popup = stage("popup");
    // The one reference belongs to the autorelease pool, which drops it in the next frame. The
    // scene never entered, so its destruction is the sole entry.
    EXPECT_EQ(1u, popup->retainCount());
    m_driver.frame();
    EXPECT_EQ((std::vector<std::string>{"destroy popup"}), take());
}

TEST_F(DirectorTest, ShowAllKeepsTheDesignSizeAndLetterboxes)
{
    View& view = View::getInstance();
    view.setFrameSize(1280, 720);
    view.setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(Size(960, 640), director().getWinSize());
    // The smaller ratio wins: 1280/960 is 1.33 and 720/640 is 1.125. The picture is then 1080
    // wide, which leaves (1280 - 1080) / 2 = 100 on either side.
    EXPECT_FLOAT_EQ(1.125f, view.getScale());
    EXPECT_EQ(Rect(100, 0, 1080, 720), view.getViewport());
    // The frame's centre is the design area's centre.
    EXPECT_EQ(Point(480, 320), view.frameToDesign(Point(640, 360)));
    // Going back multiplies by the scale and adds the border: 480 * 1.125 + 100 = 640.
    EXPECT_EQ(Point(640, 360), view.designToFrame(Point(480, 320)));
}

} // namespace
