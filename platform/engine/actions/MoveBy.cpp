/*
 * Places the target at start plus delta times progress, computed afresh on each update, so
 * rounding does not build up and position changes made by others meanwhile are overwritten.
 */
#include "engine/actions/MoveBy.h"

#include "engine/nodes/Node.h"

namespace engine
{

MoveBy* MoveBy::create(float duration, const Point& delta)
{
    MoveBy* a = new MoveBy;
    a->initWithDuration(duration);
    a->m_delta = delta;
    a->autorelease();
    return a;
}

void MoveBy::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveBy::update(float t)
{
    // From x = 10 with a delta of 100, t = 0.25 gives 35.
    if (m_target)
        m_target->setPosition(m_start + m_delta * t);
}

MoveBy* MoveBy::clone() const
{
    return create(m_duration, m_delta);
}

MoveBy* MoveBy::reverse() const
{
    return create(m_duration, -m_delta);
}

} // namespace engine
