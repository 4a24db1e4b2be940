/*
 * Checks the server's board: its fixed and random deals, the fall of stones after a removal, the
 * operations on single cells, and the asserts that guard them. The random tests hold a
 * ScopedBoardRandom, which supplies the clock used as seed or a script of draws, so each deal can
 * be repeated. Boards are compared as rows of letters, and the two helpers that judge a deal read
 * the finished board cell by cell. Matrices are indexed [y][x], while the board's own calls take x
 * first.
 */
#include "CBejeweledBoardS.h"
#include "CBejeweledTableMap.h"
#include "support/BoardText.h"
#include "support/ScriptedBoardRandom.h"

#include <gtest/gtest.h>

#include <set>

using boardtext::Rows;

namespace
{

// The letters stand for type ids: r 8, y 9, b 10, g 11, p 12, h 13. The tests below take their
// expected ids from this layout, so a changed letter also changes the fall and removal results.
const Rows kFixed = {
    "rrbrphg", //
    "ybgphpy", //
    "hprybrp", //
    "ryhhphb", //
    "hbgpbgy", //
    "bgryygh", //
    "rbygphg", //
};

// Needs a stone at (x, y), because the pointer is used without a check. The result is a bit mask,
// which is why callers compare with & and not with ==.
int colourAt(const CBejeweledBoardS& board, int x, int y)
{
    return board.getBejeweled(x, y)->getTable()->m_eColour;
}

// The random deal's rule for the stone at (x, y), against the stones
// already dealt above it and to its left.
bool refusedByDealRule(const CBejeweledBoardS& board, int x, int y)
{
    const int colour = colourAt(board, x, y);
    int count = 0;
    // The scan goes on to the edge and only resets its count at a stone of another colour, so a
    // pair far away refuses too. With red, red, blue above, a red stone at y = 3 counts 0, 1, 2
    // and is refused, though it would not make three in a line.
    for (int r = y - 1; r >= 0; --r)
    {
        count = (colourAt(board, x, r) & colour) ? count + 1 : 0;
        if (count == 2)
        {
            return true;
        }
    }
    count = 0;
    for (int c = x - 1; c >= 0; --c)
    {
        count = (colourAt(board, c, y) & colour) ? count + 1 : 0;
        if (count == 2)
        {
            return true;
        }
    }
    return false;
}

// Looks back two cells left and up from each stone, so each run is found at its last stone. One
// bit must be common to all three masks; two neighbours sharing different bits with the stone do
// not count.
bool hasThreeInALine(const CBejeweledBoardS& board)
{
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            const int c = colourAt(board, x, y);
            if (x >= 2 && (c & colourAt(board, x - 1, y) & colourAt(board, x - 2, y)))
            {
                return true;
            }
            if (y >= 2 && (c & colourAt(board, x, y - 1) & colourAt(board, x, y - 2)))
            {
                return true;
            }
        }
    }
    return false;
}

CCXYZTOPtr cell(int x, int y, int z = 0, int t = 0, int o = 0)
{
    return CCXYZTOPtr(new CCXYZTO(x, y, z, t, o));
}

} // namespace

TEST(ServerBoard, NewBoardIsEmpty)
{
    CBejeweledBoardS board;
    int tid[BB_SIZE_Y][BB_SIZE_X];
    int colour[BB_SIZE_Y][BB_SIZE_X];
    board.getTIDMatrix(tid);
    board.getColourMatrix(colour);
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            // An empty cell is a null stone, and both matrices report it as 0.
            EXPECT_FALSE(board.getBejeweled(x, y));
            EXPECT_EQ(0, tid[y][x]);
            EXPECT_EQ(0, colour[y][x]);
        }
    }
}

TEST(ServerBoard, FixedLayoutCellByCell)
{
    CBejeweledBoardS board;
    board.fixedInit();
    EXPECT_EQ(kFixed, boardtext::rowsOf(board));
    // Written as numbers instead of being derived from kFixed, so the ids are checked without
    // relying on the letter conversion.
    const int expected[BB_SIZE_Y][BB_SIZE_X] = {
        {8, 8, 10, 8, 12, 13, 11},  {9, 10, 11, 12, 13, 12, 9},  {13, 12, 8, 9, 10, 8, 12},
        {8, 9, 13, 13, 12, 13, 10}, {13, 10, 11, 12, 10, 11, 9}, {10, 11, 8, 9, 9, 11, 13},
        {8, 10, 9, 11, 12, 13, 11},
    };
    int tid[BB_SIZE_Y][BB_SIZE_X];
    int oid[BB_SIZE_Y][BB_SIZE_X];
    int colour[BB_SIZE_Y][BB_SIZE_X];
    emBejeweledUse use[BB_SIZE_Y][BB_SIZE_X];
    board.getTIDMatrix(tid);
    board.getOIDMatrix(oid);
    board.getColourMatrix(colour);
    board.getUseMatrix(use);
    std::set<int> oids;
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            EXPECT_EQ(expected[y][x], tid[y][x]);
            const CBejeweledTable* t = CBejeweledTableMap::find(expected[y][x]);
            EXPECT_EQ(t->m_eColour, colour[y][x]);
            EXPECT_EQ(t->m_eUse, use[y][x]);
            EXPECT_EQ(board.getBejeweled(x, y)->m_nOID, oid[y][x]);
            oids.insert(oid[y][x]);
        }
    }
    // A set drops duplicates, so 49 entries for 7 by 7 cells prove that no two stones share an
    // object id.
    EXPECT_EQ(49u, oids.size());
    EXPECT_EQ(0u, oids.count(0));
}

TEST(ServerBoard, RandomDealKeepsItsRuleOverManySeeds)
{
    ScopedBoardRandom random;
    for (long seed = 1; seed <= 300; ++seed)
    {
        // The clock becomes the seed of the deal, so moving it gives each round a different board,
        // and a failing seed can be dealt again.
        random->m_clock = seed * 7919;
        CBejeweledBoardS board;
        board.randInit();
        ASSERT_FALSE(hasThreeInALine(board)) << "seed " << seed;
        for (int y = 0; y < BB_SIZE_Y; ++y)
        {
            for (int x = 0; x < BB_SIZE_X; ++x)
            {
                const int tid = board.getBejeweled(x, y)->getTable()->m_nTID;
                ASSERT_GE(tid, 8);
                ASSERT_LE(tid, 13);
                ASSERT_FALSE(refusedByDealRule(board, x, y))
                    << "seed " << seed << " cell " << x << "," << y;
            }
        }
    }
}

TEST(ServerBoard, DealsWithinOneSecondDiffer)
{
    ScopedBoardRandom random;
    random->m_clock = 4242;
    CBejeweledBoardS a;
    CBejeweledBoardS b;
    a.randInit();
    b.randInit();
    EXPECT_NE(boardtext::rowsOf(a), boardtext::rowsOf(b));
    // The clock stands still between the two deals, so the second one has to move on to the next
    // seed by itself.
    EXPECT_EQ((std::vector<long>{4242, 4243}), random->m_seeds);
}

TEST(ServerBoard, SameSeedDealsTheSameTypes)
{
    Rows first;
    for (int round = 0; round < 2; ++round)
    {
        // Made anew in each round: under one instance, a second deal at the same clock would use
        // seed 78 and not 77.
        ScopedBoardRandom random;
        random->m_clock = 77;
        CBejeweledBoardS board;
        board.randInit();
        if (round == 0)
        {
            first = boardtext::rowsOf(board);
        }
        else
        {
            EXPECT_EQ(first, boardtext::rowsOf(board));
        }
    }
}

TEST(ServerBoard, RandomDealEndsWhenEveryDrawIsRefused)
{
    ScopedBoardRandom random;
    // Every draw asks for red: the deal must still end and stay free of runs.
    random->m_script.assign(100000, 0);
    CBejeweledBoardS board;
    // Red is refused as soon as a red pair lies above or to the left, and the script offers
    // nothing else. The deal must then pick an allowed type on its own, which the loop below
    // checks for each cell.
    board.randInit();
    EXPECT_FALSE(hasThreeInALine(board));
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            EXPECT_FALSE(refusedByDealRule(board, x, y));
        }
    }
}

TEST(ServerBoard, RandomDealEndsWhenTheRuleRefusesEveryType)
{
    // Above the last cell, pairs of red, white and blue; to its left, pairs
    // of green, black and grey: the rule refuses all six types there.
    const Rows target = {
        "bgpgprr", //
        "gpyprhr", //
        "ybhbgpy", //
        "pghgrby", //
        "rbybpgb", //
        "yrprbyb", //
        "ggpphh?", //
    };
    ScopedBoardRandom random;
    // Queues 48 types row by row from the left, the order in which the deal takes them. Each
    // target stone obeys the rule, so one draw per cell is enough.
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            if (target[y][x] != '?')
            {
                random->pushPlainTIDs({boardtext::tidOf(target[y][x])});
            }
        }
    }
    // The last cell then keeps clear of the blue pair above and the grey
    // pair to its left.
    random->pushPlainTIDs(std::vector<int>(100, 10));
    CBejeweledBoardS board;
    board.randInit();
    Rows dealt = boardtext::rowsOf(board);
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            if (target[y][x] != '?')
            {
                ASSERT_EQ(target[y][x], dealt[y][x]) << x << "," << y;
                ASSERT_FALSE(refusedByDealRule(board, x, y)) << x << "," << y;
            }
        }
    }
    // The strict rule cannot hold here: even red, two pairs away from the cell, meets its pair at
    // y = 1 and y = 0. What the deal still has to keep is the weaker promise that no three stones
    // line up.
    EXPECT_TRUE(refusedByDealRule(board, 6, 6));
    EXPECT_FALSE(hasThreeInALine(board));
}

TEST(ServerBoard, FallMovesStonesDownAndEntersNewOnesFromAbove)
{
    ScopedBoardRandom random;
    CBejeweledBoardSPtr board = boardtext::board(kFixed);
    int oidBefore[BB_SIZE_Y][BB_SIZE_X];
    board->getOIDMatrix(oidBefore);
    CCXYZTOPtrVrVr gone{{cell(2, 4), cell(2, 5)}};
    board->removeBejeweled(gone);
    // Removal writes the type of the removed stone back into the cell it was given: g is 11 and r
    // is 8.
    EXPECT_EQ(11, gone[0][0]->t);
    EXPECT_EQ(8, gone[0][1]->t);

    random->pushPlainTIDs({13, 9});
    CCXYTOMoveOrPtrVrVr lists;
    board->downBejeweled(lists);
    ASSERT_EQ(1u, lists.size());
    const CCXYTOMoveOrPtrVr& moves = lists[0];
    ASSERT_EQ(6u, moves.size());
    // Moves run from the lowest target upwards. The holes at y = 4 and 5 let the four stones above
    // drop by two, so y = 3 goes to 5 and y = 0 to 2. New stones start above the board at -1 and
    // -2 and fall by two as well, which keeps the first drawn, 13, below the second, 9.
    const int expected[6][5] = {
        // isNew, from y, to y, t (new only)
        {0, 3, 5, 0, 0}, {0, 2, 4, 0, 0},   {0, 1, 3, 0, 0},
        {0, 0, 2, 0, 0}, {1, -1, 1, 13, 0}, {1, -2, 0, 9, 0},
    };
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i][0] == 1, moves[i]->isNew);
        EXPECT_EQ(2, moves[i]->from.x);
        EXPECT_EQ(2, moves[i]->to.x);
        EXPECT_EQ(expected[i][1], moves[i]->from.y);
        EXPECT_EQ(expected[i][2], moves[i]->to.y);
        if (moves[i]->isNew)
        {
            EXPECT_EQ(expected[i][3], moves[i]->t);
            EXPECT_EQ(board->getBejeweled(2, moves[i]->to.y)->m_nOID, moves[i]->o);
        }
    }
    // The stones kept their object ids as they fell.
    EXPECT_EQ(oidBefore[3][2], board->getBejeweled(2, 5)->m_nOID);
    EXPECT_EQ(oidBefore[0][2], board->getBejeweled(2, 2)->m_nOID);
    Rows rows = boardtext::rowsOf(*board);
    std::string column;
    for (const std::string& row : rows)
    {
        column += row[2];
    }
    EXPECT_EQ("yhbgrhy", column);

    // With no holes left, no column adds a list, not even an empty one.
    CCXYTOMoveOrPtrVrVr none;
    board->downBejeweled(none);
    EXPECT_TRUE(none.empty());
}

TEST(ServerBoard, CellOperations)
{
    CBejeweledBoardSPtr board = boardtext::board(kFixed);
    const int oid = board->getBejeweled(3, 3)->m_nOID;

    int x = -5;
    int y = -5;
    EXPECT_TRUE(board->seekBejeweledXY(oid, x, y));
    EXPECT_EQ(3, x);
    EXPECT_EQ(3, y);
    // The outputs are reset first to show that a failed search leaves them untouched.
    x = y = -5;
    EXPECT_FALSE(board->seekBejeweledXY(-1, x, y));
    EXPECT_EQ(-5, x);
    EXPECT_EQ(-5, y);

    // A change keeps the stone and its id.
    board->changeBejeweled(cell(3, 3, 0, 14));
    EXPECT_EQ(oid, board->getBejeweled(3, 3)->m_nOID);
    EXPECT_EQ(14, board->getBejeweled(3, 3)->getTable()->m_nTID);

    board->replaceBejeweled(CCXY(3, 3), CCXY(0, 0));
    EXPECT_EQ(oid, board->getBejeweled(0, 0)->m_nOID);

    CCXYZTOPtr gone = cell(0, 0);
    board->removeBejeweled(gone);
    EXPECT_EQ(14, gone->t);
    EXPECT_FALSE(board->getBejeweled(0, 0));
    // The cell is already empty, so the caller's t of 5 must survive the removal.
    CCXYZTOPtr again = cell(0, 0, 0, 5);
    board->removeBejeweled(again);
    EXPECT_EQ(5, again->t);

    // Type 0 means no stone: nothing is created and o stays 0. A real type, as in the next case,
    // fills the cell and reports the new object id in o.
    CCXYZTOPtr nothing = cell(0, 0);
    board->createBejeweledT(nothing);
    EXPECT_FALSE(board->getBejeweled(0, 0));
    EXPECT_EQ(0, nothing->o);
    CCXYZTOPtr made = cell(0, 0, 0, 7);
    board->createBejeweledT(made);
    ASSERT_TRUE(board->getBejeweled(0, 0));
    EXPECT_EQ(7, board->getBejeweled(0, 0)->getTable()->m_nTID);
    EXPECT_EQ(board->getBejeweled(0, 0)->m_nOID, made->o);

    // Only the listed cells are filled in. The stone at (1, 0) is still on the board, yet
    // colour[0][1] stays 0.
    int colour[BB_SIZE_Y][BB_SIZE_X] = {};
    board->getColourMatrix(CCXYZTOPtrVrVr{{cell(0, 0), cell(6, 6)}}, colour);
    EXPECT_EQ(BC_WHITE, colour[0][0]);
    EXPECT_EQ(BC_GREEN, colour[6][6]);
    EXPECT_EQ(0, colour[0][1]);
}

// Each statement runs in a child process, so the hole made at (1, 1) below never reaches this
// board. The patterns match the text of the failed assert, so a build with NDEBUG would not pass.
TEST(ServerBoardDeath, BrokenInvariantsAssert)
{
    CBejeweledBoardSPtr board = boardtext::board(kFixed);
    EXPECT_DEATH(board->replaceBejeweled(CCXY(2, 2), CCXY(2, 2)), "CXY1.x == CXY2.x");
    // Type 8 is valid; the call fails because (1, 1) already holds a stone.
    EXPECT_DEATH(board->createBejeweledT(cell(1, 1, 0, 8)), "false");
    EXPECT_DEATH(board->changeBejeweled(cell(1, 1, 0, 99)), "m_pTable");
    EXPECT_DEATH(
        {
            CCXYZTOPtr hole = cell(1, 1);
            board->removeBejeweled(hole);
            board->changeBejeweled(cell(1, 1, 0, 8));
        },
        "false");
    const int bad[BB_SIZE_Y][BB_SIZE_X] = {{21}};
    EXPECT_DEATH(board->init(bad), "false");
}
