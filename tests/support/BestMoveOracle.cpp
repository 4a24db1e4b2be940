/*
 * Searches a board of colour bit masks for runs and picks the best swap of two neighbours. The
 * walk from a cell is the shared core: it collects four arms, joins those that match and leaves
 * the result to the callers, which count it, turn it into records or follow it across the board.
 * The best-move search tries each swap on local copies of the colour and use matrices, undoes it,
 * and keeps the winner of a pairwise ranking. Full ties draw from the shared BoardRandom, so the
 * scan order and the number of comparisons affect the choice and the later draws.
 */
#include "BestMoveOracle.h"

#include "BoardRandom.h"

#include <algorithm>
#include <boost/make_shared.hpp>

namespace oracle
{
namespace
{

enum
{
    UP = 0,
    DOWN = 1,
    LEFT = 2,
    RIGHT = 3,
    ARM_COUNT = 4
};

// The four arms together hold at most BB_SIZE_X - 1 plus BB_SIZE_Y - 1 cells, and joins can gather
// them all in one arm. This is large enough while the board is no taller than it is wide.
const int kArmCapacity = 2 * (BB_SIZE_X - 1);

struct Arm
{
    // Cells in the arm, without the cell the walk started from.
    int n;
    signed char x[kArmCapacity];
    signed char y[kArmCapacity];
};

struct ArmWalk
{
    Arm arm[ARM_COUNT];
    // The bits common to all cells of each arm as first walked, 0 for an empty arm. Joins leave
    // these values alone.
    int colour[ARM_COUNT];

    int longest() const
    {
        int best = 0;
        for (const Arm& a : arm)
        {
            best = std::max(best, a.n);
        }
        // The start cell isn't counted, so 2 stands for three in a row and anything less is no
        // run.
        return best < 2 ? 0 : best;
    }
};

void append(Arm& to, Arm& from)
{
    for (int i = 0; i < from.n; ++i)
    {
        to.x[to.n] = from.x[i];
        to.y[to.n] = from.y[i];
        ++to.n;
    }
    // Emptied so that the moved cells are not counted or recorded a second time.
    from.n = 0;
}

// Every cell of an arm checked against every cell before it.
void walkArm(const int (*mx)[BB_SIZE_X], int x, int y, int dx, int dy, Arm& arm, int& shared)
{
    // A cell may carry several colour bits, so matching the start is not enough. With a start of 3
    // and cells 1, 3, 2, the last cell shares a bit with the start but none with the first cell,
    // so the arm ends at two cells with a shared mask of 1.
    const int c = mx[y][x];
    int values[BB_SIZE_X];
    arm.n = 0;
    for (int cx = x + dx, cy = y + dy; cx >= 0 && cx < BB_SIZE_X && cy >= 0 && cy < BB_SIZE_Y;
         cx += dx, cy += dy)
    {
        const int d = mx[cy][cx];
        if ((d & c) == 0)
        {
            break;
        }
        bool joins = true;
        for (int i = 0; i < arm.n; ++i)
        {
            if ((values[i] & d) == 0)
            {
                joins = false;
                break;
            }
        }
        if (!joins)
        {
            break;
        }
        values[arm.n] = d;
        arm.x[arm.n] = static_cast<signed char>(cx);
        arm.y[arm.n] = static_cast<signed char>(cy);
        ++arm.n;
    }
    shared = 0;
    if (arm.n > 0)
    {
        // Cells that match in pairs may still have no bit in common: 3, 5 and 6 around a start of
        // 7 make an arm of three with a shared mask of 0. Such an arm keeps its cells but can't be
        // joined to another.
        shared = ~0;
        for (int i = 0; i < arm.n; ++i)
        {
            shared &= values[i];
        }
    }
}

void crossJoin(ArmWalk& w, int mask[], int a, int b)
{
    // Arms at a right angle join only if each already has two cells or more, so a single matching
    // cell beside a run doesn't lengthen it. Clearing the mask keeps the emptied arm out of later
    // joins.
    if ((mask[a] & mask[b]) != 0 && w.arm[a].n > 1 && w.arm[b].n > 1)
    {
        append(w.arm[a], w.arm[b]);
        mask[b] = 0;
    }
}

void walk(const int (*mx)[BB_SIZE_X], int x, int y, ArmWalk& w)
{
    walkArm(mx, x, y, 0, -1, w.arm[UP], w.colour[UP]);
    walkArm(mx, x, y, 0, 1, w.arm[DOWN], w.colour[DOWN]);
    walkArm(mx, x, y, -1, 0, w.arm[LEFT], w.colour[LEFT]);
    walkArm(mx, x, y, 1, 0, w.arm[RIGHT], w.colour[RIGHT]);
    // A working copy, since joins clear entries while the colours must stay for the records.
    // Opposite arms are joined first, so that one cell on either side becomes an arm of 2 and can
    // then take part in a cross join. With one cell up, one down and two left, all of one colour,
    // UP grows to 2 and then to 4.
    int mask[ARM_COUNT] = {w.colour[UP], w.colour[DOWN], w.colour[LEFT], w.colour[RIGHT]};
    if ((mask[UP] & mask[DOWN]) != 0)
    {
        append(w.arm[UP], w.arm[DOWN]);
        mask[DOWN] = 0;
    }
    if ((mask[LEFT] & mask[RIGHT]) != 0)
    {
        append(w.arm[LEFT], w.arm[RIGHT]);
        mask[RIGHT] = 0;
    }
    crossJoin(w, mask, UP, LEFT);
    crossJoin(w, mask, UP, RIGHT);
    crossJoin(w, mask, DOWN, LEFT);
    crossJoin(w, mask, DOWN, RIGHT);
}

CCXYZTOPtrVr cellsOf(const Arm& arm)
{
    CCXYZTOPtrVr cells;
    for (int i = 0; i < arm.n; ++i)
    {
        cells.push_back(boost::make_shared<CCXYZTO>(arm.x[i], arm.y[i]));
    }
    return cells;
}

void seekFrom(const int (*mx)[BB_SIZE_X], CCXYZTOPtrVrVr& runs, int x, int y)
{
    // Walks from one cell, records its runs and repeats this from the cells found, so connected
    // runs are followed outwards. A z of 1 marks a cell that has served as a centre; 0 marks one
    // still to be walked.
    ArmWalk w;
    walk(mx, x, y, w);
    for (const Arm& arm : w.arm)
    {
        if (arm.n <= 1)
        {
            continue;
        }
        CCXYZTOPtrVr run = cellsOf(arm);
        removeEqualXY(run, runs);
        // The centre may already belong to an earlier run, often the one that led here. It is then
        // only marked, so that it isn't listed twice.
        CCXYZTOPtr centre = find(runs, x, y);
        if (centre)
        {
            centre->z = 1;
        }
        else
        {
            run.push_back(boost::make_shared<CCXYZTO>(x, y, 1));
        }
        if (run.empty())
        {
            continue;
        }
        // Stored before the recursion, so that nested calls find these cells. The stored list
        // shares its cell records with run, so a mark set by a nested call is seen by the z test
        // below.
        runs.push_back(run);
        for (const CCXYZTOPtr& cell : run)
        {
            if (cell->z == 0)
            {
                seekFrom(mx, runs, cell->x, cell->y);
            }
        }
    }
}

bool beUse(const emBejeweledUse (*use)[BB_SIZE_X], const CEliminateInfoPtr& info,
           emBejeweledUse bits, int n)
{
    // The centre is not among m_Cells, so it is counted apart. The n stones must lie in a single
    // run; counts are not added up across runs.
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

bool beColour(const CEliminateInfoPtr& info, emBejeweledColour colour)
{
    for (const CEliminateDataPtr& run : info->m_Data)
    {
        if (run->m_Colour & colour)
        {
            return true;
        }
    }
    return false;
}

int priorityOf(const emBejeweledUse (*use)[BB_SIZE_X], const CEliminateInfoPtr& info,
               emBejeweledColour colour)
{
    // The first rule that holds decides, so the order of the tests is the ranking. Grey needs
    // three stones in one run, the other uses just one. The result is at least 1, which leaves 0
    // free to mean not yet ranked.
    if (beUse(use, info, BU_GREY, 3))
    {
        return 6;
    }
    if (colour != BC_NONE && beColour(info, colour))
    {
        return 5;
    }
    if (beUse(use, info, BU_WILDCARD, 1))
    {
        return 4;
    }
    if (beUse(use, info, BU_CROSS, 1))
    {
        return 3;
    }
    if (beUse(use, info, BU_SQUARE, 1))
    {
        return 2;
    }
    return 1;
}

CEliminateInfoPtr better(const emBejeweledUse (*use)[BB_SIZE_X], CEliminateInfoPtr& best,
                         CEliminateInfoPtr& candidate, emBejeweledColour colour,
                         const ColorAdvicePtr& advice)
{
    // Compares by size, then priority, then advice, and draws only when all three are equal. The
    // first candidate and any difference in size return early, without touching the advice or the
    // random source.
    if (!best)
    {
        return candidate;
    }
    const int bestSize = best->getEliminateNodeMaxSize();
    const int candidateSize = candidate->getEliminateNodeMaxSize();
    if (bestSize != candidateSize)
    {
        return bestSize > candidateSize ? best : candidate;
    }
    if (best->m_Priority == 0)
    {
        best->m_Priority = priorityOf(use, best, colour);
    }
    if (candidate->m_Priority == 0)
    {
        candidate->m_Priority = priorityOf(use, candidate, colour);
    }
    if (advice)
    {
        for (const auto& entry : advice->m_colourPriority)
        {
            if (beColour(best, entry.first))
            {
                best->m_Advice += entry.second;
            }
            if (beColour(candidate, entry.first))
            {
                candidate->m_Advice += entry.second;
            }
        }
    }
    if (best->m_Priority != candidate->m_Priority)
    {
        return best->m_Priority > candidate->m_Priority ? best : candidate;
    }
    if (best->m_Advice != candidate->m_Advice)
    {
        return best->m_Advice > candidate->m_Advice ? best : candidate;
    }
    // An even draw keeps the earlier swap. Drawing anywhere else would shift the sequence for
    // every later tie.
    return (BoardRandom::getInstance().draw() % 2 == 0) ? best : candidate;
}

} // namespace

int isEliminateCount(const int (*mx)[BB_SIZE_X], int x, int y)
{
    ArmWalk w;
    walk(mx, x, y, w);
    return w.longest();
}

int getEliminatePoint(const int (*mx)[BB_SIZE_X], int x, int y, CEliminateInfoPtr& info)
{
    ArmWalk w;
    walk(mx, x, y, w);
    // Makes one record for each arm left after the joins with two cells or more. The records are
    // appended, so one info can gather the runs of both ends of a swap.
    for (int a = 0; a < ARM_COUNT; ++a)
    {
        if (w.arm[a].n > 1)
        {
            CEliminateDataPtr data = boost::make_shared<CEliminateData>();
            data->m_Cells = cellsOf(w.arm[a]);
            data->m_Centre = boost::make_shared<CCXYZTO>(x, y);
            data->m_Colour = w.colour[a];
            info->m_Data.push_back(data);
        }
    }
    return w.longest();
}

void seekEliminate(const int (*mx)[BB_SIZE_X], CCXYZTOPtrVrVr& runs)
{
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            if (!find(runs, x, y))
            {
                seekFrom(mx, runs, x, y);
            }
        }
    }
}

CCXYZ2Ptr seekEliminateBest(const CBejeweledBoardS& board, emBejeweledColour colour,
                            const ColorAdvicePtr& advice)
{
    int cm[BB_SIZE_Y][BB_SIZE_X];
    emBejeweledUse um[BB_SIZE_Y][BB_SIZE_X];
    board.getColourMatrix(cm);
    board.getUseMatrix(um);
    CEliminateInfoPtr best;
    // Only the right and lower neighbours are tried, which covers each pair once.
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
                std::swap(cm[y][x], cm[y2][x2]);
                std::swap(um[y][x], um[y2][x2]);
                // Counting comes first because most of the cost lies in building the records,
                // which a swap without a run doesn't need.
                if (isEliminateCount(cm, x, y) > 0 || isEliminateCount(cm, x2, y2) > 0)
                {
                    CEliminateInfoPtr info = boost::make_shared<CEliminateInfo>();
                    const int r1 = getEliminatePoint(cm, x, y, info);
                    const int r2 = getEliminatePoint(cm, x2, y2, info);
                    info->m_Swap = boost::make_shared<CCXYZ2>(x, y, r1, x2, y2, r2);
                    // Must be taken while this swap is in place: once the search moves on, the use
                    // matrix shows another candidate's swap.
                    info->m_Priority = priorityOf(um, info, colour);
                    best = better(um, best, info, colour, advice);
                }
                // Undone before the next try, so that every swap starts from the board as given.
                std::swap(cm[y][x], cm[y2][x2]);
                std::swap(um[y][x], um[y2][x2]);
            }
        }
    }
    // Null when no swap makes a run.
    return best ? best->m_Swap : CCXYZ2Ptr();
}

} // namespace oracle
