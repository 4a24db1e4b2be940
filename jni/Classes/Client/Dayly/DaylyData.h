#ifndef GAME_CLIENT_DAYLY_DAYLYDATA_H
#define GAME_CLIENT_DAYLY_DAYLYDATA_H

#include <string>

#include <boost/shared_ptr.hpp>

// One daily activity: how often the player used it today and how often the
// data allow it, for each VIP level.
class DaylyData
{
public:
    static const int VIP_LEVELS = 5;

    explicit DaylyData(int typeId);
    virtual ~DaylyData() {}

    // Has no effect.
    virtual void dosomething() {}

    int m_typeId;
    int m_times; // used today
    std::string m_iconName;
    int m_baseTime;           // daily limit, -1 when the data give none
    int m_vipAdd[VIP_LEVELS]; // extra uses for VIP levels 1 to 5
};

typedef boost::shared_ptr<DaylyData> DaylyDataPtr;

#endif
