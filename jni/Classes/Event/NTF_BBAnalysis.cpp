#include "NTF_BBAnalysis.h"

#include "CBBInit.h"
#include "EventFactory.h"
#include "EventRecords.h"
#include "IOException.h"
#include "InputStream.h"
#include "OutputStream.h"
#include "StreamOperators.h"

#include <cassert>

namespace
{

// Which fields of a cell a list sends.
enum CellForm
{
    XY,    // x, y
    XYZ,   // x, y, z
    XYTO,  // x, y, t, o
    XYZTO, // x, y, z, t, o
};

int cellBytes(CellForm form)
{
    switch (form)
    {
    case XY:
        return 8;
    case XYZ:
        return 12;
    case XYTO:
        return 16;
    case XYZTO:
        return 20;
    }
    return 20;
}

// Smallest encodings, to check counts against the bytes left.
const int kGroupBytes = 4;     // its step count
const int kStepBytes = 4 + 1;  // the kind and the smallest data (an absent board)
const int kListBytes = 4;      // its cell count
const int kMoveBytes = 1 + 16; // an old stone's movement

void fail(const char* what, int line)
{
    throw IOException(what, "IOException", "operator>>", __FILE__, line);
}

// A count from the other phone, each element of which takes at least
// elementBytes: refused before anything is made for it.
int readCount(InputStream& is, int elementBytes)
{
    int count = 0;
    is >> count;
    if (count < 0 || count > is.available() / elementBytes)
    {
        fail("NTF_BBAnalysis: count exceeds the bytes left", __LINE__);
    }
    return count;
}

void writeCell(OutputStream& os, const CCXYZTO& c, CellForm form)
{
    os << c.x << c.y;
    if (form == XYZ || form == XYZTO)
    {
        os << c.z;
    }
    if (form == XYTO || form == XYZTO)
    {
        os << c.t << c.o;
    }
}

void readCell(InputStream& is, CCXYZTO& c, CellForm form)
{
    is >> c.x >> c.y;
    if (form == XYZ || form == XYZTO)
    {
        is >> c.z;
    }
    if (form == XYTO || form == XYZTO)
    {
        is >> c.t >> c.o;
    }
}

// checked: the lists of this kind must not be empty.
void writeLists(OutputStream& os, const CCXYZTOPtrVrVr& lists, CellForm form, bool checked)
{
    const int nSize1 = static_cast<int>(lists.size());
    if (checked)
    {
        assert(nSize1 && "nSize1");
    }
    os << nSize1;
    for (CCXYZTOPtrVrVr::const_iterator l = lists.begin(); l != lists.end(); ++l)
    {
        const int nSize2 = static_cast<int>(l->size());
        if (checked)
        {
            assert(nSize2 && "nSize2");
        }
        os << nSize2;
        for (CCXYZTOPtrVr::const_iterator c = l->begin(); c != l->end(); ++c)
        {
            writeCell(os, **c, form);
        }
    }
}

void readLists(InputStream& is, CCXYZTOPtrVrVr& lists, CellForm form)
{
    lists.clear();
    const int nSize1 = readCount(is, kListBytes);
    if (nSize1 == 0)
    {
        fail("NTF_BBAnalysis: empty list", __LINE__);
    }
    for (int i = 0; i < nSize1; ++i)
    {
        const int nSize2 = readCount(is, cellBytes(form));
        if (nSize2 == 0)
        {
            fail("NTF_BBAnalysis: empty list", __LINE__);
        }
        CCXYZTOPtrVr list;
        for (int k = 0; k < nSize2; ++k)
        {
            CCXYZTOPtr cell(new CCXYZTO);
            readCell(is, *cell, form);
            list.push_back(cell);
        }
        lists.push_back(list);
    }
}

void writeDown(OutputStream& os, const CCXYTOMoveOrPtrVrVr& down)
{
    os << static_cast<int>(down.size());
    for (CCXYTOMoveOrPtrVrVr::const_iterator l = down.begin(); l != down.end(); ++l)
    {
        os << static_cast<int>(l->size());
        for (CCXYTOMoveOrPtrVr::const_iterator m = l->begin(); m != l->end(); ++m)
        {
            const CCXYTOMoveOr& move = **m;
            os << move.isNew << move.from.x << move.from.y << move.to.x << move.to.y;
            if (move.isNew)
            {
                os << move.t << move.o;
            }
        }
    }
}

void readDown(InputStream& is, CCXYTOMoveOrPtrVrVr& down)
{
    down.clear();
    const int nSize1 = readCount(is, kListBytes);
    if (nSize1 == 0)
    {
        fail("NTF_BBAnalysis: empty list", __LINE__);
    }
    for (int i = 0; i < nSize1; ++i)
    {
        const int nSize2 = readCount(is, kMoveBytes);
        if (nSize2 == 0)
        {
            fail("NTF_BBAnalysis: empty list", __LINE__);
        }
        CCXYTOMoveOrPtrVr list;
        for (int k = 0; k < nSize2; ++k)
        {
            CCXYTOMoveOrPtr move(new CCXYTOMoveOr);
            is >> move->isNew >> move->from.x >> move->from.y >> move->to.x >> move->to.y;
            if (move->isNew)
            {
                is >> move->t >> move->o;
            }
            list.push_back(move);
        }
        down.push_back(list);
    }
}

void writeStep(OutputStream& os, const CCAnalysis& step)
{
    const int type = step.m_Type;
    os << type;
    switch (type)
    {
    case AT_SWAP:
        os << step.m_CXY1.x << step.m_CXY1.y << step.m_CXY2.x << step.m_CXY2.y;
        break;
    case AT_ELIMINATE:
        writeLists(os, step.m_Eliminate, XYZ, false);
        break;
    case AT_COMBIN:
        writeLists(os, step.m_Combin, XYTO, true);
        break;
    case AT_EXPLODE:
        writeLists(os, step.m_Explode, XYZ, true);
        break;
    case AT_ELIMINATE_EXPLODE:
        writeLists(os, step.m_Eliminate, XY, true);
        writeLists(os, step.m_Explode, XYZ, true);
        break;
    case AT_DOWN:
        writeDown(os, step.m_Down);
        break;
    case AT_CHANGE:
        writeLists(os, step.m_Change, XYZTO, true);
        break;
    case AT_REDEAL:
        os << step.m_BBInit;
        break;
    default:
        assert(false && "false");
    }
}

CCAnalysisPtr readStep(InputStream& is)
{
    CCAnalysisPtr step(new CCAnalysis);
    int type = 0;
    is >> type;
    switch (type)
    {
    case AT_SWAP:
        is >> step->m_CXY1.x >> step->m_CXY1.y >> step->m_CXY2.x >> step->m_CXY2.y;
        break;
    case AT_ELIMINATE:
        readLists(is, step->m_Eliminate, XYZ);
        break;
    case AT_COMBIN:
        readLists(is, step->m_Combin, XYTO);
        break;
    case AT_EXPLODE:
        readLists(is, step->m_Explode, XYZ);
        break;
    case AT_ELIMINATE_EXPLODE:
        readLists(is, step->m_Eliminate, XY);
        readLists(is, step->m_Explode, XYZ);
        break;
    case AT_DOWN:
        readDown(is, step->m_Down);
        break;
    case AT_CHANGE:
        readLists(is, step->m_Change, XYZTO);
        break;
    case AT_REDEAL:
        readEventRecord(is, step->m_BBInit);
        break;
    default:
        fail("NTF_BBAnalysis: step kind cannot be read", __LINE__);
    }
    step->m_Type = static_cast<emAnalysisType>(type);
    return step;
}

} // namespace

NTF_BBAnalysis::NTF_BBAnalysis()
    : GameEvent(ID)
{
}

GameEventPtr NTF_BBAnalysis::create() const
{
    return GameEventPtr(new NTF_BBAnalysis);
}

void NTF_BBAnalysis::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void NTF_BBAnalysis::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool NTF_BBAnalysis::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new NTF_BBAnalysis);
}

bool NTF_BBAnalysis::m_initCreator_ = NTF_BBAnalysis::registerCreator();

OutputStream& operator<<(OutputStream& os, const NTF_BBAnalysis& e)
{
    os << static_cast<int>(e.analysis.size());
    for (CCAnalysisPtrVrVr::const_iterator g = e.analysis.begin(); g != e.analysis.end(); ++g)
    {
        os << static_cast<int>(g->size());
        for (CCAnalysisPtrVr::const_iterator s = g->begin(); s != g->end(); ++s)
        {
            writeStep(os, **s);
        }
    }
    return os;
}

InputStream& operator>>(InputStream& is, NTF_BBAnalysis& e)
{
    e.analysis.clear();
    const int groups = readCount(is, kGroupBytes);
    for (int i = 0; i < groups; ++i)
    {
        const int steps = readCount(is, kStepBytes);
        CCAnalysisPtrVr group;
        for (int k = 0; k < steps; ++k)
        {
            group.push_back(readStep(is));
        }
        // A group of no steps is dropped.
        if (!group.empty())
        {
            e.analysis.push_back(group);
        }
    }
    return is;
}
