// The fast searches against the frozen forms of tests/support/BestMoveOracle:
// the same runs, the same chosen swap and the same random draws on many
// seeded boards.
#include "CBejeweledBoardS.h"
#include "CBejeweledTableMap.h"
#include "CLogicBejeweledBoard.h"
#include "support/BestMoveOracle.h"
#include "support/ScriptedBoardRandom.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

namespace
{

typedef int Matrix[BB_SIZE_Y][BB_SIZE_X];

// Text compares results by content, since the two searches return separate objects. A null swap
// becomes "none", so finding nothing is compared like any other answer and can be counted by the
// test below.
std::string text(const CCXYZ2Ptr& swap)
{
    if (!swap)
    {
        return "none";
    }
    std::ostringstream out;
    out << swap->first.x << "," << swap->first.y << "," << swap->first.z << " " << swap->second.x
        << "," << swap->second.y << "," << swap->second.z;
    return out.str();
}

// Runs and cells are written in the order found, so two searches that find the same runs in
// another order do not match.
std::string text(const CCXYZTOPtrVrVr& runs)
{
    std::ostringstream out;
    for (const CCXYZTOPtrVr& run : runs)
    {
        out << "[";
        for (const CCXYZTOPtr& cell : run)
        {
            out << cell->x << "," << cell->y << "," << cell->z << " ";
        }
        out << "]";
    }
    return out.str();
}

// The start cell is kept apart from m_Cells and is written first, ahead of the colour; a run of
// three shows two cells after the colon.
std::string text(const CEliminateInfoPtr& info)
{
    std::ostringstream out;
    for (const CEliminateDataPtr& run : info->m_Data)
    {
        out << run->m_Centre->x << "," << run->m_Centre->y << " " << run->m_Colour << ":";
        for (const CCXYZTOPtr& cell : run->m_Cells)
        {
            out << " " << cell->x << "," << cell->y;
        }
        out << ";";
    }
    return out.str();
}

std::string text(const CLogicBejeweledBoard::ArmWalk& w)
{
    std::ostringstream out;
    for (int a = 0; a < CLogicBejeweledBoard::ARM_COUNT; ++a)
    {
        out << w.colour[a] << ":";
        // Only the first n entries of an arm are compared. The walks below are declared without
        // initial values, so entries past n may hold anything.
        for (int i = 0; i < w.arm[a].n; ++i)
        {
            out << " " << int(w.arm[a].x[i]) << "," << int(w.arm[a].y[i]);
        }
        out << ";";
    }
    return out.str();
}

// Kinds of boards, each drawn from its own seed.
enum BoardKind
{
    PLAIN,       // any plain stone anywhere, runs already on the board
    DEALT,       // the random deal of a battle
    SPECIAL,     // plain stones mixed with explosives, greys and wildcards
    FEW_COLOURS, // two colours and wildcards: long runs, crossings, ties
    NEAR_STUCK,  // a board without moves with two stones changed: few moves or none
    KIND_COUNT
};

// Kind and seed alone decide the board, so a failure can be repeated from its trace. Plain modulo
// keeps it so, since library distributions may give different numbers on different platforms.
CBejeweledBoardSPtr makeBoard(BoardKind kind, unsigned seed)
{
    CBejeweledBoardSPtr board(new CBejeweledBoardS);
    if (kind == DEALT)
    {
        // This random source is in place for this branch only. Its scope ends at the return,
        // before a caller installs and seeds its own.
        ScopedBoardRandom random;
        random->m_clock = seed;
        board->randInit();
        return board;
    }
    std::mt19937 gen(seed);
    int tid[BB_SIZE_Y][BB_SIZE_X];
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            int& t = tid[y][x];
            switch (kind)
            {
            case PLAIN:
                t = 8 + static_cast<int>(gen() % 6);
                break;
            case SPECIAL:
                // Seven draws in ten give a plain id from 8 to 13; the rest give an id from 1 to
                // 20, which can be plain again.
                t = gen() % 10 < 7 ? 8 + static_cast<int>(gen() % 6)
                                   : 1 + static_cast<int>(gen() % 20);
                break;
            case NEAR_STUCK:
                t = 8 + (x + 2 * y) % 6;
                break;
            default:
            {
                static const int kFew[] = {8, 10, 13, 14};
                t = kFew[gen() % 4];
                break;
            }
            }
        }
    }
    if (kind == NEAR_STUCK)
    {
        // The changes come after the fill, which would overwrite them. Both may hit the same cell
        // or draw the id already there, so the board can stay without moves.
        for (int i = 0; i < 2; ++i)
        {
            tid[gen() % BB_SIZE_Y][gen() % BB_SIZE_X] = 8 + static_cast<int>(gen() % 6);
        }
    }
    board->init(tid);
    return board;
}

struct Preference
{
    const char* name;
    emBejeweledColour colour;
    ColorAdvicePtr advice;
};

// The advice objects are built once and shared by both searches on all boards, so a search that
// changed the weights would upset later comparisons.
std::vector<Preference> preferences()
{
    ColorAdvicePtr some(new ColorAdvice);
    some->addPriority(BC_BLUE, 2);
    some->addPriority(BC_RED, 1);
    ColorAdvicePtr many(new ColorAdvice);
    many->addPriority(BC_GREEN, 3);
    many->addPriority(BC_BLACK, 1);
    many->addPriority(BC_GREY, 2);
    many->addPriority(BC_WHITE, 2);
    return {{"no preference", BC_NONE, ColorAdvicePtr()},
            {"advice", BC_NONE, some},
            {"colour", BC_RED, ColorAdvicePtr()},
            {"colour and advice", BC_GREEN, many}};
}

} // namespace

// The oracle goes first, and its swap, draw count and next random value are noted. The source is
// then set back to the same seed for the fast search. Equal swaps alone are not enough, because
// one extra or missing draw would shift every later value taken from the same source.
TEST(BestMoveOracle, SameSwapAndSameDrawsOnSeededBoards)
{
    const std::vector<Preference> prefs = preferences();
    int swaps = 0;
    int draws = 0;
    for (int kind = 0; kind < KIND_COUNT; ++kind)
    {
        for (unsigned seed = 1; seed <= 300; ++seed)
        {
            CBejeweledBoardSPtr board = makeBoard(static_cast<BoardKind>(kind), seed);
            for (const Preference& pref : prefs)
            {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " seed " << seed << " "
                                                << pref.name);
                ScopedBoardRandom random;
                random->seed(seed);
                const std::string expected =
                    text(oracle::seekEliminateBest(*board, pref.colour, pref.advice));
                // Taken before the extra draw below, so it counts the search alone.
                const long expectedDraws = random->m_draws;
                const long expectedNext = random->draw();

                random->seed(seed);
                random->m_draws = 0;
                ASSERT_EQ(expected, text(board->seekEliminateBest(pref.colour, pref.advice)));
                ASSERT_EQ(expectedDraws, random->m_draws);
                // An equal next value shows that both searches left the source at the same place
                // in its sequence.
                ASSERT_EQ(expectedNext, random->draw());
                swaps += expected != "none";
                draws += static_cast<int>(expectedDraws);
            }
        }
    }
    // The boards exercise the ties that draw and the boards without a move.
    EXPECT_GT(draws, 1000);
    // Five kinds, 300 seeds and four preferences give 6000 comparisons. The bounds demand that
    // more than 4000 find a swap and more than 100 find none.
    EXPECT_GT(swaps, 4000);
    EXPECT_LT(swaps, 5900);
}

// Matrices of arbitrary masks too: masks of several bits can share bits
// pairwise while their AND is empty, which the arm walk must still honour.
TEST(BestMoveOracle, RunSearchesMatchOnAnyMasks)
{
    // 0x3, 0x5 and 0x6 are such a trio: 0x3 & 0x5 is 1, 0x5 & 0x6 is 4 and 0x3 & 0x6 is 2, yet the
    // AND of the three is 0.
    const int kMasks[] = {BC_RED, BC_BLUE, BC_GREEN, BC_GREY, BC_ALL, 0x3, 0x5, 0x6, 0x7, 0};
    for (unsigned seed = 1; seed <= 2000; ++seed)
    {
        std::mt19937 gen(seed);
        // Few masks per matrix, so that runs are common.
        const unsigned span = 2 + seed % 5;
        const unsigned offset = seed % 6;
        Matrix mx;
        for (auto& row : mx)
        {
            for (int& m : row)
            {
                // Seed 29 has span 6 and offset 5, so indices 5 to 10 come up and the modulo turns
                // 10 into 0.
                m = kMasks[(offset + gen() % span) % (sizeof(kMasks) / sizeof(kMasks[0]))];
            }
        }
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Cells that the copy below does not reach stay 0, a mask that shares no bit with any
        // other, so a run cannot continue into them.
        CLogicBejeweledBoard::PaddedMatrix padded = {};
        for (int y = 0; y < BB_SIZE_Y; ++y)
        {
            for (int x = 0; x < BB_SIZE_X; ++x)
            {
                CLogicBejeweledBoard::at(padded, x, y) = mx[y][x];
            }
        }
        for (int y = 0; y < BB_SIZE_Y; ++y)
        {
            for (int x = 0; x < BB_SIZE_X; ++x)
            {
                CLogicBejeweledBoard::ArmWalk plain;
                CLogicBejeweledBoard::ArmWalk onPadded;
                CLogicBejeweledBoard::walk(mx, x, y, plain);
                CLogicBejeweledBoard::walk(padded, x, y, onPadded);
                ASSERT_EQ(text(plain), text(onPadded));
                const int count = oracle::isEliminateCount(mx, x, y);
                // The oracle's count is the yardstick: the yes-or-no searches must say yes just
                // when it is above 0.
                ASSERT_EQ(count, CLogicBejeweledBoard::isEliminateCount(mx, x, y));
                ASSERT_EQ(count > 0, CLogicBejeweledBoard::hasRun(mx, x, y));
                ASSERT_EQ(count > 0, CLogicBejeweledBoard::hasRun(padded, x, y));
                ASSERT_EQ(count > 0, CLogicBejeweledBoard::isEliminate(mx, x, y));
                CEliminateInfoPtr expected(new CEliminateInfo);
                CEliminateInfoPtr actual(new CEliminateInfo);
                ASSERT_EQ(oracle::getEliminatePoint(mx, x, y, expected),
                          CLogicBejeweledBoard::getEliminatePoint(mx, x, y, actual));
                ASSERT_EQ(text(expected), text(actual));
            }
        }
        CCXYZTOPtrVrVr expected;
        CCXYZTOPtrVrVr actual;
        oracle::seekEliminate(mx, expected);
        CLogicBejeweledBoard::seekEliminate(mx, actual);
        ASSERT_EQ(text(expected), text(actual));
    }
}

TEST(BestMoveOracle, WholeBoardRunSearchMatchesOnBoardsAndAppendsToGivenRuns)
{
    for (int kind = 0; kind < KIND_COUNT; ++kind)
    {
        for (unsigned seed = 1; seed <= 300; ++seed)
        {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " seed " << seed);
            Matrix mx;
            // The temporary board is released after this statement; the matrix it filled is what
            // both searches work on.
            makeBoard(static_cast<BoardKind>(kind), seed)->getColourMatrix(mx);
            CCXYZTOPtrVrVr expected;
            CCXYZTOPtrVrVr actual;
            oracle::seekEliminate(mx, expected);
            CLogicBejeweledBoard::seekEliminate(mx, actual);
            ASSERT_EQ(text(expected), text(actual));

            // Runs handed in count as found already.
            CCXYZTOPtrVrVr given(1, CCXYZTOPtrVr(1, CCXYZTOPtr(new CCXYZTO(3, 3, 1))));
            // Built separately from given, as copying the vector would share the cell object
            // between the two searches.
            CCXYZTOPtrVrVr givenToo(1, CCXYZTOPtrVr(1, CCXYZTOPtr(new CCXYZTO(3, 3, 1))));
            oracle::seekEliminate(mx, given);
            CLogicBejeweledBoard::seekEliminate(mx, givenToo);
            ASSERT_EQ(text(given), text(givenToo));
        }
    }
}
