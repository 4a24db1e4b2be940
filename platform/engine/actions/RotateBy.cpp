/*
 * Turns a node by interpolating from the rotation read at start, so startWithTarget must run
 * before update. Clones and reverses carry just duration and angle, not progress.
 */
#include "engine/actions/RotateBy.h"

#include "engine/nodes/Node.h"

namespace engine
{

RotateBy* RotateBy::create(float duration, float degrees)
{
    RotateBy* a = new RotateBy;
    a->initWithDuration(duration);
    a->m_angle = degrees;
    a->autorelease();
    return a;
}

void RotateBy::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t)
{
    // Computed from the start, not accumulated: start 30, angle 90, t 0.5 gives 75.
    if (m_target)
        m_target->setRotation(m_start + m_angle * t);
}

RotateBy* RotateBy::clone() const
{
    return create(m_duration, m_angle);
}

RotateBy* RotateBy::reverse() const
{
    return create(m_duration, -m_angle);
}

} // namespace engine
