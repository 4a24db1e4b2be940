#pragma once

#include <ctime>

namespace engine
{

// The time-of-day clock: seconds since the epoch. It reads the system clock
// unless a time has been set, which it then keeps until it is set again or
// let go; tests set it so that nothing depends on the wall clock.
// Game thread only.
class TimeOfDay
{
public:
    static TimeOfDay& getInstance();

    std::time_t now() const;
    void set(std::time_t seconds);
    // Back to the system clock.
    void useSystemClock();
    bool isSet() const { return m_set; }

private:
    TimeOfDay() = default;
    TimeOfDay(const TimeOfDay&) = delete;
    TimeOfDay& operator=(const TimeOfDay&) = delete;

    bool m_set = false;
    std::time_t m_seconds = 0;
};

} // namespace engine
