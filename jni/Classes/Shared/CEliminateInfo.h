#ifndef SHARED_CELIMINATEINFO_H
#define SHARED_CELIMINATEINFO_H

#include "CEliminateData.h"

// The evaluation of one candidate swap: the runs it makes at its two cells,
// the swap itself, and the ranking numbers of the best-move search.
class CEliminateInfo
{
public:
    CEliminateInfo();
    virtual ~CEliminateInfo();

    // The largest number of other cells among the runs; 0 without runs.
    int getEliminateNodeMaxSize() const;

    CEliminateDataPtrVr m_Data;
    CCXYZ2Ptr m_Swap;
    int m_Priority;
    int m_Advice;
};

typedef boost::shared_ptr<CEliminateInfo> CEliminateInfoPtr;

#endif // SHARED_CELIMINATEINFO_H
