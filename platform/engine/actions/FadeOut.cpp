/*
 * Sets opacity from the progress still to go, whatever the target's opacity was before; its
 * reverse is a FadeIn of equal duration.
 */
#include "engine/actions/FadeOut.h"

#include "engine/actions/FadeIn.h"
#include "engine/nodes/Node.h"

#include <cmath>

namespace engine
{

FadeOut* FadeOut::create(float duration)
{
    FadeOut* a = new FadeOut;
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}

void FadeOut::update(float t)
{
    // At t = 0.25 this is 191.25, stored as 191.
    if (m_target)
        m_target->setOpacity(static_cast<uint8_t>(std::lround(255 * (1 - t))));
}

FadeOut* FadeOut::clone() const
{
    return create(m_duration);
}

IntervalAction* FadeOut::reverse() const
{
    return FadeIn::create(m_duration);
}

} // namespace engine
