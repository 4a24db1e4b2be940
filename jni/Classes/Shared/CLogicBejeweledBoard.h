#ifndef SHARED_CLOGICBEJEWELEDBOARD_H
#define SHARED_CLOGICBEJEWELEDBOARD_H

#include "BoardRecords.h"
#include "CEliminateInfo.h"

// Finds runs of three or more stones in a line on a 7 x 7 matrix of colour
// masks ([y][x], 0 for an empty cell). Stateless; works on copies, so that
// swaps can be tried without touching a board.
class CLogicBejeweledBoard
{
public:
    typedef const int (*Matrix)[BB_SIZE_X];

    enum
    {
        UP = 0,
        DOWN = 1,
        LEFT = 2,
        RIGHT = 3,
        ARM_COUNT = 4
    };
    // An arm can take its opposite arm and one crossing arm.
    static const int kArmCapacity = 2 * (BB_SIZE_X - 1);

    // The cells of one arm from a start cell, nearest first.
    struct Arm
    {
        int n;
        signed char x[kArmCapacity];
        signed char y[kArmCapacity];
    };

    // The four arms through one cell after the line and crossing joins, on
    // the stack. An arm of more than one cell is a run.
    struct ArmWalk
    {
        Arm arm[ARM_COUNT];
        int colour[ARM_COUNT]; // shared mask of each arm before any join

        bool hasRun() const;
        // isEliminateCount's answer.
        int longest() const;
    };

    static void walk(Matrix mx, int x, int y, ArmWalk& w);
    // Whether the walk from the cell would find a run, without keeping a
    // cell: two cells per arm at most, and out at the first line with a run.
    static bool hasRun(Matrix mx, int x, int y);

    // A colour matrix with a border of two empty cells round it, flat, so
    // that the count-only test needs no bounds checks.
    static const int kBorder = 2;
    static const int kPaddedSide = BB_SIZE_X + 2 * kBorder;
    typedef int PaddedMatrix[kPaddedSide * kPaddedSide];
    static int& at(PaddedMatrix& mx, int x, int y)
    {
        return mx[(y + kBorder) * kPaddedSide + x + kBorder];
    }
    static void walk(const PaddedMatrix& mx, int x, int y, ArmWalk& w);
    // hasRun over a padded matrix, inline for the best-move search.
    static bool hasRun(const PaddedMatrix& mx, int x, int y)
    {
        const int* p = &mx[(y + kBorder) * kPaddedSide + x + kBorder];
        const int c = *p;
        if (c == 0)
        {
            return false;
        }
        int up = 0, down = 0, left = 0, right = 0;
        if (armRuns(p, -kPaddedSide, c, up) || armRuns(p, kPaddedSide, c, down) ||
            (up & down) != 0)
        {
            return true;
        }
        return armRuns(p, -1, c, left) || armRuns(p, 1, c, right) || (left & right) != 0;
    }

    // Every run of the board, in the order found.
    static void seekEliminate(Matrix mx, CCXYZTOPtrVrVr& runs);
    // The runs through (x, y) and every run they touch.
    static void seekEliminate(Matrix mx, CCXYZTOPtrVrVr& runs, int x, int y);
    // The previous form for every listed cell whose z is 0.
    static void seekEliminate(Matrix mx, CCXYZTOPtrVrVr& runs, const CCXYZTOPtrVr& cells);

    static bool isEliminate(Matrix mx, int x, int y);
    // The number of other stones in the longest run through the cell, 0
    // when there is no run.
    static int isEliminateCount(Matrix mx, int x, int y);
    // Adds the runs through the cell to info; returns isEliminateCount.
    static int getEliminatePoint(Matrix mx, int x, int y, CEliminateInfoPtr& info);

private:
    // The first cell of an arm (step apart in a padded matrix): its value
    // when it joins the start cell's colour c, else 0. True when the arm's
    // second cell joins too, which makes a run.
    static bool armRuns(const int* p, int step, int c, int& first)
    {
        const int d1 = p[step];
        first = 0;
        if ((d1 & c) == 0)
        {
            return false;
        }
        first = d1;
        const int d2 = p[2 * step];
        return (d2 & c) != 0 && (d2 & d1) != 0;
    }
};

#endif // SHARED_CLOGICBEJEWELEDBOARD_H
