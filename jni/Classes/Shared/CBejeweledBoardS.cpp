/*
 * Deals the board, ranks swaps to find a best move, and resolves a move into a list of step
 * groups. Stones live in m_mxBejeweled, where an empty pointer is a hole that lasts from a removal
 * to the next fall. A move edits the board and then loops through finding runs, forming special
 * stones, exploding, clearing and refilling, until a pass finds no run. Each phase changes the
 * board at once and its step is appended, so the groups have to be replayed in order. The searches
 * try swaps on matrices copied from the board and leave the stones alone.
 */
#include "CBejeweledBoardS.h"

#include "BoardRandom.h"
#include "CBBInit.h"
#include "CBejeweledTableMap.h"
#include "CLogicBejeweledBoard.h"
#include "CombatMath.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cassert>

// clang-format off
const int CBejeweledBoardS::kFixedLayout[BB_SIZE_Y][BB_SIZE_X] = {
    { 8,  8, 10,  8, 12, 13, 11},
    { 9, 10, 11, 12, 13, 12,  9},
    {13, 12,  8,  9, 10,  8, 12},
    { 8,  9, 13, 13, 12, 13, 10},
    {13, 10, 11, 12, 10, 11,  9},
    {10, 11,  8,  9,  9, 11, 13},
    { 8, 10,  9, 11, 12, 13, 11},
};
// clang-format on

namespace
{

// Draws for one cell of the random deal before the last draw is made among
// the types the rule allows; lrand48 rarely gets that far.
const int kMaxDealDraws = 64;

// Needed before any cell from a request, or any cell reached by walking outwards, is used as an
// index.
bool onBoard(int x, int y)
{
    return x >= 0 && x < BB_SIZE_X && y >= 0 && y < BB_SIZE_Y;
}

// z marks a cell's part in a step. In a combine list 1 to 7 marks the head of a special stone; in
// a blast 2 or 3 marks a centre and 4 a cell where a special stone appears. Zero is an ordinary
// cell.
CCXYZTOPtr newCell(int x, int y, int z = 0, int t = 0, int o = 0)
{
    return boost::make_shared<CCXYZTO>(x, y, z, t, o);
}

} // namespace

CBejeweledBoardS::CBejeweledBoardS()
{
}

CBejeweledBoardS::~CBejeweledBoardS()
{
}

// ---------------------------------------------------------------- deals

void CBejeweledBoardS::init(const int (*tid)[BB_SIZE_X])
{
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            m_mxBejeweled[y][x] = CBejeweledS::bejeweledWithTableTID(tid[y][x]);
            // The board has to be full after a deal, because later code such as dealRefuses and
            // seekBejeweledXY reads stones without testing for holes.
            assert(m_mxBejeweled[y][x]);
        }
    }
}

void CBejeweledBoardS::fixedInit()
{
    init(kFixedLayout);
}

// Refuses a colour when two adjoining stones of it stand anywhere above in the column or anywhere
// to the left in the row, not just next to the cell. It is therefore stricter than dealMakesRun.
bool CBejeweledBoardS::dealRefuses(int x, int y, int colour) const
{
    int count = 0;
    for (int r = y - 1; r >= 0; --r)
    {
        // A stone without the colour starts the count again. With types 8, 8, 10 above the cell,
        // the count reaches 2 at the far pair, so 8 is refused although 10 lies between.
        count = (m_mxBejeweled[r][x]->m_pTable->m_eColour & colour) ? count + 1 : 0;
        if (count >= 2)
        {
            return true;
        }
    }
    // The row is counted afresh, so one match above and one to the left do not add up to a
    // refusal.
    count = 0;
    for (int c = x - 1; c >= 0; --c)
    {
        count = (m_mxBejeweled[y][c]->m_pTable->m_eColour & colour) ? count + 1 : 0;
        if (count >= 2)
        {
            return true;
        }
    }
    return false;
}

bool CBejeweledBoardS::dealMakesRun(int x, int y, int colour) const
{
    // The masks are ANDed together, so all three stones must share one and the same bit. The test
    // on y comes first and keeps the row index on the board.
    if (y >= 2 && (m_mxBejeweled[y - 1][x]->m_pTable->m_eColour &
                   m_mxBejeweled[y - 2][x]->m_pTable->m_eColour & colour))
    {
        return true;
    }
    return x >= 2 && (m_mxBejeweled[y][x - 1]->m_pTable->m_eColour &
                      m_mxBejeweled[y][x - 2]->m_pTable->m_eColour & colour);
}

int CBejeweledBoardS::drawDealTID(int x, int y) const
{
    // The types the rule accepts here. When it refuses every plain type,
    // the deal only keeps the cell out of a run of three, which one of the
    // six colours always allows.
    static const struct PlainColours
    {
        // The colours are read from the table once, at the first deal, so the table must be filled
        // by then and later changes to it are not seen here.
        int colour[CBejeweledS::kPlainTypeCount];
        PlainColours()
        {
            for (int i = 0; i < CBejeweledS::kPlainTypeCount; ++i)
            {
                colour[i] = CBejeweledTableMap::find(CBejeweledS::kFirstPlainTID + i)->m_eColour;
            }
        }
    } plain;
    int allowed[CBejeweledS::kPlainTypeCount];
    int count = 0;
    // The second pass runs only when the strict rule left no type at all, so the looser rule never
    // widens a choice that already exists.
    for (int pass = 0; pass < 2 && count == 0; ++pass)
    {
        for (int i = 0; i < CBejeweledS::kPlainTypeCount; ++i)
        {
            const int tid = CBejeweledS::kFirstPlainTID + i;
            const int colour = plain.colour[i];
            if (pass == 0 ? !dealRefuses(x, y, colour) : !dealMakesRun(x, y, colour))
            {
                allowed[count++] = tid;
            }
        }
    }
    assert(count > 0);
    // Unsuitable draws are thrown away rather than mapped to an allowed type, so the allowed types
    // keep the proportions that randPlainTID gives them. The limit guarantees an end even with a
    // test source that repeats one value.
    for (int draw = 0; draw < kMaxDealDraws; ++draw)
    {
        const int tid = CBejeweledS::randPlainTID();
        if (std::find(allowed, allowed + count, tid) != allowed + count)
        {
            return tid;
        }
    }
    // The modulo relies on count being above zero, and on draw being non-negative to give a valid
    // index.
    return allowed[BoardRandom::getInstance().draw() % count];
}

void CBejeweledBoardS::randInit()
{
    // Seeding before the first cell makes the types dealt follow from this one seed.
    BoardRandom::getInstance().reseed();
    // Row by row, left to right, is required: the deal rules look only up and left, where the
    // stones are already new. Old stones below and to the right are still in place but are not
    // read.
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            m_mxBejeweled[y][x] = CBejeweledS::bejeweledWithTableTID(drawDealTID(x, y));
        }
    }
}

// ------------------------------------------------------------- matrices

void CBejeweledBoardS::getColourMatrix(int (*mx)[BB_SIZE_X]) const
{
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            const CBejeweledSPtr& stone = m_mxBejeweled[y][x];
            // A hole becomes 0, which shares no bit with any colour and so can never belong to a
            // run.
            mx[y][x] = stone ? stone->m_pTable->m_eColour : 0;
        }
    }
}

void CBejeweledBoardS::getColourMatrix(const CCXYZTOPtrVrVr& lists, int (*mx)[BB_SIZE_X]) const
{
    for (const CCXYZTOPtrVr& list : lists)
    {
        for (const CCXYZTOPtr& cell : list)
        {
            // Only the listed cells are written. The caller has to clear the matrix first, as
            // doAnalysisBejeweled does, so that all other cells read as no colour.
            const CBejeweledSPtr& stone = m_mxBejeweled[cell->y][cell->x];
            assert(stone);
            mx[cell->y][cell->x] = stone->m_pTable->m_eColour;
        }
    }
}

void CBejeweledBoardS::getUseMatrix(emBejeweledUse (*mx)[BB_SIZE_X]) const
{
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            const CBejeweledSPtr& stone = m_mxBejeweled[y][x];
            mx[y][x] = stone ? stone->m_pTable->m_eUse : BU_NONE;
        }
    }
}

void CBejeweledBoardS::getTIDMatrix(int (*mx)[BB_SIZE_X]) const
{
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            const CBejeweledSPtr& stone = m_mxBejeweled[y][x];
            mx[y][x] = stone ? stone->m_pTable->m_nTID : 0;
        }
    }
}

void CBejeweledBoardS::getOIDMatrix(int (*mx)[BB_SIZE_X]) const
{
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            const CBejeweledSPtr& stone = m_mxBejeweled[y][x];
            mx[y][x] = stone ? stone->m_nOID : 0;
        }
    }
}

// Needs a board without holes. When no stone has the id, x and y keep the values the caller gave
// them.
bool CBejeweledBoardS::seekBejeweledXY(int oid, int& x, int& y) const
{
    for (int r = 0; r < BB_SIZE_Y; ++r)
    {
        for (int c = 0; c < BB_SIZE_X; ++c)
        {
            const CBejeweledSPtr& stone = m_mxBejeweled[r][c];
            assert(stone);
            if (stone->m_nOID == oid)
            {
                x = c;
                y = r;
                return true;
            }
        }
    }
    return false;
}

// ------------------------------------------------------- cell operations

void CBejeweledBoardS::replaceBejeweled(const CCXY& CXY1, const CCXY& CXY2)
{
    assert(!(CXY1.x == CXY2.x && CXY1.y == CXY2.y));
    // The pointers are exchanged, not the types, so each stone takes its object id along to its
    // new cell.
    m_mxBejeweled[CXY1.y][CXY1.x].swap(m_mxBejeweled[CXY2.y][CXY2.x]);
}

void CBejeweledBoardS::removeBejeweled(const CCXYZTOPtr& cell)
{
    CBejeweledSPtr& stone = m_mxBejeweled[cell->y][cell->x];
    // The type is saved in the record before the stone is released, so the step can still tell
    // what stood there. For a hole the record's t is left as it was.
    if (stone)
    {
        cell->t = stone->m_pTable->m_nTID;
        stone.reset();
    }
}

void CBejeweledBoardS::removeBejeweled(const CCXYZTOPtrVr& cells)
{
    for (const CCXYZTOPtr& cell : cells)
    {
        removeBejeweled(cell);
    }
}

void CBejeweledBoardS::removeBejeweled(const CCXYZTOPtrVrVr& lists)
{
    for (const CCXYZTOPtrVr& list : lists)
    {
        removeBejeweled(list);
    }
}

void CBejeweledBoardS::changeBejeweled(const CCXYZTOPtr& CXYZTPtr)
{
    if (!m_mxBejeweled[CXYZTPtr->y][CXYZTPtr->x])
    {
        assert(false);
        return;
    }
    // Only the type changes; the stone keeps its object id. The steps overload checks that t is a
    // known type before it gets here.
    m_mxBejeweled[CXYZTPtr->y][CXYZTPtr->x]->m_pTable = CBejeweledTableMap::find(CXYZTPtr->t);
    assert(m_mxBejeweled[CXYZTPtr->y][CXYZTPtr->x]->m_pTable);
}

void CBejeweledBoardS::changeBejeweled(const CCXYZTOPtrVr& cells)
{
    for (const CCXYZTOPtr& cell : cells)
    {
        changeBejeweled(cell);
    }
}

void CBejeweledBoardS::changeBejeweled(const CCXYZTOPtrVrVr& lists)
{
    for (const CCXYZTOPtrVr& list : lists)
    {
        changeBejeweled(list);
    }
}

void CBejeweledBoardS::createBejeweledT(const CCXYZTOPtr& cell)
{
    CBejeweledSPtr& stone = m_mxBejeweled[cell->y][cell->x];
    // The cell must already be a hole, so removal has to run before creation.
    if (stone)
    {
        assert(false);
        return;
    }
    // A record with t 0 only names a cell that went into a special stone; its hole is left for the
    // fall to fill. A created stone's id goes back into the record for the step.
    if (cell->t != 0)
    {
        stone = CBejeweledS::bejeweledWithTableTID(cell->t);
        cell->o = stone->m_nOID;
    }
}

void CBejeweledBoardS::createBejeweledT(const CCXYZTOPtrVr& cells)
{
    for (const CCXYZTOPtr& cell : cells)
    {
        createBejeweledT(cell);
    }
}

void CBejeweledBoardS::createBejeweledT(const CCXYZTOPtrVrVr& lists)
{
    for (const CCXYZTOPtrVr& list : lists)
    {
        createBejeweledT(list);
    }
}

// --------------------------------------------------------------- gravity

void CBejeweledBoardS::downBejeweled(int x, int y, CCXYTOMoveOrPtrVr& moves)
{
    int created = 0;
    // Working from the bottom up means that each hole takes the nearest stone above it. With holes
    // at rows 2 and 3, row 3 takes the stone of row 1 and row 2 that of row 0. Rows 1 and 0 then
    // get new stones, entering from rows -1 and -2.
    for (int y0 = y; y0 >= 0; --y0)
    {
        if (m_mxBejeweled[y0][x])
        {
            continue;
        }
        int k = y0 - 1;
        while (k >= 0 && !m_mxBejeweled[k][x])
        {
            --k;
        }
        CCXYTOMoveOrPtr move = boost::make_shared<CCXYTOMoveOr>();
        move->to = CCXY(x, y0);
        // Once no stone is left above, all higher rows are holes as well, so new stones come last
        // in the column's moves.
        if (k >= 0)
        {
            m_mxBejeweled[y0][x].swap(m_mxBejeweled[k][x]);
            move->from = CCXY(x, k);
        }
        else
        {
            ++created;
            m_mxBejeweled[y0][x] = CBejeweledS::bejeweledWithRand();
            assert(m_mxBejeweled[y0][x]);
            move->isNew = true;
            // The count of new stones gives each its own virtual row above the board, so they
            // enter stacked in the order they land.
            move->from = CCXY(x, -created);
            move->t = m_mxBejeweled[y0][x]->m_pTable->m_nTID;
            move->o = m_mxBejeweled[y0][x]->m_nOID;
        }
        moves.push_back(move);
    }
}

void CBejeweledBoardS::downBejeweled(CCXYTOMoveOrPtrVrVr& lists)
{
    for (int x = 0; x < BB_SIZE_X; ++x)
    {
        CCXYTOMoveOrPtrVr moves;
        downBejeweled(x, BB_SIZE_Y - 1, moves);
        // A column without holes adds no list, so a list's position in the result is not its
        // column number; the moves carry x themselves.
        if (!moves.empty())
        {
            lists.push_back(moves);
        }
    }
}

// ------------------------------------------------------ best-move search

bool CBejeweledBoardS::beUse(const emBejeweledUse (*use)[BB_SIZE_X], const CEliminateInfoPtr& info,
                             emBejeweledUse bits, int n)
{
    if (!info)
    {
        assert(false);
        return false;
    }
    // The stones are counted within one run at a time, so two greys in one run and one in another
    // do not make three. The centre is counted apart from the run's other cells.
    for (const CEliminateDataPtr& run : info->m_Data)
    {
        int count = (use[run->m_Centre->y][run->m_Centre->x] & bits) ? 1 : 0;
        for (const CCXYZTOPtr& cell : run->m_Cells)
        {
            if (use[cell->y][cell->x] & bits)
            {
                ++count;
            }
        }
        if (count >= n)
        {
            return true;
        }
    }
    return false;
}

bool CBejeweledBoardS::beColour(const CEliminateInfoPtr& info, emBejeweledColour colour)
{
    if (!info)
    {
        assert(false);
        return false;
    }
    for (const CEliminateDataPtr& run : info->m_Data)
    {
        // Sharing one bit is enough, so a run whose mask holds several colours answers to each of
        // them.
        if (run->m_Colour & colour)
        {
            return true;
        }
    }
    return false;
}

namespace
{

int priorityOf(const emBejeweledUse (*use)[BB_SIZE_X], const CEliminateInfoPtr& info,
               emBejeweledColour colour)
{
    // The tests go from the highest rank down and the first hit decides. The result is never 0,
    // which lets getBestEliminateInfo read an m_Priority of 0 as not yet worked out.
    if (CBejeweledBoardS::beUse(use, info, BU_GREY, 3))
    {
        return 6;
    }
    if (colour != BC_NONE && CBejeweledBoardS::beColour(info, colour))
    {
        return 5;
    }
    if (CBejeweledBoardS::beUse(use, info, BU_WILDCARD, 1))
    {
        return 4;
    }
    if (CBejeweledBoardS::beUse(use, info, BU_CROSS, 1))
    {
        return 3;
    }
    if (CBejeweledBoardS::beUse(use, info, BU_SQUARE, 1))
    {
        return 2;
    }
    return 1;
}

// The colour masks of an evaluation's runs together: beColour with a
// colour is true exactly when this shares a bit with it.
int colours(const CEliminateInfoPtr& info)
{
    int all = 0;
    for (const CEliminateDataPtr& run : info->m_Data)
    {
        all |= run->m_Colour;
    }
    return all;
}

// Of two evaluations with runs equally long: adds the advice to both
// scores, then whether the candidate wins on priority, on advice or, last,
// on an odd draw.
bool winsTie(int bestPriority, int bestColours, int& bestAdvice, int candidatePriority,
             int candidateColours, int& candidateAdvice, const ColorAdvicePtr& advice)
{
    if (advice)
    {
        // Each advice entry is added once if its colour occurs in any run, however many runs have
        // it. The scores are references, so a swap that stays best carries its sum into the next
        // tie. They are raised even when priority then decides.
        for (const auto& entry : advice->m_colourPriority)
        {
            if (bestColours & entry.first)
            {
                // Adding in long long and then saturating keeps a large advice value from
                // overflowing an int.
                bestAdvice =
                    CombatMath::saturate(static_cast<long long>(bestAdvice) + entry.second);
            }
            if (candidateColours & entry.first)
            {
                candidateAdvice =
                    CombatMath::saturate(static_cast<long long>(candidateAdvice) + entry.second);
            }
        }
    }
    if (bestPriority != candidatePriority)
    {
        return candidatePriority > bestPriority;
    }
    if (bestAdvice != candidateAdvice)
    {
        return candidateAdvice > bestAdvice;
    }
    // The generator is used only when size, priority and advice are all equal, so the number of
    // draws a search takes depends on the board.
    return BoardRandom::getInstance().draw() % 2 != 0;
}

} // namespace

CEliminateInfoPtr CBejeweledBoardS::getBestEliminateInfo(const emBejeweledUse (*use)[BB_SIZE_X],
                                                         CEliminateInfoPtr& best,
                                                         CEliminateInfoPtr& candidate,
                                                         emBejeweledColour colour,
                                                         const ColorAdvicePtr& advice)
{
    // A missing side loses to the other one, and two missing sides give a null result.
    if (!best)
    {
        return candidate;
    }
    if (!candidate)
    {
        return best;
    }
    const int bestSize = best->getEliminateNodeMaxSize();
    const int candidateSize = candidate->getEliminateNodeMaxSize();
    // Length goes before everything else: a plain run of four beats a run of three with three
    // greys.
    if (bestSize != candidateSize)
    {
        return bestSize > candidateSize ? best : candidate;
    }
    // The rank is worked out only when lengths are equal and is then kept in the record, so later
    // ties do not compute it again.
    if (best->m_Priority == 0)
    {
        best->m_Priority = priorityOf(use, best, colour);
    }
    if (candidate->m_Priority == 0)
    {
        candidate->m_Priority = priorityOf(use, candidate, colour);
    }
    return winsTie(best->m_Priority, colours(best), best->m_Advice, candidate->m_Priority,
                   colours(candidate), candidate->m_Advice, advice)
               ? candidate
               : best;
}

namespace
{

template <class T> void swapCells(T (*mx)[BB_SIZE_X], int x1, int y1, int x2, int y2)
{
    std::swap(mx[y1][x1], mx[y2][x2]);
}

} // namespace

namespace
{

// One candidate swap as the search ranks it, on the stack: what the
// evaluation's records would give.
struct Candidate
{
    // r1 and r2 are the longest run at each of the two cells, and 0 or a short value at one cell
    // is possible when only the other makes a run.
    int x1, y1, r1, x2, y2, r2;
    int size;     // getEliminateNodeMaxSize
    int priority; // priorityOf under the swap
    int colours;  // the runs' colour masks together
    int advice;
};

// What the runs through one cell add to the ranking: the colours, the use
// bits of every stone of a run (its start included), and whether one run
// holds three greys.
struct RunUse
{
    int colours = 0;
    int use = 0;
    bool threeGreys = false;

    void add(const CLogicBejeweledBoard::ArmWalk& w, const emBejeweledUse (*um)[BB_SIZE_X], int x,
             int y)
    {
        for (int a = 0; a < CLogicBejeweledBoard::ARM_COUNT; ++a)
        {
            const CLogicBejeweledBoard::Arm& arm = w.arm[a];
            // The start cell is not part of the arm, so an arm of one cell is only a pair and adds
            // nothing.
            if (arm.n <= 1)
            {
                continue;
            }
            colours |= w.colour[a];
            int runUse = um[y][x];
            // The start stone is counted again for each arm because it belongs to every run
            // through it; a start and two more greys reach three.
            int greys = (runUse & BU_GREY) ? 1 : 0;
            for (int i = 0; i < arm.n; ++i)
            {
                const int u = um[arm.y[i]][arm.x[i]];
                runUse |= u;
                greys += (u & BU_GREY) ? 1 : 0;
            }
            // Merging the bits of all runs gives the same answer as beUse with n 1, which asks
            // whether any run has such a stone. Three greys must lie in one run, so that is
            // settled here for each arm.
            use |= runUse;
            threeGreys = threeGreys || greys >= 3;
        }
    }

    // Must keep the same order and values as priorityOf, or this search would rank swaps
    // differently from getBestEliminateInfo.
    int priority(emBejeweledColour colour) const
    {
        if (threeGreys)
        {
            return 6;
        }
        if (colour != BC_NONE && (colours & colour))
        {
            return 5;
        }
        if (use & BU_WILDCARD)
        {
            return 4;
        }
        if (use & BU_CROSS)
        {
            return 3;
        }
        if (use & BU_SQUARE)
        {
            return 2;
        }
        return 1;
    }
};

// The full walk of a swap that makes a run, under the swap.
Candidate evaluate(const CLogicBejeweledBoard::PaddedMatrix& cm,
                   const emBejeweledUse (*um)[BB_SIZE_X], int x1, int y1, int x2, int y2,
                   emBejeweledColour colour)
{
    CLogicBejeweledBoard::ArmWalk w1;
    CLogicBejeweledBoard::ArmWalk w2;
    // Both matrices must already hold the swapped state, since the walks read colours and runs.add
    // reads uses at the new positions.
    CLogicBejeweledBoard::walk(cm, x1, y1, w1);
    CLogicBejeweledBoard::walk(cm, x2, y2, w2);
    RunUse runs;
    runs.add(w1, um, x1, y1);
    runs.add(w2, um, x2, y2);
    Candidate c;
    c.x1 = x1;
    c.y1 = y1;
    c.r1 = w1.longest();
    c.x2 = x2;
    c.y2 = y2;
    c.r2 = w2.longest();
    // The longer of the two sides decides, not their sum: sides of 3 and 4 count as 4.
    c.size = std::max(c.r1, c.r2);
    c.priority = runs.priority(colour);
    c.colours = runs.colours;
    c.advice = 0;
    return c;
}

// The comparison of getBestEliminateInfo, on the stack.
void keepBetter(Candidate& best, bool& found, Candidate& candidate, const ColorAdvicePtr& advice)
{
    // The first swap is taken without a comparison, so it costs no draw and adds no advice. The
    // candidate is passed by reference because winsTie raises its advice before it may be copied
    // to best.
    if (!found)
    {
        best = candidate;
        found = true;
    }
    else if (best.size != candidate.size)
    {
        if (candidate.size > best.size)
        {
            best = candidate;
        }
    }
    else if (winsTie(best.priority, best.colours, best.advice, candidate.priority, candidate.colours,
                     candidate.advice, advice))
    {
        best = candidate;
    }
}

} // namespace

CCXYZ2Ptr CBejeweledBoardS::seekEliminateBest(emBejeweledColour colour,
                                              const ColorAdvicePtr& advice) const
{
    emBejeweledUse um[BB_SIZE_Y][BB_SIZE_X];
    // Starts all zero and only board cells are filled in, so any padding keeps 0 and cannot extend
    // a run.
    CLogicBejeweledBoard::PaddedMatrix pm = {};
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            const CBejeweledSPtr& stone = m_mxBejeweled[y][x];
            CLogicBejeweledBoard::at(pm, x, y) = stone ? stone->m_pTable->m_eColour : 0;
            um[y][x] = stone ? stone->m_pTable->m_eUse : BU_NONE;
        }
    }
    // Only swaps that pass the count-only test get the full walk, and each
    // is ranked on the stack as the evaluation records would rank it: the
    // priority under its own swap, ties then decided as
    // getBestEliminateInfo decides them.
    Candidate best;
    bool found = false;
    // Trying just the right and lower neighbour visits each adjoining pair once, 84 swaps for the
    // seven by seven board.
    static const int kNeighbour[2][2] = {{1, 0}, {0, 1}};
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            for (const int* d : kNeighbour)
            {
                const int x2 = x + d[0];
                const int y2 = y + d[1];
                if (x2 >= BB_SIZE_X || y2 >= BB_SIZE_Y)
                {
                    continue;
                }
                int& a = CLogicBejeweledBoard::at(pm, x, y);
                int& b = CLogicBejeweledBoard::at(pm, x2, y2);
                // The swap is made in place on the colours alone, which is all hasRun needs. It
                // has to be undone before the next pair is tried.
                std::swap(a, b);
                const bool makesRun = CLogicBejeweledBoard::hasRun(pm, x, y) ||
                                      CLogicBejeweledBoard::hasRun(pm, x2, y2);
                Candidate candidate = {};
                if (makesRun)
                {
                    // The uses follow the colours only for a swap that makes a run, and go back
                    // straight after the evaluation.
                    swapCells(um, x, y, x2, y2);
                    candidate = evaluate(pm, um, x, y, x2, y2, colour);
                    swapCells(um, x, y, x2, y2);
                }
                std::swap(a, b);
                if (makesRun)
                {
                    keepBetter(best, found, candidate, advice);
                }
            }
        }
    }
    // Null means that no swap on the board makes a run, and the cascade uses this to find out that
    // a new deal is needed.
    if (!found)
    {
        return CCXYZ2Ptr();
    }
    return boost::make_shared<CCXYZ2>(best.x1, best.y1, best.r1, best.x2, best.y2, best.r2);
}

void CBejeweledBoardS::seekEliminateAllXY(CCXYZ2PtrVr& out) const
{
    int cm[BB_SIZE_Y][BB_SIZE_X];
    getColourMatrix(cm);
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        // Only swaps with the right-hand neighbour are tried, so x stops one column early.
        // Vertical swaps are not reported.
        for (int x = 0; x < BB_SIZE_X - 1; ++x)
        {
            swapCells(cm, x, y, x + 1, y);
            const int r1 = CLogicBejeweledBoard::isEliminateCount(cm, x, y);
            const int r2 = CLogicBejeweledBoard::isEliminateCount(cm, x + 1, y);
            // Undone before the result is looked at, so the next pair starts from the real board.
            swapCells(cm, x, y, x + 1, y);
            if (r1 > 0 || r2 > 0)
            {
                out.push_back(CCXYZ2Ptr(new CCXYZ2(x, y, r1, x + 1, y, r2)));
            }
        }
    }
}

CCXYZ2Ptr CBejeweledBoardS::seekEliminateMaxXY() const
{
    int cm[BB_SIZE_Y][BB_SIZE_X];
    getColourMatrix(cm);
    CCXYZ2Ptr kept;
    int longest = 0;
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X - 1; ++x)
        {
            swapCells(cm, x, y, x + 1, y);
            const int r1 = CLogicBejeweledBoard::isEliminateCount(cm, x, y);
            const int r2 = CLogicBejeweledBoard::isEliminateCount(cm, x + 1, y);
            swapCells(cm, x, y, x + 1, y);
            // The comparison is strict, so among equally long runs the first in row order is kept.
            // Starting from 0 leaves the result null when no horizontal swap makes a run.
            if (r1 > longest || r2 > longest)
            {
                kept.reset(new CCXYZ2(x, y, r1, x + 1, y, r2));
                longest = std::max(r1, r2);
            }
        }
    }
    return kept;
}

CCXYZ2Ptr CBejeweledBoardS::seekEliminateRandXY() const
{
    CCXYZ2PtrVr all;
    seekEliminateAllXY(all);
    // The early return also keeps the modulo below from dividing by zero.
    if (all.empty())
    {
        return CCXYZ2Ptr();
    }
    return all[static_cast<size_t>(BoardRandom::getInstance().draw() %
                                   static_cast<long>(all.size()))];
}

// --------------------------------------------------------- move cascade

void CBejeweledBoardS::combinBejeweled(const int (*mx)[BB_SIZE_X], int x, int y,
                                       CCXYZTOPtrVrVr& combin) const
{
    // The matrix holds colours only for eliminated cells. A 0 here means the cell is not being
    // cleared, and the same zeros end the lines walked further down.
    const int c = mx[y][x];
    if (c == 0)
    {
        return;
    }
    const CBejeweledSPtr& stone = m_mxBejeweled[y][x];
    if (!stone)
    {
        assert(false);
        return;
    }
    const CBejeweledTable* table = stone->m_pTable;
    // A wildcard, or a stone without the combine bit, cannot head a special stone, but it can
    // still lie in a line that another cell heads.
    if ((table->m_eUse & BU_WILDCARD) || !(table->m_eUse & BU_COMBIN))
    {
        return;
    }
    const CCXYZTOPtr heading = find(combin, x, y);
    // A record with t set means this cell already heads a special stone. With t 0 it is only a
    // member of another group and may still become a head.
    if (heading && heading->t != 0)
    {
        return;
    }

    // The lines through the cell: up then down, left then right.
    CCXYZTOPtrVr V;
    CCXYZTOPtrVr H;
    struct Direction
    {
        int dx, dy;
        CCXYZTOPtrVr* line;
    };
    const Direction directions[4] = {{0, -1, &V}, {0, 1, &V}, {-1, 0, &H}, {1, 0, &H}};
    for (const Direction& d : directions)
    {
        for (int cx = x + d.dx, cy = y + d.dy; onBoard(cx, cy); cx += d.dx, cy += d.dy)
        {
            const int value = mx[cy][cx];
            // The next cell must match the start and also share a bit with each cell already in
            // the line. The line is kept across both directions, so cells above also restrict
            // those below.
            if ((value & c) == 0 || !isPush(mx, *d.line, value))
            {
                break;
            }
            d.line->push_back(newCell(cx, cy));
        }
    }

    // These counts leave out the cell itself: h 3 is a row of four.
    const int h = static_cast<int>(H.size());
    const int v = static_cast<int>(V.size());
    int kind = 0;
    int tid = 0;
    // The crossing shape is tested first, so h 4 with v 2 makes a cross stone rather than a five.
    // Otherwise h 3 gives kind 2 and v 3 kind 3; even kinds are horizontal, odd ones above 1
    // vertical.
    if (h >= 2 && v >= 2)
    {
        kind = 1;
        tid = table->m_nCombinCross;
    }
    else if (h == 3 || v == 3)
    {
        kind = h == 3 ? 2 : 3;
        tid = table->m_nCombinFour;
    }
    else if (h == 4 || v == 4)
    {
        kind = h == 4 ? 4 : 5;
        tid = table->m_nCombinFive;
    }
    else if (h == 5 || v == 5)
    {
        kind = h == 5 ? 6 : 7;
        tid = table->m_nCombinFive;
    }
    // A type id of 0 in the table means that this stone makes no special stone of that shape.
    if (kind == 0 || tid == 0)
    {
        return;
    }
    // A line may head one special stone of its kind only.
    const bool horizontal = kind == 2 || kind == 4 || kind == 6;
    // In a plain row of four the first cell becomes the head with z 2. The second cell also counts
    // h 3 but finds that head in its line and stops, so the row yields one stone, not four.
    if (kind != 1 && isBeXYZ(horizontal ? H : V, combin, kind))
    {
        return;
    }

    CCXYZTOPtrVr CXYZTOPtrVr;
    // Only the head carries a type; the cells added after it keep t 0, so createBejeweledT makes
    // one stone for the whole group.
    CXYZTOPtrVr.push_back(newCell(x, y, kind, tid));
    if (kind == 1 || horizontal)
    {
        CXYZTOPtrVr.insert(CXYZTOPtrVr.end(), H.begin(), H.end());
    }
    if (kind == 1 || !horizontal)
    {
        CXYZTOPtrVr.insert(CXYZTOPtrVr.end(), V.begin(), V.end());
    }
    // If an earlier group lists this cell as a member, it is taken out there. The head then
    // survives the filtering below, and the other cells stay with the group that had them first.
    removeXY(combin, x, y);
    removeEqualXY(CXYZTOPtrVr, combin);
    assert(!CXYZTOPtrVr.empty());
    combin.push_back(CXYZTOPtrVr);
}

// Adds the blast of the stone to the lists, nearly without touching the board, and follows chains.
// An ordinary stone yields no cells and ends its branch.
void CBejeweledBoardS::explodeBejeweled(int x, int y, CCXYZTOPtrVrVr& lists) const
{
    const CBejeweledSPtr& stone = m_mxBejeweled[y][x];
    if (!stone || !stone->m_pTable)
    {
        assert(false);
        return;
    }
    const CBejeweledTable* pTable = stone->m_pTable;
    const int scope = pTable->m_nScope;
    CCXYZTOPtrVr list;
    if (pTable->m_eUse & BU_SQUARE)
    {
        assert(BB_SIZE_X > pTable->m_nScope || BB_SIZE_Y > pTable->m_nScope);
        // The square is cut off at the edges: scope 1 at (0, 0) covers rows 0 to 1 and columns 0
        // to 1, four cells instead of nine.
        for (int r = std::max(y - scope, 0); r <= std::min(y + scope, BB_SIZE_Y - 1); ++r)
        {
            for (int c = std::max(x - scope, 0); c <= std::min(x + scope, BB_SIZE_X - 1); ++c)
            {
                if (c == x && r == y)
                {
                    // The stone may already be listed as a cell hit by another blast. Its old
                    // record is removed so that it appears once, now as a centre.
                    removeXY(lists, x, y);
                    list.push_back(newCell(x, y, 2, pTable->m_nTID, stone->m_nOID));
                }
                else if (!find(lists, c, r))
                {
                    list.push_back(newCell(c, r, 0, pTable->m_nTID, stone->m_nOID));
                }
            }
        }
    }
    if (pTable->m_eUse & BU_CROSS)
    {
        // This also covers a stone caught by an earlier blast: it is listed again as a centre,
        // with z 3.
        removeXY(lists, x, y);
        list.push_back(newCell(x, y, 3, pTable->m_nTID));
        assert(BB_SIZE_X > pTable->m_nScope || BB_SIZE_Y > pTable->m_nScope);
        for (int k = 1; k <= scope; ++k)
        {
            // The arms grow outwards together. A cell off the board or already listed is left out
            // without stopping the arm beyond it.
            const int cells[4][2] = {{x, y - k}, {x, y + k}, {x - k, y}, {x + k, y}};
            for (const int* cell : cells)
            {
                if (onBoard(cell[0], cell[1]) && !find(lists, cell[0], cell[1]))
                {
                    list.push_back(newCell(cell[0], cell[1], 0, pTable->m_nTID));
                }
            }
        }
    }
    // Returning here keeps empty groups out of the lists.
    if (list.empty())
    {
        return;
    }
    // The blast must be listed before the chain runs, so that the next explosives see these cells
    // as taken and do not list them again.
    lists.push_back(list);
    // Explosives caught in the blast go off in turn. The records are shared
    // with `lists`, which the chain may rearrange; walk this list's own copy.
    for (const CCXYZTOPtr& cell : list)
    {
        // The centre has a non-zero z and is passed over. A cell gets a z 0 record only when no
        // list holds it yet, so two explosives in reach of each other cannot set each other off
        // forever.
        if (cell->z == 0)
        {
            explodeBejeweled(cell->x, cell->y, lists);
        }
    }
}

// Resolves one set of eliminated cells: special stones and blasts are planned on the full board,
// and only then are stones removed, created and dropped. The eliminated cells need not form a run,
// which explodeBejeweled uses to set off a single stone.
void CBejeweledBoardS::doAnalysisBejeweled(CCAnalysisPtr eliminate, CCAnalysisPtrVrVr& steps)
{
    CCAnalysisPtr combin(new CCAnalysis(AT_COMBIN));
    // Cleared first because only the eliminated cells are filled in; stones that stay must not
    // lengthen a line.
    int mx[BB_SIZE_Y][BB_SIZE_X] = {};
    getColourMatrix(eliminate->m_Eliminate, mx);

    // The swapped cells are first in line for a special stone.
    const CCAnalysisPtr swap = getCAnalysisType(steps, AT_SWAP);
    if (swap)
    {
        combinBejeweled(mx, swap->m_CXY1.x, swap->m_CXY1.y, combin->m_Combin);
        combinBejeweled(mx, swap->m_CXY2.x, swap->m_CXY2.y, combin->m_Combin);
    }
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            // The swapped cells had their turn above; the scan takes the rest in row order.
            if (swap && ((x == swap->m_CXY1.x && y == swap->m_CXY1.y) ||
                         (x == swap->m_CXY2.x && y == swap->m_CXY2.y)))
            {
                continue;
            }
            combinBejeweled(mx, x, y, combin->m_Combin);
        }
    }

    CCAnalysisPtr explode(new CCAnalysis(AT_EXPLODE));
    for (const CCXYZTOPtrVr& run : eliminate->m_Eliminate)
    {
        for (const CCXYZTOPtr& cell : run)
        {
            // A cell already in a blast was dealt with by the chain, so it is not exploded a
            // second time.
            if (!find(explode->m_Explode, cell->x, cell->y))
            {
                explodeBejeweled(cell->x, cell->y, explode->m_Explode);
            }
        }
    }

    // A cell that is both in a run and in a blast is reported by the blast only. This leaves the
    // two lists to cover different cells when they are removed.
    removeXY(eliminate->m_Eliminate, explode->m_Explode);
    removeBejeweled(explode->m_Explode);
    // Members of a special stone are still in this list and are cleared through it. Clearing
    // through the combine records would write types into their t, and createBejeweledT would then
    // fill all those cells.
    removeBejeweled(eliminate->m_Eliminate);
    // Done after the removal, so the cells are off the board but are shown as merging instead of
    // vanishing.
    removeXY(eliminate->m_Eliminate, combin->m_Combin);
    createBejeweledT(combin->m_Combin);
    // Members hit by a blast stay with the blast alone. Heads have t set and remain, because their
    // stone has just been created.
    removeXYBeNullT(combin->m_Combin, explode->m_Explode);
    // After the line above, the combine cells still shared with a blast are heads. Their blast
    // records get z 4 in place of 0, 2 or 3, marking that a new stone stands there.
    setZ(explode->m_Explode, combin->m_Combin, 4);

    CCAnalysisPtr down(new CCAnalysis(AT_DOWN));
    // The fall needs all removals and creations finished, since it treats every empty cell as a
    // hole to fill.
    downBejeweled(down->m_Down);

    CCAnalysisPtrVr group;
    // What is left of the elimination, the merging and the blasts shares one group, while the fall
    // gets a group of its own after it. A step with no cells is left out.
    if (!eliminate->m_Eliminate.empty())
    {
        group.push_back(eliminate);
    }
    if (!combin->m_Combin.empty())
    {
        group.push_back(combin);
    }
    if (!explode->m_Explode.empty())
    {
        group.push_back(explode);
    }
    if (!group.empty())
    {
        steps.push_back(group);
    }
    if (!down->m_Down.empty())
    {
        steps.push_back(CCAnalysisPtrVr(1, down));
    }
}

void CBejeweledBoardS::analysisBejeweled(CCAnalysisPtrVrVr& steps)
{
    // Each pass reads the board afresh, because the stones that fell in may have formed new runs.
    for (;;)
    {
        CCAnalysisPtr eliminate(new CCAnalysis(AT_ELIMINATE));
        int mx[BB_SIZE_Y][BB_SIZE_X];
        getColourMatrix(mx);
        CLogicBejeweledBoard::seekEliminate(mx, eliminate->m_Eliminate);
        if (eliminate->m_Eliminate.empty())
        {
            // The board is at rest here, and one without a possible swap needs a new deal. Equal
            // swaps in this search draw from the generator, so even the check moves the random
            // sequence on.
            if (!seekEliminateBest(BC_NONE, ColorAdvicePtr()))
            {
                // The unused elimination step is turned into the redeal step. It has no board yet;
                // replaceBejeweled fills it in or drops it.
                eliminate->m_Type = AT_REDEAL;
                steps.push_back(CCAnalysisPtrVr(1, eliminate));
            }
            return;
        }
        doAnalysisBejeweled(eliminate, steps);
    }
}

void CBejeweledBoardS::redeal(const CCAnalysisPtr& step)
{
    // Seeds never repeat, so every round deals a new board.
    do
    {
        randInit();
        CBBInitPtr board(new CBBInit);
        getTIDMatrix(board->m_mxTID);
        getOIDMatrix(board->m_mxOID);
        // A refused board is overwritten on the next round, so the step ends with the board that
        // is really in place.
        step->m_BBInit = board;
    } while (!seekEliminateBest(BC_NONE, ColorAdvicePtr()));
}

// Plays a swap and returns whether it had any effect. A swap without effect is undone and leaves
// two swap groups in the steps, there and back.
bool CBejeweledBoardS::replaceBejeweled(CCAnalysisPtrVrVr& steps, const CCXY& a, const CCXY& b)
{
    replaceBejeweled(a, b);
    CCAnalysisPtr swap(new CCAnalysis(AT_SWAP));
    swap->m_CXY1 = a;
    swap->m_CXY2 = b;
    steps.push_back(CCAnalysisPtrVr(1, swap));
    // Taken after the swap group is added, so any group beyond n comes from the cascade.
    const size_t n = steps.size();

    analysisBejeweled(steps);

    for (size_t g = 0; g < steps.size(); ++g)
    {
        CCAnalysisPtrVr::const_iterator it =
            std::find_if(steps[g].begin(), steps[g].end(),
                         [](const CCAnalysisPtr& step) { return step->m_Type == AT_REDEAL; });
        if (it == steps[g].end())
        {
            continue;
        }
        // From empty steps n is 1. A run adds its group and a fall, so a redeal after it makes at
        // least 4 groups. Exactly 2 means that the redeal stands alone and the swap made no run.
        if (steps.size() > n + 1)
        {
            redeal(*it);
        }
        else
        {
            // A swap that does nothing must not cost the player the board. Dropping the group
            // brings the count back to n, so the swap is undone below.
            steps.erase(steps.begin() + static_cast<long>(g));
        }
        // Also required because erasing a group invalidates the iterator into it.
        break;
    }

    if (steps.size() <= n)
    {
        // Swapping the same two cells again restores the board exactly, object ids included.
        replaceBejeweled(a, b);
        CCAnalysisPtr back(new CCAnalysis(AT_SWAP));
        back->m_CXY1 = a;
        back->m_CXY2 = b;
        steps.push_back(CCAnalysisPtrVr(1, back));
        return false;
    }
    return true;
}

bool CBejeweledBoardS::changeBejeweled(CCAnalysisPtrVrVr& steps, const CCXYZTOPtrVr& cells)
{
    // The list may come from a client: refuse it whole rather than fail.
    if (cells.empty())
    {
        return false;
    }
    // The whole list is checked before the first stone is touched, so a refusal leaves board and
    // steps unchanged. The null and range tests stand before the lookup because it indexes with
    // the cell.
    for (const CCXYZTOPtr& cell : cells)
    {
        if (!cell || !onBoard(cell->x, cell->y) || !m_mxBejeweled[cell->y][cell->x] ||
            !CBejeweledTableMap::find(cell->t))
        {
            return false;
        }
    }
    changeBejeweled(cells);
    CCAnalysisPtr change(new CCAnalysis(AT_CHANGE));
    // The step shares the caller's records rather than copying them, so later writes to these
    // cells show in the step.
    change->m_Change.push_back(cells);
    steps.push_back(CCAnalysisPtrVr(1, change));
    analysisBejeweled(steps);
    return true;
}

bool CBejeweledBoardS::explodeBejeweled(CCAnalysisPtrVrVr& steps, const CCXYZTOPtr& stone)
{
    // Remembers where the change group will go, as its cascade may add any number of groups behind
    // it.
    const size_t changeGroup = steps.size();
    if (!changeBejeweled(steps, CCXYZTOPtrVr(1, stone)))
    {
        return false;
    }
    CCAnalysisPtr eliminate(new CCAnalysis(AT_ELIMINATE));
    // A list of one cell is enough to set off the stone; no run is needed.
    eliminate->m_Eliminate.push_back(CCXYZTOPtrVr(1, stone));
    steps.push_back(CCAnalysisPtrVr(1, eliminate));

    // The change group and the group of the stone's own run only drive the
    // explosion; take out exactly those two, wherever the cascade put
    // others.
    assert(steps[changeGroup].size() == 1 && steps[changeGroup][0]->m_Type == AT_CHANGE);
    steps.erase(steps.begin() + static_cast<long>(changeGroup));
    // Read after the erase, which moved the elimination group down by one. Later steps are only
    // appended, so the index stays right until it is used below.
    const size_t eliminateGroup = steps.size() - 1;

    doAnalysisBejeweled(eliminate, steps);
    // The refill after the blast may have made new runs, which are resolved before the helper
    // group is taken out.
    analysisBejeweled(steps);

    assert(steps[eliminateGroup].size() == 1 && steps[eliminateGroup][0] == eliminate);
    steps.erase(steps.begin() + static_cast<long>(eliminateGroup));
    return true;
}
