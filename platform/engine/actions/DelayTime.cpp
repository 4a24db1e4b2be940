/*
 * Waits by letting the inherited timing run with an empty update; copy and reverse are both a
 * delay of equal length.
 */
#include "engine/actions/DelayTime.h"

namespace engine
{

DelayTime* DelayTime::create(float duration)
{
    DelayTime* a = new DelayTime;
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}

DelayTime* DelayTime::clone() const
{
    return create(m_duration);
}

DelayTime* DelayTime::reverse() const
{
    return create(m_duration);
}

} // namespace engine
