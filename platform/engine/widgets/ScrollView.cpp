/*
 * Shows a container node through a clipped window and lets a touch drag it. The view size belongs
 * to this node, while the content size is passed on to the container once there is one. A touch
 * that begins inside the view starts a drag; each move adds its delta to the container's position
 * and clamps the result. The offset methods use the container directly, so it has to be set first,
 * as initWithViewSize does.
 */
#include "engine/widgets/ScrollView.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine
{

ScrollView* ScrollView::create(const Size& viewSize, Node* container)
{
    ScrollView* s = new ScrollView;
    if (!s->initWithViewSize(viewSize, container))
    {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container)
{
    if (!Layer::init())
        return false;
    setContainer(container ? container : Layer::create());
    setViewSize(viewSize);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContainer(Node* container)
{
    if (!container || container == m_container)
        return;
    removeAllChildrenWithCleanup(true);
    m_container = container;
    // With the anchor in use and at (0, 0), the container's position is its lower-left corner,
    // which the offset limits count on.
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(Point(0, 0));
    addChild(container);
}

void ScrollView::setViewSize(const Size& size)
{
    m_viewSize = size;
    // The base is named because this class's own setContentSize would resize the container
    // instead.
    Node::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size)
{
    if (m_container)
        m_container->setContentSize(size);
    else
        Node::setContentSize(size);
}

const Size& ScrollView::getContentSize() const
{
    return m_container ? m_container->getContentSize() : Node::getContentSize();
}

Point ScrollView::minContainerOffset() const
{
    const Size& content = getContentSize();
    // A view 100 wide on content 300 wide gives -200 at scale 1 and -500 at scale 2.
    return Point(m_viewSize.width - content.width * m_container->getScaleX(),
                 m_viewSize.height - content.height * m_container->getScaleY());
}

void ScrollView::setContentOffset(const Point& offset, bool)
{
    m_container->setPosition(offset);
}

Point ScrollView::getContentOffset() const
{
    return m_container->getPosition();
}

Point ScrollView::clamp(const Point& offset) const
{
    Point lo = minContainerOffset();
    Point hi = maxContainerOffset();
    // Content smaller than the view makes lo positive, such as 100 - 60 = 40. The inner min lowers
    // it to hi, so the offset is held at 0.
    return Point(std::min(hi.x, std::max(std::min(lo.x, hi.x), offset.x)),
                 std::min(hi.y, std::max(std::min(lo.y, hi.y), offset.y)));
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    if (!isVisible())
    {
        return;
    }
    if (!m_clipping)
    {
        Layer::visit(renderer, parentToWorld);
        return;
    }
    renderer.pushClip(drawState(parentToWorld), Rect(0, 0, m_viewSize.width, m_viewSize.height));
    Layer::visit(renderer, parentToWorld);
    renderer.popClip();
}

void ScrollView::registerWithTouchDispatcher()
{
    TouchDispatcher::getInstance().addTargetedDelegate(this, getTouchPriority(), false);
}

bool ScrollView::onTouchBegan(Touch* touch, TouchEvent*)
{
    if (!isVisible())
        return false;
    Point local = convertTouchToNodeSpace(touch);
    if (!Rect(0, 0, m_viewSize.width, m_viewSize.height).containsPoint(local))
        return false;
    m_dragging = true;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, TouchEvent*)
{
    if (!m_dragging)
        return;
    Point delta = touch->getDelta();
    if (m_direction == Direction::HORIZONTAL)
        delta.y = 0;
    else if (m_direction == Direction::VERTICAL)
        delta.x = 0;
    setContentOffset(clamp(getContentOffset() + delta));
}

void ScrollView::onTouchEnded(Touch*, TouchEvent*)
{
    m_dragging = false;
}

void ScrollView::onTouchCancelled(Touch*, TouchEvent*)
{
    m_dragging = false;
}

} // namespace engine
