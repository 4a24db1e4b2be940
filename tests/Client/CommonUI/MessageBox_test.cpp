/*
 * Exercises the one-button MessageBox2, the confirming MessageBox3, the embedded text panel and
 * the layout loading that binds their members. A box is put up by a static onSetMessage, found
 * again through the screen driver and pressed by its button's member name. The counting screen
 * below shows whether a box kept the touches to itself. For a confirmation the order matters: the
 * box goes first, and its call-back runs in a later frame.
 */
#include "CommonUI/MessageBox2.h"
#include "CommonUI/MessageBox3.h"
#include "CommonUI/MyMessageBox.h"
#include "CommonUI/TouchPriority.h"
#include "PopupFixture.h"
#include "engine/actions/CallFunc.h"
#include "engine/app/Platform.h"
#include "engine/base/Logger.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/widgets/ControlButton.h"

namespace
{

// MessageBox2 plays this on opening and kClick on ok. MessageBox3 plays neither, which is why the
// confirmation test expects no effects at all.
const char* const kShow = "soundeff/soundeff_0003.wav";
const char* const kClick = "soundeff/soundeff_0001.wav";

bool logged(const std::string& line)
{
    return engine::Logger::getInstance().hasLine(line);
}

TEST_F(PopupTest, AMessageBoxTakesEveryTouchWhileItsButtonStillAnswers)
{
    MessageBox2::onSetMessage("Hello", screen, false, std::string());
    ASSERT_EQ(std::vector<std::string>{"Hello"}, screens.messageBoxes());
    MessageBox2* box = screens.shown<MessageBox2>()[0];
    // The box lands on the scene although the screen was handed in. MessageBox3 differs: it
    // becomes a child of the very node it is given.
    EXPECT_EQ(scene, box->getParent());
    // Centred in the window by its own size.
    EXPECT_EQ(engine::Point(480 - box->getContentSize().width / 2,
                            320 - box->getContentSize().height / 2),
              box->getPosition());
    EXPECT_EQ(std::vector<std::string>{kShow}, effects());

    engine::TouchDispatcher& touches = engine::TouchDispatcher::getInstance();
    // The box claims touches all over the window, its own area included, so the button has a
    // separate priority to be served before it.
    EXPECT_EQ(touchpriority::kModalBox, touches.getPriority(box));
    EXPECT_EQ(touchpriority::kPopupButton, touches.getPriority(box->getOk()));

    // Anywhere on the window, on or off the box: the screen below gets nothing.
    for (const engine::Point& at :
         {engine::Point(5, 5), engine::Point(480, 320), engine::Point(900, 600)})
    {
        driver.tap(at);
    }
    EXPECT_EQ(0, screen->touches);
    EXPECT_EQ(1u, screens.messageBoxes().size());

    ASSERT_TRUE(screens.tap("ok", box));
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_EQ((std::vector<std::string>{kShow, kClick}), effects());
    // The same point was swallowed while the box was open; now it reaches the screen, so the claim
    // ended with the box.
    driver.tap(engine::Point(5, 5));
    EXPECT_EQ(1, screen->touches);
}

TEST_F(PopupTest, TwoBoxesCloseOneByOne)
{
    MessageBox2::onSetMessage("first", screen, false, std::string());
    MessageBox2::onSetMessage("second", screen, false, std::string());
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), screens.messageBoxes());
    // Given no box, the driver presses an ok it finds on screen. Each press closes one box, and
    // the third finds no button and returns false.
    ASSERT_TRUE(screens.tap("ok"));
    EXPECT_EQ(1u, screens.messageBoxes().size());
    ASSERT_TRUE(screens.tap("ok"));
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_FALSE(screens.tap("ok"));
    EXPECT_EQ(0, screen->touches);
}

TEST_F(PopupTest, OkOpensOnlyWebLinksThroughTheHost)
{
    struct Case
    {
        const char* link;
        bool opened;
    };
    const Case cases[] = {{"", false},
                          {"http://update.example.com/game.apk", true},
                          {"HTTPS://update.example.com/", true},
                          {"javascript:alert(1)", false},
                          {"file:///sdcard/x", false},
                          {"http://", false},
                          {"http://a b", false}};
    for (const Case& c : cases)
    {
        // Both checks below search the whole log, so a line left from the previous link would
        // spoil them.
        engine::Logger::getInstance().clear();
        MessageBox2::onSetMessage("update", scene, true, c.link);
        MessageBox2* box = screens.shown<MessageBox2>().at(0);
        EXPECT_EQ(c.link, box->getLink());
        ASSERT_TRUE(screens.tap("ok", box));
        // No Java VM here: an attempt shows as the bridge's refusal.
        EXPECT_EQ(c.opened, logged("JNI: no Java VM for game/host/GameActivity.openUrl")) << c.link;
        EXPECT_EQ(!c.opened && *c.link != '\0',
                  logged("message box: the link is not an http or https URL, not opened"))
            << c.link;
        EXPECT_TRUE(screens.messageBoxes().empty()) << c.link;
    }
}

TEST_F(PopupTest, ABoxWithoutAPlaceToGoPlaysItsSoundAndIsGone)
{
    engine::Node* loose = engine::Node::create();
    // With no parent to hold it, the node needs this reference to last through the frame below.
    loose->retain();
    // Taken before the calls, so that a box which never reached the screen but stayed registered
    // for touches would show as a higher count.
    const std::size_t delegates = engine::TouchDispatcher::getInstance().delegateCount();
    MessageBox2::onSetMessage("nowhere", loose, false, std::string());
    MessageBox2::onSetMessage("nowhere", nullptr, true, std::string());
    MessageBox3::onSetMessage("nowhere", loose, false, nullptr);
    // Two sounds for three calls: both come from MessageBox2, as MessageBox3 is silent.
    EXPECT_EQ((std::vector<std::string>{kShow, kShow}), effects());
    EXPECT_EQ(0u, loose->getChildrenCount());
    driver.frame();
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_EQ(delegates, engine::TouchDispatcher::getInstance().delegateCount());
    loose->release();
}

// Notes whether a confirmation box was still on screen when it ran.
class Confirmed : public engine::Object
{
public:
    explicit Confirmed(ScreenDriver& screens)
        : m_screens(screens)
    {
    }
    void run()
    {
        ++runs;
        boxesWhenRun = m_screens.shown<MessageBox3>().size();
    }
    int runs = 0;
    // A value no test reaches, so the later check for 0 passes only if run really stored a count.
    std::size_t boxesWhenRun = 99;

private:
    ScreenDriver& m_screens;
};

TEST_F(PopupTest, TheConfirmationRunsAfterTheBoxHasGoneAndNeverOnCancel)
{
    // Made with new, so the test owns this reference until the release at its end.
    Confirmed* confirmed = new Confirmed(screens);
    MessageBox3::onSetMessage("sure?", screen, true,
                              engine::CallFunc::create(confirmed, CALLFUNC_SEL(Confirmed::run)));
    MessageBox3* box = screens.shown<MessageBox3>().at(0);
    EXPECT_EQ(screen, box->getParent());
    EXPECT_TRUE(effects().empty());
    ASSERT_TRUE(screens.tap("ok", box));
    EXPECT_TRUE(screens.messageBoxes().empty());
    // Pressing ok has already closed the box, but the call-back waits for the next frame. That gap
    // is what lets it find no box on screen.
    EXPECT_EQ(0, confirmed->runs);
    driver.frame();
    EXPECT_EQ(1, confirmed->runs);
    EXPECT_EQ(0u, confirmed->boxesWhenRun);

    MessageBox3::onSetMessage("sure?", screen, true,
                              engine::CallFunc::create(confirmed, CALLFUNC_SEL(Confirmed::run)));
    ASSERT_TRUE(screens.tap("cancle"));
    // One frame was enough for the confirmed call-back, so after three a call made on cancel would
    // have shown. The count stays at the 1 from before.
    driver.frames(3);
    EXPECT_EQ(1, confirmed->runs);
    EXPECT_TRUE(screens.messageBoxes().empty());

    // Without a call-back both buttons only close.
    for (const char* button : {"ok", "cancle"})
    {
        MessageBox3::onSetMessage("plain", screen, true, nullptr);
        ASSERT_TRUE(screens.tap(button)) << button;
        driver.frame();
        EXPECT_TRUE(screens.messageBoxes().empty()) << button;
    }
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(0, screen->touches);
    confirmed->release();
}

TEST_F(PopupTest, OkOnlyClosesOnceTheConfirmationsTargetHasGone)
{
    Confirmed* confirmed = new Confirmed(screens);
    MessageBox3::onSetMessage("sure?", screen, true,
                              engine::CallFunc::create(confirmed, CALLFUNC_SEL(Confirmed::run)));
    // Gives up the test's reference while the box still waits. Pressing ok must then close the box
    // without calling into the target.
    confirmed->release();
    ASSERT_EQ(1u, screens.shown<MessageBox3>().size());
    ASSERT_TRUE(screens.tap("ok"));
    driver.frames(2);
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_EQ(0, screen->touches);
}

TEST_F(PopupTest, TheConfirmationTextGrowsWithItsOneLineWidth)
{
    struct Case
    {
        float width;
        float height;
        engine::Size expected;
    };
    // The width becomes 440 and the height h + w * h / 440 in whole numbers: 881 by 30 gives 30 +
    // 26430 / 440 = 90. Fractions go before the sum, as the last row shows: 100 and 20 give 20 +
    // 2000 / 440 = 24, where 100.9 and 20.7 would come to 25.
    const Case cases[] = {{440, 30, engine::Size(440, 60)},
                          {881, 30, engine::Size(440, 90)},
                          {220, 30, engine::Size(440, 45)},
                          {100.9f, 20.7f, engine::Size(440, 24)}};
    for (const Case& c : cases)
    {
        engine::Label* label = engine::Label::create("x", "Arial", 30);
        // Sets the one-line size by hand, so the result does not hang on how the font measures
        // "x".
        label->setContentSize(engine::Size(c.width, c.height));
        EXPECT_EQ(c.expected, MessageBox3::ReSizeTTF(label)) << c.width;
        EXPECT_EQ(engine::TextHAlignment::LEFT, label->getHorizontalAlignment());
        EXPECT_EQ(engine::TextVAlignment::CENTER, label->getVerticalAlignment());
    }

    // Through the box: 44 characters of 12 points on a 24-point line.
    MessageBox3::onSetMessage(std::string(44, 'a').c_str(), screen, true, nullptr);
    // The single line is 44 * 12 = 528 wide, so 528 * 24 / 440 adds 28 in whole numbers and the
    // label ends up 52 high.
    EXPECT_EQ(engine::Size(440, 24 + 528 * 24 / 440),
              screens.shown<MessageBox3>().at(0)->getMessage()->getContentSize());
}

// A layout of our own kind with a member of the wrong kind and a member
// named twice.
TEST_F(PopupTest, ABindingFailureShowsTheAssertBoxAndLoadingGoesOn)
{
    // The sprite cannot serve as the message label, so that member stays null. Of the two ok
    // buttons the later one wins, and only it carries the onOk selector.
    const char* layout =
        "<layout><node class=\"MessageBox2\" size=\"480,280\">"
        "<node class=\"Sprite\" member=\"message\"/>"
        "<node class=\"ControlButton\" member=\"ok\" name=\"first\" size=\"10,10\"/>"
        "<node class=\"ControlButton\" member=\"ok\" name=\"second\" "
        "selector=\"onOk\" size=\"20,20\"/>"
        "</node></layout>";
    engine::LayoutReader* reader =
        new engine::LayoutReader(engine::NodeLoaderLibrary::getInstance());
    MessageBox2* box = dynamic_cast<MessageBox2*>(reader->readNodeGraphFromText(layout, "test"));
    reader->release();
    ASSERT_NE(nullptr, box);
    const auto& shown = engine::Platform::getInstance().getMessageBoxes();
    // One box only: the wrong kind is reported, while the member named twice is not.
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Assert error", shown[0].title);
    EXPECT_NE(std::string::npos,
              shown[0].text.find("MessageBox2.cpp function:onAssignMember line:"))
        << shown[0].text;
    EXPECT_EQ(nullptr, box->getMessage());
    ASSERT_NE(nullptr, box->getOk());
    // The size tells the second button, 20 by 20, from the first, 10 by 10.
    EXPECT_EQ(engine::Size(20, 20), box->getOk()->getContentSize());
    // The lookup answers the node the member holds.
    EXPECT_EQ(box->getOk(), engine::LayoutReader::findMember(box, "ok"));
    // The first button lost the reference the member held.
    EXPECT_EQ(box->getChildren()[1]->retainCount() + 1, box->getOk()->retainCount());
    // Without a label the box still shows and closes.
    box->setMessage("text");
    // The reader only builds the box, so it has to be put on the scene before it can be touched.
    scene->addChild(box);
    ASSERT_TRUE(screens.tap("ok", box));
    EXPECT_EQ(nullptr, box->getParent());
}

TEST_F(PopupTest, TheWidgetLoadersAreRegisteredOnceByName)
{
    engine::NodeLoaderLibrary& library = engine::NodeLoaderLibrary::getInstance();
    const char* names[] = {"MagicMessageBox", "MessageBox2", "MessageBox3", "ExitBox",
                           "Transferring"};
    std::vector<engine::NodeLoader*> before;
    for (const char* name : names)
    {
        // Keeps the pointers themselves, because a loader replaced under the same name would leave
        // the library's size unchanged.
        before.push_back(library.getNodeLoader(name));
        EXPECT_NE(nullptr, before.back()) << name;
    }
    const std::size_t size = library.size();
    // The loaders are already there, as the checks above show. This second call must neither add
    // one nor swap one.
    ClientLogic::registerLayoutLoaders();
    EXPECT_EQ(size, library.size());
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ(before[i], library.getNodeLoader(names[i])) << names[i];
    }
}

TEST_F(PopupTest, AnEmbeddedTextPanelBindsItsLabel)
{
    const char* layout =
        "<layout><node class=\"Layer\">"
        "<node class=\"File\" file=\"ccb/MagicMessageBox.ccbi\" position=\"10,20\"/>"
        "</node></layout>";
    engine::LayoutReader* reader =
        new engine::LayoutReader(engine::NodeLoaderLibrary::getInstance());
    engine::Node* root = reader->readNodeGraphFromText(layout, "test");
    reader->release();
    ASSERT_NE(nullptr, root);
    ASSERT_EQ(1u, root->getChildrenCount());
    // The panel stands directly under the root in place of the File node and takes that node's
    // position, 10 by 20.
    MyMessageBox* panel = dynamic_cast<MyMessageBox*>(root->getChildren()[0]);
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(engine::Point(10, 20), panel->getPosition());
    ASSERT_NE(nullptr, panel->getMessage());
    EXPECT_EQ(panel, panel->getMessage()->getParent());
    EXPECT_TRUE(engine::Platform::getInstance().getMessageBoxes().empty());
}

} // namespace
