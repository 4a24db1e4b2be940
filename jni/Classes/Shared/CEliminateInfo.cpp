/*
 * Measures a candidate swap by its largest run.
 */
#include "CEliminateInfo.h"

CEliminateInfo::CEliminateInfo()
    : m_Priority(0)
    , m_Advice(0)
{
}

CEliminateInfo::~CEliminateInfo()
{
}

int CEliminateInfo::getEliminateNodeMaxSize() const
{
    // The start cell is not counted: runs with 2 and 3 other cells give 3.
    size_t best = 0;
    for (const CEliminateDataPtr& data : m_Data)
    {
        if (data->m_Cells.size() > best)
        {
            best = data->m_Cells.size();
        }
    }
    return static_cast<int>(best);
}
