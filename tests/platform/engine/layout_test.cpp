/*
 * Loads small layout documents from a temporary resource folder and checks the node trees,
 * bindings, timelines and log lines that come out. The fixture writes the files, registers loaders
 * for two test classes and puts an empty scene on stage; load() then runs a reader over one file.
 * Popup takes bound members and selectors, Card keeps the timelines of its own document, and both
 * report to a shared journal, which lets tests check call-backs and their order. Loaded popups are
 * autoreleased, so a test must retain them or add them to the scene before it runs a frame.
 */
#include "engine/app/Director.h"
#include "engine/app/Platform.h"
#include "engine/app/TestDriver.h"
#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/TimelineManager.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/ScrollView.h"
#include "support/ScopedTempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace engine;

namespace
{

// The target of note(). SetUp points it at the fixture's journal and TearDown sets it back to
// null, so a call-back outside a test is dropped instead of writing to a destroyed vector.
std::vector<std::string>* g_journal = nullptr;

void note(const std::string& s)
{
    if (g_journal)
        g_journal->push_back(s);
}

// A popup of the layout-bound kind: binds "message" (a label) and "ok" (a
// button), answers "onOk", and notes its loaded call-back.
class Popup : public Layer,
              public MemberVariableAssigner,
              public SelectorResolver,
              public NodeLoaderListener
{
public:
    static Popup* create()
    {
        Popup* p = new Popup;
        p->init();
        p->autorelease();
        return p;
    }
    // A bound node is held by its parent and by the member. The member's reference is given back
    // here, and a member that was never bound stays null.
    ~Popup() override
    {
        if (m_message)
            m_message->release();
        if (m_ok)
            m_ok->release();
    }
    bool onAssignMember(Object* target, const char* name, Node* node) override
    {
        LAYOUT_BIND_MEMBER(target, name, node, "message", Label, m_message);
        LAYOUT_BIND_MEMBER(target, name, node, "ok", ControlButton, m_ok);
        // Reached for a name that neither binding takes. The reader then logs the member as not
        // taken, and the node keeps no member name.
        return false;
    }
    SEL_MenuHandler onResolveMenuItemSelector(Object* target, const char* name) override
    {
        // Both target and name must match, since a selector can be aimed at another object, such
        // as the owner. Null tells the caller that this popup has no such handler.
        if (target == this && std::string(name) == "onItem")
            return MENU_SEL(Popup::onItem);
        return nullptr;
    }
    SEL_ControlHandler onResolveControlSelector(Object* target, const char* name) override
    {
        if (target == this && std::string(name) == "onOk")
            return CONTROL_SEL(Popup::onOk);
        return nullptr;
    }
    void onNodeLoaded(Node*, NodeLoader*) override { note("loaded popup"); }
    // The event number goes into the journal so that tests can tell which event arrived:
    // EVENT_TOUCH_UP_INSIDE is noted as "ok 32".
    void onOk(Object*, unsigned int event) { note("ok " + std::to_string(event)); }
    void onItem(Object*) { note("item"); }

    Label* m_message = nullptr;
    ControlButton* m_ok = nullptr;
};

class PopupLoader : public LayerLoader
{
public:
    static PopupLoader* loader()
    {
        PopupLoader* l = new PopupLoader;
        l->autorelease();
        return l;
    }

protected:
    // Only the creation of the object is replaced. Attributes such as size and position are
    // applied outside this class, after the popup exists.
    Node* createNode(Node*, LayoutReader*, const Properties&) override { return Popup::create(); }
};

// A sprite widget with its own timelines, included by other layouts.
class Card : public Sprite, public NodeLoaderListener
{
public:
    static Card* create()
    {
        Card* c = new Card;
        c->init();
        c->autorelease();
        return c;
    }
    ~Card() override
    {
        // Pairs with the retain in CardLoader::createNode(). A card made without that loader has
        // no manager to release.
        if (m_timelines)
            m_timelines->release();
    }
    void onNodeLoaded(Node*, NodeLoader*) override { note("loaded card"); }
    TimelineManager* m_timelines = nullptr;
};

class CardLoader : public NodeLoader
{
public:
    static CardLoader* loader()
    {
        CardLoader* l = new CardLoader;
        l->autorelease();
        return l;
    }

protected:
    Node* createNode(Node*, LayoutReader* reader, const Properties&) override
    {
        Card* card = Card::create();
        // While a card is being created, the reader's current manager is the one of the card's own
        // document, so two inclusions of the same file get two managers. It is retained because
        // load() releases the reader before a test plays a timeline.
        card->m_timelines = reader->getAnimationManager();
        card->m_timelines->retain();
        return card;
    }
};

// The panel and the menu have no position, so the positions of the button and the menu item are
// also the points to tap while the popup stands at the origin. The last sprite carries a member
// name that Popup does not know.
const char* kPopup = R"(<layout>
  <node class="Popup" size="400,300" name="root">
    <node class="Label" member="message" text="hello" font="Wide Latin" fontSize="20" position="50%,50%"/>
    <node class="Node" name="panel">
      <node class="ControlButton" member="ok" selector="onOk" title="OK" size="100,40" position="200,50"/>
    </node>
    <node class="Menu">
      <node class="MenuItemImage" normal="n.png" selectedImage="s.png" selector="onItem" tag="7" position="300,250"/>
    </node>
    <node class="Sprite" frame="bg.png" member="unknownName"/>
  </node>
</layout>)";

// Tracks find their nodes by the name attribute, and the root itself can be one, as "card" is
// here. The two tracks of the first timeline end at different times, so a look at 0.25 seconds
// tells them apart.
const char* kCard = R"(<layout>
  <node class="Card" name="card">
    <node class="Sprite" name="body" scale="1"/>
  </node>
  <timeline name="sommon" duration="0.5">
    <track node="body" property="scale">
      <key time="0" value="0.1"/>
      <key time="0.5" value="1"/>
    </track>
    <track node="card" property="opacity">
      <key time="0" value="0"/>
      <key time="0.25" value="255"/>
    </track>
  </timeline>
  <timeline name="die" duration="1" autoplay="false">
    <track node="body" property="rotation">
      <key time="0" value="0"/>
      <key time="1" value="90"/>
    </track>
  </timeline>
</layout>)";

// The first inclusion asks for "message", which Popup declares as a Label. A Card is a Sprite, so
// this binding has to be refused; the second inclusion asks for no member.
const char* kBattle = R"(<layout>
  <node class="Popup" name="root">
    <node class="File" file="ccb/Card.ccbi" member="message" position="100,100"/>
    <node class="File" file="ccb/Card.ccbi" position="300,100"/>
  </node>
</layout>)";

class LayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_journal = &m_journal;
        // The resource root belongs to a singleton that outlives the fixture, so the old value is
        // kept for TearDown to put back.
        m_savedRoot = FileUtils::getInstance().getResourceRoot();
        // A folder of its own: ctest runs the cases of this fixture in parallel.
        m_root = m_dir.path();
        // An ofstream does not create folders, so this one must exist before the first write().
        // Names are appended to m_root directly, which therefore has to end in a separator.
        mkdir((m_root + "ccb").c_str(), 0777);
        FileUtils::getInstance().setResourceRoot(m_root);
        write("ccb/Popup.ccbi", kPopup);
        write("ccb/Card.ccbi", kCard);
        write("ccb/Battle.ccbi", kBattle);
        m_library.registerNodeLoader("Popup", PopupLoader::loader());
        m_library.registerNodeLoader("Card", CardLoader::loader());
        m_scene = Scene::create();
        Director::getInstance().runWithScene(m_scene);
        m_driver.frame();
    }
    void TearDown() override
    {
        FileUtils::getInstance().setResourceRoot(m_savedRoot);
        g_journal = nullptr;
    }
    void write(const std::string& name, const std::string& data)
    {
        std::ofstream(m_root + name, std::ios::binary) << data;
    }
    // The reader is released as soon as the graph is read, so whatever a test needs from it later
    // must be retained by a node. The returned root carries no reference for the caller. A null
    // result means the document was refused.
    Node* load(const std::string& file, Object* owner = nullptr)
    {
        LayoutReader* reader = new LayoutReader(m_library);
        Node* root = reader->readNodeGraphFromFile(file, owner);
        reader->release();
        return root;
    }
    const std::vector<Platform::MessageBoxRecord>& boxes()
    {
        return Platform::getInstance().getMessageBoxes();
    }

    std::vector<std::string> m_journal;
    TestDriver m_driver;
    NodeLoaderLibrary m_library;
    ScopedTempDir m_dir;
    std::string m_root;
    std::string m_savedRoot;
    Scene* m_scene = nullptr;
};

TEST_F(LayoutTest, FirstRegistrationOfANameWins)
{
    NodeLoader* first = m_library.getNodeLoader("Popup");
    // The refusal is reported by the false result, and the same pointer as before shows that the
    // first loader was not replaced.
    EXPECT_FALSE(m_library.registerNodeLoader("Popup", CardLoader::loader()));
    EXPECT_EQ(first, m_library.getNodeLoader("Popup"));
    // SetUp registers nothing under this name, so the library brings loaders for the engine's own
    // classes with it.
    EXPECT_NE(nullptr, m_library.getNodeLoader("Scale9Sprite"));
    EXPECT_EQ(nullptr, m_library.getNodeLoader("Nothing"));
}

TEST_F(LayoutTest, BuildsTheTreeBindsMembersAndSelectors)
{
    Popup* popup = dynamic_cast<Popup*>(load("ccb/Popup.ccbi"));
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(Size(400, 300), popup->getContentSize());
    ASSERT_NE(nullptr, popup->m_message);
    EXPECT_EQ("hello", popup->m_message->getString());
    EXPECT_EQ("Wide Latin", popup->m_message->getFontName());
    EXPECT_EQ(Point(200, 150), popup->m_message->getPosition()) << "percent of the parent";
    // The frame drops the autorelease references. Without this retain the popup, which has no
    // parent yet, would go with them; afterwards the label's count shows its lasting holders
    // alone.
    popup->retain();
    m_driver.frame();
    EXPECT_EQ(2u, popup->m_message->retainCount()) << "parent and member";
    ASSERT_NE(nullptr, popup->m_ok);
    EXPECT_EQ("OK", popup->m_ok->getCurrentTitle());
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(
        Logger::getInstance().hasLine("layout ccb/Popup.ccbi: member \"unknownName\" not taken"));
    EXPECT_EQ((std::vector<std::string>{"loaded popup"}), m_journal);

    // The wired handlers answer touches once the popup is on stage.
    m_scene->addChild(popup);
    // The scene holds the popup from here on, so the reference taken before the frame is given
    // back.
    popup->release();
    m_journal.clear();
    m_driver.tap(Point(200, 50));
    EXPECT_EQ((std::vector<std::string>{"ok 32"}), m_journal);
    m_journal.clear();
    m_driver.tap(Point(300, 250));
    EXPECT_EQ((std::vector<std::string>{"item"}), m_journal);
}

TEST_F(LayoutTest, MemberOfTheWrongKindShowsTheAssertBoxAndLoadingGoesOn)
{
    write("ccb/Bad.ccbi", R"(<layout><node class="Popup">
        <node class="Sprite" member="message"/>
        <node class="ControlButton" member="ok"/>
      </node></layout>)");
    Popup* popup = dynamic_cast<Popup*>(load("ccb/Bad.ccbi"));
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(nullptr, popup->m_message);
    // The button comes after the refused sprite in the document, so its binding shows that loading
    // went on.
    EXPECT_NE(nullptr, popup->m_ok);
    ASSERT_EQ(1u, boxes().size());
    EXPECT_EQ("Assert error", boxes()[0].title);
    // The binding macro expands in Popup::onAssignMember, so the box names this source file and
    // that method. The line number is left out of the comparison because it moves with edits.
    EXPECT_NE(std::string::npos,
              boxes()[0].text.find("layout_test.cpp function:onAssignMember line:"));
}

TEST_F(LayoutTest, SecondBindingOfAMemberKeepsTheSecondNode)
{
    write("ccb/Twice.ccbi", R"(<layout><node class="Popup">
        <node class="Label" member="message" text="first"/>
        <node class="Label" member="message" text="second"/>
      </node></layout>)");
    Popup* popup = dynamic_cast<Popup*>(load("ccb/Twice.ccbi"));
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ("second", popup->m_message->getString());
    // The member no longer points to the first label, so it is fetched through the tree. Both
    // labels stay children; only the binding changed.
    Label* first = dynamic_cast<Label*>(popup->getChildren()[0]);
    ASSERT_NE(nullptr, first);
    m_scene->addChild(popup);
    m_driver.frame();
    // A second binding that forgot to release the first label would leave a count of 2 here.
    EXPECT_EQ(1u, first->retainCount()) << "only its parent holds it now";
    // The name stays with the node the member holds.
    EXPECT_EQ("", first->getMemberName());
    // Both labels asked for the same name and the first comes earlier in the tree. The lookup
    // reaches the second only because the first has lost its name.
    EXPECT_EQ(popup->m_message, LayoutReader::findMember(m_scene, "message"));
}

TEST_F(LayoutTest, BoundNodesKeepTheirMemberNamesForALookup)
{
    Popup* popup = dynamic_cast<Popup*>(load("ccb/Popup.ccbi"));
    ASSERT_NE(nullptr, popup);
    m_scene->addChild(popup);
    EXPECT_EQ("message", popup->m_message->getMemberName());
    EXPECT_EQ(popup->m_ok, LayoutReader::findMember(m_scene, "ok"));
    EXPECT_EQ(popup->m_ok, LayoutReader::findMember(popup, "ok"));
    // A name the class did not take is not kept.
    EXPECT_EQ(nullptr, LayoutReader::findMember(m_scene, "unknownName"));
    // A node without a binding has an empty member name, so an empty search must be turned down or
    // it would match such a node.
    EXPECT_EQ(nullptr, LayoutReader::findMember(m_scene, ""));
    EXPECT_EQ(nullptr, LayoutReader::findMember(nullptr, "ok"));

    // A tap at the button's centre, wherever its parents put it.
    popup->setPosition(Point(300, 100));
    popup->setScale(0.5f);
    // Loading has already noted "loaded popup"; clearing leaves just what the tap causes.
    m_journal.clear();
    m_driver.tapNode(popup->m_ok);
    EXPECT_EQ((std::vector<std::string>{"ok 32"}), m_journal);
}

TEST_F(LayoutTest, OwnerTargetsAreBoundOnTheOwner)
{
    write("ccb/Owned.ccbi", R"(<layout><node class="Node">
        <node class="Label" member="message" memberTarget="owner" text="for owner"/>
        <node class="ControlButton" selector="onOk" selectorTarget="owner" size="10,10"/>
      </node></layout>)");
    Popup* owner = Popup::create();
    // The root is a plain Node, which has no members or handlers to offer, so both bindings depend
    // on the owner passed in. The owner is not part of the tree, and no frame runs here that would
    // drop its autorelease reference.
    Node* root = load("ccb/Owned.ccbi", owner);
    ASSERT_NE(nullptr, root);
    ASSERT_NE(nullptr, owner->m_message);
    EXPECT_EQ("for owner", owner->m_message->getString());
    ControlButton* button = dynamic_cast<ControlButton*>(root->getChildren()[1]);
    ASSERT_NE(nullptr, button);
    // The event is sent straight to the button, so neither a stage nor a touch position is needed.
    button->sendActionsForControlEvents(ControlButton::EVENT_TOUCH_UP_INSIDE);
    // There is no "loaded popup" entry: the owner was made by create(), and being an owner does
    // not bring it the loaded call-back.
    EXPECT_EQ((std::vector<std::string>{"ok 32"}), m_journal);
}

TEST_F(LayoutTest, WidgetTargetsAreBoundOnTheNearestEnclosingWidget)
{
    // The search for a widget goes outwards past plain Nodes. The label "inner" lands on the inner
    // popup although a Node lies between them, while the inner popup's own "ok" goes to the popup
    // around it and not to itself.
    write("ccb/Screen.ccbi", R"(<layout><node class="Popup">
        <node class="Node">
          <node class="Popup" member="ok" memberTarget="widget">
            <node class="Node">
              <node class="Label" member="message" memberTarget="widget" text="inner"/>
            </node>
          </node>
        </node>
        <node class="Label" member="message" memberTarget="widget" text="outer"/>
      </node></layout>)");
    Popup* screen = dynamic_cast<Popup*>(load("ccb/Screen.ccbi"));
    ASSERT_NE(nullptr, screen);
    ASSERT_NE(nullptr, screen->m_message);
    EXPECT_EQ("outer", screen->m_message->getString());
    Popup* inner = dynamic_cast<Popup*>(screen->getChildren()[0]->getChildren()[0]);
    ASSERT_NE(nullptr, inner);
    ASSERT_NE(nullptr, inner->m_message);
    EXPECT_EQ("inner", inner->m_message->getString());
    // A popup bound as a button: the wrong kind, on the outer popup.
    ASSERT_EQ(1u, boxes().size());
}

TEST_F(LayoutTest, IncludedLayoutsHaveTheirOwnTimelinesAndBindOutside)
{
    Popup* battle = dynamic_cast<Popup*>(load("ccb/Battle.ccbi"));
    ASSERT_NE(nullptr, battle);
    // The included card is bound as the member of the outer document, but
    // of the wrong kind here: the box shows and the member stays empty.
    EXPECT_EQ(1u, boxes().size());
    ASSERT_EQ(2u, battle->getChildrenCount());
    Card* a = dynamic_cast<Card*>(battle->getChildren()[0]);
    Card* b = dynamic_cast<Card*>(battle->getChildren()[1]);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(Point(100, 100), a->getPosition());
    ASSERT_NE(nullptr, a->m_timelines);
    EXPECT_NE(a->m_timelines, b->m_timelines);
    // An included root is told when its own document is complete, which comes before the root that
    // encloses it. The order is therefore from the inside out: two cards, then the popup.
    EXPECT_EQ((std::vector<std::string>{"loaded card", "loaded card", "loaded popup"}), m_journal);

    m_scene->addChild(battle);
    // Starting a timeline applies its keys at time 0 at once, so scale 0.1 and opacity 0 are
    // already there before a frame has run.
    EXPECT_TRUE(a->m_timelines->runTimeline("sommon"));
    Node* body = a->getChildren()[0];
    EXPECT_FLOAT_EQ(0.1f, body->getScale());
    EXPECT_EQ(0, a->getOpacity());
    // Half of the 0.5 seconds has passed, so the scale is 0.1 + 0.5 * 0.9 = 0.55. The opacity
    // track ends at 0.25 and has reached 255.
    m_driver.frame(0.25f);
    EXPECT_NEAR(0.55f, body->getScale(), 1e-4);
    EXPECT_EQ(255, a->getOpacity());
    m_driver.frame(0.25f);
    EXPECT_FLOAT_EQ(1, body->getScale());
    EXPECT_EQ(1, b->getChildren()[0]->getScale()) << "the other card's timelines are its own";
    EXPECT_FLOAT_EQ(0.5f, a->m_timelines->getTimelineDuration("sommon"));
    EXPECT_FALSE(a->m_timelines->runTimeline("attack"));
}

TEST_F(LayoutTest, ScrollViewTakesItsFirstChildAsContainer)
{
    write("ccb/List.ccbi",
          R"(<layout><node class="ScrollView" viewSize="380,300" direction="vertical">
        <node class="Layer" size="380,900"/>
      </node></layout>)");
    ScrollView* view = dynamic_cast<ScrollView*>(load("ccb/List.ccbi"));
    ASSERT_NE(nullptr, view);
    // The content size is that of the container, 380 by 900, not the viewSize of 380 by 300.
    EXPECT_EQ(Size(380, 900), view->getContentSize());
    // The view's height minus the container's, 300 - 900 = -600, is the offset at which the
    // container's top edge meets the top of the view.
    EXPECT_EQ(Point(0, -600), view->minContainerOffset());
    EXPECT_EQ(ScrollView::Direction::VERTICAL, view->getDirection());
}

TEST_F(LayoutTest, BrokenDocumentsAreRefusedAndLogged)
{
    struct Case
    {
        const char* text;
        const char* log;
    };
    // An unclosed document and one with a foreign root element give the same line. The later cases
    // parse well and fail on what they contain, each with a line of its own.
    const Case cases[] = {
        {"<layout>", "layout not readable: ccb/X.ccbi"},
        {"<other/>", "layout not readable: ccb/X.ccbi"},
        {"<layout/>", "layout ccb/X.ccbi: no root node"},
        {"<layout><node class=\"Nope\"/></layout>",
         "layout ccb/X.ccbi: no loader for class \"Nope\""},
        {"<layout><node class=\"File\"/></layout>",
         "layout ccb/X.ccbi: included layout without a file"},
    };
    for (const Case& c : cases)
    {
        write("ccb/X.ccbi", c.text);
        EXPECT_EQ(nullptr, load("ccb/X.ccbi")) << c.text;
        EXPECT_TRUE(Logger::getInstance().hasLine(c.log)) << c.log;
    }
    EXPECT_EQ(nullptr, load("ccb/Missing.ccbi"));
    EXPECT_TRUE(Logger::getInstance().hasLine("layout missing: ccb/Missing.ccbi"));
}

TEST_F(LayoutTest, SelfIncludingLayoutStopsAtTheDepthLimit)
{
    // Each pass adds one Node whose only child is the next inclusion, so nothing in the document
    // itself ends the recursion.
    write(
        "ccb/Loop.ccbi",
        R"(<layout><node class="Node"><node class="File" file="ccb/Loop.ccbi"/></node></layout>)");
    Node* root = load("ccb/Loop.ccbi");
    ASSERT_NE(nullptr, root);
    int depth = 0;
    // Following first children counts the inclusions that were carried out. The innermost node has
    // no child because its inclusion was refused, yet the outer nodes are kept and the load still
    // returns a root.
    for (Node* n = root; n && n->getChildrenCount() > 0; n = n->getChildren()[0])
        ++depth;
    EXPECT_EQ(LayoutReader::MAX_INCLUDE_DEPTH, depth);
}

} // namespace
