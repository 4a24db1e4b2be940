/*
 * Blends from the opacity read at start to a fixed end value, so each restart begins from what the
 * target shows then.
 */
#include "engine/actions/FadeTo.h"

#include "engine/nodes/Node.h"

#include <cmath>

namespace engine
{

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    FadeTo* a = new FadeTo;
    a->initWithDuration(duration);
    a->m_to = opacity;
    a->autorelease();
    return a;
}

void FadeTo::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (!m_target)
        return;
    // From 200 to 100, t = 0.25 gives 175.
    float v = m_from + (static_cast<float>(m_to) - m_from) * t;
    m_target->setOpacity(static_cast<uint8_t>(std::lround(v)));
}

FadeTo* FadeTo::clone() const
{
    return create(m_duration, m_to);
}

} // namespace engine
