/*
 * Runs the notice board in a launched application and checks what a parsed XML notice turns into:
 * labels, a scrolling view and a claim on touches. The fixture puts a hidden board in the running
 * scene and clears the session's notice flag, so a visible board or a set flag can only come from
 * the test's own call. Most layout tests feed XML through show(), which ends in SetNotice, and
 * read the result back through view() and labels(); two call the sizing and font helpers directly.
 * The touch test uses the counting screen, which sees just those taps the board did not take.
 */
#include "ClientLogic.h"
#include "CommonUI/OperationNotice.h"
#include "GameApp.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/widgets/ScrollView.h"
#include "support/ScopedGameData.h"

#include "PopupFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace
{

// Where the board stands on the window.
const engine::Point kBoardAt(480, 320);

// A launched application whose running scene holds a notice board at
// kBoardAt over a screen at the screens' priority that counts the touches
// the board lets through.
class OperationNoticeTest : public ::testing::Test
{
protected:
    // The application has to run before the loader is registered, and the loader has to be
    // registered before the board is loaded. The local reference to the loader is given up once
    // the library has it. The screen behind is added after the board, and a frame then runs with
    // the new scene before a test sends touches.
    OperationNoticeTest()
    {
        app.run();
        engine::NodeLoader* loader = OperationNoticeLoader::loader();
        engine::NodeLoaderLibrary::getInstance().registerNodeLoader("OperationNotice", loader);
        loader->release();
        engine::Scene* scene = engine::Scene::create();
        board = OperationNotice::Load();
        board->setPosition(kBoardAt);
        board->setVisible(false);
        scene->addChild(board);
        behind = CountingScreen::create();
        scene->addChild(behind);
        engine::Director::getInstance().replaceScene(scene);
        driver.frame();
        DC()->m_noticeShown = false;
    }

    // The document is a local that is gone when this returns, so nothing on the board may still
    // refer to its elements afterwards. Parse errors are not reported here: an empty string just
    // gives a document without a root.
    void show(const std::string& xml)
    {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        board->SetNotice(doc);
    }
    engine::ScrollView* view() const { return board->getScrollView(); }
    // The labels laid out, in column order.
    std::vector<engine::Label*> labels() const
    {
        // Walks two levels, the container's columns and then each column's children. A child that
        // is not a label comes out as null instead of being dropped, so a caller can notice it.
        std::vector<engine::Label*> out;
        for (engine::Node* column : view()->getContainer()->getChildren())
        {
            for (engine::Node* n : column->getChildren())
            {
                out.push_back(dynamic_cast<engine::Label*>(n));
            }
        }
        return out;
    }

    engine::TestDriver driver;
    ScopedGameData data;
    GameApp app;
    OperationNotice* board = nullptr;
    CountingScreen* behind = nullptr;
};

// n lines of Size 20, each 19 characters: 190 x 20 on one line, a box 30
// high.
std::string lines(int n)
{
    // The box height is the text's area spread over the 380 wide column plus the text's own
    // height: 190 x 20 / 380 = 10, and 10 + 20 = 30. So n lines make a content of 30 x n.
    std::string out = "<Notices><Notice>";
    for (int i = 0; i < n; ++i)
    {
        out += "<File Size=\"20\">0123456789abcdefghi</File>";
    }
    return out + "</Notice></Notices>";
}

TEST_F(OperationNoticeTest, TheViewHangsFromItsTopEdgeAndShowsTheBeginningOfTheContent)
{
    struct Case
    {
        std::string xml;
        float content;
        float view;
    };
    // The view is as high as its content up to 300 and stays there: 3 lines need 90, 10 lines land
    // exactly on the limit, and 12 lines leave 60 to scroll. For the large size, 1.5e16 / 380 +
    // 1e8 gives the content height listed.
    const Case cases[] = {
        {lines(3), 90, 90},
        {lines(10), 300, 300},
        {lines(12), 360, 300},
        // A size from the answer past what an int product holds: 1.5e8 x 1e8.
        {"<N><Notice><File Size=\"100000000\">abc</File></Notice></N>", 39473784210526.0f, 300},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content);
        // The case before has set the flag, so it is cleared for each new board. These boards are
        // not added to the scene.
        DC()->m_noticeShown = false;
        board = OperationNotice::Load();
        show(c.xml);
        EXPECT_TRUE(board->isVisible());
        EXPECT_TRUE(DC()->m_noticeShown);
        EXPECT_EQ(engine::ScrollView::Direction::VERTICAL, view()->getDirection());
        EXPECT_FLOAT_EQ(OperationNotice::COLUMN_WIDTH, view()->getViewSize().width);
        EXPECT_FLOAT_EQ(c.view, view()->getViewSize().height);
        EXPECT_FLOAT_EQ(c.content, view()->getContentSize().height);
        EXPECT_FLOAT_EQ(-55, view()->getPosition().x);
        // The top edge is fixed at 230 and the lower edge moves: a view 90 high stands at y 140,
        // one 300 high at y -70.
        EXPECT_FLOAT_EQ(230, view()->getPosition().y + view()->getViewSize().height);
        // The first label's top-left corner is the view's top-left corner.
        const std::vector<engine::Label*> shown = labels();
        ASSERT_FALSE(shown.empty());
        const engine::Label* first = shown.front();
        // Both corners are compared in world coordinates, so the check takes in the scroll offset
        // and the anchors of the nodes in between. With y growing upwards, the top-left corner is
        // at the node's full height.
        const engine::Point top =
            first->convertToWorldSpace(engine::Point(0, first->getContentSize().height));
        const engine::Point viewTop =
            view()->convertToWorldSpace(engine::Point(0, view()->getViewSize().height));
        // The tolerance grows with the content because a float gets coarser: near 3.9e13
        // neighbouring values are 4194304 apart, while for a content of 90 the corners must agree
        // within 0.09.
        EXPECT_NEAR(viewTop.x, top.x, 1e-3 * c.content);
        EXPECT_NEAR(viewTop.y, top.y, 1e-3 * c.content);
    }
}

TEST_F(OperationNoticeTest, ALabelGetsOneMoreLinePerWholeColumnWidthOfItsText)
{
    struct Case
    {
        float width, height;
        double box;
    };
    // The added height is width x height / 380, and the fraction is dropped from the result. 1000
    // x 30 gives 78.9 + 30, cut to 108; 380 x 20 gives exactly 20 + 20; 379.9 x 20 gives 19.995 +
    // 20, which is cut to 39 and not rounded to 40.
    const Case cases[] = {
        {1000, 30, 108},
        {380, 20, 40},
        {379.9f, 20, 39},
        // Past an int product: the arithmetic goes on in a wider type.
        {100000, 100000, 10000000000.0 / 380 + 100000},
    };
    for (const Case& c : cases)
    {
        engine::Label* label = engine::Label::create("", OperationNotice::FONT, 12,
                                                     engine::Size(c.width, c.height),
                                                     engine::TextHAlignment::CENTER);
        const engine::Size size = OperationNotice::ReSizeTTF(label);
        EXPECT_FLOAT_EQ(380, size.width) << c.width;
        EXPECT_FLOAT_EQ(static_cast<float>(static_cast<long long>(c.box)), size.height) << c.width;
        // With the anchor at the top-left corner, a label's position is where its text begins, so
        // a column can place labels downwards without knowing their height.
        EXPECT_EQ(engine::Point(0, 1), label->getAnchorPoint());
        EXPECT_EQ(engine::TextHAlignment::LEFT, label->getHorizontalAlignment());
        EXPECT_EQ(engine::TextVAlignment::TOP, label->getVerticalAlignment());
    }
}

TEST_F(OperationNoticeTest, ALineTakesItsFontAndTheLowBitsOfItsColours)
{
    struct Case
    {
        const char* xml;
        const char* text;
        float size;
        engine::Color3B colour;
    };
    // An absent size means 24 and an absent colour part means 255, while a part given as 0 stays
    // 0. Just the low eight bits count: 300 becomes 300 - 256 = 44, and -1 becomes 255. An element
    // without text, for which TinyXML returns a null pointer, must give an empty string.
    const Case cases[] = {
        {"<File/>", "", 24, engine::Color3B(255, 255, 255)},
        {"<File Size=\"30\" colorR=\"300\" colorG=\"0\" colorB=\"-1\">Hi</File>", "Hi", 30,
         engine::Color3B(44, 0, 255)},
        {"<Title colorG=\"128\">News</Title>", "News", 24, engine::Color3B(255, 128, 255)},
    };
    for (const Case& c : cases)
    {
        TiXmlDocument doc;
        doc.Parse(c.xml);
        engine::Label* label = OperationNotice::ReadXmlFont(doc.RootElement());
        EXPECT_EQ(c.text, label->getString()) << c.xml;
        EXPECT_EQ("Wide Latin", label->getFontName()) << c.xml;
        EXPECT_FLOAT_EQ(c.size, label->getFontSize()) << c.xml;
        EXPECT_EQ(c.colour, label->getColor()) << c.xml;
    }
}

TEST_F(OperationNoticeTest, NoticesAndLinesAreTakenInDocumentOrder)
{
    // The element before the first "Notice" is none; every sibling after it
    // is one. A title after the first line is also a line where it stands.
    show("<Root><Intro><File>x</File></Intro>"
         "<Notice><File>a</File><Title>t</Title></Notice>"
         "<Other><Title>u</Title><File>b</File><Line>c</Line></Other></Root>");
    std::vector<std::string> texts;
    float expectedY = 0;
    for (engine::Label* label : labels())
    {
        ASSERT_NE(nullptr, label);
        texts.push_back(label->getString());
        // Each label starts where the one above ends. The sum is not reset at the second notice,
        // so its labels go on below those of the first.
        EXPECT_FLOAT_EQ(-expectedY, label->getPosition().y) << label->getString();
        expectedY += label->getContentSize().height;
    }
    // Each notice puts its title first and then its lines from the first "File" on, whatever their
    // names. So "t" appears twice, as title and as a later line, while "u" stands before the first
    // "File" and appears once.
    EXPECT_EQ((std::vector<std::string>{"t", "a", "t", "u", "b", "c"}), texts);
}

TEST_F(OperationNoticeTest, ADocumentWithoutNoticesShowsAnEmptyBoardAndOneWithoutRootNothing)
{
    // This case must come first, while the board is still hidden and the flag still clear, since
    // the next document changes both.
    show("");
    EXPECT_FALSE(board->isVisible());
    EXPECT_FALSE(DC()->m_noticeShown);
    EXPECT_EQ(0u, view()->getContainer()->getChildrenCount());

    show("<Root><Title>not in a notice</Title></Root>");
    EXPECT_TRUE(board->isVisible());
    EXPECT_TRUE(DC()->m_noticeShown);
    EXPECT_TRUE(labels().empty());
    EXPECT_FLOAT_EQ(0, view()->getViewSize().height);
}

TEST_F(OperationNoticeTest, ItsBoxClaimsTouchesAlsoWhenHidden)
{
    show(lines(1));
    struct Case
    {
        engine::Point fromAnchor;
        bool claimed;
    };
    // The points lie on both sides of the edges: 217 to the left is inside and 220 to the right
    // outside, 250 down is inside and 260 up outside.
    const Case cases[] = {
        {engine::Point(200, 240), true},
        {engine::Point(-217, -250), true},
        {engine::Point(220, 0), false},
        {engine::Point(0, 260), false},
    };
    // OK hides the board and leaves it in place.
    driver.tap(kBoardAt + engine::Point(0, -210));
    driver.frame();
    EXPECT_FALSE(board->isVisible());
    // A removed board would be hidden too but could claim nothing, so the test first makes sure it
    // is still in the scene.
    ASSERT_NE(nullptr, board->getParent());
    for (bool visible : {false, true})
    {
        board->setVisible(visible);
        for (const Case& c : cases)
        {
            // The count starts again for each tap, so it is 0 when the board took the touch and 1
            // when it went through.
            behind->touches = 0;
            driver.tap(kBoardAt + c.fromAnchor);
            EXPECT_EQ(c.claimed ? 0 : 1, behind->touches)
                << c.fromAnchor.x << "," << c.fromAnchor.y << " visible " << visible;
        }
    }
}

} // namespace
