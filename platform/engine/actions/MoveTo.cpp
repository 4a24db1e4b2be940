/*
 * Reuses the MoveBy update by working out the delta at start.
 */
#include "engine/actions/MoveTo.h"

#include "engine/nodes/Node.h"

namespace engine
{

MoveTo* MoveTo::create(float duration, const Point& position)
{
    MoveTo* a = new MoveTo;
    a->initWithDuration(duration);
    a->m_end = position;
    a->autorelease();
    return a;
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Recomputed on each start, so a repeated move still ends at m_end from wherever the target
    // is.
    m_delta = m_end - target->getPosition();
}

MoveTo* MoveTo::clone() const
{
    return create(m_duration, m_end);
}

} // namespace engine
