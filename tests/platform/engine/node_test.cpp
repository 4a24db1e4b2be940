/*
 * Checks how the engine's nodes keep children, hand over references, move on and off the stage and
 * convert coordinates. The tests build small trees from factory calls whose results are
 * autoreleased, so a node that must outlast a frame needs a parent or an explicit retain. The
 * fixture's driver stands in for the running application: it runs frames, which also drain the
 * autorelease pool, and it feeds in touches. Order of calls is observed through a journal of
 * strings that recording nodes append to, and order of children through their tags.
 */
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace
{

// Records enter, exit and cleanup calls into a shared journal.
class Recorder : public Node
{
public:
    // The caller gets no reference of its own: the one from new is handed to the pool, so the node
    // lives on only if a parent or a retain holds it. The journal is kept as a bare pointer and
    // must outlive the calls made on the node.
    static Recorder* create(std::vector<std::string>* journal, const std::string& name)
    {
        Recorder* r = new Recorder;
        r->m_journal = journal;
        r->m_name = name;
        r->autorelease();
        return r;
    }
    void onEnter() override
    {
        // The base call comes first because it enters the children. A child's line therefore lands
        // in the journal before its parent's.
        Node::onEnter();
        m_journal->push_back("enter " + m_name);
    }
    void onExit() override
    {
        // Written before the base call, which passes the exit on to the children, so the parent's
        // line comes first here, the reverse of entering.
        m_journal->push_back("exit " + m_name);
        Node::onExit();
    }
    void cleanup() override
    {
        // Also written ahead of the base call, so a parent is journalled before the children it
        // cleans up.
        m_journal->push_back("cleanup " + m_name);
        Node::cleanup();
    }

private:
    std::vector<std::string>* m_journal = nullptr;
    std::string m_name;
};

// Lists the tags in the order the parent stores its children, which lets a test compare a whole
// ordering in one expectation.
std::vector<int> tags(const Node* parent)
{
    std::vector<int> out;
    for (Node* child : parent->getChildren())
        out.push_back(child->getTag());
    return out;
}

class NodeTest : public ::testing::Test
{
protected:
    TestDriver m_driver;
};

// The second argument is the z order and the third the tag. Arrival 1, 2, 3, 4 with z orders 0,
// -1, 0, 5 sorts to 2, 1, 3, 4: child 2 moves to the front, while 1 and 3 are equal and keep their
// arrival order.
TEST_F(NodeTest, ChildrenAreOrderedByZOrderThenArrival)
{
    Node* parent = Node::create();
    parent->addChild(Node::create(), 0, 1);
    parent->addChild(Node::create(), -1, 2);
    parent->addChild(Node::create(), 0, 3);
    parent->addChild(Node::create(), 5, 4);
    EXPECT_EQ((std::vector<int>{2, 1, 3, 4}), tags(parent));

    // Reordering puts the child after its new equals.
    parent->reorderChild(parent->getChildByTag(1), 0);
    EXPECT_EQ((std::vector<int>{2, 3, 1, 4}), tags(parent));
    // Changing the z order on the child itself must re-sort its parent's list too: -2 is now the
    // lowest, so tag 4 goes from last to first.
    parent->getChildByTag(4)->setZOrder(-2);
    EXPECT_EQ((std::vector<int>{4, 2, 3, 1}), tags(parent));
    EXPECT_EQ(-2, parent->getChildByTag(4)->getZOrder());
    EXPECT_EQ(nullptr, parent->getChildByTag(99));
}

TEST_F(NodeTest, ParentHoldsOneReferenceOnEachChild)
{
    Node* parent = Node::create();
    // The frame below drains the pool, and nothing else holds this parent.
    parent->retain();
    Node* child = Node::create();
    parent->addChild(child);
    // Drops the child's creation reference, so the single one counted next is the parent's.
    m_driver.frame();
    ASSERT_EQ(1u, child->retainCount());
    EXPECT_EQ(parent, child->getParent());

    // Taken off without cleanup and attached elsewhere, as a drag does.
    child->retain();
    // The retain above is needed because the parent's reference was the last one; without it the
    // child would be deleted here.
    parent->removeChild(child, false);
    EXPECT_EQ(nullptr, child->getParent());
    EXPECT_EQ(0u, parent->getChildrenCount());
    Node* other = Node::create();
    other->addChild(child);
    // Safe only after the new parent has taken its own reference, hence the order of addChild and
    // release.
    child->release();
    EXPECT_EQ(other, child->getParent());

    parent->removeAllChildren();
    parent->release();
}

// Covers three misses: a node with another or no parent, a tag nobody carries, and a node asked to
// leave a parent it doesn't have.
TEST_F(NodeTest, RemovingAChildThatIsNotThereChangesNothing)
{
    Node* parent = Node::create();
    Node* stranger = Node::create();
    parent->removeChild(stranger);
    parent->removeChildByTag(7);
    stranger->removeFromParent();
    EXPECT_EQ(0u, parent->getChildrenCount());
}

TEST_F(NodeTest, EnterExitAndCleanupFollowTheStage)
{
    std::vector<std::string> journal;
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    // Puts the scene on stage, so that the addChild below enters the new subtree at once.
    m_driver.frame();

    Recorder* a = Recorder::create(&journal, "a");
    Recorder* b = Recorder::create(&journal, "b");
    a->addChild(b);
    EXPECT_TRUE(journal.empty()) << "nothing enters off stage";
    scene->addChild(a);
    EXPECT_EQ((std::vector<std::string>{"enter b", "enter a"}), journal);
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());

    journal.clear();
    a->retain();
    // Without cleanup only the exits are journalled, which leaves the subtree fit to be added
    // again.
    a->removeFromParentAndCleanup(false);
    EXPECT_EQ((std::vector<std::string>{"exit a", "exit b"}), journal);
    EXPECT_FALSE(b->isRunning());

    journal.clear();
    scene->addChild(a);
    a->release();
    // Cleans up by default. Both exits come before the first cleanup, so the whole subtree has
    // left the stage before any of it is cleaned up.
    a->removeFromParent();
    EXPECT_EQ((std::vector<std::string>{"enter b", "enter a", "exit a", "exit b", "cleanup a",
                                        "cleanup b"}),
              journal);
}

TEST_F(NodeTest, DefaultAnchorsAndSizes)
{
    Node* node = Node::create();
    EXPECT_EQ(Point(0, 0), node->getAnchorPoint());
    Sprite* sprite = Sprite::create();
    EXPECT_EQ(Point(0.5f, 0.5f), sprite->getAnchorPoint());
    Layer* layer = Layer::create();
    EXPECT_EQ(Size(960, 640), layer->getContentSize());
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    // A layer ignores its anchor: its corner sits at its position.
    layer->setPosition(10, 20);
    EXPECT_EQ(Rect(10, 20, 960, 640), layer->boundingBox());
    EXPECT_EQ(Size(960, 640), Scene::create()->getContentSize());
}

// The box is the node's 74 x 40 rectangle after anchor, scale and rotation. A centred anchor gives
// 100 - 37 = 63 and 50 - 20 = 30; doubling the scale doubles those offsets as well. Rotation is
// clockwise, so at 90 degrees the width runs downwards from y = 50 to -24 and the height becomes
// the 40 units across.
TEST_F(NodeTest, BoundingBoxInParentSpace)
{
    struct Case
    {
        Point anchor;
        float scale;
        float rotation;
        Rect box;
    };
    const Case cases[] = {
        {Point(0, 0), 1, 0, Rect(100, 50, 74, 40)},
        {Point(0.5f, 0.5f), 1, 0, Rect(63, 30, 74, 40)},
        {Point(0.5f, 0.5f), 2, 0, Rect(26, 10, 148, 80)},
        {Point(0, 0), 1, 90, Rect(100, -24, 40, 74)},
    };
    for (const Case& c : cases)
    {
        Node* node = Node::create();
        node->setContentSize(Size(74, 40));
        node->setPosition(100, 50);
        node->setAnchorPoint(c.anchor);
        node->setScale(c.scale);
        node->setRotation(c.rotation);
        Rect box = node->boundingBox();
        EXPECT_NEAR(c.box.origin.x, box.origin.x, 1e-3) << c.rotation;
        EXPECT_NEAR(c.box.origin.y, box.origin.y, 1e-3) << c.rotation;
        EXPECT_NEAR(c.box.size.width, box.size.width, 1e-3) << c.rotation;
        EXPECT_NEAR(c.box.size.height, box.size.height, 1e-3) << c.rotation;
    }
}

// The inner node's corner is its position less half its size, (10 - 37, -5 - 37) = (-27, -42),
// which the outer scale and position turn into (426, 236) in the world. The AR calls measure from
// the anchor instead, so its origin lands at 480 + 2 * 10 = 500 and 320 - 2 * 5 = 310.
TEST_F(NodeTest, ConversionsBetweenWorldAndNodeSpace)
{
    Node* outer = Node::create();
    outer->setPosition(480, 320);
    outer->setScale(2);
    Node* inner = Node::create();
    inner->setContentSize(Size(74, 74));
    inner->setAnchorPoint(Point(0.5f, 0.5f));
    inner->setPosition(10, -5);
    outer->addChild(inner);

    Point world = inner->convertToWorldSpace(Point(0, 0));
    EXPECT_NEAR(480 + 2 * (10 - 37), world.x, 1e-3);
    EXPECT_NEAR(320 + 2 * (-5 - 37), world.y, 1e-3);
    Point back = inner->convertToNodeSpace(world);
    EXPECT_NEAR(0, back.x, 1e-3);
    EXPECT_NEAR(0, back.y, 1e-3);
    // Relative to the anchor, the node's centre is the origin.
    Point centre = inner->convertToNodeSpaceAR(outer->convertToWorldSpace(Point(10, -5)));
    EXPECT_NEAR(0, centre.x, 1e-3);
    EXPECT_NEAR(0, centre.y, 1e-3);
    Point ar = inner->convertToWorldSpaceAR(Point(0, 0));
    EXPECT_NEAR(500, ar.x, 1e-3);
    EXPECT_NEAR(310, ar.y, 1e-3);
}

// The node has no parent, so its position is already in world units. Its anchor is at (100, 100)
// and its corner at (75, 75), which puts the touch at (10, 30) from the one and (35, 55) from the
// other. View coordinates count y downwards from the top of the 640 units.
TEST_F(NodeTest, TouchConvertsFromDesignSpace)
{
    Node* node = Node::create();
    node->setPosition(100, 100);
    node->setContentSize(Size(50, 50));
    node->setAnchorPoint(Point(0.5f, 0.5f));
    m_driver.touchBegan(Point(110, 130));
    Touch* touch = m_driver.getTouch();
    ASSERT_NE(nullptr, touch);
    EXPECT_EQ(Point(110, 130), touch->getLocation());
    EXPECT_EQ(Point(110, 640 - 130), touch->getLocationInView());
    EXPECT_EQ(Point(10, 30), node->convertTouchToNodeSpaceAR(touch));
    EXPECT_EQ(Point(35, 55), node->convertTouchToNodeSpace(touch));
    m_driver.touchMoved(Point(120, 125));
    // The pointer fetched before the move is read again here, so the driver must update the same
    // touch object rather than make a new one.
    EXPECT_EQ(Point(110, 130), touch->getPreviousLocation());
    EXPECT_EQ(Point(10, -5), touch->getDelta());
    m_driver.touchEnded(Point(120, 125));
}

} // namespace
