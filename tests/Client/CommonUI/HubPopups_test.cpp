/*
 * Drives the hub's difficulty picker and welcome panel through touches, then checks the session,
 * the played effects and the picker pointer the hub keeps. A test prepares the session, calls
 * enterHub, and acts through tap or openPicker, which run a frame before anything is checked. The
 * counting screen behind the hub tells whether a touch was claimed: its count moves only when
 * nothing in front took the touch. What the hub reads on entry, such as the welcome flag, has to
 * be set before enterHub.
 */
#include "CommonUI/DiffcultyChose.h"
#include "CommonUI/NewRegisterLogin.h"
#include "CommonUI/OperationNotice.h"
#include "CommonUI/Tutorial.h"
#include "MainScene/MainScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/widgets/ControlButton.h"
#include "support/SessionFixture.h"

#include "PopupFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const char* const kChoiceSound = "soundeff/soundeff_0002.wav";
const char* const kHubButtonSound = "soundeff/soundeff_0001.wav";
// Of the steps the toggle test tries, only 50 is moved on by the hub's button; at this one,
// presses are expected to leave the tutorial alone.
const int kPastTutorial = 55;

// The hub of a logged-in session on the running scene, over a screen at the
// screens' priority that counts the touches nothing before it claims.
class HubPopupsTest : public SessionFixture
{
protected:
    // The flags are set after the login and before a test enters the hub. The welcome test turns
    // m_showWelcome back on before its own enterHub.
    void SetUp() override
    {
        SessionFixture::SetUp();
        login(UserDataAnswer::hero());
        session().m_showWelcome = false;
        // The hub asks for no notice: its board stays hidden.
        session().m_noticeShown = true;
    }

    // May run several times in one test. Each call builds a new hub and counting screen and
    // replaces the running scene, so a picker taken from the earlier hub must not be used
    // afterwards. A failed ASSERT here leaves only this helper, not the calling test.
    void enterHub()
    {
        // Past the tutorial steps that the hub begins on entry.
        Tutorial::retTutorialStep();
        Tutorial::setTutorialStep(kPastTutorial);
        engine::Scene* scene = MainScene::scene();
        ASSERT_NE(nullptr, scene);
        // Taken before the counting screen joins the scene at order -1, so index 0 can only be the
        // hub's.
        hub = dynamic_cast<MainScene*>(scene->getChildren()[0]);
        ASSERT_NE(nullptr, hub);
        behind = CountingScreen::create();
        scene->addChild(behind, -1);
        engine::Director::getInstance().replaceScene(scene);
        driver.frame();
        // Drops the effects played on entry, so that played() counts from zero.
        engine::AudioEngine::getInstance().clear();
    }
    void tap(const char* member)
    {
        ASSERT_TRUE(screens.tap(member)) << member;
        driver.frame();
    }
    void tap(const engine::Point& at)
    {
        driver.tap(at);
        driver.frame();
    }
    // Opens the picker from the hub's button.
    DiffcultyChose* openPicker()
    {
        // The button is a toggle: with a picker already open this press closes it and the result
        // is null, which the toggle test uses.
        tap("btnDiffView");
        return hub->m_diffcultyChose;
    }
    // Looks at the screen instead of the hub's pointer, so a picker still shown after the pointer
    // was cleared is noticed.
    std::vector<DiffcultyChose*> pickers() const { return screens.shown<DiffcultyChose>(); }
    int played(const char* sound) const
    {
        const std::vector<std::string> effects =
            engine::AudioEngine::getInstance().getPlayedEffects();
        return static_cast<int>(std::count(effects.begin(), effects.end(), sound));
    }

    // Neither is retained here; both point into the scene of the latest enterHub.
    MainScene* hub = nullptr;
    CountingScreen* behind = nullptr;
};

TEST_F(HubPopupsTest, HardAndEliteOpenByTheProgressOnNormal)
{
    struct Case
    {
        int normalFinished;
        bool hard, elite;
    };
    // The rows sit on the thresholds: 10209 keeps both buttons shut, 10210 opens hard alone, and
    // 10310 opens elite too.
    const Case cases[] = {
        {10209, false, false},
        {10210, true, false},
        {10310, true, true},
        {0, false, false},
    };
    struct Choice
    {
        const char* button;
        int difficulty;
    };
    // Normal comes last because it is always open and closes the picker. The next row therefore
    // opens a new one, which sees the new progress.
    const Choice choices[] = {{"btnHard", 2}, {"btnElit", 3}, {"btnNormal", 1}};
    enterHub();
    for (const Case& c : cases)
    {
        session().m_sceneRecord.normalFinished = c.normalFinished;
        for (const Choice& choice : choices)
        {
            SCOPED_TRACE(std::to_string(c.normalFinished) + " " + choice.button);
            // With 10210, btnHard takes c.hard and is open, btnElit takes c.elite and is not.
            const bool open = choice.difficulty == 1 || (choice.difficulty == 2 ? c.hard : c.elite);
            // No button sets 0, so a press that changed the difficulty can be told from one that
            // did not.
            session().m_difficulty = 0;
            // A refused press leaves the picker open for the next choice; opening it again would
            // close it instead.
            if (hub->m_diffcultyChose == nullptr)
            {
                ASSERT_NE(nullptr, openPicker());
            }
            DiffcultyChose* picker = hub->m_diffcultyChose;
            EXPECT_EQ(c.hard, picker->getHard()->isEnabled());
            EXPECT_EQ(c.elite, picker->getElit()->isEnabled());
            EXPECT_TRUE(picker->getNormal()->isEnabled());
            EXPECT_TRUE(picker->getClose()->isEnabled());
            engine::AudioEngine::getInstance().clear();
            behind->touches = 0;
            tap(choice.button);
            // Holds for a disabled button as well: its touch is still kept from the screen behind.
            EXPECT_EQ(0, behind->touches);
            if (open)
            {
                EXPECT_EQ(choice.difficulty, session().m_difficulty);
                EXPECT_EQ(1, played(kChoiceSound));
                EXPECT_EQ(MainScene::difficultyIcon(choice.difficulty),
                          hub->getDifficultyIconShown());
                EXPECT_EQ(nullptr, hub->m_diffcultyChose);
                EXPECT_TRUE(pickers().empty());
            }
            else
            {
                EXPECT_EQ(0, session().m_difficulty);
                EXPECT_EQ(0, played(kChoiceSound));
                EXPECT_EQ(picker, hub->m_diffcultyChose);
                EXPECT_EQ(1u, pickers().size());
            }
        }
    }
    // Close leaves the difficulty and plays nothing of a choice.
    session().m_difficulty = 2;
    ASSERT_NE(nullptr, openPicker());
    engine::AudioEngine::getInstance().clear();
    tap("btnClose");
    EXPECT_EQ(nullptr, hub->m_diffcultyChose);
    EXPECT_TRUE(pickers().empty());
    EXPECT_EQ(2, session().m_difficulty);
    EXPECT_EQ(0, played(kChoiceSound));
}

TEST_F(HubPopupsTest, TheOpenPickerKeepsEveryTouchItsButtonsLeave)
{
    enterHub();
    DiffcultyChose* picker = openPicker();
    ASSERT_NE(nullptr, picker);
    // The picker's lower-left corner inside, and a point of the hub outside.
    const engine::Rect box = picker->boundingBox();
    for (const engine::Point& at :
         {box.origin + engine::Point(10, 10), engine::Point(60, 60), engine::Point(480, 600)})
    {
        tap(at);
        EXPECT_EQ(0, behind->touches) << at.x << "," << at.y;
        EXPECT_EQ(picker, hub->m_diffcultyChose);
    }
}

TEST_F(HubPopupsTest, TheDifficultyInForceChosenAgainStillSoundsRedrawsAndCloses)
{
    enterHub();
    // Another icon shown, so that the redraw shows.
    session().m_difficulty = 3;
    // Draws the icon for 3. The session then goes back to 1 without a redraw, so the icon is out
    // of date and only the choice itself can bring Icon/putong.png.
    hub->updateSceneInfo();
    session().m_difficulty = 1;
    ASSERT_EQ("Icon/diyu.png", hub->getDifficultyIconShown());
    ASSERT_NE(nullptr, openPicker());
    engine::AudioEngine::getInstance().clear();
    tap("btnNormal");
    EXPECT_EQ(1, session().m_difficulty);
    EXPECT_EQ(1, played(kChoiceSound));
    EXPECT_EQ("Icon/putong.png", hub->getDifficultyIconShown());
    EXPECT_EQ(nullptr, hub->m_diffcultyChose);
}

TEST_F(HubPopupsTest, TheHubButtonTogglesThePickerAndMovesTheTutorialOnFromItsStep)
{
    struct Case
    {
        int step;
        int after;
    };
    const Case cases[] = {{49, 49}, {50, 51}, {51, 51}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        enterHub();
        // Has to follow enterHub, which sets the step to kPastTutorial.
        Tutorial::retTutorialStep();
        Tutorial::setTutorialStep(c.step);
        // Leaves only the requests of the press to be counted: one saveTutorial for 50 to 51, none
        // for 49 or 51.
        m_web.clearRequests();
        DiffcultyChose* picker = openPicker();
        ASSERT_NE(nullptr, picker);
        EXPECT_EQ(1, played(kHubButtonSound));
        EXPECT_EQ(hub, picker->getParent());
        EXPECT_EQ(hub, picker->getMainScene());
        EXPECT_EQ(engine::Point(480, 320), picker->getPosition());
        EXPECT_EQ(c.after, Tutorial::getTutorialStep());
        ASSERT_TRUE(screens.deliverAnswers());
        const std::vector<std::string> sent = methods();
        EXPECT_EQ(c.step != c.after ? 1 : 0, std::count(sent.begin(), sent.end(), "saveTutorial"));
        // A tutorial node still on screen could take the second press, which is meant for the
        // hub's button.
        if (Tutorial::current() != nullptr)
        {
            Tutorial::current()->removeFromParentAndCleanup(true);
        }
        // Pressed again: closed, and the step stays.
        openPicker();
        EXPECT_EQ(nullptr, hub->m_diffcultyChose);
        EXPECT_TRUE(pickers().empty());
        EXPECT_EQ(c.after, Tutorial::getTutorialStep());
    }
}

TEST_F(HubPopupsTest, TheWelcomeIsShownOnceAndItsClosingTouchGoesNoFurther)
{
    session().m_showWelcome = true;
    enterHub();
    ASSERT_EQ(1u, screens.shown<NewRegisterLogin>().size());
    EXPECT_FALSE(session().m_showWelcome);
    // The board the hub embeds waits hidden for a notice.
    ASSERT_NE(nullptr, hub->getNotice());
    EXPECT_FALSE(hub->getNotice()->isVisible());

    // On the hub's own button: neither the button nor the screen sees it.
    tap("btnDiffView");
    EXPECT_TRUE(screens.shown<NewRegisterLogin>().empty());
    EXPECT_EQ(nullptr, hub->m_diffcultyChose);
    EXPECT_EQ(0, behind->touches);
    // With the panel gone this point is unclaimed again, so the count rises to 1: the hold on
    // touches ended with the panel.
    tap(engine::Point(480, 600));
    EXPECT_EQ(1, behind->touches);

    // The flag was cleared by the first showing and is not set again here, so a new hub shows no
    // welcome.
    enterHub();
    EXPECT_TRUE(screens.shown<NewRegisterLogin>().empty());
}

} // namespace
