#ifndef SHARED_CBEJEWELEDS_H
#define SHARED_CBEJEWELEDS_H

#include "CBejeweled.h"

#include <boost/shared_ptr.hpp>

class CBejeweledS;
typedef boost::shared_ptr<CBejeweledS> CBejeweledSPtr;

// A stone of the server's board. Object ids run 1 to 1,000,000 and then
// start again at 1, from one counter shared by every server stone.
class CBejeweledS : public CBejeweled
{
public:
    ~CBejeweledS() override;

    // A new stone of that type with the next object id; an unknown type is
    // a programming error.
    static CBejeweledSPtr bejeweledWithTableTID(int tid);
    // A new stone of a random plain type (8 to 13).
    static CBejeweledSPtr bejeweledWithRand();
    // A random plain type id, drawn the way bejeweledWithRand draws it.
    static int randPlainTID();

    static const int kFirstPlainTID = 8;
    static const int kPlainTypeCount = 6;
    static const int kMaxOID = 1000000;

private:
    CBejeweledS(int oid, const CBejeweledTable* table);
    static int nextOID();
};

#endif // SHARED_CBEJEWELEDS_H
