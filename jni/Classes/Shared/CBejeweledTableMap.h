#ifndef SHARED_CBEJEWELEDTABLEMAP_H
#define SHARED_CBEJEWELEDTABLEMAP_H

#include "CBejeweledTable.h"

#include <map>

// The built-in table of stone types, keyed by type id. Built on first use
// and kept for the life of the process.
class CBejeweledTableMap
{
public:
    virtual ~CBejeweledTableMap();

    static CBejeweledTableMap& getInstance();
    // The type record for the id, or null when the id is unknown.
    static const CBejeweledTable* find(int tid);

    std::map<int, CBejeweledTable> m_mapTable;

private:
    CBejeweledTableMap();
    CBejeweledTableMap(const CBejeweledTableMap&) = delete;
    CBejeweledTableMap& operator=(const CBejeweledTableMap&) = delete;
};

#endif // SHARED_CBEJEWELEDTABLEMAP_H
