/*
 * Drives the popup through the hub's own buttons and checks the session, the role and the screen
 * afterwards. The fixture logs in, writes an item table whose item 9 lists the rewards, and puts
 * the hub on the director. A test then opens the popup with a chosen m_fstRecharge, taps, and has
 * deliverAnswers() bring in the web answers before it looks at the outcome. That session field
 * ties the cases together: 1 enables the claim, a successful claim moves it to 2, and a failed one
 * leaves it at 1.
 */
#include "ClientLogic.h"
#include "CommonUI/FirstRecharge.h"
#include "CommonUI/ItemTips.h"
#include "CommonUI/RewardItem.h"
#include "CommonUI/Transferring.h"
#include "GameRes.h"
#include "ItemManager.h"
#include "ItemScene/ItemSingle.h"
#include "MainScene/MainScene.h"
#include "Role.h"
#include "ShopScene/ShopScene.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/widgets/ControlButton.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

// The effect expected first after a tap on the claim button.
const char* const kClick = "soundeff/soundeff_0001.wav";

// Item 9 listing rewards of the items 1 to count, item n in n pieces.
std::string itemData(int count)
{
    // Id and amount are both n, so a cell shows by either value which entry filled it: a count of
    // 3 gives one of item 1, two of item 2 and three of item 3.
    std::string rewards;
    for (int n = 1; n <= count; ++n)
    {
        rewards += "<reward RewardType=\"3\" RewardId=\"" + std::to_string(n) +
                   "\" RewardMaxNum=\"" + std::to_string(n) + "\"/>";
    }
    // All seven items are defined whatever the count, so that a reward id has its item even in the
    // largest case, 7.
    std::string items;
    for (int n = 1; n <= 7; ++n)
    {
        items += "<item id=\"" + std::to_string(n) + "\" name=\"Item " + std::to_string(n) +
                 "\" star=\"1\"/>";
    }
    // A count of 0 leaves out the rewards element altogether instead of writing an empty one.
    return "<items>" + items + "<item id=\"9\" name=\"Gift\">" +
           (count > 0 ? "<rewards>" + rewards + "</rewards>" : std::string()) + "</item></items>";
}

// A screen-rank delegate behind the popup that counts what reaches it.
class Behind : public engine::TouchDelegate
{
public:
    // The dispatcher is given a bare pointer, so the registration has to end with the object; a
    // local in a test thus covers just the touches made during its life.
    Behind() { engine::TouchDispatcher::getInstance().addTargetedDelegate(this, 10, true); }
    ~Behind() override { engine::TouchDispatcher::getInstance().removeDelegate(this); }
    bool onTouchBegan(engine::Touch*, engine::TouchEvent*) override
    {
        ++touches;
        return true;
    }
    int touches = 0;
};

// Leaves each test with a logged-in session, three rewards in the item table and the hub on
// screen, but no popup; open() is the way to get one.
class FirstRechargeTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        login(UserDataAnswer::hero());
        useRewards(3);
        // No welcome overlay over the hub to take the first touch.
        session().m_showWelcome = false;
        // Nor a notice request of the hub's among the popup's.
        session().m_noticeShown = true;
        // The item table and the session flags are in place before the hub is built. The frame
        // after replaceScene() lets the director take the scene up before a test taps on it.
        engine::Scene* s = MainScene::scene();
        ASSERT_NE(nullptr, s);
        hub = dynamic_cast<MainScene*>(s->getChildren()[0]);
        engine::Director::getInstance().replaceScene(s);
        driver.frame();
    }

    void useRewards(int count)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before loadRes() reads the table. Truncating lets a later call replace the rewards for
        // popups opened after it.
        std::ofstream(data.writableCopy("item.xml"), std::ios::binary | std::ios::trunc)
            << itemData(count);
        GameRes::loadRes(true);
    }

    // Opens the popup with the hub's button.
    FirstRecharge* open(int state)
    {
        // Set before the tap, because the popup's claim button follows this value when it opens.
        session().m_fstRecharge = state;
        // Both a tap that could not be made and a tap that showed no popup end in a null result,
        // so callers assert on it before they go on.
        if (!screens.tap("btnFirstRecharge", hub))
        {
            return nullptr;
        }
        const std::vector<FirstRecharge*> shown = screens.shown<FirstRecharge>();
        return shown.empty() ? nullptr : shown.back();
    }

    int claims() const
    {
        int n = 0;
        // Counted by method name, so that other requests the service recorded do not matter.
        for (const FakeWebService::Request& r : m_web.requests())
        {
            n += r.method == "GetFstRechageReward" ? 1 : 0;
        }
        return n;
    }

    MainScene* hub = nullptr;
};

TEST_F(FirstRechargeTest, TheHubOpensThePopupAtItsCentreWithTheClaimByTheSessionState)
{
    // Only the middle state enables the claim: 0 is before a top-up, 2 is after the reward was
    // claimed.
    const struct
    {
        int state;
        bool enabled;
    } cases[] = {{0, false}, {1, true}, {2, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        FirstRecharge* popup = open(c.state);
        ASSERT_NE(nullptr, popup);
        EXPECT_EQ(hub, popup->getParent());
        // Half of the 960 by 640 design resolution in each direction.
        EXPECT_EQ(engine::Point(480, 320), popup->getPosition());
        EXPECT_EQ(c.enabled, popup->getGetButton()->isEnabled());
        EXPECT_FALSE(popup->getTips()->isVisible());
        // Taken away by hand so that the next round starts from the bare hub and open() finds just
        // the new popup.
        popup->removeFromParentAndCleanup(true);
    }
}

TEST_F(FirstRechargeTest, AtMostFiveRewardsFillTheCellsInListOrder)
{
    // Seven rewards are cut to five, five fill the cells exactly, and none must still give a popup
    // that opens.
    const struct
    {
        int rewards;
        int inUse;
    } cases[] = {{7, 5}, {5, 5}, {3, 3}, {0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rewards);
        useRewards(c.rewards);
        FirstRecharge* popup = open(1);
        ASSERT_NE(nullptr, popup);
        EXPECT_EQ(c.inUse, popup->getCellsInUse());
        for (int i = 0; i < FirstRecharge::CELLS; ++i)
        {
            ItemSingle* cell = popup->getCell(i);
            ASSERT_NE(nullptr, cell);
            // With 3 rewards the cells 0 to 2 report 1 to 3 as id and number; the cells after them
            // must report 0 for both and hide their icon.
            const bool used = i < c.inUse;
            EXPECT_EQ(used ? i + 1 : 0, cell->getItemSingleId()) << i;
            EXPECT_EQ(used ? i + 1 : 0, cell->getItemSingleNum()) << i;
            EXPECT_EQ(used, cell->getIcon()->isVisible()) << i;
        }
        // The claim still follows the session.
        EXPECT_TRUE(popup->getGetButton()->isEnabled());
        popup->removeFromParentAndCleanup(true);
    }
}

TEST_F(FirstRechargeTest, ACellTouchShowsItsTooltipAndTheNextTouchOnlyHidesIt)
{
    FirstRecharge* popup = open(0);
    ASSERT_NE(nullptr, popup);
    Behind behind;
    // Drops the effects recorded while the popup was opened, so that the empty list below speaks
    // for the two taps on empty cells alone.
    engine::AudioEngine::getInstance().clear();

    // Cells 3 and 4 hold nothing: the touch is taken, no tooltip opens.
    driver.tapNode(popup->getCell(3));
    driver.tapNode(popup->getCell(4));
    EXPECT_FALSE(popup->getTips()->isVisible());
    EXPECT_TRUE(engine::AudioEngine::getInstance().getPlayedEffects().empty());

    // Cells count from 0 and items from 1, hence item 2 in cell 1.
    driver.tapNode(popup->getCell(1));
    EXPECT_TRUE(popup->getTips()->isVisible());
    EXPECT_EQ("Item 2", popup->getTips()->getName()->getString());

    // Even on another cell, the touch after only hides the tooltip.
    driver.tapNode(popup->getCell(0));
    EXPECT_FALSE(popup->getTips()->isVisible());
    // The name is still the old one, which shows that the touch on cell 0 was not also taken as a
    // new choice.
    EXPECT_EQ("Item 2", popup->getTips()->getName()->getString());
    driver.tap(engine::Point(5, 5));
    EXPECT_FALSE(popup->getTips()->isVisible());
    // Covers all five touches above, whether they met an empty cell, a filled one or the corner of
    // the screen: the popup let none through.
    EXPECT_EQ(0, behind.touches);
}

TEST_F(FirstRechargeTest, TheClaimButtonIsDisabledBeforeATopUp)
{
    FirstRecharge* popup = open(0);
    ASSERT_NE(nullptr, popup);
    // The result of this tap is not asserted, unlike elsewhere; what counts is that neither a
    // request nor a wait overlay comes of it.
    screens.tap("btnGet", popup);
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(0, claims());
    EXPECT_EQ(nullptr, Transferring::current());
}

TEST_F(FirstRechargeTest, AClaimedItemIsAddedShownAndTheClaimIsDone)
{
    FirstRecharge* popup = open(1);
    ASSERT_NE(nullptr, popup);
    // The role may own some of item 1 already, so the five granted by the service's answer are
    // checked as a difference.
    const int potions = session().getLocalRole()->m_itemManager->findItemNum(1);
    engine::AudioEngine::getInstance().clear();
    ASSERT_TRUE(screens.tap("btnGet", popup));
    // Has to be looked at before the answers are delivered, since the answer takes the overlay
    // away.
    ASSERT_NE(nullptr, Transferring::current());
    EXPECT_EQ(hub, Transferring::current()->getParent());
    ASSERT_TRUE(screens.deliverAnswers());

    ASSERT_EQ(1, claims());
    // Index 0 is the claim only if nothing was requested earlier, which is why the fixture keeps
    // the hub's notice request away.
    EXPECT_EQ("uid=10001", m_web.requests()[0].body);
    EXPECT_EQ(kClick, engine::AudioEngine::getInstance().getPlayedEffects().at(0));
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_EQ(potions + 5, session().getLocalRole()->m_itemManager->findItemNum(1));
    ASSERT_NE(nullptr, RewardItem::current());
    EXPECT_EQ(hub, RewardItem::current()->getParent());
    EXPECT_EQ("x5", RewardItem::current()->getNum()->getString());
    EXPECT_EQ(2, session().m_fstRecharge);
    EXPECT_FALSE(popup->getGetButton()->isEnabled());
    EXPECT_EQ(hub, popup->getParent());
}

TEST_F(FirstRechargeTest, UnderTheClaimsWaitOverlayThePopupsButtonsTakeNothing)
{
    FirstRecharge* popup = open(1);
    ASSERT_NE(nullptr, popup);
    const int potions = session().getLocalRole()->m_itemManager->findItemNum(1);
    ASSERT_TRUE(screens.tap("btnGet", popup));
    ASSERT_NE(nullptr, Transferring::current());
    // A second claim and the close button, both at the overlay's number.
    ASSERT_TRUE(screens.tap("btnGet", popup));
    // A true result tells only that the touch was made at the button. That it had no effect is
    // shown by the popup still being on the hub, by the single claim and by a gain of 5 rather
    // than 10.
    ASSERT_TRUE(screens.tap("btnClose", popup));
    EXPECT_EQ(hub, popup->getParent());
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(1, claims());
    EXPECT_EQ(potions + 5, session().getLocalRole()->m_itemManager->findItemNum(1));
    EXPECT_EQ(hub, popup->getParent());
}

TEST_F(FirstRechargeTest, AGoldRewardIsAppliedWithoutTheRewardPopup)
{
    // Replaces the default item answer for this test; type 2 carries a plain value and no item id.
    m_web.setGameAnswer(
        "GetFstRechageReward",
        FakeWebService::xmlString("<Reward RewardType=\"2\" RewardValue=\"300\"/>"));
    FirstRecharge* popup = open(1);
    ASSERT_NE(nullptr, popup);
    const int gold = session().getLocalRole()->m_money;
    ASSERT_TRUE(screens.tap("btnGet", popup));
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(gold + 300, session().getLocalRole()->m_money);
    EXPECT_EQ(nullptr, RewardItem::current());
    EXPECT_EQ(2, session().m_fstRecharge);
    EXPECT_FALSE(popup->getGetButton()->isEnabled());
}

TEST_F(FirstRechargeTest, AFailedOrEmptyClaimLeavesTheClaimOpen)
{
    // One case per stage at which a claim can fail: the transfer itself, an answer without
    // content, content that does not parse, and an answer that is not XML at all.
    const struct
    {
        const char* name;
        bool failTransfer;
        std::string body;
    } cases[] = {
        {"failed transfer", true, FakeWebService::xmlString("<Reward RewardType=\"3\"/>")},
        {"no inner text", false, FakeWebService::xmlString("")},
        {"inner text not XML", false, FakeWebService::xmlString("<Reward")},
        {"not XML", false, FakeWebService::malformedBody()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set in each round, so the failure of the first case does not carry over into the next
        // ones.
        m_web.setFailTransfer(c.failTransfer);
        m_web.setGameAnswer("GetFstRechageReward", c.body);
        FirstRecharge* popup = open(1);
        ASSERT_NE(nullptr, popup);
        const std::size_t stacks = session().getLocalRole()->m_itemManager->m_items.size();
        ASSERT_TRUE(screens.tap("btnGet", popup));
        ASSERT_TRUE(screens.deliverAnswers());
        EXPECT_EQ(nullptr, Transferring::current());
        // Staying at 1 keeps the claim enabled, so the player can try again.
        EXPECT_EQ(1, session().m_fstRecharge);
        EXPECT_TRUE(popup->getGetButton()->isEnabled());
        EXPECT_EQ(stacks, session().getLocalRole()->m_itemManager->m_items.size());
        EXPECT_EQ(nullptr, RewardItem::current());
        popup->removeFromParentAndCleanup(true);
    }
    m_web.setFailTransfer(false);
}

TEST_F(FirstRechargeTest, CloseRemovesThePopupAndTheShopIsPushedOverTheHub)
{
    FirstRecharge* popup = open(1);
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(screens.tap("btnClose", popup));
    EXPECT_TRUE(screens.shown<FirstRecharge>().empty());

    // Noted before the shop is opened, to recognise the hub's scene at the bottom of the stack
    // later.
    engine::Scene* hubScene = engine::Director::getInstance().getRunningScene();
    popup = open(1);
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(screens.tap("btnToShop", popup));
    // The scene stack is examined after a frame, once the director has had the chance to take up
    // the pushed scene.
    driver.frame();
    engine::Director& director = engine::Director::getInstance();
    ASSERT_EQ(2u, director.getSceneCount());
    EXPECT_EQ(hubScene, director.getSceneStack()[0]);
    ASSERT_NE(nullptr, director.getRunningScene());
    ASSERT_EQ(1u, director.getRunningScene()->getChildrenCount());
    EXPECT_NE(nullptr, dynamic_cast<ShopScene*>(director.getRunningScene()->getChildren()[0]));
    // Asks the hub for its last child instead of using popup, which may be gone by now. The empty
    // check comes first because back() needs at least one child.
    EXPECT_TRUE(hub->getChildren().empty() ||
                dynamic_cast<FirstRecharge*>(hub->getChildren().back()) == nullptr);
}

} // namespace
