/*
 * Drives the waiting overlay and the exit box through whole lifetimes: opened, replaced, closed,
 * timed out, or lost with their scene. Both are reached through a static current(), so each test
 * compares that pointer with the nodes really on the screen; the two must agree after every way of
 * closing. Time moves only through the driver, which lets the thirty-second limit be tested from
 * both sides. Touches that get past a popup show up in the counter of the screen below it, and
 * sounds and log lines tell how often something happened.
 */
#include "CommonUI/ExitBox.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "GameRes.h"
#include "PopupFixture.h"
#include "engine/base/Logger.h"
#include "engine/nodes/Sprite.h"

namespace
{

const char* const kShow = "soundeff/soundeff_0003.wav";
const char* const kClick = "soundeff/soundeff_0001.wav";

// Counts the lines equal to the whole text, because a repeated time-out would go unnoticed if a
// test only asked whether the line is there.
std::size_t loggedCount(const std::string& line)
{
    std::size_t n = 0;
    for (const engine::Logger::Line& l : engine::Logger::getInstance().getLines())
    {
        n += l.text == line ? 1 : 0;
    }
    return n;
}

TEST_F(PopupTest, TheOverlayTakesEveryTouchAndItsSymbolTurns)
{
    // The box goes up before the overlay, so its button is registered first.
    MessageBox2::onSetMessage("below", scene, true, std::string());
    Transferring::onTransferring(screen, true);
    Transferring* overlay = Transferring::current();
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ(screen, overlay->getParent());
    EXPECT_EQ(touchpriority::kOverlay, engine::TouchDispatcher::getInstance().getPriority(overlay));
    // The box's button, at the same number but registered earlier, is
    // behind the overlay too.
    driver.tap(engine::Point(5, 5));
    driver.tap(engine::Point(900, 600));
    ASSERT_TRUE(screens.tap("ok"));
    EXPECT_EQ(0, screen->touches);
    EXPECT_EQ(1u, screens.messageBoxes().size());

    ASSERT_NE(nullptr, overlay->getWaiting());
    driver.advance(1.0f);
    // The symbol turns 180 degrees a second; one degree of tolerance allows for time moving in
    // frames.
    EXPECT_NEAR(180.0f, overlay->getWaiting()->getRotation(), 1.0f);
    driver.advance(1.0f);
    EXPECT_NEAR(360.0f, overlay->getWaiting()->getRotation(), 1.0f);
    // The overlay plays no sound of its own.
    EXPECT_EQ(std::vector<std::string>{kShow}, effects());
}

TEST_F(PopupTest, AnOverlayClosedBeforeItsTimeShowsNothing)
{
    // Closing with no overlay open has to be harmless, and must not affect the one opened next.
    Transferring::onTransferringClosed();
    Transferring::onTransferring(screen, false);
    // With false the overlay hangs on the scene and not on the node passed in; the tests that pass
    // true find it on that node.
    EXPECT_EQ(scene, Transferring::current()->getParent());
    driver.advance(29.0f);
    Transferring::onTransferringClosed();
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_TRUE(screens.shown<Transferring>().empty());
    // 29 + 5 = 34 seconds, past the limit of 30, so a time-out that survived the closing would
    // have shown its message by now.
    driver.advance(5.0f);
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_EQ(0u, loggedCount("out of transferring"));
    driver.tap(engine::Point(5, 5));
    EXPECT_EQ(1, screen->touches);
}

TEST_F(PopupTest, AnOverlayLeftOpenTellsThePlayerOnceAtThirtySeconds)
{
    Transferring::onTransferring(screen, true);
    driver.advance(29.9f);
    EXPECT_TRUE(screens.messageBoxes().empty());
    // 29.9 + 0.2 = 30.1 seconds: the limit is crossed within this step.
    driver.advance(0.2f);
    EXPECT_EQ(std::vector<std::string>{GameRes::resGetUIMessage("TransferringError1")},
              screens.messageBoxes());
    // The message takes the overlay's place on the same node.
    EXPECT_EQ(screen, screens.shown<MessageBox2>().at(0)->getParent());
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_TRUE(screens.shown<Transferring>().empty());
    // More than another full period, which would reveal a timer that repeats.
    driver.advance(40.0f);
    EXPECT_EQ(1u, screens.messageBoxes().size());
    EXPECT_EQ(1u, loggedCount("out of transferring"));
    EXPECT_EQ(std::vector<std::string>{kShow}, effects());
}

TEST_F(PopupTest, ASecondOverlayReplacesTheFirst)
{
    Transferring::onTransferring(screen, true);
    Transferring* first = Transferring::current();
    Transferring::onTransferring(screen, true);
    EXPECT_NE(first, Transferring::current());
    EXPECT_EQ(1u, screens.shown<Transferring>().size());
    // The first one's time-out went with it.
    driver.advance(31.0f);
    // Both overlays were opened at the same moment, so a surviving timer of the first would give a
    // second message and log line here.
    EXPECT_EQ(1u, screens.messageBoxes().size());
    EXPECT_EQ(1u, loggedCount("out of transferring"));
}

TEST_F(PopupTest, ReplacingTheScreenForgetsTheOverlayAndTheExitBox)
{
    Transferring::onTransferring(screen, true);
    ExitBox::onSetExit(screen, true);
    ASSERT_NE(nullptr, Transferring::current());
    ASSERT_NE(nullptr, ExitBox::current());
    engine::Director::getInstance().replaceScene(engine::Scene::create());
    // The frames let the director carry out the replacement, which takes the old screen and both
    // popups with it.
    driver.frames(2);
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_EQ(nullptr, ExitBox::current());
    // Nothing left to close, and nothing dangling to touch.
    Transferring::onTransferringClosed();
    ExitBox::onSetExit(engine::Director::getInstance().getRunningScene(), true);
    EXPECT_NE(nullptr, ExitBox::current());
    // Longer than the limit, so a time-out left over from the old screen would be logged.
    driver.advance(31.0f);
    EXPECT_EQ(0u, loggedCount("out of transferring"));
}

TEST_F(PopupTest, TheBackKeyTwiceShowsOneExitBox)
{
    driver.backKey();
    ExitBox* first = ExitBox::current();
    ASSERT_NE(nullptr, first);
    driver.backKey();
    ASSERT_EQ(1u, screens.shown<ExitBox>().size());
    // The pointer must name the box that is on the screen. Whether that is still the first box is
    // left open; only the count of one matters.
    EXPECT_EQ(ExitBox::current(), screens.shown<ExitBox>()[0]);
    EXPECT_EQ(screen, ExitBox::current()->getParent());
    // The second press plays the opening sound again, although one box remains.
    EXPECT_EQ((std::vector<std::string>{kShow, kShow}), effects());
    driver.tap(engine::Point(5, 5));
    EXPECT_EQ(0, screen->touches);

    ASSERT_TRUE(screens.tap("cancel"));
    EXPECT_EQ(nullptr, ExitBox::current());
    EXPECT_TRUE(screens.shown<ExitBox>().empty());
    EXPECT_EQ((std::vector<std::string>{kShow, kShow, kClick}), effects());
    // A frame runs before the check, so an end requested by the button would have had time to take
    // effect.
    driver.frame();
    EXPECT_FALSE(engine::Director::getInstance().isEnded());
    driver.tap(engine::Point(5, 5));
    EXPECT_EQ(1, screen->touches);
}

TEST_F(PopupTest, WithoutTheHostTheExitBoxClosesAndTheGameGoesOn)
{
    driver.backKey();
    // The confirming button closes the box even though nothing ends the game; the log line is the
    // trace of that.
    ASSERT_TRUE(screens.tap("ok"));
    EXPECT_EQ(nullptr, ExitBox::current());
    EXPECT_TRUE(screens.shown<ExitBox>().empty());
    EXPECT_TRUE(engine::Logger::getInstance().hasLine(
        "exit box: the host did not close its SDK, the game goes on"));
    driver.frames(2);
    EXPECT_FALSE(engine::Director::getInstance().isEnded());
    EXPECT_EQ(scene, engine::Director::getInstance().getRunningScene());
}

TEST_F(PopupTest, AnExitBoxWithoutANodeIsForgottenWithThePool)
{
    // Without a parent no node keeps the box, so it goes when the frame empties the autorelease
    // pool, and current() must be null afterwards.
    ExitBox::onSetExit(nullptr, true);
    driver.frame();
    EXPECT_EQ(nullptr, ExitBox::current());
}

} // namespace
