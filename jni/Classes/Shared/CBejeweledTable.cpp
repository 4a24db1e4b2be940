/*
 * Starts a type record with zero numbers and no use or colour, until the table fills it.
 */
#include "CBejeweledTable.h"

CBejeweledTable::CBejeweledTable()
    : m_nTID(0)
    , m_eUse(BU_NONE)
    , m_eColour(BC_NONE)
    , m_nLevel(0)
    , m_nWeight(0)
    , m_fRate(0.0f)
    , m_nScope(0)
    , m_nCombinCross(0)
    , m_nCombinFour(0)
    , m_nCombinFive(0)
    , m_nCombinSpare(0)
{
}

CBejeweledTable::~CBejeweledTable()
{
}
