/*
 * Builds stones from type ids; an object id is used up only after the type is found in the table.
 */
#include "CBejeweledS.h"

#include "BoardRandom.h"
#include "CBejeweledTableMap.h"

#include <cassert>

CBejeweledS::CBejeweledS(int oid, const CBejeweledTable* table)
    : CBejeweled(oid, table)
{
}

CBejeweledS::~CBejeweledS()
{
}

int CBejeweledS::nextOID()
{
    static int counter = 0;
    // The counter holds the last id given, so after 1000000 it returns to 0 and the next id is 1.
    if (counter > kMaxOID - 1)
    {
        counter = 0;
    }
    return ++counter;
}

CBejeweledSPtr CBejeweledS::bejeweledWithTableTID(int tid)
{
    const CBejeweledTable* table = CBejeweledTableMap::find(tid);
    if (!table)
    {
        assert(false);
        return CBejeweledSPtr();
    }
    return CBejeweledSPtr(new CBejeweledS(nextOID(), table));
}

int CBejeweledS::randPlainTID()
{
    return static_cast<int>(BoardRandom::getInstance().draw() % kPlainTypeCount) + kFirstPlainTID;
}

CBejeweledSPtr CBejeweledS::bejeweledWithRand()
{
    return bejeweledWithTableTID(randPlainTID());
}
