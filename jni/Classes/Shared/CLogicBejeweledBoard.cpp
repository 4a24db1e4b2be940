#include "CLogicBejeweledBoard.h"

#include <boost/make_shared.hpp>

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

// An arm can take its opposite arm and one crossing arm: at most 12 cells.
const int kArmCapacity = 2 * (BB_SIZE_X - 1);

struct Arm
{
    int n;
    signed char x[kArmCapacity];
    signed char y[kArmCapacity];
};

// The arms through one cell after the line and crossing joins.
struct ArmWalk
{
    Arm arm[ARM_COUNT];
    int colour[ARM_COUNT]; // shared mask of each arm before any join

    bool hasRun() const
    {
        for (int a = 0; a < ARM_COUNT; ++a)
        {
            if (arm[a].n > 1)
            {
                return true;
            }
        }
        return false;
    }

    int longest() const
    {
        int best = 0;
        for (int a = 0; a < ARM_COUNT; ++a)
        {
            if (arm[a].n > best)
            {
                best = arm[a].n;
            }
        }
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
    from.n = 0;
}

void walkArm(CLogicBejeweledBoard::Matrix mx, int x, int y, int dx, int dy, Arm& arm, int& shared)
{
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
        shared = ~0;
        for (int i = 0; i < arm.n; ++i)
        {
            shared &= values[i];
        }
    }
}

void crossJoin(ArmWalk& w, int mask[], int a, int b)
{
    if ((mask[a] & mask[b]) != 0 && w.arm[a].n > 1 && w.arm[b].n > 1)
    {
        append(w.arm[a], w.arm[b]);
        mask[b] = 0;
    }
}

void walk(CLogicBejeweledBoard::Matrix mx, int x, int y, ArmWalk& w)
{
    walkArm(mx, x, y, 0, -1, w.arm[UP], w.colour[UP]);
    walkArm(mx, x, y, 0, 1, w.arm[DOWN], w.colour[DOWN]);
    walkArm(mx, x, y, -1, 0, w.arm[LEFT], w.colour[LEFT]);
    walkArm(mx, x, y, 1, 0, w.arm[RIGHT], w.colour[RIGHT]);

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

void CLogicBejeweledBoard::seekEliminate(Matrix mx, CCXYZTOPtrVrVr& runs)
{
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            if (!find(runs, x, y))
            {
                seekEliminate(mx, runs, x, y);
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

bool CLogicBejeweledBoard::isEliminate(Matrix mx, int x, int y)
{
    ArmWalk w;
    walk(mx, x, y, w);
    return w.hasRun();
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
