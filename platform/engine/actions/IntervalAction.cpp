/*
 * Adds up frame times and turns them into progress from 0 to 1 for update.
 */
#include "engine/actions/IntervalAction.h"

#include <algorithm>

namespace engine
{

namespace
{
// Absorbs rounding in summed frame times. The step and isDone use the same slack, so the step that
// finishes the action also shows t = 1.
const double kSlack = 1e-6;
}

void IntervalAction::initWithDuration(float duration)
{
    m_duration = duration < 0 ? 0 : duration;
}

void IntervalAction::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
}

void IntervalAction::step(float dt)
{
    m_elapsed += dt;
    float t = 1;
    if (m_duration > 0 && m_elapsed + kSlack < m_duration)
        t = static_cast<float>(std::max(0.0, m_elapsed / m_duration));
    update(t);
}

bool IntervalAction::isDone() const
{
    return m_elapsed + kSlack >= m_duration;
}

} // namespace engine
