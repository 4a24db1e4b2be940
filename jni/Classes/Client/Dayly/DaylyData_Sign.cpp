/*
 * Starts a sign-in record under its fixed type with no day signed.
 */
#include "Dayly/DaylyData_Sign.h"

DaylyData_Sign::DaylyData_Sign()
    : DaylyData(TYPE)
    , m_signedDay(0)
{
}
