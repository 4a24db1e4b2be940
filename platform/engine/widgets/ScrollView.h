#pragma once

#include "engine/nodes/Layer.h"

namespace engine
{

// A window of viewSize onto a container node that is moved by the content
// offset (the container's position). Dragging moves it along the direction,
// kept between the minimum offset (viewSize - content size) and 0. The
// container is the scroll view's only child. While clipping (the default)
// nothing of it is drawn outside the view rectangle.
class ScrollView : public Layer
{
public:
    enum class Direction
    {
        HORIZONTAL,
        VERTICAL,
        BOTH
    };

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);

    void setContainer(Node* container);
    Node* getContainer() const { return m_container; }
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return m_viewSize; }
    // The size of what scrolls: the container's content size.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;
    // No animation headless: the offset is set at once.
    void setContentOffset(const Point& offset, bool animated = false);
    Point getContentOffset() const;
    Point minContainerOffset() const;
    Point maxContainerOffset() const { return Point(0, 0); }
    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    void setClippingToBounds(bool clip) { m_clipping = clip; }
    bool isClippingToBounds() const { return m_clipping; }
    void setBounceable(bool bounce) { m_bounceable = bounce; }
    bool isBounceable() const { return m_bounceable; }
    bool isDragging() const { return m_dragging; }

    using Node::visit;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch, TouchEvent* event) override;
    void onTouchMoved(Touch* touch, TouchEvent* event) override;
    void onTouchEnded(Touch* touch, TouchEvent* event) override;
    void onTouchCancelled(Touch* touch, TouchEvent* event) override;

private:
    Point clamp(const Point& offset) const;

    Node* m_container = nullptr;
    Size m_viewSize;
    Direction m_direction = Direction::BOTH;
    bool m_clipping = true;
    bool m_bounceable = true;
    bool m_dragging = false;
};

} // namespace engine
