/*
 * Sets opacity straight from progress, whatever the target's opacity was before; its reverse is a
 * FadeOut of equal duration.
 */
#include "engine/actions/FadeIn.h"

#include "engine/actions/FadeOut.h"
#include "engine/nodes/Node.h"

#include <cmath>

namespace engine
{

FadeIn* FadeIn::create(float duration)
{
    FadeIn* a = new FadeIn;
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}

void FadeIn::update(float t)
{
    // Rounded to nearest: t = 0.5 gives 127.5, stored as 128.
    if (m_target)
        m_target->setOpacity(static_cast<uint8_t>(std::lround(255 * t)));
}

FadeIn* FadeIn::clone() const
{
    return create(m_duration);
}

IntervalAction* FadeIn::reverse() const
{
    return FadeOut::create(m_duration);
}

} // namespace engine
