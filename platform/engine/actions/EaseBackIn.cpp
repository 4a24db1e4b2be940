/*
 * Eases with a cubic that starts at 0 and ends at 1 but is negative in between.
 */
#include "engine/actions/EaseBackIn.h"

namespace engine
{

EaseBackIn* EaseBackIn::create(IntervalAction* action)
{
    EaseBackIn* a = new EaseBackIn;
    a->initWithAction(action);
    a->autorelease();
    return a;
}

float EaseBackIn::ease(float t) const
{
    const float overshoot = 1.70158f;
    // At t = 0.5 this gives about -0.088; it rises above 0 after about t = 0.63.
    return t * t * ((overshoot + 1) * t - overshoot);
}

EaseBackIn* EaseBackIn::clone() const
{
    return create(m_inner->clone());
}

} // namespace engine
