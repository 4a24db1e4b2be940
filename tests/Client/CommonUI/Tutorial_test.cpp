/*
 * Runs tutorial steps on a real screen with a fake web service and the in-process battle server
 * behind it. A step is opened after a login, its pages are turned by taps, and its number goes out
 * as a saveTutorial request that the tests read back. A touch counter lies under the overlay and
 * tells which taps were let through. The end of step 8 leads further, through the map requests
 * into a battle, and there the recorders on the client and on the server show what was sent and in
 * which order. Answers have to be delivered before requests or their effects are checked.
 */
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "LocalNetWork.h"
#include "NTF_BattleBegin.h"
#include "REQ_CreateBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "Role.h"
#include "ServerLogic.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "support/EventRecorder.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>

#include <cmath>
#include <string>
#include <vector>

using testsupport::EventRecorder;

namespace
{

// A screen control under the overlay: counts the touches it is given.
class TouchCatcher : public engine::Layer
{
public:
    static TouchCatcher* create()
    {
        TouchCatcher* c = new TouchCatcher;
        c->init();
        c->autorelease();
        return c;
    }
    // The dispatcher knows the catcher only while it is on the running screen; onExit takes it out
    // again, so no touch reaches it after it has left.
    void onEnter() override
    {
        engine::Layer::onEnter();
        engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen,
                                                                   true);
    }
    void onExit() override
    {
        engine::TouchDispatcher::getInstance().removeDelegate(this);
        engine::Layer::onExit();
    }
    // Returning true claims the touch, as a real control would do.
    bool onTouchBegan(engine::Touch*, engine::TouchEvent*) override
    {
        ++touches;
        return true;
    }
    int touches = 0;
};

class TutorialTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the catcher is added to its screen.
        SessionFixture::SetUp();
        catcher = TouchCatcher::create();
        screen->addChild(catcher);
    }

    // Opens a step for a logged-in class-3 hero with skills 301 to 303.
    void open(int step, int startAt = 0)
    {
        // startAt is the step stored with the account before the new one is opened. Each call logs
        // in again, so a test may open several steps one after another.
        login(UserDataAnswer::hero(), startAt);
        Tutorial::onSetTutorial(screen, step);
        driver.frame();
    }
    void tap(float x, float y)
    {
        driver.tap(engine::Point(x, y));
        // The extra frame lets a page turn or a closing take effect before the test looks.
        driver.frame();
    }
    // Where the arrow stands, give or take its bob.
    engine::Point arrow() const
    {
        // The arrow moves up and down by up to 10 points, so its height depends on the moment. A
        // height within 10 of placed.y is returned as placed.y: with 480 expected, 473 reads as
        // 480 while 495 stays 495 and fails the comparison. The x value is never adjusted. Set
        // placed to the expected position before calling this.
        const engine::Point at = Tutorial::current()->getArrow()->getPosition();
        const float bob = 10.0f;
        return engine::Point(at.x, std::abs(at.y - placed.y) <= bob ? placed.y : at.y);
    }
    engine::Point placed;
    bool arrowShown() const { return Tutorial::current()->getArrow()->isVisible(); }
    // Lists the steps in the order they were sent, and checks on the way that each body holds the
    // user and the step and nothing else.
    std::vector<std::string> savedSteps() const
    {
        std::vector<std::string> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.method == "saveTutorial")
            {
                out.push_back(r.field("iStep"));
                EXPECT_EQ("uid=10001&iStep=" + r.field("iStep"), r.body);
            }
        }
        return out;
    }

    TouchCatcher* catcher = nullptr;
    // The battle requests the in-process server received; they outlive the
    // application, which keeps their handlers.
    std::vector<std::string> battleLog;
    EventRecorder<REQ_SelectRole> selected{&battleLog, "select"};
    EventRecorder<REQ_CreateBattle> created{&battleLog, "create"};
    EventRecorder<REQ_StartBattle> started{&battleLog, "start"};
};

TEST_F(TutorialTest, PagesTurnInTheHitAreaAndArrowPagesLetTouchesThrough)
{
    open(1);
    Tutorial* overlay = Tutorial::current();
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ(Tutorial::Z_ORDER, overlay->getZOrder());
    EXPECT_EQ(1, Tutorial::getPage());
    // Page 1 has no arrow: any touch turns it and none reaches the screen.
    EXPECT_FALSE(arrowShown());
    // Far from the middle on purpose: a page without an arrow accepts a touch wherever it lands.
    tap(900, 600);
    EXPECT_EQ(2, Tutorial::getPage());
    EXPECT_EQ(0, catcher->touches);
    // Page 2's arrow at (320, 480): a touch far from it reaches the screen
    // and leaves the page; one 32 points below it turns the page and also
    // reaches the control under the arrow.
    EXPECT_TRUE(arrowShown());
    placed = engine::Point(320, 480);
    EXPECT_EQ(engine::Point(320, 480), arrow());
    tap(900, 100);
    EXPECT_EQ(2, Tutorial::getPage());
    EXPECT_EQ(1, catcher->touches);
    // The hit area is centred 32 points below the arrow, at (320, 448). This tap is 90 points to
    // the right and 90 down from there, at (410, 358), and still counts.
    tap(320 + 90, 448 - 90);
    EXPECT_EQ(3, Tutorial::getPage());
    EXPECT_EQ(2, catcher->touches);
    // Page 3 is upside down; after it the overlay closes.
    EXPECT_EQ(180.0f, overlay->getArrow()->getRotation());
    tap(560, 88);
    EXPECT_EQ(nullptr, Tutorial::current());
    EXPECT_EQ(0, Tutorial::getPage());
    ASSERT_TRUE(screens.deliverAnswers());
    // Three pages were turned but the step was saved once, so saving belongs to the step and not
    // to its pages.
    EXPECT_EQ(std::vector<std::string>{"1"}, savedSteps());
}

TEST_F(TutorialTest, ArrowPositionsOfTheTableSteps)
{
    // In these rows the position depends on the hero: on the class for steps 4 and 12, on the
    // skill's cost for 9 and 17, and on the skill's place in the list for 10 and 18, where the
    // second place is 81 points lower (427 - 346).
    struct Case
    {
        int step;
        engine::Point at;
    } cases[] = {
        {4, engine::Point(203, 436)},  // class 3
        {12, engine::Point(203, 436)}, // class 3
        {9, engine::Point(258, 226)},  // skill 301 costs blue
        {17, engine::Point(258, 226)}, // skill 302 costs blue
        {10, engine::Point(45, 427)},  // skill 301 is the first by id
        {18, engine::Point(45, 346)},  // skill 302 the second
        {20, engine::Point(480, 320)}, // the page's own position
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        // Must be set before arrow() is read, which evens out the bob around this point.
        placed = c.at;
        open(c.step);
        ASSERT_NE(nullptr, Tutorial::current());
        EXPECT_TRUE(arrowShown());
        EXPECT_EQ(c.at, arrow());
    }
}

TEST_F(TutorialTest, AnArrowLeftAtTheOriginHasNoHitArea)
{
    // Class 0: step 4's table leaves the arrow where the layout put it.
    login(UserDataAnswer::hero().set("party", "0"));
    // Called directly because open() would log in again with the standard hero of class 3.
    Tutorial::onSetTutorial(screen, 4);
    driver.frame();
    ASSERT_NE(nullptr, Tutorial::current());
    EXPECT_EQ(engine::Point(0, 0), arrow());
    EXPECT_EQ(0.0f, Tutorial::current()->hitArea().size.width);
    // Even a tap exactly on the arrow does not turn the page, since the area has no width. Both
    // taps reach the screen, which makes the two touches below.
    tap(0, 0);
    tap(480, 320);
    EXPECT_EQ(1, Tutorial::getPage());
    EXPECT_EQ(2, catcher->touches);
}

TEST_F(TutorialTest, SetTutorialStepOnlyRaisesAndOnSetTutorialSetsAndSaves)
{
    login(UserDataAnswer::hero(), 7);
    // The call returns the step in force, which stays 7 because 5 is lower.
    EXPECT_EQ(7, Tutorial::setTutorialStep(5));
    EXPECT_EQ(7, Tutorial::getTutorialStep());
    Tutorial::onSetTutorial(screen, 5);
    EXPECT_EQ(5, Tutorial::getTutorialStep());
    ASSERT_TRUE(screens.deliverAnswers());
    // One save only: it comes from onSetTutorial, so setTutorialStep changes the number without
    // telling the service.
    EXPECT_EQ(std::vector<std::string>{"5"}, savedSteps());
}

TEST_F(TutorialTest, OpeningAStepClosesTheOneOpen)
{
    open(11);
    Tutorial* first = Tutorial::current();
    ASSERT_NE(nullptr, first);
    Tutorial::onSetTutorial(screen, 12);
    driver.frame();
    ASSERT_NE(nullptr, Tutorial::current());
    EXPECT_NE(first, Tutorial::current());
    EXPECT_EQ(12, Tutorial::getTutorialStep());
    // Counted among the screen's children, because current() alone would not reveal a first
    // overlay that was left behind.
    int overlays = 0;
    for (engine::Node* child : screen->getChildren())
    {
        overlays += dynamic_cast<Tutorial*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(1, overlays);
    ASSERT_TRUE(screens.deliverAnswers());
    // Replacing a step does not take back its save; both numbers go out in the order they were
    // opened.
    EXPECT_EQ((std::vector<std::string>{"11", "12"}), savedSteps());
}

TEST_F(TutorialTest, AStepWithoutPagesShowsNothingAndClosesAtTheFirstTouch)
{
    open(11);
    Tutorial* first = Tutorial::current();
    ASSERT_NE(nullptr, first);
    // Step 13 has no pages: the open overlay ends, and an empty one goes up.
    Tutorial::onSetTutorial(screen, 13);
    driver.frame();
    Tutorial* empty = Tutorial::current();
    ASSERT_NE(nullptr, empty);
    EXPECT_NE(first, empty);
    EXPECT_EQ(screen, empty->getParent());
    EXPECT_EQ(13, Tutorial::getTutorialStep());
    EXPECT_EQ(0, Tutorial::getPage());
    EXPECT_FALSE(empty->getPortrait()->isVisible());
    EXPECT_FALSE(empty->getIllustration()->isVisible());
    EXPECT_FALSE(empty->getDialogMessage()->isVisible());
    EXPECT_FALSE(empty->getArrow()->isVisible());
    // The first touch, anywhere, closes it and goes no further; the next
    // one reaches the screen.
    tap(5, 5);
    EXPECT_EQ(0, catcher->touches);
    EXPECT_EQ(nullptr, Tutorial::current());
    for (engine::Node* child : screen->getChildren())
    {
        EXPECT_EQ(nullptr, dynamic_cast<Tutorial*>(child));
    }
    tap(480, 320);
    EXPECT_EQ(1, catcher->touches);
    // Closing removes the overlay but keeps the step number.
    EXPECT_EQ(13, Tutorial::getTutorialStep());
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ((std::vector<std::string>{"11", "13"}), savedSteps());
}

TEST_F(TutorialTest, OutsideLocalModeNothingIsSetOrSaved)
{
    login(UserDataAnswer::hero(), 3);
    // Switched off after the login has stored step 3, so that a change to 4 would be visible.
    session().m_localMode = false;
    Tutorial::onSetTutorial(screen, 4);
    EXPECT_EQ(nullptr, Tutorial::current());
    EXPECT_EQ(3, Tutorial::getTutorialStep());
    // Delivered before the check, so a save that was sent would be in the list.
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_TRUE(savedSteps().empty());
}

TEST_F(TutorialTest, TheEndOfStep8WalksToLevel2AndBeginsItsBattle)
{
    EventRecorder<NTF_BattleBegin> begun;
    app->installRemoteEventHandle(begun.callback());
    // The battle requests arrive at the server inside the local network object, so the recorders
    // for them go on that server, while the one for the battle's begin listens on the client.
    LocalNetWorkPtr local = boost::dynamic_pointer_cast<LocalNetWork>(app->getNetWork());
    ASSERT_TRUE(local != nullptr);
    local->serverLogic->installRemoteEventHandle(selected.callback());
    local->serverLogic->installRemoteEventHandle(created.callback());
    local->serverLogic->installRemoteEventHandle(started.callback());
    // The event's id 2, level 3 and power 25 come back below as the monster's data id, level and
    // power.
    m_web.setGameAnswer("userMove",
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><StepEvent>"
                        "<CurrentStep>1</CurrentStep><EventType>1</EventType><EventID>2</EventID>"
                        "<Level>3</Level><Power>25</Power></StepEvent></root>");
    open(8);
    // Opening a step over step 8 ends step 8 first.
    Tutorial::onSetTutorial(screen, 9);
    EXPECT_NE(nullptr, Transferring::current());
    ASSERT_TRUE(screens.deliverAnswers());
    driver.frames(10);
    // Opening step 9 ends step 8, whose walk asks to enter the map before step 9 is saved. The
    // move comes last because it needs the steps from the answer about the map.
    const std::vector<std::string> expected = {"saveTutorial", "userEnterMap", "saveTutorial",
                                               "userMove"};
    EXPECT_EQ(expected, methods());
    for (const FakeWebService::Request& r : m_web.requests())
    {
        if (r.method == "userEnterMap")
        {
            EXPECT_EQ("10001", r.field("uid"));
            EXPECT_EQ("1", r.field("diff"));
            // Difficulty, scene and level in one number: 1 * 10000 + 1 * 100 + 2 = 10102, the
            // second level of the first map.
            EXPECT_EQ("10102", r.field("mapid"));
            EXPECT_EQ("uid=10001&diff=1&mapid=10102", r.body);
        }
    }
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_EQ(12, session().m_sceneRecord.totalStep);
    EXPECT_EQ(1, session().m_sceneRecord.step);
    EXPECT_EQ(2, session().m_levelId);
    EXPECT_EQ(2, session().m_sceneRecord.stepEvent.EventID);
    // The hero, a monster battle of the step event, on the first map's level 2.
    const std::string player = std::to_string(session().m_playerId);
    EXPECT_EQ((std::vector<std::string>{"select " + player, "create " + player, "start " + player}),
              battleLog);
    ASSERT_EQ(1u, created.seen.size());
    EXPECT_EQ(BattleMode_Monster, created.seen[0].mode);
    EXPECT_EQ(2, created.seen[0].roleDataId);
    EXPECT_EQ(3, created.seen[0].level);
    EXPECT_EQ(25, created.seen[0].power);
    // A monster is named by its data id alone, so the request carries no role object.
    EXPECT_TRUE(created.seen[0].role == nullptr);
    ASSERT_EQ(1u, selected.seen.size());
    RolePtr hero = boost::dynamic_pointer_cast<Role>(selected.seen[0].role);
    ASSERT_TRUE(hero != nullptr);
    EXPECT_EQ(session().getLocalRole()->m_name, hero->m_name);
    ASSERT_EQ(1u, started.seen.size());
    EXPECT_EQ(10102, started.seen[0].stageCode);
    EXPECT_EQ(1u, begun.seen.size());
    // The recorder is local to this test while the application belongs to the fixture, so its
    // handler has to be taken out before the recorder goes.
    app->uninstallRemoteEventHandle(begun.callback());
}

TEST_F(TutorialTest, TheWalkStopsWhenEnterMapGivesNoSteps)
{
    // An answer of 0 in place of the map's steps.
    m_web.setGameAnswer("userEnterMap", FakeWebService::xmlString("0"));
    open(8);
    tap(480, 320);
    ASSERT_TRUE(screens.deliverAnswers());
    // No userMove follows, so no battle can begin. The waiting overlay must still close, or the
    // player would be stuck behind it, and the level stays at 1.
    EXPECT_EQ((std::vector<std::string>{"saveTutorial", "userEnterMap"}), methods());
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_EQ(1, session().m_levelId);
}

} // namespace
