#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <string>
#include <vector>

namespace engine
{

class Action;
class Renderer;
class Touch;
struct DrawState;

const int INVALID_TAG = -1;

// A node of the scene graph. Children are kept ordered by z order and, for
// equal z orders, by the order in which they were added. A node holds one
// reference on each child. A plain node's anchor point is (0, 0).
class Node : public Object
{
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // Children.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void reorderChild(Node* child, int zOrder);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    unsigned int getChildrenCount() const { return static_cast<unsigned int>(m_children.size()); }
    Node* getParent() const { return m_parent; }

    // Properties.
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Point(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Point(m_position.x, y)); }

    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_anchorPoint; }
    Point getAnchorPointInPoints() const;
    // A node that ignores its anchor for positioning has its lower-left
    // corner at its position (layers and scenes).
    void ignoreAnchorPointForPosition(bool ignore) { m_ignoreAnchorPointForPosition = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    virtual void setScale(float scale);
    // The x scale (both are the same unless set apart).
    float getScale() const { return m_scaleX; }
    virtual void setScaleX(float scale) { m_scaleX = scale; }
    virtual void setScaleY(float scale) { m_scaleY = scale; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees) { m_rotation = degrees; }
    float getRotation() const { return m_rotation; }

    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    // False when this node or any node above it is hidden.
    bool isVisibleWithParents() const;

    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

    // The member name a layout bound this node under; empty when none.
    void setMemberName(const std::string& name) { m_memberName = name; }
    const std::string& getMemberName() const { return m_memberName; }

    // Changes the z order, also among the siblings.
    void setZOrder(int zOrder);
    int getZOrder() const { return m_zOrder; }

    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }

    // Geometry.
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    // The content rectangle (0, 0, w, h) in the parent's space.
    Rect boundingBox() const;
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // The same relative to the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    Point convertTouchToNodeSpace(const Touch* touch) const;
    Point convertTouchToNodeSpaceAR(const Touch* touch) const;

    // Stage. onEnter and onExit are called down the tree when the node's
    // scene goes on or off stage, or when the node is attached to or taken
    // from a node on stage. Scheduled calls and actions run only on stage.
    bool isRunning() const { return m_running; }
    virtual void onEnter();
    virtual void onExit();
    // Stops the actions and scheduled calls of this node and its subtree.
    virtual void cleanup();

    // Drawing. The walk hands each visible node's state to the current
    // renderer: children with a negative z order are drawn before the node
    // itself, the others after it. A visit of its own (a scene, or a node
    // drawn into a render texture) starts from the node's own transform
    // and counts as one drawing of the active render texture.
    void visit();
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Draws the node itself; a plain node draws nothing.
    virtual void draw(Renderer& renderer, const DrawState& state);
    // The node's world transform, opacity and colour under a parent's
    // transform.
    DrawState drawState(const AffineTransform& parentToWorld) const;

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned int numberOfRunningActions() const;

    // Scheduled member calls. repeat counts the calls after the first.
    void schedule(SEL_Schedule selector);
    void schedule(SEL_Schedule selector, float interval);
    void schedule(SEL_Schedule selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_Schedule selector, float delay);
    void unschedule(SEL_Schedule selector);
    void unscheduleAllSelectors();
    bool isScheduled(SEL_Schedule selector) const;

    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

protected:
    void setParent(Node* parent) { m_parent = parent; }
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);

    Point m_position;
    Point m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_rotation = 0;
    bool m_visible = true;
    bool m_ignoreAnchorPointForPosition = false;
    int m_tag = INVALID_TAG;
    std::string m_memberName;
    int m_zOrder = 0;
    Color3B m_color;
    uint8_t m_opacity = 255;
    bool m_running = false;
    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
};

} // namespace engine
