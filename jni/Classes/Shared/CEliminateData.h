#ifndef SHARED_CELIMINATEDATA_H
#define SHARED_CELIMINATEDATA_H

#include "BoardRecords.h"

// One run found from a cell: its other cells, the start cell and the colour
// mask shared by the arm it was built from.
class CEliminateData
{
public:
    CEliminateData()
        : m_Colour(0)
    {
    }

    CCXYZTOPtrVr m_Cells;
    CCXYZTOPtr m_Centre;
    int m_Colour;
};

typedef boost::shared_ptr<CEliminateData> CEliminateDataPtr;
typedef std::vector<CEliminateDataPtr> CEliminateDataPtrVr;

#endif // SHARED_CELIMINATEDATA_H
