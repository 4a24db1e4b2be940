/*
 * Drives buttons, menus, a scroll view and particles on a running scene with simulated touches and
 * time, and reads back sizes and states of the other nodes. A listener node records each handler
 * call, so a test can tell both that a handler ran and that it did not. Text is measured by a
 * fixed rule instead of a real font, which makes the expected sizes and positions computable by
 * hand.
 */
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/base/Logger.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextMetrics.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/MenuItemLabel.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/ScrollView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace
{

class Listener : public Node
{
public:
    static Listener* create()
    {
        Listener* l = new Listener;
        l->autorelease();
        return l;
    }
    void onControl(Object*, unsigned int event) { m_events.push_back(event); }
    void onMenu(Object* sender) { m_senders.push_back(sender); }
    std::vector<unsigned int> m_events;
    std::vector<Object*> m_senders;
};

class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scene = Scene::create();
        Director::getInstance().runWithScene(m_scene);
        m_driver.frame();
        m_listener = Listener::create();
        // The scene keeps the listener alive, and as its first child it makes every child count in
        // these tests start at 1.
        m_scene->addChild(m_listener);
    }
    TestDriver m_driver;
    Scene* m_scene = nullptr;
    Listener* m_listener = nullptr;
};

TEST_F(WidgetTest, TextIsMeasuredByAFixedRule)
{
    // An ASCII character is half the size wide, any other the full size, and each line is one size
    // high. So "abcd" at 20 is 4 x 10 = 40 wide. With a wrap of 25 at size 10, five characters fit
    // on a line and eight need two lines, giving 25 by 20.
    struct Case
    {
        std::string text;
        float size;
        float wrap;
        Size expected;
    };
    const Case cases[] = {
        {"abcd", 20, 0, Size(40, 20)},
        {"", 20, 0, Size(0, 20)},
        {"\xe9\xbb\x91\xe4\xbd\x93", 18, 0, Size(36, 18)}, // two CJK characters in UTF-8
        // GBK bytes go by the same rule: "\xce\xa2" happens to decode as one
        // character, the two bytes after it count one each.
        {"\xce\xa2\xc8\xed", 18, 0, Size(54, 18)},
        {"ab\ncdef", 10, 0, Size(20, 20)},
        {"abcdefgh", 10, 25, Size(25, 20)},
    };
    for (const Case& c : cases)
    {
        Size s = TextMetrics::measure(c.text, c.size, c.wrap);
        EXPECT_EQ(c.expected, s) << c.text;
    }
}

TEST_F(WidgetTest, LabelSizeFollowsTextAndDimensions)
{
    Label* label = Label::create("hello", "Wide Latin", 30);
    // Five letters of half of 30 each: 5 x 15 = 75.
    EXPECT_EQ(Size(75, 30), label->getContentSize());
    EXPECT_EQ(Point(0.5f, 0.5f), label->getAnchorPoint());
    label->setString(std::string(87, 'x')); // 29 characters a line of 440
    // A height of 0 leaves the height to the text: 87 characters at 29 a line fill three lines of
    // 30, hence 90. A height that is set, like the 60 below, wins over the measured one.
    label->setDimensions(Size(440, 0));
    EXPECT_EQ(Size(440, 90), label->getContentSize());
    label->setDimensions(Size(440, 60));
    EXPECT_EQ(Size(440, 60), label->getContentSize());

    LabelBMFont* bm = LabelBMFont::create("123", "font/BMfontA.fnt");
    // Each character counts 0.6 of the line height of 32, so three are 57.6 wide.
    EXPECT_EQ(Size(3 * 32 * 0.6f, 32), bm->getContentSize());
}

TEST_F(WidgetTest, ButtonClaimsOnlyWhenVisibleEnabledAndHit)
{
    ControlButton* button = ControlButton::create();
    button->setContentSize(Size(100, 40));
    button->setPosition(200, 200);
    button->addTargetWithActionForControlEvents(m_listener, CONTROL_SEL(Listener::onControl),
                                                ControlButton::EVENT_TOUCH_UP_INSIDE);
    m_scene->addChild(button);
    // Adding the button to the running scene is what registers it.
    EXPECT_EQ(ControlButton::DEFAULT_TOUCH_PRIORITY,
              TouchDispatcher::getInstance().getPriority(button));

    m_driver.tap(Point(200, 200));
    EXPECT_EQ((std::vector<unsigned int>{ControlButton::EVENT_TOUCH_UP_INSIDE}),
              m_listener->m_events);
    // Three taps that must add no event: one away from the button, one while it is disabled and
    // one while its parent, not the button itself, is hidden.
    m_driver.tap(Point(400, 400));
    button->setEnabled(false);
    m_driver.tap(Point(200, 200));
    button->setEnabled(true);
    m_scene->setVisible(false);
    m_driver.tap(Point(200, 200));
    m_scene->setVisible(true);
    EXPECT_EQ(1u, m_listener->m_events.size());

    // Dragged out before the end: no touch-up inside.
    m_driver.touchBegan(Point(200, 200));
    EXPECT_TRUE(button->isHighlighted());
    m_driver.touchMoved(Point(400, 400));
    // The button still holds the claim and gets this end, but the point is outside it.
    m_driver.touchEnded(Point(400, 400));
    EXPECT_EQ(1u, m_listener->m_events.size());

    // Reaches the dispatcher at once, although the button is already registered.
    button->setDefaultTouchPriority(0);
    EXPECT_EQ(0, TouchDispatcher::getInstance().getPriority(button));
}

TEST_F(WidgetTest, AHandlerRemovedByAnEarlierOneIsNotCalled)
{
    ControlButton* button = ControlButton::create();
    button->setContentSize(Size(100, 40));
    button->setPosition(200, 200);
    m_scene->addChild(button);
    Listener* later = Listener::create();
    m_scene->addChild(later);
    struct Closer : public Listener
    {
        // Hides the base handler instead of overriding it, as that one is not virtual; the
        // selector below has to name Closer to reach this one.
        void onControl(Object*, unsigned int)
        {
            m_button->removeTargetWithActionForControlEvents(
                m_later, CONTROL_SEL(Listener::onControl), ControlButton::EVENT_TOUCH_UP_INSIDE);
        }
        ControlButton* m_button = nullptr;
        Listener* m_later = nullptr;
    };
    Closer* closer = new Closer;
    closer->autorelease();
    closer->m_button = button;
    closer->m_later = later;
    m_scene->addChild(closer);
    // Must be added before the other handler, because the test needs this one to run first and
    // remove its successor during the same event.
    button->addTargetWithActionForControlEvents(closer, CONTROL_SEL(Closer::onControl),
                                                ControlButton::EVENT_TOUCH_UP_INSIDE);
    button->addTargetWithActionForControlEvents(later, CONTROL_SEL(Listener::onControl),
                                                ControlButton::EVENT_TOUCH_UP_INSIDE);
    m_driver.tap(Point(200, 200));
    EXPECT_TRUE(later->m_events.empty());
}

TEST_F(WidgetTest, ButtonTitlesAndBackgroundsPerState)
{
    ControlButton* button = ControlButton::create("Go", "Arial", 20);
    button->setTitleForState("Wait", ControlButton::STATE_DISABLED);
    EXPECT_EQ("Go", button->getCurrentTitle());
    // A state without a title of its own falls back to the normal one.
    EXPECT_EQ("Go", button->getTitleForState(ControlButton::STATE_HIGHLIGHTED));
    button->setEnabled(false);
    EXPECT_EQ(ControlButton::STATE_DISABLED, button->getState());
    EXPECT_EQ("Wait", button->getCurrentTitle());
}

TEST_F(WidgetTest, MenuActivatesTheItemUnderTheTouch)
{
    Label* text = Label::create("Start", "Arial", 20);
    MenuItemLabel* start = MenuItemLabel::create(text, m_listener, MENU_SEL(Listener::onMenu));
    MenuItemImage* image =
        MenuItemImage::create("a.png", "b.png", m_listener, MENU_SEL(Listener::onMenu));
    Menu* menu = Menu::create({start, image});
    menu->alignItemsVertically();
    m_scene->addChild(menu);
    // Centred on the window, stacked from the top: 20 + 5 + 64 high.
    EXPECT_NEAR(34.5f, start->getPositionY(), 1e-3);
    EXPECT_NEAR(-12.5f, image->getPositionY(), 1e-3);

    // The menu's origin is the window's centre at (480, 320), to which the item's own position is
    // added.
    m_driver.touchBegan(Point(480, 320 + 34.5f));
    EXPECT_TRUE(start->isSelected());
    m_driver.touchEnded(Point(480, 320 + 34.5f));
    EXPECT_FALSE(start->isSelected());
    ASSERT_EQ(1u, m_listener->m_senders.size());
    EXPECT_EQ(start, m_listener->m_senders[0]);

    m_driver.touchBegan(Point(480, 320 - 12.5f));
    // The selected image shows only between the beginning and the end of the touch.
    EXPECT_EQ(image->getSelectedImage(), image->getShownImage());
    m_driver.touchEnded(Point(480, 320 - 12.5f));
    EXPECT_EQ(image->getNormalImage(), image->getShownImage());
    image->setEnabled(false);
    m_driver.tap(Point(480, 320 - 12.5f));
    // The second call came from the tap on the image before it was disabled; the last tap adds
    // none.
    EXPECT_EQ(2u, m_listener->m_senders.size());
}

TEST_F(WidgetTest, EditBoxKeepsWhatTestsType)
{
    Scale9Sprite* bg = Scale9Sprite::create("shurukuang.png");
    bg->setPreferredSize(Size(232, 55));
    bg->setOpacity(0);
    EditBox* box = EditBox::create(Size(232, 55), bg);
    box->setPlaceHolder("UserName");
    box->setFontName("\xe9\xbb\x91\xe4\xbd\x93");
    box->setFontSize(24);
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    // Set before the text, which is then cut to its first four characters. The password flag does
    // not change what getText returns.
    box->setMaxLength(4);
    box->setText("secret");
    EXPECT_EQ("secr", box->getText());
    EXPECT_EQ(EditBox::InputFlag::PASSWORD, box->getInputFlag());
    EXPECT_EQ(Size(232, 55), box->getContentSize());
    EXPECT_EQ(0, box->getBackground()->getOpacity());
}

TEST_F(WidgetTest, ProgressTimerClampsItsPercentage)
{
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("xuedi.png"));
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint(Point(0, 0));
    bar->setBarChangeRate(Point(0, 1));
    // Values beyond either end are held at 100 and 0.
    bar->setPercentage(150);
    EXPECT_EQ(100, bar->getPercentage());
    bar->setPercentage(-3);
    EXPECT_EQ(0, bar->getPercentage());
    EXPECT_EQ(Point(0, 1), bar->getBarChangeRate());
}

TEST_F(WidgetTest, ScrollViewDragsAlongItsDirectionWithinItsBounds)
{
    ScrollView* view = ScrollView::create(Size(380, 300));
    view->setDirection(ScrollView::Direction::VERTICAL);
    view->setContentSize(Size(380, 900));
    // The lowest offset is the view's height less the content's, 300 - 900 = -600, which shows the
    // top of the content.
    view->setContentOffset(Point(0, view->minContainerOffset().y));
    EXPECT_EQ(Point(0, -600), view->getContentOffset());
    m_scene->addChild(view);
    m_driver.touchBegan(Point(100, 100));
    // The finger moves by (50, 100). Only the vertical part counts, so the offset goes from -600
    // to -500 and x stays 0.
    m_driver.touchMoved(Point(150, 200));
    EXPECT_EQ(Point(0, -500), view->getContentOffset());
    // Following the finger would give -600 + 1900 = 1300; the offset stops at 0, its upper bound.
    m_driver.touchMoved(Point(150, 2000));
    EXPECT_EQ(Point(0, 0), view->getContentOffset());
    m_driver.touchEnded(Point(150, 2000));
    EXPECT_FALSE(view->isDragging());
}

TEST_F(WidgetTest, RenderTextureCountsDrawingsAndCanBeMadeToFail)
{
    RenderTexture* rt = RenderTexture::create(102, 30);
    ASSERT_NE(nullptr, rt);
    Label* label = Label::create("x", "Arial", 20);
    rt->begin();
    EXPECT_EQ(rt, RenderTexture::getActive());
    for (int i = 0; i < 24; ++i)
        rt->drawNode(label);
    label->visit(); // a node's own visit counts the same
    rt->end();
    EXPECT_EQ(25u, rt->getDrawCount());
    EXPECT_EQ(nullptr, RenderTexture::getActive());
    // Drawn after end(), when no texture is active, so the count stays at 24 + 1 = 25.
    label->visit();
    EXPECT_EQ(25u, rt->getDrawCount());
    EXPECT_EQ(Size(102, 30), rt->getSprite()->getContentSize());
    EXPECT_EQ(nullptr, RenderTexture::create(0, 10));
    RenderTexture::setForceFailure(true);
    EXPECT_EQ(nullptr, RenderTexture::create(10, 10));
    // The switch is static and would make every later create fail, in other tests too.
    RenderTexture::setForceFailure(false);
}

TEST_F(WidgetTest, ParticleSystemFinishesAndRemovesItself)
{
    ParticleSystem* stars = ParticleSystem::createWithTotalParticles(80);
    stars->setDuration(0.5f);
    stars->setLife(1.0f);
    stars->setEmissionRate(80);
    stars->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    stars->setAutoRemoveOnFinish(true);
    m_scene->addChild(stars, 10);
    m_driver.advance(0.25f);
    // 80 particles a second for 0.25 s make 20; the tolerance of 1 allows for rounding over
    // frames.
    EXPECT_NEAR(20, stars->getParticleCount(), 1);
    m_driver.advance(0.25f);
    // Emission ends at 0.5 s, but the node stays as long as particles live, so the scene still
    // holds it beside the listener.
    EXPECT_FALSE(stars->isActive());
    EXPECT_EQ(2u, m_scene->getChildrenCount());
    // The last particle is born by 0.5 s and lives 1 s, so all are gone by 1.5 s; this step
    // reaches 1.6 s. The node has then left the scene and its pointer must not be used again.
    m_driver.advance(1.1f);
    EXPECT_EQ(1u, m_scene->getChildrenCount()) << "gone once its last particle died";

    ParticleSystem* explode = ParticleSystem::create("effect/explode.plist");
    // An unreadable particle file still yields a node; the failure shows only in the log.
    ASSERT_NE(nullptr, explode);
    EXPECT_TRUE(Logger::getInstance().hasLine("particle file not readable: effect/explode.plist"));
}

} // namespace
