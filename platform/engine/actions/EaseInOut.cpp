/*
 * Eases in and out by a power curve whose halves meet at 0.5; reversing needs an inner action that
 * can be reversed.
 */
#include "engine/actions/EaseInOut.h"

#include <cmath>

namespace engine
{

EaseInOut* EaseInOut::create(IntervalAction* action, float rate)
{
    EaseInOut* a = new EaseInOut;
    a->initWithAction(action);
    a->m_rate = rate;
    a->autorelease();
    return a;
}

float EaseInOut::ease(float t) const
{
    // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    t *= 2;
    if (t < 1)
        return 0.5f * std::pow(t, m_rate);
    return 1.0f - 0.5f * std::pow(2 - t, m_rate);
}

EaseInOut* EaseInOut::clone() const
{
    return create(m_inner->clone(), m_rate);
}

EaseInOut* EaseInOut::reverse() const
{
    IntervalAction* r = m_inner->reverse();
    return r ? create(r, m_rate) : nullptr;
}

} // namespace engine
