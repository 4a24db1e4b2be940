#pragma once

#include <climits>

// Fighters' values arrive from data files and from peers: sums and products
// of them are taken wide and saturated to the int range instead of
// overflowing.
namespace CombatMath
{

inline int saturate(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Truncation toward zero of a real value, saturated; NaN gives 0.
inline int trunc(double value)
{
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace CombatMath
