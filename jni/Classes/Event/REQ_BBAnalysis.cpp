/*
 * Streams a board request whose layout depends on its type: the type int comes first and decides
 * what follows. A swap has four coordinates, a change has a count and that many cells, and the
 * types in hasNoData stand alone. The reader throws IOException on a negative or oversized count
 * and on a type outside these groups.
 */
#include "REQ_BBAnalysis.h"

#include "EventFactory.h"
#include "IOException.h"
#include "InputStream.h"
#include "OutputStream.h"

#include <cassert>

namespace
{

// A cell is x, y, z, t and o at four bytes each, 20 in all; keep this in step with both operators.
const int kChangeCellBytes = 5 * 4;

// Takes the line from the caller so the exception points at the failed check, not at this helper.
void fail(const char* what, int line)
{
    throw IOException(what, "IOException", "operator>>", __FILE__, line);
}

bool hasNoData(int type)
{
    return type == 2 || type == 3 || type == 4 || type == 6 || type == 7 || type == 8;
}

} // namespace

REQ_BBAnalysis::REQ_BBAnalysis()
    : GameEvent(ID)
{
}

GameEventPtr REQ_BBAnalysis::create() const
{
    return boost::make_shared<REQ_BBAnalysis>();
}

void REQ_BBAnalysis::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void REQ_BBAnalysis::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool REQ_BBAnalysis::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new REQ_BBAnalysis);
}

bool REQ_BBAnalysis::m_initCreator_ = REQ_BBAnalysis::registerCreator();

OutputStream& operator<<(OutputStream& os, const REQ_BBAnalysis& e)
{
    const CCAnalysisRequest& r = e.request;
    const int type = r.m_Type;
    os << type;
    if (type == AT_SWAP)
    {
        os << r.m_CXY1.x << r.m_CXY1.y << r.m_CXY2.x << r.m_CXY2.y;
    }
    else if (type == AT_CHANGE)
    {
        os << static_cast<int>(r.m_Change.size());
        for (CCXYZTOPtrVr::const_iterator it = r.m_Change.begin(); it != r.m_Change.end(); ++it)
        {
            os << (*it)->x << (*it)->y << (*it)->z << (*it)->t << (*it)->o;
        }
    }
    else if (!hasNoData(type))
    {
        assert(false && "false");
    }
    return os;
}

InputStream& operator>>(InputStream& is, REQ_BBAnalysis& e)
{
    CCAnalysisRequest& r = e.request;
    int type = 0;
    is >> type;
    if (type == AT_SWAP)
    {
        is >> r.m_CXY1.x >> r.m_CXY1.y >> r.m_CXY2.x >> r.m_CXY2.y;
    }
    else if (type == AT_CHANGE)
    {
        // Reading into a used event must replace its cells, not append to them.
        r.m_Change.clear();
        int count = 0;
        is >> count;
        // The count comes from the other phone: check it before making cells.
        if (count < 0 || count > is.available() / kChangeCellBytes)
        {
            // With 100 bytes left, 5 cells pass and 6 are refused.
            fail("REQ_BBAnalysis: bad change count", __LINE__);
        }
        for (int i = 0; i < count; ++i)
        {
            CCXYZTOPtr cell(new CCXYZTO);
            is >> cell->x >> cell->y >> cell->z >> cell->t >> cell->o;
            r.m_Change.push_back(cell);
        }
    }
    else if (!hasNoData(type))
    {
        fail("REQ_BBAnalysis: unknown request type", __LINE__);
    }
    // Stored last, so a failed read leaves the former type in place.
    r.m_Type = static_cast<emAnalysisType>(type);
    return is;
}
