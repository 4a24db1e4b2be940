/*
 * Checks that a popup over a screen keeps taps from what lies under it, while its own parts still
 * answer. For each popup a fresh Under layer puts a button and a menu item on the screen, and the
 * popup is shown over them twice, once for a tap on each. It is then closed by its own button, by
 * that tap or by its owner. With the popup gone, both targets must answer exactly once.
 */
#include "CommonUI/ExitBox.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/MessageBox3.h"
#include "CommonUI/NewRegisterLogin.h"
#include "CommonUI/Reward.h"
#include "CommonUI/RewardItem.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// What a screen has under a popup: a button at the popup's own priority,
// registered before the popup, and an item of an engine menu, both
// counting their presses.
class Under : public engine::Layer
{
public:
    static constexpr float kWidth = 120;
    static constexpr float kHeight = 60;

    // The layer is autoreleased, so it lives on only through the parent it is added to. It is also
    // the target of both callbacks, which keeps the counters with the widgets they count.
    static Under* create(int priority)
    {
        Under* u = new Under;
        u->init();
        u->autorelease();
        u->m_button = engine::ControlButton::create("under", "Arial", kHeight / 2);
        u->m_button->setContentSize(engine::Size(kWidth, kHeight));
        u->m_button->setPosition(engine::Point(100, 560));
        // With equal priorities the popup cannot win by its priority alone.
        u->m_button->setDefaultTouchPriority(priority);
        u->m_button->addTargetWithActionForControlEvents(
            u, CONTROL_SEL(Under::onPressed), engine::ControlButton::EVENT_TOUCH_UP_INSIDE);
        u->addChild(u->m_button);
        u->m_item = engine::MenuItem::create(u, MENU_SEL(Under::onItem));
        u->m_item->setContentSize(engine::Size(kWidth, kHeight));
        // The menu stands at the window's centre.
        u->m_item->setPosition(engine::Point(-180, 240));
        u->addChild(engine::Menu::create({u->m_item}));
        return u;
    }

    void onPressed(engine::Object*, unsigned int) { ++pressed; }
    void onItem(engine::Object*) { ++items; }

    engine::ControlButton* m_button = nullptr;
    engine::MenuItem* m_item = nullptr;
    int pressed = 0;
    int items = 0;
};

// How the popup's own part is tried after the taps under it.
enum class Own
{
    // Its button closes it.
    BUTTON,
    // The tap meant for the screen was the popup's own: it closed it.
    TOUCH,
    // Nothing of its own answers; its owner closes it.
    NONE
};

class CoveringPopupsTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        login(UserDataAnswer::hero());
    }
};

TEST_F(CoveringPopupsTest, NothingUnderAPopupAnswersWhileItsOwnPartsStillDo)
{
    // The popup's lambda captures this pointer by copy, so the one record serves both showings.
    RewardPtr reward = boost::make_shared<Reward>();
    reward->RewardType = 3;
    reward->RewardId = 1;
    reward->RewardValue = 1;
    // show puts the popup on a node, open tells whether it is still up, and own picks how it gets
    // closed. button is the name to tap and is null unless own is BUTTON.
    struct Case
    {
        const char* what;
        int priority;
        std::function<void(engine::Node*)> show;
        std::function<bool()> open;
        Own own;
        const char* button;
    };
    // Each priority has to match the one its popup uses, because the Under button is registered
    // with it. Some popups are found through current() and others among the shown nodes; open
    // hides that difference.
    const Case cases[] = {
        {"message box", touchpriority::kModalBox,
         [](engine::Node* on) { MessageBox2::onSetMessage("box", on, true, std::string()); },
         [this] { return !screens.shown<MessageBox2>().empty(); }, Own::BUTTON, "ok"},
        {"confirmation box", touchpriority::kModalBox,
         [](engine::Node* on) { MessageBox3::onSetMessage("sure?", on, true, nullptr); },
         [this] { return !screens.shown<MessageBox3>().empty(); }, Own::BUTTON, "cancle"},
        {"exit box", touchpriority::kModalBox, [](engine::Node* on) { ExitBox::onSetExit(on, true); },
         [] { return ExitBox::current() != nullptr; }, Own::BUTTON, "cancel"},
        {"wait overlay", touchpriority::kOverlay,
         [](engine::Node* on) { Transferring::onTransferring(on, true); },
         [] { return Transferring::current() != nullptr; }, Own::NONE, nullptr},
        {"reward popup", touchpriority::kOverlay,
         [reward](engine::Node* on) { RewardItem::onSetRewardItem(on, reward, true); },
         [] { return RewardItem::current() != nullptr; }, Own::TOUCH, nullptr},
        // Step 3 has one page, without an arrow.
        {"tutorial page without an arrow", touchpriority::kOverlay,
         [](engine::Node* on) { Tutorial::onSetTutorial(on, 3); },
         [] { return Tutorial::current() != nullptr; }, Own::TOUCH, nullptr},
        {"welcome overlay", touchpriority::kOverlay,
         [](engine::Node* on) { on->addChild(NewRegisterLogin::Load()); },
         [this] { return !screens.shown<NewRegisterLogin>().empty(); }, Own::TOUCH, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Under* under = Under::create(c.priority);
        screen->addChild(under);
        // The casts give both pointers one type, without which the braced list could not be
        // deduced.
        for (engine::Node* target : {static_cast<engine::Node*>(under->m_button),
                                     static_cast<engine::Node*>(under->m_item)})
        {
            c.show(screen);
            // Frames run after showing and after the tap, so that changes put off to the next
            // frame are in effect before the checks.
            driver.frame();
            ASSERT_TRUE(c.open());
            driver.tapNode(target);
            driver.frame();
            EXPECT_EQ(0, under->pressed);
            EXPECT_EQ(0, under->items);
            // With BUTTON and NONE the popup must have outlived the tap on the target. With TOUCH
            // that tap has already closed it, so neither branch applies and the check below finds
            // it gone.
            if (c.own == Own::BUTTON)
            {
                EXPECT_TRUE(c.open());
                ASSERT_TRUE(screens.tap(c.button));
            }
            else if (c.own == Own::NONE)
            {
                EXPECT_TRUE(c.open());
                // This closes the wait overlay only, the single row marked NONE. Another popup of
                // that kind would need its own way to be closed here.
                Transferring::onTransferringClosed();
            }
            driver.frame();
            EXPECT_FALSE(c.open());
        }
        // With the popup gone both answer.
        driver.tapNode(under->m_button);
        driver.tapNode(under->m_item);
        // The counters are not reset between the steps, so exactly 1 also shows that no tap made
        // under the popup was delivered late.
        EXPECT_EQ(1, under->pressed);
        EXPECT_EQ(1, under->items);
        // Otherwise this layer's widgets would stay at the same place as those of the next case
        // and could take their taps.
        under->removeFromParentAndCleanup(true);
    }
}

} // namespace
