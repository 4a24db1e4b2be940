#include "CLogicBejeweledBoard.h"

#include <boost/make_shared.hpp>

typedef CLogicBejeweledBoard::Arm Arm;
typedef CLogicBejeweledBoard::ArmWalk ArmWalk;

bool CLogicBejeweledBoard::ArmWalk::hasRun() const
{
    for (const Arm& a : arm)
    {
        if (a.n > 1)
        {
            return true;
        }
    }
    return false;
}

int CLogicBejeweledBoard::ArmWalk::longest() const
{
    int best = 0;
    for (const Arm& a : arm)
    {
        if (a.n > best)
        {
            best = a.n;
        }
    }
    return best < 2 ? 0 : best;
}

namespace
{

enum
{
    UP = CLogicBejeweledBoard::UP,
    DOWN = CLogicBejeweledBoard::DOWN,
    LEFT = CLogicBejeweledBoard::LEFT,
    RIGHT = CLogicBejeweledBoard::RIGHT,
    ARM_COUNT = CLogicBejeweledBoard::ARM_COUNT
};

void append(Arm& to, Arm& from)
{
    for (int i = 0; i < from.n; ++i)
    {
        to.x[to.n] = from.x[i];
        to.y[to.n] = from.y[i];
        ++to.n;
    }
    from.n = 0;
}

// The two ways to read a colour matrix: a cell off the board reads 0,
// which stops every arm.
struct PlainCells
{
    CLogicBejeweledBoard::Matrix mx;
    int at(int x, int y) const
    {
        return x >= 0 && x < BB_SIZE_X && y >= 0 && y < BB_SIZE_Y ? mx[y][x] : 0;
    }
};

struct PaddedCells
{
    const int* mx;
    int at(int x, int y) const
    {
        return mx[(y + CLogicBejeweledBoard::kBorder) * CLogicBejeweledBoard::kPaddedSide + x +
                  CLogicBejeweledBoard::kBorder];
    }
};

template <class Cells>
void walkArm(const Cells& cells, int x, int y, int dx, int dy, Arm& arm, int& shared)
{
    const int c = cells.at(x, y);
    int values[BB_SIZE_X];
    int all = ~0; // AND of the arm's values so far
    arm.n = 0;
    for (int cx = x + dx, cy = y + dy;; cx += dx, cy += dy)
    {
        const int d = cells.at(cx, cy);
        if ((d & c) == 0)
        {
            break;
        }
        // A cell must share a bit with every cell of the arm. Sharing one
        // with their AND settles it; otherwise ask each cell (masks of
        // several bits can share pairwise and still AND to nothing).
        if ((all & d) == 0)
        {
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
        }
        all &= d;
        values[arm.n] = d;
        arm.x[arm.n] = static_cast<signed char>(cx);
        arm.y[arm.n] = static_cast<signed char>(cy);
        ++arm.n;
    }
    shared = arm.n > 0 ? all : 0;
}

void crossJoin(ArmWalk& w, int mask[], int a, int b)
{
    if ((mask[a] & mask[b]) != 0 && w.arm[a].n > 1 && w.arm[b].n > 1)
    {
        append(w.arm[a], w.arm[b]);
        mask[b] = 0;
    }
}

template <class Cells> void walkCells(const Cells& cells, int x, int y, ArmWalk& w)
{
    walkArm(cells, x, y, 0, -1, w.arm[UP], w.colour[UP]);
    walkArm(cells, x, y, 0, 1, w.arm[DOWN], w.colour[DOWN]);
    walkArm(cells, x, y, -1, 0, w.arm[LEFT], w.colour[LEFT]);
    walkArm(cells, x, y, 1, 0, w.arm[RIGHT], w.colour[RIGHT]);

    int mask[ARM_COUNT] = {w.colour[UP], w.colour[DOWN], w.colour[LEFT], w.colour[RIGHT]};
    // The two halves of a line through the cell.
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
    // Crossing lines.
    crossJoin(w, mask, UP, LEFT);
    crossJoin(w, mask, UP, RIGHT);
    crossJoin(w, mask, DOWN, LEFT);
    crossJoin(w, mask, DOWN, RIGHT);
}

} // namespace

void CLogicBejeweledBoard::walk(Matrix mx, int x, int y, ArmWalk& w)
{
    walkCells(PlainCells{mx}, x, y, w);
}

void CLogicBejeweledBoard::walk(const PaddedMatrix& mx, int x, int y, ArmWalk& w)
{
    walkCells(PaddedCells{mx}, x, y, w);
}

namespace
{

CCXYZTOPtrVr cellsOf(const Arm& arm)
{
    CCXYZTOPtrVr cells;
    cells.reserve(static_cast<size_t>(arm.n) + 1);
    for (int i = 0; i < arm.n; ++i)
    {
        cells.push_back(boost::make_shared<CCXYZTO>(arm.x[i], arm.y[i]));
    }
    return cells;
}

} // namespace

namespace
{

bool sharePairwise(int a, int b, int c)
{
    return (a & b) != 0 && (a & c) != 0 && (b & c) != 0;
}

// Marks the cells of every three in a line whose masks share bits pairwise:
// a run can start only from such a cell.
void markLinesOfThree(CLogicBejeweledBoard::Matrix mx, bool (*onLine)[BB_SIZE_X])
{
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            if (x + 2 < BB_SIZE_X && sharePairwise(mx[y][x], mx[y][x + 1], mx[y][x + 2]))
            {
                onLine[y][x] = onLine[y][x + 1] = onLine[y][x + 2] = true;
            }
            if (y + 2 < BB_SIZE_Y && sharePairwise(mx[y][x], mx[y + 1][x], mx[y + 2][x]))
            {
                onLine[y][x] = onLine[y + 1][x] = onLine[y + 2][x] = true;
            }
        }
    }
}

void markCells(const CCXYZTOPtrVrVr& runs, size_t from, bool (*inRuns)[BB_SIZE_X])
{
    for (size_t i = from; i < runs.size(); ++i)
    {
        for (const CCXYZTOPtr& cell : runs[i])
        {
            inRuns[cell->y][cell->x] = true;
        }
    }
}

} // namespace

void CLogicBejeweledBoard::seekEliminate(Matrix mx, CCXYZTOPtrVrVr& runs)
{
    bool onLine[BB_SIZE_Y][BB_SIZE_X] = {};
    markLinesOfThree(mx, onLine);
    // Runs only grow here, so the cells found so far are kept in a mask
    // rather than looked up in the lists.
    bool inRuns[BB_SIZE_Y][BB_SIZE_X] = {};
    markCells(runs, 0, inRuns);
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            if (onLine[y][x] && !inRuns[y][x])
            {
                const size_t before = runs.size();
                seekEliminate(mx, runs, x, y);
                markCells(runs, before, inRuns);
            }
        }
    }
}

void CLogicBejeweledBoard::seekEliminate(Matrix mx, CCXYZTOPtrVrVr& runs, int x, int y)
{
    ArmWalk w;
    walk(mx, x, y, w);
    for (int a = 0; a < ARM_COUNT; ++a)
    {
        if (w.arm[a].n <= 1)
        {
            continue;
        }
        CCXYZTOPtrVr run = cellsOf(w.arm[a]);
        removeEqualXY(run, runs);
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
        runs.push_back(run);
        // The records are shared with runs, so a cell that a deeper search
        // marks is skipped here.
        for (const CCXYZTOPtr& cell : run)
        {
            if (cell->z == 0)
            {
                seekEliminate(mx, runs, cell->x, cell->y);
            }
        }
    }
}

void CLogicBejeweledBoard::seekEliminate(Matrix mx, CCXYZTOPtrVrVr& runs, const CCXYZTOPtrVr& cells)
{
    for (const CCXYZTOPtr& cell : cells)
    {
        if (cell->z == 0)
        {
            seekEliminate(mx, runs, cell->x, cell->y);
        }
    }
}

namespace
{

// The first cell of an arm: its value when it joins the start cell, else 0.
// True when the arm's second cell joins too, which makes a run.
bool armStart(CLogicBejeweledBoard::Matrix mx, int x, int y, int dx, int dy, int c, int& first)
{
    first = 0;
    int cx = x + dx;
    int cy = y + dy;
    if (cx < 0 || cx >= BB_SIZE_X || cy < 0 || cy >= BB_SIZE_Y)
    {
        return false;
    }
    const int d1 = mx[cy][cx];
    if ((d1 & c) == 0)
    {
        return false;
    }
    first = d1;
    cx += dx;
    cy += dy;
    if (cx < 0 || cx >= BB_SIZE_X || cy < 0 || cy >= BB_SIZE_Y)
    {
        return false;
    }
    const int d2 = mx[cy][cx];
    return (d2 & c) != 0 && (d2 & d1) != 0;
}

} // namespace

bool CLogicBejeweledBoard::hasRun(Matrix mx, int x, int y)
{
    // A run is an arm of two cells, or two opposite arms of one cell each
    // whose cells share a bit (the line join); the crossing joins only
    // join arms that are runs already.
    const int c = mx[y][x];
    if (c == 0)
    {
        return false;
    }
    int up = 0, down = 0, left = 0, right = 0;
    if (armStart(mx, x, y, 0, -1, c, up) || armStart(mx, x, y, 0, 1, c, down) ||
        (up & down) != 0)
    {
        return true;
    }
    return armStart(mx, x, y, -1, 0, c, left) || armStart(mx, x, y, 1, 0, c, right) ||
           (left & right) != 0;
}

bool CLogicBejeweledBoard::isEliminate(Matrix mx, int x, int y)
{
    return hasRun(mx, x, y);
}

int CLogicBejeweledBoard::isEliminateCount(Matrix mx, int x, int y)
{
    ArmWalk w;
    walk(mx, x, y, w);
    return w.longest();
}

int CLogicBejeweledBoard::getEliminatePoint(Matrix mx, int x, int y, CEliminateInfoPtr& info)
{
    ArmWalk w;
    walk(mx, x, y, w);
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
