#include "CBBInit.h"

#include "SerializableObjFactory.h"

#include <cstring>

CBBInit::CBBInit()
{
    std::memset(m_mxTID, 0, sizeof(m_mxTID));
    std::memset(m_mxOID, 0, sizeof(m_mxOID));
}

void CBBInit::writeTo(OutputStream& os) const
{
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            os << m_mxTID[y][x] << m_mxOID[y][x];
        }
    }
}

void CBBInit::readFrom(InputStream& is)
{
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            is >> m_mxTID[y][x] >> m_mxOID[y][x];
        }
    }
}

bool CBBInit::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new CBBInit);
}

bool CBBInit::m_initCreator_ = CBBInit::registerCreator();
