/*
 * The tests pin down how runs of equal stones are found on a colour matrix by the static functions
 * of CLogicBejeweledBoard. Each test draws a board as rows of letters, has it turned into
 * integers, and asks about one cell or scans the whole matrix. The scan results are flattened to a
 * string, so the order of cells inside a run and the order of runs are part of what is checked.
 * Counts leave out the cell that was asked about, while the runs include it, usually as the last
 * entry.
 */
#include "CLogicBejeweledBoard.h"
#include "support/BoardText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using boardtext::Rows;

namespace
{

// The array is indexed row first, as mx[y][x], while the calls under test take x before y. A dot
// in the rows stands for an empty cell, W for a wildcard and h for grey.
struct Matrix
{
    int mx[BB_SIZE_Y][BB_SIZE_X];
    explicit Matrix(const Rows& rows) { boardtext::colours(rows, mx); }
};

// Runs as text: "x,y,z" cells in list order, lists separated by " | ".
std::string text(const CCXYZTOPtrVrVr& runs)
{
    std::string out;
    for (const CCXYZTOPtrVr& run : runs)
    {
        if (!out.empty())
        {
            out += " | ";
        }
        std::string list;
        for (const CCXYZTOPtr& cell : run)
        {
            if (!list.empty())
            {
                list += ' ';
            }
            list += std::to_string(cell->x) + "," + std::to_string(cell->y) + "," +
                    std::to_string(cell->z);
        }
        out += list;
    }
    return out;
}

// Red occurs only in the two legs that meet at (0,0), and no other colour lines up three times, so
// every result on this board comes from the L alone.
const Rows kLShape = {
    "rrrbgpy", //
    "rbgpyhb", //
    "rgpyhbg", //
    "bpyhbgp", //
    "gyhbgpy", //
    "pbgpyhb", //
    "ygpyhbg", //
};

} // namespace

TEST(MatchFinding, ThreeInARowIsOneRunMarkedThroughout)
{
    Matrix m({
        "..rrr..", //
        ".......", //
        ".......", //
        ".......", //
        ".......", //
        ".......", //
        ".......", //
    });
    CCXYZTOPtrVrVr runs;
    CLogicBejeweledBoard::seekEliminate(m.mx, runs);
    // The scan meets (2,0) first and puts it last, after the cells its arm collected going
    // outwards.
    EXPECT_EQ("3,0,1 4,0,1 2,0,1", text(runs));
}

TEST(MatchFinding, FiveInALineFromTheMiddleJoinsBothHalves)
{
    Matrix m({
        ".......", //
        ".bbbbb.", //
        ".......", //
        ".......", //
        ".......", //
        ".......", //
        ".......", //
    });
    // Five stones give 4 because the queried cell is not counted: two lie to its left and two to
    // its right.
    EXPECT_EQ(4, CLogicBejeweledBoard::isEliminateCount(m.mx, 3, 1));
    CEliminateInfoPtr info(new CEliminateInfo);
    EXPECT_EQ(4, CLogicBejeweledBoard::getEliminatePoint(m.mx, 3, 1, info));
    ASSERT_EQ(1u, info->m_Data.size());
    // The centre is kept in m_Centre and not repeated in m_Cells, so the size matches the returned
    // count.
    EXPECT_EQ(4u, info->m_Data[0]->m_Cells.size());
    EXPECT_EQ(BC_BLUE, info->m_Data[0]->m_Colour);
    EXPECT_EQ(3, info->m_Data[0]->m_Centre->x);
    EXPECT_EQ(4, info->getEliminateNodeMaxSize());

    CCXYZTOPtrVrVr runs;
    CLogicBejeweledBoard::seekEliminate(m.mx, runs, 3, 1);
    // The left arm comes first, nearest cell leading (2 then 1), then the right arm (4 then 5),
    // then the start cell.
    EXPECT_EQ("2,1,1 1,1,1 4,1,1 5,1,1 3,1,1", text(runs));
}

TEST(MatchFinding, LShapeIsOneGroupFromTheCorner)
{
    Matrix m(kLShape);
    CCXYZTOPtrVrVr runs;
    CLogicBejeweledBoard::seekEliminate(m.mx, runs);
    // The corner comes first in row order; its down and right arms join.
    EXPECT_EQ("0,1,1 0,2,1 1,0,1 2,0,1 0,0,1", text(runs));
    EXPECT_EQ(4, CLogicBejeweledBoard::isEliminateCount(m.mx, 0, 0));
}

TEST(MatchFinding, LShapeFromTheMiddleOfALegReachesTheOtherLeg)
{
    Matrix m(kLShape);
    // Only the straight line through (1,0) counts here: (0,0) and (2,0). The leg going down from
    // the corner is not included, whereas the query at the corner gives 4.
    EXPECT_EQ(2, CLogicBejeweledBoard::isEliminateCount(m.mx, 1, 0));
    CCXYZTOPtrVrVr runs;
    CLogicBejeweledBoard::seekEliminate(m.mx, runs, 1, 0);
    // The second list holds the other leg without the corner (0,0), because that cell is already
    // in the first list. It is therefore two cells long, and a caller must not assume that each
    // list has three.
    EXPECT_EQ("0,0,1 2,0,1 1,0,1 | 0,1,1 0,2,1", text(runs));
}

TEST(MatchFinding, CrossOfTwoFullLinesJoinsIntoOneArm)
{
    Matrix m({
        "...g...", //
        "...g...", //
        "...g...", //
        "ggggggg", //
        "...g...", //
        "...g...", //
        "...g...", //
    });
    // Each full line adds six cells besides the shared centre, 6 + 6 = 12, and all of them end up
    // in a single group because they have one colour.
    EXPECT_EQ(12, CLogicBejeweledBoard::isEliminateCount(m.mx, 3, 3));
    CEliminateInfoPtr info(new CEliminateInfo);
    CLogicBejeweledBoard::getEliminatePoint(m.mx, 3, 3, info);
    ASSERT_EQ(1u, info->m_Data.size());
    EXPECT_EQ(12u, info->m_Data[0]->m_Cells.size());
}

TEST(MatchFinding, WildcardBetweenTwoColoursMakesTwoRuns)
{
    Matrix m({
        "rrWbb..", //
        ".......", //
        ".......", //
        ".......", //
        ".......", //
        ".......", //
        ".......", //
    });
    CEliminateInfoPtr info(new CEliminateInfo);
    // Two groups come back, red from the left and blue from the right, yet the returned value is 2
    // and not the four neighbours taken together.
    EXPECT_EQ(2, CLogicBejeweledBoard::getEliminatePoint(m.mx, 2, 0, info));
    ASSERT_EQ(2u, info->m_Data.size());
    EXPECT_EQ(BC_RED, info->m_Data[0]->m_Colour);
    EXPECT_EQ(BC_BLUE, info->m_Data[1]->m_Colour);

    CCXYZTOPtrVrVr runs;
    CLogicBejeweledBoard::seekEliminate(m.mx, runs);
    // The wildcard sits in the red run; the blue run holds the other two.
    EXPECT_EQ("1,0,1 2,0,1 0,0,1 | 3,0,1 4,0,1", text(runs));
}

TEST(MatchFinding, WildcardInsideAnArmNarrowsNothing)
{
    Matrix m({
        "rWrr...", //
        "Wbb....", //
        ".......", //
        ".......", //
        ".......", //
        ".......", //
        ".......", //
    });
    // The arm to the right passes through the wildcard and gives three cells. The wildcard below
    // is an arm of one, too short to count, so the result is 3 and not 4.
    EXPECT_EQ(3, CLogicBejeweledBoard::isEliminateCount(m.mx, 0, 0));
    // The wildcard under (0,0) joins the red arm upwards only as one cell.
    EXPECT_EQ(2, CLogicBejeweledBoard::isEliminateCount(m.mx, 0, 1));
}

TEST(MatchFinding, CountsAndStopsTable)
{
    // The count drops to 0 when no run exists: "gg....." has one matching neighbour, but the
    // expected count is 0, not 1. A count of 2 is the smallest that goes with a run, being three
    // stones less the queried one.
    struct Case
    {
        const char* name;
        const char* row0;
        int x;
        bool run;
        int count;
    } cases[] = {
        {"cell in a run of three", "ggg....", 0, true, 2},
        {"one matching neighbour", "gg.....", 0, false, 0},
        {"neighbours on both sides", "bgb.g..", 1, false, 0},
        {"empty cell stops the arm", "r.rr...", 1, false, 0},
        {"empty cell never matches", "...rr..", 2, false, 0},
        {"grey never joins a wildcard", "hWh....", 1, false, 0},
        {"grey arm stops at a wildcard", "hhW....", 0, false, 0},
        {"grey run", "hhh....", 2, true, 2},
        {"wildcard completes two reds", "rrW....", 2, true, 2},
        {"two wildcards and a red", "WWr....", 0, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The other six rows are empty, so only the horizontal arms can decide a case.
        Matrix m({c.row0, ".......", ".......", ".......", ".......", ".......", "......."});
        EXPECT_EQ(c.run, CLogicBejeweledBoard::isEliminate(m.mx, c.x, 0));
        EXPECT_EQ(c.count, CLogicBejeweledBoard::isEliminateCount(m.mx, c.x, 0));
    }
}

TEST(MatchFinding, WholeBoardListsEveryRunOnce)
{
    Matrix m({
        "rrrbbb.", //
        ".......", //
        "g......", //
        "g..yyyy", //
        "g......", //
        ".......", //
        "hhh.WWW", //
    });
    CCXYZTOPtrVrVr runs;
    CLogicBejeweledBoard::seekEliminate(m.mx, runs);
    // Runs follow the row order of their first cell, which is why the green column starting at
    // (0,2) precedes the yellow row at y 3. A run of four stays one list, and three wildcards form
    // a run by themselves.
    EXPECT_EQ("1,0,1 2,0,1 0,0,1 | 4,0,1 5,0,1 3,0,1 | 0,3,1 0,4,1 0,2,1 | "
              "4,3,1 5,3,1 6,3,1 3,3,1 | 1,6,1 2,6,1 0,6,1 | 5,6,1 6,6,1 4,6,1",
              text(runs));

    // Searching from listed cells with z 0 only.
    CCXYZTOPtrVr cells{CCXYZTOPtr(new CCXYZTO(0, 0)), CCXYZTOPtr(new CCXYZTO(4, 3, 1))};
    CCXYZTOPtrVrVr some;
    CLogicBejeweledBoard::seekEliminate(m.mx, some, cells);
    // The yellow run through (4,3) is missing although the cell is on the list, because its z is
    // 1.
    EXPECT_EQ("1,0,1 2,0,1 0,0,1", text(some));
}
