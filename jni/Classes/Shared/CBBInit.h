#ifndef SHARED_CBBINIT_H
#define SHARED_CBBINIT_H

#include "BoardRecords.h"
#include "SerializableObj.h"

// A board's stones as type ids and object ids, [y][x], 0 for an empty cell:
// the board dealt at the start of a battle, and a board dealt again.
class CBBInit : public SerializableObj
{
public:
    CBBInit();

    std::string getName() const override { return "BBInit"; }
    SerializableObjPtr create() const override { return boost::make_shared<CBBInit>(); }
    // 49 pairs of type id and object id, row by row.
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    static bool registerCreator();
    static bool m_initCreator_;

    int m_mxTID[BB_SIZE_Y][BB_SIZE_X];
    int m_mxOID[BB_SIZE_Y][BB_SIZE_X];
};

#endif // SHARED_CBBINIT_H
