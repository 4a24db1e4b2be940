#include "NTF_BBAnalysis.h"

#include "CBBInit.h"
#include "EventFactory.h"
#include "EventRecords.h"
#include "IOException.h"
#include "InputStream.h"
#include "OutputStream.h"
#include "StreamOperators.h"

#include <boost/make_shared.hpp>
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

// A cell's fields in the order they travel; returns how many.
int cellFields(const CCXYZTO& c, CellForm form, int* fields)
{
    int n = 0;
    fields[n++] = c.x;
    fields[n++] = c.y;
    if (form == XYZ || form == XYZTO)
    {
        fields[n++] = c.z;
    }
    if (form == XYTO || form == XYZTO)
    {
        fields[n++] = c.t;
        fields[n++] = c.o;
    }
    return n;
}

void setCellFields(CCXYZTO& c, CellForm form, const int* fields)
{
    int n = 0;
    c.x = fields[n++];
    c.y = fields[n++];
    if (form == XYZ || form == XYZTO)
    {
        c.z = fields[n++];
    }
    if (form == XYTO || form == XYZTO)
    {
        c.t = fields[n++];
        c.o = fields[n++];
    }
}

// Cells are read and written a run of them at a time.
const int kCellsAtOnce = 16;
const int kMaxCellFields = 5;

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
        int fields[kCellsAtOnce * kMaxCellFields];
        int n = 0;
        int cells = 0;
        for (CCXYZTOPtrVr::const_iterator c = l->begin(); c != l->end(); ++c)
        {
            n += cellFields(**c, form, fields + n);
            if (++cells == kCellsAtOnce)
            {
                os.writeInts(fields, n);
                n = 0;
                cells = 0;
            }
        }
        os.writeInts(fields, n);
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
    lists.reserve(nSize1);
    const int perCell = cellBytes(form) / 4;
    for (int i = 0; i < nSize1; ++i)
    {
        const int nSize2 = readCount(is, cellBytes(form));
        if (nSize2 == 0)
        {
            fail("NTF_BBAnalysis: empty list", __LINE__);
        }
        lists.emplace_back();
        CCXYZTOPtrVr& list = lists.back();
        list.reserve(nSize2);
        int fields[kCellsAtOnce * kMaxCellFields];
        for (int first = 0; first < nSize2; first += kCellsAtOnce)
        {
            const int cells = nSize2 - first < kCellsAtOnce ? nSize2 - first : kCellsAtOnce;
            // Fields that do not arrive keep a new cell's values.
            CCXYZTO fresh;
            for (int k = 0; k < cells; ++k)
            {
                cellFields(fresh, form, fields + k * perCell);
            }
            is.readInts(fields, cells * perCell);
            for (int k = 0; k < cells; ++k)
            {
                CCXYZTOPtr cell = boost::make_shared<CCXYZTO>();
                setCellFields(*cell, form, fields + k * perCell);
                list.push_back(cell);
            }
        }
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
            os << move.isNew;
            const int fields[6] = {move.from.x, move.from.y, move.to.x, move.to.y, move.t, move.o};
            os.writeInts(fields, move.isNew ? 6 : 4);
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
    down.reserve(nSize1);
    for (int i = 0; i < nSize1; ++i)
    {
        const int nSize2 = readCount(is, kMoveBytes);
        if (nSize2 == 0)
        {
            fail("NTF_BBAnalysis: empty list", __LINE__);
        }
        down.emplace_back();
        CCXYTOMoveOrPtrVr& list = down.back();
        list.reserve(nSize2);
        for (int k = 0; k < nSize2; ++k)
        {
            CCXYTOMoveOrPtr move = boost::make_shared<CCXYTOMoveOr>();
            is >> move->isNew;
            int fields[6] = {move->from.x, move->from.y, move->to.x, move->to.y, move->t, move->o};
            is.readInts(fields, move->isNew ? 6 : 4);
            move->from.x = fields[0];
            move->from.y = fields[1];
            move->to.x = fields[2];
            move->to.y = fields[3];
            move->t = fields[4];
            move->o = fields[5];
            list.push_back(move);
        }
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
    CCAnalysisPtr step = boost::make_shared<CCAnalysis>();
    int type = 0;
    is >> type;
    switch (type)
    {
    case AT_SWAP:
    {
        int cells[4] = {step->m_CXY1.x, step->m_CXY1.y, step->m_CXY2.x, step->m_CXY2.y};
        is.readInts(cells, 4);
        step->m_CXY1 = CCXY(cells[0], cells[1]);
        step->m_CXY2 = CCXY(cells[2], cells[3]);
        break;
    }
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
    return boost::make_shared<NTF_BBAnalysis>();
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
    e.analysis.reserve(groups);
    for (int i = 0; i < groups; ++i)
    {
        const int steps = readCount(is, kStepBytes);
        // A group of no steps is dropped.
        if (steps == 0)
        {
            continue;
        }
        e.analysis.emplace_back();
        CCAnalysisPtrVr& group = e.analysis.back();
        group.reserve(steps);
        for (int k = 0; k < steps; ++k)
        {
            group.push_back(readStep(is));
        }
    }
    return is;
}
