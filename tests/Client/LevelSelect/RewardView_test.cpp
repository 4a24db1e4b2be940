/*
 * Drives the reward popup through its static calls onSetReward and onSetFailed, taps its buttons
 * and checks what it shows and when it closes. Each test starts logged in, with a ResultOpener on
 * the screen that is both the popup's parent and its close listener. The popup on the stage is
 * shared: further results go into the current one until it closes, leaves the stage or is
 * forgotten. When there is an item or card to collect, the get button first opens a RewardItem
 * inside the popup, and touches lead from there to the close.
 */
#include "CommonUI/RewardItem.h"
#include "CreatureCard.h"
#include "GameRes.h"
#include "LevelSelect/RewardView.h"
#include "RewardViewNotify.h"
#include "Role.h"
#include "engine/app/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "skillScene/SkillScene.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>

namespace
{

// Each call makes a fresh record, so no two results share state. The tests use type 1 for
// experience, 2 for money, 3 for an item named by its id and 4 for a card.
RewardPtr reward(int type, int value, int id = 0)
{
    RewardPtr r = boost::make_shared<Reward>();
    r->RewardType = type;
    r->RewardValue = value;
    r->RewardId = id;
    // Only a card reward fills the card fields. They are written through RewardCard without
    // creating it here, so a new Reward must already hold one.
    if (type == 4)
    {
        r->RewardCard->cardIndex = 1001;
        r->RewardCard->level = 1;
    }
    return r;
}

// The opener of a result popup: counts closes and removes the popup.
class ResultOpener : public engine::Layer, public RewardViewNotify
{
public:
    // The object is autoreleased: it must be added to a node or retained soon after creation, or
    // it goes with the pool.
    static ResultOpener* create()
    {
        ResultOpener* s = new ResultOpener;
        s->init();
        s->autorelease();
        return s;
    }
    // Removing the view is left to the listener, so a listener that only counted would leave the
    // popup on the screen. The removal may free the view, so nothing here touches it afterwards.
    void onRewardViewClosed(RewardView* view) override
    {
        ++closed;
        view->removeFromParentAndCleanup(true);
    }
    // Runs on over all popups of one opener, so later checks in a test expect 2 or 3, not 1 again.
    int closed = 0;
};

// Node names of the four shortcut buttons, which a defeat shows and a win hides.
const char* const kShortcuts[] = {"rewardToSkillView", "rewardToEquipmentView", "rewardToTaskView",
                                  "rewardToCardMenuView"};

class RewardViewTest : public SessionFixture
{
protected:
    // The base comes first because the login and the screen rest on it. The hero is logged in
    // before a popup opens, since the popup shows the role's level and experience.
    void SetUp() override
    {
        SessionFixture::SetUp();
        login(UserDataAnswer::hero());
        opener = ResultOpener::create();
        screen->addChild(opener);
    }

    // The current popup is static state. One left open by a test, or by an ASSERT that ended it
    // early, would receive the next test's results, so it is closed before the session goes down.
    void TearDown() override
    {
        if (RewardView::current() != nullptr)
        {
            RewardView::current()->ExitScene();
        }
        SessionFixture::TearDown();
    }

    // Taps a fixed point rather than a named node; the tests use it to move RewardItem on by one
    // reward. The frame lets the effect of the tap settle before the checks.
    void touch()
    {
        driver.tap(engine::Point(100, 100));
        driver.frame();
    }

    // The moving texts the popup shows.
    int movingTexts(const std::string& text) const
    {
        int n = 0;
        // The whole text must match, and equal labels count separately, so a notice shown twice
        // gives 2.
        for (engine::Label* label : screens.shown<engine::Label>())
        {
            n += label->getString() == text ? 1 : 0;
        }
        return n;
    }

    // Held by the node tree once it is added to the screen; the fixture keeps only a plain
    // pointer.
    ResultOpener* opener = nullptr;
};

TEST_F(RewardViewTest, AWinShowsItsRowsAndTheBarThenCollectsItemThenCard)
{
    RolePtr hero = session().getLocalRole();
    // The bar is expected at 200 and not at 320, so the 120 from the reward is not counted into
    // it. If a level needed 400, the bar would stand at 50 percent.
    hero->m_exp = 200;
    // The third argument tells a win from a defeat. The last two are the PvP points and glory, and
    // -1 points keeps the PvP rows hidden.
    RewardView::onSetReward(reward(1, 120), opener, true, -1, -1);
    RewardView::onSetReward(reward(2, 300), opener, true, -1, -1);
    RewardView::onSetReward(reward(3, 2, 1), opener, true, -1, -1);
    RewardView::onSetReward(reward(4, 0), opener, true, -1, -1);
    RewardView* view = RewardView::current();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ("120", view->getExpValue()->getString());
    EXPECT_EQ("+300", view->getMoneyValue()->getString());
    EXPECT_EQ(std::to_string(hero->m_level), view->getLevelValue()->getString());
    ASSERT_NE(nullptr, view->getLevelBar());
    EXPECT_FLOAT_EQ(200.0f * 100.0f / hero->getLvUpExp(), view->getLevelBar()->getPercentage());
    EXPECT_EQ(engine::ProgressTimer::Type::BAR, view->getLevelBar()->getType());
    // Change rate (1, 0) lets only the width vary, and a midpoint at x 0 holds the left edge, so
    // the bar grows to the right.
    EXPECT_EQ(engine::Point(1, 0), view->getLevelBar()->getBarChangeRate());
    EXPECT_EQ(engine::Point(0, 0.5f), view->getLevelBar()->getMidpoint());
    EXPECT_EQ(engine::Point(0, 0), view->getLevelBar()->getAnchorPoint());
    EXPECT_EQ(screens.find("rewardLevel", view), view->getLevelBar()->getParent());
    for (const char* name : kShortcuts)
    {
        EXPECT_FALSE(screens.find(name, view)->isVisible()) << name;
    }

    // With something to collect, the button opens RewardItem as a child of the popup instead of
    // closing it.
    ASSERT_TRUE(screens.tap("rewardGet", view));
    ASSERT_NE(nullptr, RewardItem::current());
    EXPECT_EQ(view, RewardItem::current()->getParent());
    EXPECT_TRUE(RewardItem::current()->getItem()->isVisible());
    touch();
    EXPECT_TRUE(RewardItem::current()->getCard()->isVisible());
    // The first touch only moves from item to card, so nothing is closed yet. One touch goes to
    // each collected reward: two rewards, two touches.
    EXPECT_EQ(0, opener->closed);
    touch();
    EXPECT_EQ(1, opener->closed);
    EXPECT_EQ(nullptr, RewardView::current());
    EXPECT_EQ(nullptr, RewardItem::current());
}

// Experience alone leaves nothing to collect, so the button skips RewardItem and reports the close
// directly.
TEST_F(RewardViewTest, AWinWithoutItemsClosesAtOnce)
{
    RewardView::onSetReward(reward(1, 50), opener, true, -1, -1);
    ASSERT_NE(nullptr, RewardView::current());
    ASSERT_TRUE(screens.tap("rewardGet", RewardView::current()));
    EXPECT_EQ(1, opener->closed);
    EXPECT_EQ(nullptr, RewardView::current());
    EXPECT_EQ(nullptr, RewardItem::current());
}

// Both popups must drop their current pointers when they leave the stage, even without a close. A
// stale pointer would send the next result into a popup on a screen that is gone.
TEST_F(RewardViewTest, APopupOffTheStageIsForgottenAndTheNextResultOpensAnew)
{
    RewardView::onSetReward(reward(3, 1, 13), opener, true, -1, -1);
    ASSERT_NE(nullptr, RewardView::current());
    ASSERT_TRUE(screens.tap("rewardGet", RewardView::current()));
    ASSERT_NE(nullptr, RewardItem::current());
    // The screen goes with both popups on it.
    opener->retain();
    // The retain keeps the opener alive after its removal, so its counter can still be read; the
    // release below balances it.
    opener->removeFromParentAndCleanup(true);
    EXPECT_EQ(nullptr, RewardView::current());
    EXPECT_EQ(nullptr, RewardItem::current());
    EXPECT_EQ(0, RewardItem::shownCount());
    // Leaving the stage is not a close, so the listener hears nothing.
    EXPECT_EQ(0, opener->closed);
    opener->release();

    ResultOpener* next = ResultOpener::create();
    screen->addChild(next);
    RewardView::onSetReward(reward(3, 1, 13), next, true, -1, -1);
    ASSERT_NE(nullptr, RewardView::current());
    EXPECT_EQ(next, RewardView::current()->getParent());
    EXPECT_TRUE(RewardView::current()->isRunning());
    ASSERT_TRUE(screens.tap("rewardGet", RewardView::current()));
    ASSERT_NE(nullptr, RewardItem::current());
    EXPECT_EQ(RewardView::current(), RewardItem::current()->getParent());
    touch();
    EXPECT_EQ(1, next->closed);
    EXPECT_EQ(nullptr, RewardView::current());

    // Opened off the stage (a late answer's), then a result on the shown
    // screen: that one shows.
    ResultOpener* gone = ResultOpener::create();
    // This opener was never added to a screen, so its popup becomes the current one without
    // running.
    RewardView::onSetFailed(gone, false);
    ASSERT_NE(nullptr, RewardView::current());
    EXPECT_FALSE(RewardView::current()->isRunning());
    // A running popup would ignore a second defeat, but one off the stage gives way to a new popup
    // under the new parent.
    RewardView::onSetFailed(next, false);
    ASSERT_NE(nullptr, RewardView::current());
    EXPECT_EQ(next, RewardView::current()->getParent());
    ASSERT_TRUE(screens.tap("rewardGet", RewardView::current()));
    EXPECT_EQ(2, next->closed);

    // Forgotten on the stage, as at a log-out: still closed once by its
    // button.
    RewardView::onSetReward(reward(2, 1), next, true, -1, -1);
    RewardView* kept = RewardView::current();
    RewardView::forgetCurrent();
    EXPECT_EQ(nullptr, RewardView::current());
    // Forgetting clears only the current pointer. The parent still holds the view, so it stays
    // usable and its button still reports to the opener.
    ASSERT_EQ(next, kept->getParent());
    ASSERT_TRUE(screens.tap("rewardGet", kept));
    EXPECT_EQ(3, next->closed);
}

// The parent passed in must also be a RewardViewNotify, since it is the one told of the close.
// Breaking this rule stops the process instead of opening a popup that could not report.
TEST_F(RewardViewTest, AParentThatHearsNoCloseIsAProgrammingError)
{
    engine::Layer* plain = engine::Layer::create();
    screen->addChild(plain);
    EXPECT_DEATH(RewardView::onSetReward(reward(2, 1), plain, true, -1, -1), "pRewardViewNotify");
    EXPECT_DEATH(RewardView::onSetFailed(plain, false), "pRewardViewNotify");
    // Each death statement runs in a child process, so nothing it did reaches this one.
    EXPECT_EQ(nullptr, RewardView::current());
}

TEST_F(RewardViewTest, PvPRowsOnlyForAWinWithPoints)
{
    struct Case
    {
        bool win;
        int point;
        bool pvpShown;
        bool winShown;
    };
    // Points from 0 upwards count as PvP, -1 does not: a win with 0 shows the PvP rows, and a
    // defeat with 15 hides them.
    for (const Case& c : {Case{true, 15, true, true}, Case{true, -1, false, true},
                          Case{true, 0, true, true}, Case{false, 15, false, false}})
    {
        RewardView::onSetReward(reward(2, 10), opener, c.win, c.point, 3);
        RewardView* view = RewardView::current();
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(c.pvpShown, view->getPvPPointValue()->isVisible()) << c.win << c.point;
        EXPECT_EQ(c.pvpShown, view->getPvPGloryValue()->isVisible());
        // PvP rows take the place of money and experience: a win with 15 points hides both, a win
        // with -1 shows both.
        EXPECT_EQ(c.winShown && !c.pvpShown, view->getMoneyValue()->isVisible());
        EXPECT_EQ(c.winShown && !c.pvpShown, view->getExpValue()->isVisible());
        // The level rows stay with the win.
        EXPECT_EQ(c.winShown, view->getLevelValue()->isVisible());
        EXPECT_EQ(!c.winShown, view->getFailLab()->isVisible());
        if (c.pvpShown)
        {
            EXPECT_EQ(std::to_string(c.point), view->getPvPPointValue()->getString());
            EXPECT_EQ("3", view->getPvPGloryValue()->getString());
        }
        // Without this close the next case would land in the same popup and find the rows of the
        // last one.
        view->ExitScene();
    }
}

TEST_F(RewardViewTest, ADefeatShowsItsShortcutsAndARewardSwitchesItToTheWin)
{
    RewardView::onSetFailed(opener, false);
    RewardView* view = RewardView::current();
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(view->getFailLab()->isVisible());
    EXPECT_FALSE(view->getExpValue()->isVisible());
    for (const char* name : kShortcuts)
    {
        engine::ControlButton* button =
            dynamic_cast<engine::ControlButton*>(screens.find(name, view));
        ASSERT_NE(nullptr, button) << name;
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isEnabled());
    }
    // Ignored while open.
    RewardView::onSetFailed(opener, true);
    EXPECT_EQ(view, RewardView::current());
    EXPECT_TRUE(view->getFailLab()->isVisible());

    // The open popup is reused and switched to the win, so the pointer taken at the defeat stays
    // valid.
    RewardView::onSetReward(reward(2, 5), opener, true, -1, -1);
    EXPECT_EQ(view, RewardView::current());
    EXPECT_FALSE(view->getFailLab()->isVisible());
    EXPECT_TRUE(view->getMoneyValue()->isVisible());
    for (const char* name : kShortcuts)
    {
        engine::ControlButton* button =
            dynamic_cast<engine::ControlButton*>(screens.find(name, view));
        EXPECT_FALSE(button->isVisible());
        EXPECT_FALSE(button->isEnabled());
    }
}

// The gained levels are read and not used up: with 1 gained, two rewards give two notices and the
// value stays 1.
TEST_F(RewardViewTest, EveryRewardAfterALevelUpRepeatsTheNotice)
{
    const std::string notice = "Energy +40";
    ASSERT_EQ("Energy +%d", GameRes::resGetUIMessage("GetEnegy"));
    session().m_levelsGained = 0;
    RewardView::onSetReward(reward(2, 5), opener, true, -1, -1);
    EXPECT_EQ(0, movingTexts(notice));
    session().m_levelsGained = 1;
    RewardView::onSetReward(reward(1, 900), opener, true, -1, -1);
    RewardView::onSetReward(reward(2, 300), opener, true, -1, -1);
    EXPECT_EQ(2, movingTexts(notice));
    EXPECT_EQ(1, session().m_levelsGained);
}

TEST_F(RewardViewTest, TheShortcutsCloseFirstAndTheCardMenuOnlyOnce)
{
    struct Case
    {
        const char* name;
        bool cardMenuOpen;
        bool pushed;
        bool cardMenuOpenAfter;
    };
    // Only the card menu looks at the flag. If it is already open, the popup closes and no scene
    // is pushed; otherwise the menu is pushed and the flag becomes true.
    const Case cases[] = {
        {"rewardToSkillView", false, true, false},
        {"rewardToEquipmentView", false, true, false},
        {"rewardToTaskView", false, true, false},
        {"rewardToCardMenuView", true, false, true},
        {"rewardToCardMenuView", false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        session().m_cardMenuOpen = c.cardMenuOpen;
        // The close counter and the scene count run on through the loop, so each case compares
        // with the values from just before it.
        const int closed = opener->closed;
        const std::size_t scenes = engine::Director::getInstance().getSceneCount();
        RewardView::onSetFailed(opener, false);
        ASSERT_NE(nullptr, RewardView::current());
        ASSERT_TRUE(screens.tap(c.name, RewardView::current()));
        EXPECT_EQ(closed + 1, opener->closed);
        EXPECT_EQ(nullptr, RewardView::current());
        EXPECT_EQ(scenes + (c.pushed ? 1 : 0), engine::Director::getInstance().getSceneCount());
        EXPECT_EQ(c.cardMenuOpenAfter, session().m_cardMenuOpen);
        if (c.pushed)
        {
            // The first frame lets the pushed scene come up before it is popped, and the second
            // brings the opener's screen back for the next case.
            driver.frame();
            engine::Director::getInstance().popScene();
            driver.frame();
        }
    }
}

} // namespace
