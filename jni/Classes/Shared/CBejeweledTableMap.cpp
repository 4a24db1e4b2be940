/*
 * Holds the stone types as constant rows and copies them once, on first use, into a map that
 * lookups then search by id. Each lookup goes through the single instance, so no separate setup
 * call is needed.
 */
#include "CBejeweledTableMap.h"

namespace
{

struct Row
{
    int tid;
    const char* name;
    int level;
    // A sum of emBejeweledUse bits: 0x1101 is BU_COMBIN, BU_SQUARE and BU_NORMAL together.
    int use;
    int colour;
    int scope;
    // A type id, or 0 for none: row 8 (red, level 2) gives 1 (red, level 1).
    int result; // cross, four, five and spare results alike
    int weight;
    float rate;
};

const Row kRows[] = {
    {1, "red", 1, 0x1101, BC_RED, 1, 0, 1, 1.0f},
    {2, "yellow", 1, 0x1101, BC_WHITE, 1, 0, 1, 1.0f},
    {3, "blue", 1, 0x1101, BC_BLUE, 1, 0, 1, 1.0f},
    {4, "green", 1, 0x1101, BC_GREEN, 1, 0, 1, 1.0f},
    {5, "purple", 1, 0x1101, BC_BLACK, 1, 0, 1, 1.0f},
    {6, "hui", 1, 0x111, BC_GREY, 1, 0, 1, 1.0f},
    {7, "test7", 1, 0x1201, BC_WHITE, 1, 0, 20, 0.04f},
    {8, "red", 2, 0x1001, BC_RED, 0, 1, 1, 1.0f},
    {9, "yellow", 2, 0x1001, BC_WHITE, 0, 2, 1, 1.0f},
    {10, "blue", 2, 0x1001, BC_BLUE, 0, 3, 1, 1.0f},
    {11, "green", 2, 0x1001, BC_GREEN, 0, 4, 1, 1.0f},
    {12, "purple", 2, 0x1001, BC_BLACK, 0, 5, 1, 1.0f},
    {13, "hui", 2, 0x11, BC_GREY, 0, 0, 1, 1.0f},
    {14, "tongpei", 0, 0x2, BC_ALL, 0, 0, 1, 1.0f},
    {15, "MatchS3", 0, 0x2, BC_ALL, 0, 0, 1, 1.0f},
    {16, "MatchS4", 0, 0x2, BC_ALL, 0, 0, 1, 1.0f},
    {17, "MatchS5", 0, 0x2, BC_ALL, 0, 0, 1, 1.0f},
    {18, "MatchS6", 0, 0x2, BC_ALL, 0, 0, 1, 1.0f},
    {19, "MatchS7", 0, 0x2, BC_ALL, 0, 0, 1, 1.0f},
    {20, "MatchS8", 0, 0x2, BC_ALL, 0, 0, 1, 1.0f},
};

} // namespace

CBejeweledTableMap::CBejeweledTableMap()
{
    for (const Row& row : kRows)
    {
        // Indexing creates the record, so a second row with the same id would silently overwrite
        // the first.
        CBejeweledTable& t = m_mapTable[row.tid];
        t.m_nTID = row.tid;
        t.m_strName = row.name;
        t.m_nLevel = row.level;
        t.m_eUse = static_cast<emBejeweledUse>(row.use);
        t.m_eColour = static_cast<emBejeweledColour>(row.colour);
        t.m_nScope = row.scope;
        // One value fills all four results, so giving them different values needs new columns in
        // Row.
        t.m_nCombinCross = row.result;
        t.m_nCombinFour = row.result;
        t.m_nCombinFive = row.result;
        t.m_nCombinSpare = row.result;
        t.m_nWeight = row.weight;
        t.m_fRate = row.rate;
    }
}

CBejeweledTableMap::~CBejeweledTableMap()
{
}

CBejeweledTableMap& CBejeweledTableMap::getInstance()
{
    // Never destroyed: stones held by other static objects may outlive any
    // ordinary static.
    static CBejeweledTableMap* instance = new CBejeweledTableMap;
    return *instance;
}

const CBejeweledTable* CBejeweledTableMap::find(int tid)
{
    const std::map<int, CBejeweledTable>& table = getInstance().m_mapTable;
    std::map<int, CBejeweledTable>::const_iterator it = table.find(tid);
    // Map entries do not move when others are added, so the pointer stays valid until its own
    // entry is erased.
    return it == table.end() ? nullptr : &it->second;
}
