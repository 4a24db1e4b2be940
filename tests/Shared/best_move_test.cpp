/*
 * Checks how a board picks its best swap, on two levels. Board tests take a layout without moves,
 * change a few rows so that known swaps appear, and run the searches on it. Comparison tests pass
 * hand-made evaluations to getBestEliminateInfo, which weighs run length first, then priority,
 * then advice, and at last a random draw. That call also writes m_Priority and m_Advice into the
 * evaluations, so the order of calls on shared objects matters. In the swap text the third number
 * counts the run cells besides the moved one, and 0 means no run.
 */
#include "CBejeweledBoardS.h"
#include "CBejeweledTableMap.h"
#include "support/BoardText.h"
#include "support/ScriptedBoardRandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using boardtext::Rows;

namespace
{

// Colours repeat every six cells along a row and every three down a
// column: no swap on this board makes a run.
Rows noMoveRows()
{
    // Row 0 reads rybgphr, row 1 bgphryb, and row 3 is row 0 again. Tests that replace rows depend
    // on the other rows staying as this pattern puts them.
    const char letters[] = "rybgph";
    Rows rows;
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        std::string row;
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            row += letters[(x + 2 * y) % 6];
        }
        rows.push_back(row);
    }
    return rows;
}

std::string text(const CCXYZ2Ptr& swap)
{
    if (!swap)
    {
        return "none";
    }
    return std::to_string(swap->first.x) + "," + std::to_string(swap->first.y) + "," +
           std::to_string(swap->first.z) + " " + std::to_string(swap->second.x) + "," +
           std::to_string(swap->second.y) + "," + std::to_string(swap->second.z);
}

// An evaluation with one run of the given colour over the listed cells;
// the first cell is the start.
CEliminateInfoPtr evaluation(int colour, std::vector<std::pair<int, int>> cells)
{
    CEliminateInfoPtr info(new CEliminateInfo);
    CEliminateDataPtr run(new CEliminateData);
    // The list must not be empty, as its first cell is read here. That cell is left out of
    // m_Cells, so three listed cells give two entries there.
    run->m_Centre.reset(new CCXYZTO(cells[0].first, cells[0].second));
    for (size_t i = 1; i < cells.size(); ++i)
    {
        run->m_Cells.push_back(CCXYZTOPtr(new CCXYZTO(cells[i].first, cells[i].second)));
    }
    run->m_Colour = colour;
    info->m_Data.push_back(run);
    return info;
}

struct UseMatrix
{
    emBejeweledUse use[BB_SIZE_Y][BB_SIZE_X];
    explicit UseMatrix(const Rows& rows)
    {
        int tid[BB_SIZE_Y][BB_SIZE_X];
        boardtext::tids(rows, tid);
        for (int y = 0; y < BB_SIZE_Y; ++y)
        {
            for (int x = 0; x < BB_SIZE_X; ++x)
            {
                // An empty cell has id 0 and gets BU_NONE without a lookup, because the result of
                // the lookup is dereferenced at once.
                use[y][x] = tid[y][x] ? CBejeweledTableMap::find(tid[y][x])->m_eUse : BU_NONE;
            }
        }
    }
};

} // namespace

TEST(BestMove, BoardWithoutMovesGivesNothing)
{
    CBejeweledBoardSPtr board = boardtext::board(noMoveRows());
    ColorAdvicePtr advice(new ColorAdvice);
    // Advice can only rank moves, so a wish for red must not turn a stuck board into one with a
    // move.
    advice->addPriority(BC_RED, 3);
    EXPECT_FALSE(board->seekEliminateBest(BC_NONE, ColorAdvicePtr()));
    EXPECT_FALSE(board->seekEliminateBest(BC_RED, advice));
    EXPECT_FALSE(board->seekEliminateMaxXY());
    EXPECT_FALSE(board->seekEliminateRandXY());
    CCXYZ2PtrVr all;
    board->seekEliminateAllXY(all);
    EXPECT_TRUE(all.empty());
    // The board itself is untouched by the searches.
    EXPECT_EQ(noMoveRows(), boardtext::rowsOf(*board));
}

TEST(BestMove, LongerRunWinsWhateverTheColours)
{
    Rows rows = noMoveRows();
    rows[0] = "hhrhgpb"; // (2,0) with (3,0): three greys
    rows[6] = "yyryyhb"; // (2,5) with (2,6): five yellows
    // The pattern has a red here. Swapping this yellow with the red at (2,6) turns row 6 into
    // yyyyyhb; the yellow joins four others, hence the 4 expected for the second cell.
    rows[5][2] = 'y';
    CBejeweledBoardSPtr board = boardtext::board(rows);
    ScopedBoardRandom random;
    CCXYZ2Ptr best = board->seekEliminateBest(BC_NONE, ColorAdvicePtr());
    EXPECT_EQ("2,5,0 2,6,4", text(best));
}

TEST(BestMove, RunOnlyAtTheSecondCellStillCounts)
{
    Rows rows = noMoveRows();
    // After the swap the row reads bgyrrrp: the red gains two partners and the yellow none, hence
    // 2 and 0 below.
    rows[3] = "bgryrrp";
    CBejeweledBoardSPtr board = boardtext::board(rows);
    CCXYZ2PtrVr all;
    board->seekEliminateAllXY(all);
    bool found = false;
    for (const CCXYZ2Ptr& swap : all)
    {
        if (swap->first.x == 2 && swap->first.y == 3)
        {
            // (2,3) red moves right, (3,3) yellow moves left: only the
            // second cell lands in a run.
            found = true;
            EXPECT_EQ("2,3,0 3,3,2", text(swap));
        }
    }
    EXPECT_TRUE(found);
}

TEST(BestMove, MaxXYKeepsTheFirstOfEquallyLongSwaps)
{
    Rows rows = noMoveRows();
    rows[1] = "rrgrpyb"; // (2,1) with (3,1): three reds
    rows[4] = "bbybhgp"; // (2,4) with (3,4): three blues
    CBejeweledBoardSPtr board = boardtext::board(rows);
    EXPECT_EQ("2,1,2 3,1,0", text(board->seekEliminateMaxXY()));

    ScopedBoardRandom random;
    CCXYZ2PtrVr all;
    board->seekEliminateAllXY(all);
    ASSERT_GE(all.size(), 2u);
    // With n swaps, a draw of n + 1 leaves index 1 after the modulo. That needs at least two
    // swaps; with one it would be index 0.
    random->m_script = {static_cast<long>(all.size()) + 1};
    EXPECT_EQ(text(all[1]), text(board->seekEliminateRandXY()));
}

TEST(BestMove, ComparisonTable)
{
    // Cells in the use matrix: row 0 greys, row 1 a wildcard, row 2 a
    // cross explosive, row 3 a square explosive, row 4 plain stones.
    const UseMatrix m({
        "hhh....", //
        "Wrr....", //
        "Xyy....", //
        "Rrr....", //
        "rrrbbb.", //
        ".......", //
        ".......", //
    });
    // These build a new evaluation at each call. A comparison stores a priority in what it is
    // given and a later one keeps it, so a reused evaluation would carry its result from one case
    // into the next.
    const auto grey = [] { return evaluation(BC_GREY, {{0, 0}, {1, 0}, {2, 0}}); };
    const auto wild = [] { return evaluation(BC_RED, {{0, 1}, {1, 1}, {2, 1}}); };
    const auto cross = [] { return evaluation(BC_WHITE, {{0, 2}, {1, 2}, {2, 2}}); };
    const auto square = [] { return evaluation(BC_RED, {{0, 3}, {1, 3}, {2, 3}}); };
    const auto red = [] { return evaluation(BC_RED, {{0, 4}, {1, 4}, {2, 4}}); };
    const auto blue = [] { return evaluation(BC_BLUE, {{3, 4}, {4, 4}, {5, 4}}); };
    // The fourth cell lies on a blue stone in the matrix. That does not matter, as the length
    // decides before uses and colours are looked at.
    const auto redFour = [] { return evaluation(BC_RED, {{0, 4}, {1, 4}, {2, 4}, {3, 4}}); };

    struct Case
    {
        const char* name;
        std::function<CEliminateInfoPtr()> best, candidate;
        emBejeweledColour colour;
        bool candidateWins;
        // Both stay 0 when the length has decided, since no priority is then worked out. Otherwise
        // grey gives 6, the wanted colour 5, a wildcard 4, a cross 3, a square 2 and a plain run
        // 1.
        int bestPriority, candidatePriority;
    } cases[] = {
        {"longer run wins over grey", grey, redFour, BC_NONE, true, 0, 0},
        {"grey over wanted colour", grey, blue, BC_BLUE, false, 6, 5},
        {"wanted colour over wildcard", wild, blue, BC_BLUE, true, 4, 5},
        {"wildcard over cross", cross, wild, BC_NONE, true, 3, 4},
        {"cross over square", cross, square, BC_NONE, false, 3, 2},
        {"square over plain", red, square, BC_NONE, true, 1, 2},
        {"colour 0 gives no colour priority", red, grey, BC_NONE, true, 1, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEliminateInfoPtr best = c.best();
        CEliminateInfoPtr candidate = c.candidate();
        CEliminateInfoPtr winner = CBejeweledBoardS::getBestEliminateInfo(
            m.use, best, candidate, c.colour, ColorAdvicePtr());
        // Compares pointers: the winner must be one of the two objects handed in, not a copy.
        EXPECT_EQ(c.candidateWins ? candidate : best, winner);
        EXPECT_EQ(c.bestPriority, best->m_Priority);
        EXPECT_EQ(c.candidatePriority, candidate->m_Priority);
    }

    // A missing evaluation loses in either place, so a search can start without a best and pass
    // over a swap that yields nothing.
    CEliminateInfoPtr none;
    CEliminateInfoPtr one = red();
    EXPECT_EQ(one,
              CBejeweledBoardS::getBestEliminateInfo(m.use, none, one, BC_NONE, ColorAdvicePtr()));
    EXPECT_EQ(one,
              CBejeweledBoardS::getBestEliminateInfo(m.use, one, none, BC_NONE, ColorAdvicePtr()));
}

TEST(BestMove, EqualPlainRunsAreDecidedByTheRandomSource)
{
    const UseMatrix m(
        {"rrrbbb.", ".......", ".......", ".......", ".......", ".......", "......."});
    ScopedBoardRandom random;
    // Length and priority are equal and there is no advice, so a draw decides: 4 keeps the best
    // and 7 takes the candidate.
    random->m_script = {4, 7};
    CEliminateInfoPtr red = evaluation(BC_RED, {{0, 0}, {1, 0}, {2, 0}});
    CEliminateInfoPtr blue = evaluation(BC_BLUE, {{3, 0}, {4, 0}, {5, 0}});
    EXPECT_EQ(red,
              CBejeweledBoardS::getBestEliminateInfo(m.use, red, blue, BC_NONE, ColorAdvicePtr()));
    EXPECT_EQ(blue,
              CBejeweledBoardS::getBestEliminateInfo(m.use, red, blue, BC_NONE, ColorAdvicePtr()));
    EXPECT_EQ(2, random->m_draws);
}

TEST(BestMove, AdviceWeighsTiesAndAddsUpAtEveryTie)
{
    const UseMatrix m(
        {"rrrbbb.", "ggg....", ".......", ".......", ".......", ".......", "......."});
    ScopedBoardRandom random;
    ColorAdvicePtr advice(new ColorAdvice);
    advice->addPriority(BC_BLUE, 2);
    // Weights for the same colour add up: 2 + 1 gives blue 3.
    advice->addPriority(BC_BLUE, 1);
    advice->addPriority(BC_RED, 1);
    EXPECT_EQ(3, advice->m_colourPriority[BC_BLUE]);

    CEliminateInfoPtr blue = evaluation(BC_BLUE, {{3, 0}, {4, 0}, {5, 0}});
    CEliminateInfoPtr red = evaluation(BC_RED, {{0, 0}, {1, 0}, {2, 0}});
    CEliminateInfoPtr green = evaluation(BC_GREEN, {{0, 1}, {1, 1}, {2, 1}});
    CEliminateInfoPtr best =
        CBejeweledBoardS::getBestEliminateInfo(m.use, red, blue, BC_NONE, advice);
    EXPECT_EQ(blue, best);
    EXPECT_EQ(3, blue->m_Advice);
    EXPECT_EQ(1, red->m_Advice);
    // Blue enters this tie with 3 and gains its weight again, 3 + 3 = 6, while green has no weight
    // and stays at 0.
    best = CBejeweledBoardS::getBestEliminateInfo(m.use, best, green, BC_NONE, advice);
    EXPECT_EQ(blue, best);
    EXPECT_EQ(6, blue->m_Advice);
    EXPECT_EQ(0, green->m_Advice);
    // Different scores settled both ties, so the random source was not asked.
    EXPECT_EQ(0, random->m_draws);
}

// The weights come from skill costs less mana held, which may be at the int
// limit: a best that stays best keeps its saturated score instead of
// wrapping below a candidate's.
TEST(BestMove, AdviceScoresSaturateAtTheIntLimit)
{
    const UseMatrix m(
        {"rrrbbb.", "ggg....", ".......", ".......", ".......", ".......", "......."});
    ScopedBoardRandom random;
    ColorAdvicePtr advice(new ColorAdvice);
    advice->addPriority(BC_BLUE, INT_MAX);
    advice->addPriority(BC_GREEN, 1);
    CEliminateInfoPtr blue = evaluation(BC_BLUE, {{3, 0}, {4, 0}, {5, 0}});
    CEliminateInfoPtr red = evaluation(BC_RED, {{0, 0}, {1, 0}, {2, 0}});
    CEliminateInfoPtr green = evaluation(BC_GREEN, {{0, 1}, {1, 1}, {2, 1}});
    CEliminateInfoPtr best =
        CBejeweledBoardS::getBestEliminateInfo(m.use, red, blue, BC_NONE, advice);
    EXPECT_EQ(blue, best);
    EXPECT_EQ(INT_MAX, blue->m_Advice);
    best = CBejeweledBoardS::getBestEliminateInfo(m.use, best, green, BC_NONE, advice);
    EXPECT_EQ(blue, best);
    // INT_MAX + INT_MAX does not fit in an int, so the score has to stop at the limit; as a
    // negative number it would lose to green's 1.
    EXPECT_EQ(INT_MAX, blue->m_Advice);
    EXPECT_EQ(1, green->m_Advice);
    EXPECT_EQ(0, random->m_draws);
}

TEST(BestMove, PriorityIsKeptFromAnEarlierComparison)
{
    const UseMatrix m(
        {"rrrbbb.", ".......", ".......", ".......", ".......", ".......", "......."});
    CEliminateInfoPtr red = evaluation(BC_RED, {{0, 0}, {1, 0}, {2, 0}});
    CEliminateInfoPtr blue = evaluation(BC_BLUE, {{3, 0}, {4, 0}, {5, 0}});
    // A priority that is already set is not worked out again. Red is a plain run that would
    // otherwise get 1 like blue and leave the choice to a draw; the preset 6 makes it win.
    red->m_Priority = 6;
    EXPECT_EQ(red,
              CBejeweledBoardS::getBestEliminateInfo(m.use, blue, red, BC_NONE, ColorAdvicePtr()));
    EXPECT_EQ(6, red->m_Priority);
    EXPECT_EQ(1, blue->m_Priority);
}

TEST(BestMove, UseAndColourTests)
{
    const UseMatrix m(
        {"hhW....", ".......", ".......", ".......", ".......", ".......", "......."});
    CEliminateInfoPtr run = evaluation(BC_GREY, {{2, 0}, {0, 0}, {1, 0}});
    EXPECT_TRUE(CBejeweledBoardS::beUse(m.use, run, BU_GREY, 2));
    // The run holds two greys and the wildcard at its start, so a demand for three greys fails.
    EXPECT_FALSE(CBejeweledBoardS::beUse(m.use, run, BU_GREY, 3));
    // The start cell counts too.
    EXPECT_TRUE(CBejeweledBoardS::beUse(m.use, run, BU_WILDCARD, 1));
    EXPECT_TRUE(CBejeweledBoardS::beColour(run, BC_GREY));
    EXPECT_FALSE(CBejeweledBoardS::beColour(run, BC_RED));
    // A null evaluation ends the process; it is not answered with false.
    EXPECT_DEATH(CBejeweledBoardS::beUse(m.use, CEliminateInfoPtr(), BU_GREY, 1), "false");
    EXPECT_DEATH(CBejeweledBoardS::beColour(CEliminateInfoPtr(), BC_RED), "false");
}

TEST(BestMove, GreyRunBeatsTheWantedColourOnABoard)
{
    Rows rows = noMoveRows();
    rows[0] = "hhbhgpy"; // (2,0) with (3,0): three greys
    rows[3] = "ggrgybp"; // (2,3) with (3,3): three greens
    // Both swaps make three in a row, so length does not decide. With green wanted, the grey run
    // has priority 6 against 5 for the green one.
    CBejeweledBoardSPtr board = boardtext::board(rows);
    ScopedBoardRandom random;
    // The grey swap is found first. Its three greys count as they stand
    // under its own swap, not under the later swaps it is compared with.
    EXPECT_EQ("2,0,2 3,0,0", text(board->seekEliminateBest(BC_GREEN, ColorAdvicePtr())));
}
