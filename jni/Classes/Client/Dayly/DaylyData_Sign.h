/*
 * Extends the daily record with the sign-in's reward list and progress.
 */
#ifndef GAME_CLIENT_DAYLY_DAYLYDATA_SIGN_H
#define GAME_CLIENT_DAYLY_DAYLYDATA_SIGN_H

#include "CommonUI/Reward.h"
#include "Dayly/DaylyData.h"

// The sign-in: one reward per signed day.
class DaylyData_Sign : public DaylyData
{
public:
    static const int TYPE = 1;

    DaylyData_Sign();

    RewardPtrVr m_rewards;
    // Stays 0 when the user's data hold no day.
    int m_signedDay;
};

typedef boost::shared_ptr<DaylyData_Sign> DaylyData_SignPtr;

#endif
