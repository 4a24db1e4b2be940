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
};

#endif // SHARED_CLOGICBEJEWELEDBOARD_H
