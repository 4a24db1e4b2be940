/*
 * Stores a stone's id and table pointer, owning neither.
 */
#include "CBejeweled.h"

CBejeweled::CBejeweled(int oid, const CBejeweledTable* table)
    : m_nOID(oid)
    , m_pTable(table)
{
}

CBejeweled::~CBejeweled()
{
}
