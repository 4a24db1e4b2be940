/*
 * Starts a record as unused, with no limit and zero VIP extras.
 */
#include "Dayly/DaylyData.h"

DaylyData::DaylyData(int typeId)
    : m_typeId(typeId)
    , m_times(0)
    , m_baseTime(-1)
    , m_vipAdd()
{
}
