#ifndef SHARED_CBEJEWELED_H
#define SHARED_CBEJEWELED_H

#include "CBejeweledTable.h"

// One stone: a type and an object id that names the stone for the whole
// battle while it moves.
class CBejeweled
{
public:
    CBejeweled(int oid, const CBejeweledTable* table);
    virtual ~CBejeweled();

    const CBejeweledTable* getTable() const { return m_pTable; }

    int m_nOID;
    const CBejeweledTable* m_pTable; // not owned; the table outlives every stone
};

#endif // SHARED_CBEJEWELED_H
