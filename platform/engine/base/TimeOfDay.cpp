/*
 * Serves either the system time or a set time, which stands still between calls rather than
 * running on.
 */
#include "engine/base/TimeOfDay.h"

namespace engine
{

TimeOfDay& TimeOfDay::getInstance()
{
    static TimeOfDay clock;
    return clock;
}

std::time_t TimeOfDay::now() const
{
    return m_set ? m_seconds : std::time(nullptr);
}

void TimeOfDay::set(std::time_t seconds)
{
    m_set = true;
    m_seconds = seconds;
}

void TimeOfDay::useSystemClock()
{
    m_set = false;
    m_seconds = 0;
}

} // namespace engine
