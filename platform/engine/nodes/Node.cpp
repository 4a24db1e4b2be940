/*
 * Implements the scene tree: ownership and order of children, transforms, stage state and the
 * drawing walk. A child is retained when added and released when detached, and insertChild keeps
 * the list sorted, which the drawing walk relies on. While a node is on stage, attaching a child
 * calls its onEnter and detaching it calls its onExit; these resume and pause what the scheduler
 * and the action manager hold for the node. Walks that run callbacks work on a retained copy of
 * the child list, since a callback may change the tree.
 */
#include "engine/nodes/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/app/Scheduler.h"
#include "engine/input/Touch.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine
{

namespace
{
// Must stay a strict comparison: the upper_bound search in insertChild needs it to place equal z
// orders in the order they were added.
bool drawsBefore(const Node* a, const Node* b)
{
    return a->getZOrder() < b->getZOrder();
}
} // namespace

Node* Node::create()
{
    Node* node = new Node;
    if (!node->init())
    {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::Node()
{
}

Node::~Node()
{
    // Both managers are keyed by this pointer, so their entries must go before the memory does.
    Scheduler::getInstance().unscheduleAllForTarget(this);
    ActionManager::getInstance().removeAllActionsFromTarget(this, false);
    for (Node* child : m_children)
    {
        // A child that someone else still holds outlives this node, so its parent pointer must not
        // be left dangling.
        child->m_parent = nullptr;
        child->release();
    }
}

bool Node::init()
{
    return true;
}

void Node::addChild(Node* child)
{
    addChild(child, child ? child->m_zOrder : 0, child ? child->m_tag : INVALID_TAG);
}

void Node::addChild(Node* child, int zOrder)
{
    addChild(child, zOrder, child ? child->m_tag : INVALID_TAG);
}

// The child must be non-null, without a parent and not this node. Its onEnter comes last, so that
// it already sees its parent, tag and place among the siblings.
void Node::addChild(Node* child, int zOrder, int tag)
{
    assert(child != nullptr);
    assert(child->m_parent == nullptr);
    assert(child != this);
    child->retain();
    child->m_tag = tag;
    insertChild(child, zOrder);
    child->m_parent = this;
    if (m_running)
        child->onEnter();
}

// Relies on the list being sorted already. Into z orders 0, 0, 1 a new child of 0 goes to index 2,
// behind its equals. Neither the reference nor the parent is touched here.
void Node::insertChild(Node* child, int zOrder)
{
    child->m_zOrder = zOrder;
    // After every sibling of a lower or equal z order.
    auto it = std::upper_bound(m_children.begin(), m_children.end(), child, drawsBefore);
    m_children.insert(it, child);
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child)
        return;
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end())
        return;
    detachChild(child, cleanup);
}

// The child must be in the list, because the result of find is erased unchecked. The release
// stands last: it may destroy the child, so callers must not use the pointer afterwards without a
// reference of their own.
void Node::detachChild(Node* child, bool cleanup)
{
    // Taken out of the list first, so that callbacks run by onExit see a
    // consistent tree.
    m_children.erase(std::find(m_children.begin(), m_children.end(), child));
    if (child->m_running)
        child->onExit();
    if (cleanup)
        child->cleanup();
    child->m_parent = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    Node* child = getChildByTag(tag);
    if (child)
        removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Takes the front child anew each time instead of iterating, because onExit or cleanup
    // callbacks may change the list.
    while (!m_children.empty())
        detachChild(m_children.front(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (m_parent)
        m_parent->removeChild(this, cleanup);
}

// The child keeps its reference, parent and stage state, so neither onExit nor onEnter runs. It is
// taken out first because insertChild searches a sorted list. Giving it the z order it already has
// moves it behind its equals.
void Node::reorderChild(Node* child, int zOrder)
{
    assert(child != nullptr);
    auto it = std::find(m_children.begin(), m_children.end(), child);
    assert(it != m_children.end());
    m_children.erase(it);
    insertChild(child, zOrder);
}

void Node::setZOrder(int zOrder)
{
    // A node with a parent must go through it to keep the sibling list sorted. Without one the
    // value is just stored, and addChild(child) picks it up later.
    if (m_parent)
        m_parent->reorderChild(this, zOrder);
    else
        m_zOrder = zOrder;
}

Node* Node::getChildByTag(int tag) const
{
    for (Node* child : m_children)
        if (child->m_tag == tag)
            return child;
    return nullptr;
}

bool Node::isVisibleWithParents() const
{
    for (const Node* node = this; node != nullptr; node = node->m_parent)
        if (!node->m_visible)
            return false;
    return true;
}

void Node::setPosition(const Point& position)
{
    m_position = position;
}

void Node::setAnchorPoint(const Point& anchor)
{
    m_anchorPoint = anchor;
}

Point Node::getAnchorPointInPoints() const
{
    return Point(m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height);
}

void Node::setContentSize(const Size& size)
{
    m_contentSize = size;
}

void Node::setScale(float scale)
{
    setScaleX(scale);
    setScaleY(scale);
}

// Takes a point in this node's space to the parent's space. For size 100 by 50, anchor (0.5, 0.5),
// position (200, 100), scale 2 and no rotation, tx is 200 - 2 * 50 = 100 and ty is 100 - 2 * 25 =
// 50, so the box spans (100, 50) to (300, 150), centred on the position. At scale 1 with the
// anchor ignored, tx is 200 + 50 - 50 = 200, the position itself.
AffineTransform Node::nodeToParentTransform() const
{
    Point anchor = getAnchorPointInPoints();
    float x = m_position.x;
    float y = m_position.y;
    if (m_ignoreAnchorPointForPosition)
    {
        x += anchor.x;
        y += anchor.y;
    }
    // Rotation is clockwise in degrees.
    float radians = -m_rotation * static_cast<float>(M_PI) / 180.0f;
    float c = std::cos(radians);
    float s = std::sin(radians);
    AffineTransform t;
    t.a = c * m_scaleX;
    t.b = s * m_scaleX;
    t.c = -s * m_scaleY;
    t.d = c * m_scaleY;
    // The anchor point is the origin of scaling and rotation.
    t.tx = x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const
{
    AffineTransform t = nodeToParentTransform();
    // Goes from the nearest ancestor up to the root; the order matters because transforms do not
    // commute.
    for (const Node* p = m_parent; p != nullptr; p = p->m_parent)
        t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const
{
    return nodeToWorldTransform().invert();
}

Rect Node::boundingBox() const
{
    return nodeToParentTransform().apply(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

Point Node::convertToNodeSpace(const Point& worldPoint) const
{
    return worldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const
{
    return nodeToWorldTransform().apply(nodePoint);
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const
{
    // With the anchor at (50, 25) in points, the node-space point (60, 25) becomes (10, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const
{
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const
{
    return convertToNodeSpace(touch->getLocation());
}

Point Node::convertTouchToNodeSpaceAR(const Touch* touch) const
{
    return convertToNodeSpaceAR(touch->getLocation());
}

void Node::onEnter()
{
    // Set before the children are walked, so a child added by a callback enters through addChild
    // at once. The loop then skips children that already run or have left this node, and the extra
    // reference keeps each one alive until its turn.
    m_running = true;
    resumeSchedulerAndActions();
    // A copy: an onEnter may change the children of its parent.
    std::vector<Node*> children = m_children;
    for (Node* child : children)
        child->retain();
    for (Node* child : children)
    {
        if (child->m_parent == this && !child->m_running)
            child->onEnter();
        child->release();
    }
}

void Node::onExit()
{
    // Cleared before the children leave, so a child added by one of their callbacks is not put on
    // stage. Children already detached or stopped by then are skipped.
    pauseSchedulerAndActions();
    m_running = false;
    std::vector<Node*> children = m_children;
    for (Node* child : children)
        child->retain();
    for (Node* child : children)
    {
        if (child->m_parent == this && child->m_running)
            child->onExit();
        child->release();
    }
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<Node*> children = m_children;
    for (Node* child : children)
        child->retain();
    for (Node* child : children)
    {
        child->cleanup();
        child->release();
    }
}

void Node::visit()
{
    // Tested here as well as in the walk, so that a hidden node does not count as a drawing of the
    // render texture.
    if (!m_visible)
    {
        return;
    }
    if (RenderTexture* target = RenderTexture::getActive())
    {
        target->countDrawing();
    }
    visit(Renderer::getCurrent(), AffineTransform::identity());
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    if (!m_visible)
    {
        return;
    }
    DrawState state = drawState(parentToWorld);
    // One iterator serves both loops, because the list is sorted: with z orders -1, 0 and 2 the
    // first loop stops at 0, the node draws itself, and the second goes on from there.
    auto child = m_children.begin();
    for (; child != m_children.end() && (*child)->m_zOrder < 0; ++child)
    {
        (*child)->visit(renderer, state.transform);
    }
    draw(renderer, state);
    for (; child != m_children.end(); ++child)
    {
        (*child)->visit(renderer, state.transform);
    }
}

void Node::draw(Renderer&, const DrawState&)
{
}

DrawState Node::drawState(const AffineTransform& parentToWorld) const
{
    DrawState state;
    // Must match the order used in nodeToWorldTransform. Opacity and colour are the node's own;
    // the parent's are not mixed in.
    state.transform = nodeToParentTransform().concat(parentToWorld);
    state.opacity = m_opacity;
    state.color = m_color;
    return state;
}

Action* Node::runAction(Action* action)
{
    assert(action != nullptr);
    // Off stage the action is added as paused, and onEnter resumes it.
    ActionManager::getInstance().addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions()
{
    ActionManager::getInstance().removeAllActionsFromTarget(this, true);
}

void Node::stopAction(Action* action)
{
    ActionManager::getInstance().removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    ActionManager::getInstance().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return ActionManager::getInstance().getActionByTag(tag, this);
}

unsigned int Node::numberOfRunningActions() const
{
    return ActionManager::getInstance().numberOfRunningActionsInTarget(this);
}

void Node::schedule(SEL_Schedule selector)
{
    schedule(selector, 0);
}

void Node::schedule(SEL_Schedule selector, float interval)
{
    schedule(selector, interval, Scheduler::REPEAT_FOREVER, 0);
}

void Node::schedule(SEL_Schedule selector, float interval, unsigned int repeat, float delay)
{
    Scheduler::getInstance().schedule(this, selector, interval, repeat, delay, !m_running);
}

void Node::scheduleOnce(SEL_Schedule selector, float delay)
{
    // A repeat of 0 leaves just the first call, after the delay.
    schedule(selector, 0, 0, delay);
}

void Node::unschedule(SEL_Schedule selector)
{
    Scheduler::getInstance().unschedule(this, selector);
}

void Node::unscheduleAllSelectors()
{
    Scheduler::getInstance().unscheduleAllForTarget(this);
}

bool Node::isScheduled(SEL_Schedule selector) const
{
    return Scheduler::getInstance().isScheduled(this, selector);
}

void Node::pauseSchedulerAndActions()
{
    Scheduler::getInstance().pauseTarget(this);
    ActionManager::getInstance().pauseTarget(this);
}

void Node::resumeSchedulerAndActions()
{
    Scheduler::getInstance().resumeTarget(this);
    ActionManager::getInstance().resumeTarget(this);
}

} // namespace engine
