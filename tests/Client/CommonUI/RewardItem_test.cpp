/*
 * Drives the popup that shows rewards one at a time, alone over a screen and on top of the result
 * popup. The first reward handed over opens the popup and further ones wait in it; each touch
 * shows the next, and the touch after the last closes it. Over a result popup that closing goes on
 * to the result popup, which reports to its opener, and the opener removes it. Both popups are
 * reached through a static current(), so the tests ask again after each touch instead of keeping a
 * pointer.
 */
#include "CommonUI/RewardItem.h"
#include "Creature.h"
#include "CreatureCard.h"
#include "GameRes.h"
#include "LevelSelect/RewardView.h"
#include "RewardViewNotify.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"

#include "PopupFixture.h"

#include <boost/make_shared.hpp>

namespace
{

RewardPtr itemReward(int id, int count)
{
    RewardPtr r = boost::make_shared<Reward>();
    r->RewardType = 3;
    r->RewardId = id;
    r->RewardValue = count;
    return r;
}

// A new Reward already holds a card object, so its fields can be filled in without creating one.
RewardPtr cardReward(int cardIndex)
{
    RewardPtr r = boost::make_shared<Reward>();
    r->RewardType = 4;
    r->RewardCard->cardIndex = cardIndex;
    r->RewardCard->level = 3;
    r->RewardCard->start = 2;
    return r;
}

// The opener of a result popup: counts closes and removes the popup.
class ResultOpener : public CountingScreen, public RewardViewNotify
{
public:
    // The inherited create() would build a plain CountingScreen, which is not a RewardViewNotify,
    // so this class needs its own. The result is autoreleased and lives on through the scene it is
    // added to.
    static ResultOpener* create()
    {
        ResultOpener* s = new ResultOpener;
        s->init();
        s->autorelease();
        return s;
    }
    // Removing the view is the opener's task here. The view may be destroyed by that call, so it
    // must not be used afterwards.
    void onRewardViewClosed(RewardView* view) override
    {
        ++closed;
        view->removeFromParentAndCleanup(true);
    }
    int closed = 0;
};

class RewardItemTest : public PopupTest
{
protected:
    // One fixed point serves for all touches, since the popup moves on wherever it is touched.
    void touch() { driver.tap(engine::Point(100, 100)); }
    RewardItem* popup() const { return RewardItem::current(); }
};

TEST_F(RewardItemTest, ItemsFirstThenCardsOnePerTouchThenTheNextTouchCloses)
{
    RewardItem::onSetRewardItem(screen, itemReward(1, 3), true);
    RewardItem::onSetRewardItem(screen, itemReward(2, 1), true);
    // The card is handed over before the last item but must still be shown after it, because items
    // go first whatever the order of the calls.
    RewardItem::onSetRewardCard(screen, cardReward(1001), true);
    RewardItem::onSetRewardItem(screen, itemReward(3, 5), true);
    ASSERT_NE(nullptr, popup());
    EXPECT_EQ(screen, popup()->getParent());
    // Four rewards share one popup; the later calls must not open popups of their own.
    EXPECT_EQ(1, RewardItem::shownCount());
    EXPECT_EQ("x3", popup()->getNum()->getString());
    EXPECT_EQ("Small Potion", popup()->getName()->getString());
    EXPECT_EQ(engine::Color3B(255, 255, 255), popup()->getName()->getColor());

    touch();
    EXPECT_EQ("x1", popup()->getNum()->getString());
    EXPECT_EQ("Large Potion", popup()->getName()->getString());
    EXPECT_EQ(engine::Color3B(0, 255, 0), popup()->getName()->getColor());
    touch();
    EXPECT_EQ("x5", popup()->getNum()->getString());
    EXPECT_TRUE(popup()->getItem()->isVisible());
    // The waiting card can already be reached through getCard(), but it stays hidden until the
    // items are through.
    EXPECT_FALSE(popup()->getCard()->isVisible());

    touch();
    CreatureCard* card = popup()->getCard();
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(popup(), card->getParent());
    EXPECT_TRUE(card->isVisible());
    EXPECT_FALSE(popup()->getItem()->isVisible());
    EXPECT_FALSE(popup()->getName()->isVisible());
    EXPECT_EQ("x1", popup()->getNum()->getString());
    EXPECT_EQ(engine::Point(480, 448), card->getPosition());
    ASSERT_TRUE(card->getCreature());
    EXPECT_EQ(3, card->getCreature()->m_level);
    // The creature on the card is shown at full health, with its hit points equal to its own
    // maximum.
    EXPECT_EQ(card->getCreature()->getMaxHp(), card->getCreature()->m_hp);
    // Three touches have gone by and the popup has kept them all from the screen below.
    EXPECT_EQ(0, screen->touches);

    touch();
    EXPECT_EQ(nullptr, popup());
    EXPECT_EQ(0, RewardItem::shownCount());
    EXPECT_TRUE(screens.shown<RewardItem>().empty());
    const std::vector<std::string> shows(4, RewardItem::SHOW_SOUND);
    // One sound for each reward shown, including the one shown on opening. Closing plays none, or
    // there would be five.
    EXPECT_EQ(shows, effects());
    touch();
    // The count is 1 and not 2, so the closing touch was still swallowed and just the one after it
    // arrives.
    EXPECT_EQ(1, screen->touches);
}

TEST_F(RewardItemTest, OnlyTheFirstItemEverGrowsFromItsLayoutSize)
{
    // The flag is static and outlives a popup, so an earlier test in the same process may have set
    // it. The expected start size is therefore chosen from its value instead of being assumed.
    const bool shownBefore = RewardItem::itemShown();
    RewardItem::onSetRewardItem(screen, itemReward(1, 1), true);
    RewardItem::onSetRewardItem(screen, itemReward(2, 1), true);
    driver.frame();
    // Read after a single frame, while the growth has barely begun: above 1.0 when it starts from
    // the layout size, below 0.9 when it starts small. Both end at 1.2.
    const float first = popup()->getItem()->getScale();
    if (shownBefore)
    {
        EXPECT_LT(first, 0.9f);
    }
    else
    {
        EXPECT_GT(first, 1.0f);
    }
    driver.advance(1.0f);
    EXPECT_FLOAT_EQ(1.2f, popup()->getItem()->getScale());
    touch();
    driver.frame();
    EXPECT_LT(popup()->getItem()->getScale(), 0.9f);
    EXPECT_TRUE(RewardItem::itemShown());
}

// A row without "name" keeps the label's text and colour, one without
// "cardicon" the picture; an id without a row shows only its count.
TEST_F(RewardItemTest, MissingDataKeepsWhatTheLastItemShowed)
{
    // The row is stripped before any reward is handed over. Item 2 would otherwise show "Large
    // Potion" in green, so a white "Small Potion" proves that nothing was written over the first
    // item's data.
    GameRes::resFindItemData(2)->RemoveAttribute("name");
    GameRes::resFindItemData(2)->RemoveAttribute("cardicon");
    RewardItem::onSetRewardItem(screen, itemReward(1, 1), true);
    RewardItem::onSetRewardItem(screen, itemReward(2, 4), true);
    RewardItem::onSetRewardItem(screen, itemReward(987654, 6), true);
    // Taken while item 1 is on show, as this is the picture the next two rewards have to keep.
    const std::string picture = popup()->getItem()->getPictureName();
    for (const char* count : {"x4", "x6"})
    {
        touch();
        EXPECT_EQ(count, popup()->getNum()->getString());
        EXPECT_EQ("Small Potion", popup()->getName()->getString());
        EXPECT_EQ(engine::Color3B(255, 255, 255), popup()->getName()->getColor());
        EXPECT_EQ(picture, popup()->getItem()->getPictureName());
    }
}

TEST_F(RewardItemTest, AnUnknownCreatureQueuesNothingAndAnEmptyPopupClosesAtOnce)
{
    RewardItem::onSetRewardCard(screen, cardReward(424242), true);
    // The call still opens a popup, but with no card queued there is nothing to show, and it is
    // gone again before the call returns.
    EXPECT_EQ(nullptr, popup());
    EXPECT_TRUE(screens.shown<RewardItem>().empty());
    EXPECT_EQ(nullptr, RewardItem::onCreateCreCard(cardReward(424242)));
}

TEST_F(RewardItemTest, OverAResultPopupItClosesThatToo)
{
    ResultOpener* opener = ResultOpener::create();
    scene->addChild(opener);
    RewardView::onSetReward(itemReward(1, 2), opener, true, -1, -1);
    RewardView* view = RewardView::current();
    ASSERT_NE(nullptr, view);
    // The parent is the result popup itself, and that is what makes the last touch close both.
    RewardItem::onSetRewardItem(view, itemReward(1, 2), true);
    EXPECT_EQ(view, popup()->getParent());
    touch();
    EXPECT_EQ(nullptr, popup());
    EXPECT_EQ(nullptr, RewardView::current());
    EXPECT_EQ(1, opener->closed);
    EXPECT_TRUE(screens.shown<RewardView>().empty());
}

TEST_F(RewardItemTest, TheHaloTurnsOnceIn90Seconds)
{
    RewardItem::onSetRewardItem(screen, itemReward(1, 1), true);
    const float start = popup()->getBackground()->getRotation();
    driver.advance(45.0f);
    // Half of the 90 seconds is half a turn. At 4 degrees a second the tolerance allows for an
    // eighth of a second of frame timing.
    EXPECT_NEAR(start + 180.0f, popup()->getBackground()->getRotation(), 0.5f);
}

// The result popup: a win, a defeat and a PvP win on one popup, then the
// collect button hands the queued rewards on and the last touch closes all.
TEST_F(RewardItemTest, TheResultPopupShowsItsRowsAndCollects)
{
    ResultOpener* opener = ResultOpener::create();
    scene->addChild(opener);
    RewardPtr gold = boost::make_shared<Reward>();
    gold->RewardType = 2;
    gold->RewardValue = 300;
    RewardPtr exp = boost::make_shared<Reward>();
    exp->RewardType = 1;
    exp->RewardValue = 120;
    RewardView::onSetReward(exp, opener, true, -1, -1);
    RewardView::onSetReward(gold, opener, true, -1, -1);
    RewardView* view = RewardView::current();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(opener, view->getParent());
    EXPECT_EQ("120", view->getExpValue()->getString());
    EXPECT_EQ("+300", view->getMoneyValue()->getString());
    EXPECT_TRUE(view->getMoneyValue()->isVisible());
    EXPECT_FALSE(view->getFailLab()->isVisible());

    // A defeat on an open popup changes nothing.
    RewardView::onSetFailed(opener, false);
    EXPECT_EQ(view, RewardView::current());
    EXPECT_FALSE(view->getFailLab()->isVisible());

    // With -1 and -1 the PvP rows stayed out of use. Passing 15 and 3 fills them and hides the
    // money row on the same open popup.
    RewardView::onSetReward(itemReward(2, 1), opener, true, 15, 3);
    RewardView::onSetReward(cardReward(1001), opener, true, 15, 3);
    EXPECT_TRUE(view->getPvPPointValue()->isVisible());
    EXPECT_EQ("15", view->getPvPPointValue()->getString());
    EXPECT_EQ("3", view->getPvPGloryValue()->getString());
    EXPECT_FALSE(view->getMoneyValue()->isVisible());
    // Experience and gold just fill labels. The item and the card are queued, to be handed on by
    // the collect button.
    EXPECT_EQ(1u, view->getItems().size());
    EXPECT_EQ(1u, view->getCards().size());

    ASSERT_TRUE(screens.tap("rewardGet", view));
    ASSERT_NE(nullptr, popup());
    EXPECT_EQ("x1", popup()->getNum()->getString());
    touch();
    EXPECT_TRUE(popup()->getCard()->isVisible());
    // Two rewards need two touches: the first brings up the card, and the opener hears nothing
    // until the second.
    EXPECT_EQ(0, opener->closed);
    touch();
    EXPECT_EQ(nullptr, popup());
    EXPECT_EQ(1, opener->closed);
    EXPECT_EQ(nullptr, RewardView::current());
}

TEST_F(RewardItemTest, ADefeatPopupClosesOnCollectWithNothingQueued)
{
    ResultOpener* opener = ResultOpener::create();
    scene->addChild(opener);
    RewardView::onSetFailed(opener, false);
    RewardView* view = RewardView::current();
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(view->getFailLab()->isVisible());
    EXPECT_FALSE(view->getExpValue()->isVisible());
    ASSERT_TRUE(screens.tap("rewardGet", view));
    EXPECT_EQ(1, opener->closed);
    EXPECT_EQ(nullptr, RewardView::current());
    EXPECT_EQ(nullptr, popup());
    // A parent that is no opener is a programming error.
    EXPECT_DEATH(RewardView::onSetFailed(screen, false), "pRewardViewNotify");
    EXPECT_EQ(nullptr, RewardView::current());
}

} // namespace
