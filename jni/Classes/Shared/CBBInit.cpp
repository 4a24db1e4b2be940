/*
 * Holds a board as two zero-filled matrices and sends it as seven rows of 14 ints, with type and
 * object ids interleaved. A prototype is registered with the object factory during static
 * initialisation.
 */
#include "CBBInit.h"

#include "SerializableObjFactory.h"

#include <cstring>

CBBInit::CBBInit()
{
    std::memset(m_mxTID, 0, sizeof(m_mxTID));
    std::memset(m_mxOID, 0, sizeof(m_mxOID));
}

// Each cell travels as its type id, then its object id, row by row; a row
// goes in one piece.
void CBBInit::writeTo(OutputStream& os) const
{
    int row[BB_SIZE_X * 2];
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            row[2 * x] = m_mxTID[y][x];
            row[2 * x + 1] = m_mxOID[y][x];
        }
        os.writeInts(row, BB_SIZE_X * 2);
    }
}

void CBBInit::readFrom(InputStream& is)
{
    int row[BB_SIZE_X * 2];
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        // The buffer starts with the present cells, so any int that readInts leaves unwritten puts
        // the old value back.
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            row[2 * x] = m_mxTID[y][x];
            row[2 * x + 1] = m_mxOID[y][x];
        }
        is.readInts(row, BB_SIZE_X * 2);
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            m_mxTID[y][x] = row[2 * x];
            m_mxOID[y][x] = row[2 * x + 1];
        }
    }
}

bool CBBInit::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new CBBInit);
}

bool CBBInit::m_initCreator_ = CBBInit::registerCreator();
