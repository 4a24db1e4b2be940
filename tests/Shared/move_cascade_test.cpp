/*
 * The tests play moves on a CBejeweledBoardS and check the recorded steps that a client would
 * replay: swaps, removals, combinations, explosions, falls and re-deals. Refill stones are
 * scripted before the move, so a whole cascade can be compared as text. A separate replay takes
 * its starting state from the board before the move, applies the steps and must end up equal to
 * the board. The last test does this over many generated games and sends the steps through the
 * notice serialisation first.
 */
#include "CBBInit.h"
#include "CBejeweledBoardS.h"
#include "CLogicBejeweledBoard.h"
#include "MemoryFactory.h"
#include "NTF_BBAnalysis.h"
#include "support/BoardReplay.h"
#include "support/BoardText.h"
#include "support/ScriptedBoardRandom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using boardtext::Rows;

namespace
{

// The start position has no run but does allow moves. Tests change one or a few rows of a copy, so
// that a chosen swap or change completes exactly the shape they need.
const Rows kFixed = {
    "rrbrphg", //
    "ybgphpy", //
    "hprybrp", //
    "ryhhphb", //
    "hbgpbgy", //
    "bgryygh", //
    "rbygphg", //
};

// Colours repeat every six cells along a row and every three down a
// column: no swap makes a run.
Rows noMoveRows()
{
    // With x 3 and y 3 the index is (3 + 6) % 6 = 3, a 'g'; one row lower it is (3 + 8) % 6 = 5,
    // an 'h'.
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

CCXYZTOPtr cell(int x, int y, int z = 0, int t = 0, int o = 0)
{
    return CCXYZTOPtr(new CCXYZTO(x, y, z, t, o));
}

// Works on colours and not on types, so an explosive counts as part of a run of its colour.
bool hasRun(const CBejeweledBoardS& board)
{
    int mx[BB_SIZE_Y][BB_SIZE_X];
    board.getColourMatrix(mx);
    CCXYZTOPtrVrVr runs;
    CLogicBejeweledBoard::seekEliminate(mx, runs);
    return !runs.empty();
}

bool full(const CBejeweledBoardS& board)
{
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            if (!board.getBejeweled(x, y))
            {
                return false;
            }
        }
    }
    return true;
}

// Types and identities are both kept, because a board dealt anew or refilled could show the same
// types while holding different stones.
struct Snapshot
{
    int tid[BB_SIZE_Y][BB_SIZE_X];
    int oid[BB_SIZE_Y][BB_SIZE_X];
    explicit Snapshot(const CBejeweledBoardS& board)
    {
        board.getTIDMatrix(tid);
        board.getOIDMatrix(oid);
    }
    bool operator==(const Snapshot& o) const
    {
        return std::memcmp(tid, o.tid, sizeof(tid)) == 0 &&
               std::memcmp(oid, o.oid, sizeof(oid)) == 0;
    }
};

// A swap with scripted refills, checked against a plain replay.
struct Move
{
    // Declared before the board, so the scripted source is in place when the board is built and
    // outlives it when the members are destroyed.
    ScopedBoardRandom random;
    CBejeweledBoardSPtr board;
    CCAnalysisPtrVrVr steps;
    bool made = false;

    Move(const Rows& rows, std::vector<int> refills, CCXY a, CCXY b)
    {
        random->pushPlainTIDs(refills);
        board = boardtext::board(rows);
        // The replay must be built before the move, since it needs the starting position. Built
        // afterwards, it would apply the steps to a board that already contains them.
        BoardReplay replay(*board);
        made = board->replaceBejeweled(steps, a, b);
        replay.apply(steps);
        // These checks run for every scripted move, so the tests themselves need only compare the
        // step text: the replay agrees, the steps are well formed, no cell is left empty and no
        // run is left unresolved.
        EXPECT_TRUE(replay.sameAs(*board));
        std::string why;
        EXPECT_TRUE(wellFormed(steps, &why)) << why;
        EXPECT_TRUE(full(*board));
        EXPECT_FALSE(hasRun(*board));
    }
};

// The steps as a client gets them: written as a notice and read back.
CCAnalysisPtrVrVr overTheWire(const CCAnalysisPtrVrVr& steps)
{
    NTF_BBAnalysisPtr notice(new NTF_BBAnalysis);
    notice->analysis = steps;
    IOPtr io = MemoryFactory::createMemory();
    OutputStream out(io);
    InputStream in(io);
    // Written through the base pointer, so the concrete type has to travel with the data and be
    // recreated by the reader.
    out << GameEventPtr(notice);
    GameEventPtr read;
    in >> read;
    // The cast gives null if another event type was read; the function then returns no steps
    // instead of dereferencing it.
    NTF_BBAnalysisPtr back = boost::dynamic_pointer_cast<NTF_BBAnalysis>(read);
    EXPECT_TRUE(back);
    // Leftover bytes would mean that the reader and the writer disagree about the layout, even if
    // the steps looked right.
    EXPECT_EQ(0, io->available());
    return back ? back->analysis : CCAnalysisPtrVrVr();
}

} // namespace

TEST(MoveCascade, SwapWithoutRunIsSwappedBack)
{
    Move move(kFixed, {}, CCXY(5, 0), CCXY(6, 0));
    EXPECT_FALSE(move.made);
    // The refused swap is still recorded, followed by the same swap again, so a client can show
    // the stones going there and back.
    EXPECT_EQ("swap(5,0 6,0)\nswap(5,0 6,0)\n", stepsText(move.steps));
    EXPECT_EQ(kFixed, boardtext::rowsOf(*move.board));
}

TEST(MoveCascade, SwapOnABoardWithoutMovesIsNotReDealt)
{
    ScopedBoardRandom random;
    CBejeweledBoardSPtr board = boardtext::board(noMoveRows());
    const Snapshot before(*board);
    CCAnalysisPtrVrVr steps;
    EXPECT_FALSE(board->replaceBejeweled(steps, CCXY(3, 3), CCXY(3, 4)));
    EXPECT_EQ("swap(3,3 3,4)\nswap(3,3 3,4)\n", stepsText(steps));
    EXPECT_TRUE(Snapshot(*board) == before);
    // A null result confirms that the board really offers no move, so the missing re-deal is not
    // due to a move being left.
    EXPECT_FALSE(board->seekEliminateBest(BC_NONE, ColorAdvicePtr()));
    // Each deal records a seed, so an empty list shows that nothing was dealt.
    EXPECT_TRUE(random->m_seeds.empty());
}

TEST(MoveCascade, RunOfFourMakesTheSquareExplosiveAtTheSwappedCell)
{
    Rows rows = kFixed;
    // Puts a red at (2,1), below the blue that interrupts the reds of row 0. Swapping the two
    // makes four reds in a row.
    rows[1] = "ybrphpy";
    // Three refills are enough for four matched stones, because the swapped cell keeps the new
    // special stone. They are used by column from left to right: 0, 1 and 3.
    Move move(rows, {11, 9, 10}, CCXY(2, 0), CCXY(2, 1));
    EXPECT_TRUE(move.made);
    // Each record reads x, y, z and type. The head has z 2 and type 1, the red explosive, while
    // the consumed cells have zeros in both.
    EXPECT_EQ("swap(2,0 2,1)\n"
              "combin[2,0,2,1 1,0,0,0 0,0,0,0 3,0,0,0]\n"
              "down[0: new(-1>0 11) | 1: new(-1>0 9) | 3: new(-1>0 10)]\n",
              stepsText(move.steps));
    EXPECT_EQ("gyRbphg", boardtext::rowsOf(*move.board)[0]);
    const CCXYZTOPtr head = move.steps[1][0]->m_Combin[0][0];
    // The head carries the identity of the stone created on the board, which lets a client refer
    // to the same stone later. Column 2 has no gap, so the stone is still at (2,0).
    EXPECT_EQ(move.board->getBejeweled(2, 0)->m_nOID, head->o);
    EXPECT_NE(0, head->o);
}

TEST(MoveCascade, FiveInARowMakesTheFiveResult)
{
    Rows rows = kFixed;
    rows[0] = "rrbrrhg";
    rows[1] = "ybrphpy";
    Move move(rows, {11, 9, 10, 12}, CCXY(2, 0), CCXY(2, 1));
    EXPECT_TRUE(move.made);
    // The head again has type 1 for red, but z is 4 here where a run of four gives 2: z tells the
    // shape and the type tells the colour.
    EXPECT_EQ("swap(2,0 2,1)\n"
              "combin[2,0,4,1 1,0,0,0 0,0,0,0 3,0,0,0 4,0,0,0]\n"
              "down[0: new(-1>0 11) | 1: new(-1>0 9) | 3: new(-1>0 10) | 4: new(-1>0 12)]\n",
              stepsText(move.steps));
}

TEST(MoveCascade, FiveInAColumnAndAFullRow)
{
    ScopedBoardRandom random;
    Rows rows = noMoveRows();
    for (int y = 1; y <= 5; ++y)
    {
        // Five greens in column 6 end just above the yellow row, so the two runs touch without
        // sharing a cell.
        rows[y][6] = 'g';
    }
    rows[6] = "yyyyyyy";
    CBejeweledBoardSPtr board = boardtext::board(rows);
    random->pushPlainTIDs({8, 9, 10, 11, 12, 13, 8, 9, 10, 11, 12, 13});
    CCAnalysisPtrVrVr steps;
    // Called directly, without a swap, so there is no swap step and no swapped cell to choose as
    // the head.
    board->analysisBejeweled(steps);
    // Refills may set off further runs, so only the first step is compared in full. In it the
    // removal is listed before the combination, although the column is met first in row order.
    ASSERT_GE(steps.size(), 2u);
    // Without a swap the cells are visited in row order: the column's top
    // cell heads it. The full row makes no special stone and is removed.
    EXPECT_EQ("elim[1,6,1,9 2,6,1,9 3,6,1,9 4,6,1,9 5,6,1,9 6,6,1,9 0,6,1,9] ; "
              "combin[6,1,5,4 6,2,0,0 6,3,0,0 6,4,0,0 6,5,0,0]",
              stepsText(steps).substr(0, stepsText(steps).find('\n')));
}

TEST(MoveCascade, CrossingMakesTheCrossResultWhereTheLinesMeet)
{
    Rows rows = kFixed;
    // Swapping (2,2) and (3,2) brings a red to (2,2), where two reds lie to the left and two lie
    // below.
    rows[2] = "rrgrbrp";
    rows[3] = "ryrhphb";
    rows[4] = "hbrpbgy";
    rows[5] = "bgbyygh";
    Move move(rows, {11, 9, 10, 12}, CCXY(2, 2), CCXY(3, 2));
    EXPECT_TRUE(move.made);
    // In the falls, "1>2" moves a stone from row 1 to row 2, and new stones start at negative rows
    // above the board. Column 2 lost rows 3 and 4, so the special stone drops from 2 to 4 and two
    // refills follow, the lower one first.
    EXPECT_EQ("swap(2,2 3,2)\n"
              "combin[2,2,1,1 1,2,0,0 0,2,0,0 2,3,0,0 2,4,0,0]\n"
              "down[0: 1>2 0>1 new(-1>0 11) | 1: 1>2 0>1 new(-1>0 9) | "
              "2: 2>4 1>3 0>2 new(-1>1 10) new(-2>0 12)]\n",
              stepsText(move.steps));
    // The new special stone fell with its column.
    EXPECT_EQ('R', boardtext::rowsOf(*move.board)[4][2]);
}

TEST(MoveCascade, ExplosionsChainIntoCaughtExplosives)
{
    Rows rows = kFixed;
    // The swap brings a red to (2,3), which completes a run with (1,3) and the red explosive at
    // (3,3). Its square reaches the cross explosive at (4,4).
    rows[3] = "brhRphb";
    rows[4] = "hbrpXgy";
    // The first step clears twelve cells: one by removal, eight in the square's list and three in
    // the cross's. That uses twelve refills. The last three, 10, 11 and 12, are for the second
    // removal, caused when a refill of type 12 lands at (4,2) beside two purples that fell into
    // row 2.
    const std::vector<int> refills{11, 9, 10, 12, 8, 9, 10, 11, 12, 13, 8, 9, 10, 11, 12};
    Move move(rows, refills, CCXY(2, 3), CCXY(2, 4));
    EXPECT_TRUE(move.made);
    EXPECT_EQ("swap(2,3 2,4)\n"
              "elim[1,3,1,8] ; explode[2,2,0,8 3,2,0,9 4,2,0,10 2,3,0,8 3,3,2,1 4,3,0,12 "
              "2,4,0,13 3,4,0,12 | 4,4,3,7 4,5,0,9 5,4,0,11]\n"
              "down[1: 2>3 1>2 0>1 new(-1>0 11) | 2: 1>4 0>3 new(-1>2 9) new(-2>1 10) "
              "new(-3>0 12) | 3: 1>4 0>3 new(-1>2 8) new(-2>1 9) new(-3>0 10) | 4: 1>5 0>4 "
              "new(-1>3 11) new(-2>2 12) new(-3>1 13) new(-4>0 8) | 5: 3>4 2>3 1>2 0>1 "
              "new(-1>0 9)]\n"
              "elim[5,2,1,12 6,2,1,12 4,2,1,12]\n"
              "down[4: 1>2 0>1 new(-1>0 10) | 5: 1>2 0>1 new(-1>0 11) | 6: 1>2 0>1 "
              "new(-1>0 12)]\n",
              stepsText(move.steps));
    // A square blast names the exploding stone; a cross blast names none.
    const CCXYZTOPtrVrVr& blasts = move.steps[1][1]->m_Explode;
    // Index 4 is the record of (3,3), the stone that exploded, so the other records are compared
    // with its identity.
    const int square = blasts[0][4]->o;
    EXPECT_NE(0, square);
    for (const CCXYZTOPtr& c : blasts[0])
    {
        EXPECT_EQ(square, c->o);
    }
    for (const CCXYZTOPtr& c : blasts[1])
    {
        EXPECT_EQ(0, c->o);
    }
}

TEST(MoveCascade, SquareBlastIsClippedAtTheCornerAndChains)
{
    Rows rows = kFixed;
    rows[0][0] = 'R';
    rows[1][1] = 'X';
    CBejeweledBoardSPtr board = boardtext::board(rows);
    CCXYZTOPtrVrVr lists;
    // This overload only records what would be hit; the stone is still on the board afterwards.
    // The type in each record is that of the exploding stone, 1 or 7, whereas the finished steps
    // of a move show the removed stone's own type.
    board->explodeBejeweled(0, 0, lists);
    CCAnalysisPtr step(new CCAnalysis(AT_EXPLODE));
    step->m_Explode = lists;
    // The cross explosive's record moved out of the square's list; its arms
    // skip the cells the square already holds.
    EXPECT_EQ("explode[0,0,2,1 1,0,0,1 0,1,0,1 | 1,1,3,7 1,2,0,7 2,1,0,7]\n",
              stepsText(CCAnalysisPtrVrVr{{step}}));
    EXPECT_EQ(board->getBejeweled(0, 0)->m_nOID, lists[0][1]->o);
    // A stone without an explosive use records nothing.
    CCXYZTOPtrVrVr none;
    board->explodeBejeweled(3, 3, none);
    EXPECT_TRUE(none.empty());
}

TEST(MoveCascade, CombinationOnAnExplodedCellIsMarkedAndStays)
{
    // A run of four reds whose swapped cell holds a red explosive: the
    // explosive blows, the four-result lands on its cell.
    Rows rows = kFixed;
    // The swap fills (3,0) with a red and makes four in a row, with the explosive at (2,0) inside
    // the run. Its square, cut off at the top edge, covers columns 1 to 3, so only (0,0) stays
    // listed beside the head.
    rows[0] = "rrRgphg";
    rows[1] = "ybgrhpy";
    Move move(rows, {11, 9, 10, 12, 8, 9, 10, 11, 12, 13, 8, 9}, CCXY(3, 0), CCXY(3, 1));
    EXPECT_TRUE(move.made);
    const std::string text = stepsText(move.steps);
    // Cuts off the swap line, leaving the step in which the combination and the explosion happen
    // together. In it the explosion lists the head cell (3,0) with z 4, while the other plain
    // stones it hits have z 0.
    const std::string second = text.substr(text.find('\n') + 1);
    // The blast took the explosive's neighbours out of the combination;
    // the consumed cell outside it stays listed.
    EXPECT_EQ("combin[3,0,2,1 0,0,0,0] ; "
              "explode[1,0,0,8 2,0,2,1 3,0,4,8 1,1,0,10 2,1,0,11 3,1,0,11]",
              second.substr(0, second.find('\n')));
    // The new stone then fell one row.
    const CCXYZTOPtr head = move.steps[1][0]->m_Combin[0][0];
    // The blast cleared (3,1) beneath the new stone, so it is looked up one row lower than where
    // it was created.
    EXPECT_EQ(head->o, move.board->getBejeweled(3, 1)->m_nOID);
    EXPECT_EQ(1, move.board->getBejeweled(3, 1)->getTable()->m_nTID);
}

TEST(MoveCascade, SwapLeavingNoMoveDealsAgain)
{
    Rows rows = noMoveRows();
    // These two reds create the only run needed. After it is removed, the refills 8, 9 and 8
    // restore an r, y, r start to row 0, and the board again has no move.
    rows[0][1] = 'r';
    rows[1][2] = 'r';
    Move move(rows, {8, 9, 8}, CCXY(2, 0), CCXY(2, 1));
    EXPECT_TRUE(move.made);
    EXPECT_EQ("swap(2,0 2,1)\n"
              "elim[1,0,1,8 2,0,1,8 0,0,1,8]\n"
              "down[0: new(-1>0 8) | 1: new(-1>0 9) | 2: new(-1>0 8)]\n"
              "redeal(board)\n",
              stepsText(move.steps));
    // The re-deal step carries the complete new board. A client cannot derive it from falls, so
    // types and identities must both match the server's.
    const CBBInitPtr dealt = move.steps[3][0]->m_BBInit;
    ASSERT_TRUE(dealt);
    int tid[BB_SIZE_Y][BB_SIZE_X];
    int oid[BB_SIZE_Y][BB_SIZE_X];
    move.board->getTIDMatrix(tid);
    move.board->getOIDMatrix(oid);
    EXPECT_EQ(0, std::memcmp(tid, dealt->m_mxTID, sizeof(tid)));
    EXPECT_EQ(0, std::memcmp(oid, dealt->m_mxOID, sizeof(oid)));
    // A deal is accepted only when it leaves a move to play.
    EXPECT_TRUE(move.board->seekEliminateBest(BC_NONE, ColorAdvicePtr()));
    EXPECT_FALSE(move.random->m_seeds.empty());
}

TEST(MoveCascade, ReDealLoopEndsWhileTheClockStandsStill)
{
    // A frozen clock: every deal of the loop still gets a seed of its own.
    ScopedBoardRandom random;
    random->m_clock = 123;
    Rows rows = noMoveRows();
    rows[0][1] = 'r';
    rows[1][2] = 'r';
    random->pushPlainTIDs({8, 9, 8});
    CBejeweledBoardSPtr board = boardtext::board(rows);
    CCAnalysisPtrVrVr steps;
    EXPECT_TRUE(board->replaceBejeweled(steps, CCXY(2, 0), CCXY(2, 1)));
    ASSERT_FALSE(random->m_seeds.empty());
    for (size_t i = 0; i < random->m_seeds.size(); ++i)
    {
        // With the clock fixed at 123 the expected seeds are 123, 124, 125 and so on. Equal seeds
        // would repeat the same deal, and a board without moves would then be dealt again and
        // again.
        EXPECT_EQ(123 + static_cast<long>(i), random->m_seeds[i]);
    }
}

TEST(MoveCascade, ChangeToTheSameColourMakesOnlyTheChangeGroup)
{
    ScopedBoardRandom random;
    CBejeweledBoardSPtr board = boardtext::board(kFixed);
    const int oid = board->getBejeweled(0, 0)->m_nOID;
    CCAnalysisPtrVrVr steps;
    // Types 1 and 4 are the red and green explosives, placed on a red and a green stone. No colour
    // changes, so no run can appear.
    EXPECT_TRUE(board->changeBejeweled(steps, CCXYZTOPtrVr{cell(0, 0, 0, 1), cell(6, 6, 0, 4)}));
    EXPECT_EQ("change[0,0,1 6,6,4]\n", stepsText(steps));
    // A change replaces the type of the stone but keeps its identity, so a client can go on using
    // the same stone.
    EXPECT_EQ(oid, board->getBejeweled(0, 0)->m_nOID);
    EXPECT_EQ(1, board->getBejeweled(0, 0)->getTable()->m_nTID);

    // On a board without moves a change adds the re-deal step without a
    // board, and nothing is dealt.
    CBejeweledBoardSPtr stuck = boardtext::board(noMoveRows());
    steps.clear();
    EXPECT_TRUE(stuck->changeBejeweled(steps, CCXYZTOPtrVr{cell(0, 0, 0, 1)}));
    EXPECT_EQ("change[0,0,1]\nredeal()\n", stepsText(steps));
    EXPECT_TRUE(random->m_seeds.empty());
}

TEST(MoveCascade, ChangeThatMakesARunResolvesIt)
{
    ScopedBoardRandom random;
    // One refill for each of columns 1, 2 and 3; column 0 keeps the special stone.
    random->pushPlainTIDs({11, 9, 10});
    CBejeweledBoardSPtr board = boardtext::board(kFixed);
    BoardReplay replay(*board);
    CCAnalysisPtrVrVr steps;
    // Type 8 is a plain red, which closes the gap in row 0 and makes four.
    EXPECT_TRUE(board->changeBejeweled(steps, CCXYZTOPtrVr{cell(2, 0, 0, 8)}));
    // Without a swap the first cell of the row heads the combination.
    EXPECT_EQ("change[2,0,8]\n"
              "combin[0,0,2,1 1,0,0,0 2,0,0,0 3,0,0,0]\n"
              "down[1: new(-1>0 11) | 2: new(-1>0 9) | 3: new(-1>0 10)]\n",
              stepsText(steps));
    replay.apply(steps);
    EXPECT_TRUE(replay.sameAs(*board));
}

TEST(MoveCascade, BadChangeRequestsAreRefused)
{
    CBejeweledBoardSPtr board = boardtext::board(kFixed);
    const Snapshot before(*board);
    // In the cases with two cells the valid one comes first, so applying cells before the whole
    // list is checked would leave a visible change. The faulty cell is last, which lets it be
    // reused below as a single explosion request.
    struct Case
    {
        const char* name;
        CCXYZTOPtrVr cells;
    } cases[] = {
        {"empty list", {}},
        {"cell off the board", {cell(1, 1, 0, 8), cell(7, 0, 0, 8)}},
        {"negative cell", {cell(-1, 3, 0, 8)}},
        {"unknown type", {cell(1, 1, 0, 8), cell(2, 2, 0, 21)}},
        {"type 0", {cell(2, 2, 0, 0)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCAnalysisPtrVrVr steps;
        EXPECT_FALSE(board->changeBejeweled(steps, c.cells));
        EXPECT_TRUE(steps.empty());
        // All cases use the same board, so a change made by an explosion request would also show
        // in the next case.
        EXPECT_TRUE(Snapshot(*board) == before);
        if (!c.cells.empty())
        {
            CCAnalysisPtrVrVr more;
            EXPECT_FALSE(board->explodeBejeweled(more, c.cells.back()));
            EXPECT_TRUE(more.empty());
        }
    }
}

TEST(MoveCascade, ExplosionOnRequest)
{
    ScopedBoardRandom random;
    // Nine refills for the nine cells of the full square around (3,3).
    random->pushPlainTIDs({8, 9, 10, 11, 12, 13, 8, 9, 10});
    CBejeweledBoardSPtr board = boardtext::board(kFixed);
    BoardReplay replay(*board);
    // The grey stone at (3,3) turned into the grey explosive.
    CCXYZTOPtr stone = cell(3, 3, 0, 6, board->getBejeweled(3, 3)->m_nOID);
    CCAnalysisPtrVrVr steps;
    // The request names the explosive type and the identity of the stone that is there now. The
    // change to that type is carried out inside and does not appear among the returned steps.
    ASSERT_TRUE(board->explodeBejeweled(steps, stone));
    const std::string text = stepsText(steps);
    EXPECT_EQ("explode[2,2,0,8 3,2,0,9 4,2,0,10 2,3,0,13 3,3,2,6 4,3,0,12 2,4,0,11 3,4,0,12 "
              "4,4,0,10]",
              text.substr(0, text.find('\n')));
    EXPECT_EQ(std::string::npos, text.find("change"));
    EXPECT_EQ(0u, text.find("explode"));
    EXPECT_EQ(AT_DOWN, steps[1][0]->m_Type);
    replay.apply(steps);
    EXPECT_TRUE(replay.sameAs(*board));
    std::string why;
    EXPECT_TRUE(wellFormed(steps, &why)) << why;
}

TEST(MoveCascade, ExplosionOnRequestOnABoardWithoutMoves)
{
    // The change appends a group of its own before the stone's run: only
    // the change group and the run's own group are taken out again.
    ScopedBoardRandom random;
    CBejeweledBoardSPtr board = boardtext::board(noMoveRows());
    BoardReplay replay(*board);
    CCXYZTOPtr stone = cell(3, 3, 0, 4, board->getBejeweled(3, 3)->m_nOID);
    CCAnalysisPtrVrVr steps;
    ASSERT_TRUE(board->explodeBejeweled(steps, stone));
    // At least three, because the refills are not scripted here and may add further removals.
    ASSERT_GE(steps.size(), 3u);
    // Eight characters cover "redeal()" including the closing bracket, so a re-deal that carried a
    // board would not match.
    EXPECT_EQ("redeal()", stepsText(steps).substr(0, 8));
    EXPECT_EQ(AT_EXPLODE, steps[1][0]->m_Type);
    EXPECT_EQ(AT_DOWN, steps[2][0]->m_Type);
    std::string why;
    EXPECT_TRUE(wellFormed(steps, &why)) << why;
    replay.apply(steps);
    EXPECT_TRUE(replay.sameAs(*board));
}

TEST(MoveCascade, ReplayedStepsReproduceTheServerBoard)
{
    for (long game = 1; game <= 150; ++game)
    {
        SCOPED_TRACE(game);
        ScopedBoardRandom random;
        // The clock and the generator both depend on the game number alone, so a failing game can
        // be repeated from its trace.
        random->m_clock = game * 100003;
        std::mt19937 pick(static_cast<unsigned>(game));
        CBejeweledBoardS board;
        board.randInit();
        BoardReplay replay(board);
        for (int turn = 0; turn < 40; ++turn)
        {
            CCAnalysisPtrVrVr steps;
            const Snapshot before(board);
            // Of twenty values, thirteen play the suggested move, three try a random swap, three
            // change stones and one sets off an explosion.
            const int action = static_cast<int>(pick() % 20);
            if (action < 13)
            {
                CCXYZ2Ptr best = board.seekEliminateBest(BC_NONE, ColorAdvicePtr());
                // Possible after a change, which can leave a board without moves and does not deal
                // a new one. The turn is then skipped.
                if (!best)
                {
                    continue;
                }
                ASSERT_TRUE(board.replaceBejeweled(steps, CCXY(best->first.x, best->first.y),
                                                   CCXY(best->second.x, best->second.y)));
                // A successful move has to leave another one, by dealing again if necessary.
                ASSERT_TRUE(board.seekEliminateBest(BC_NONE, ColorAdvicePtr()));
            }
            else if (action < 16)
            {
                // Limited to 0 to 5, so the neighbour at x + 1 or y + 1 is at most 6 and stays on
                // the board.
                const int x = static_cast<int>(pick() % 6);
                const int y = static_cast<int>(pick() % 6);
                const CCXY to = pick() % 2 ? CCXY(x + 1, y) : CCXY(x, y + 1);
                if (!board.replaceBejeweled(steps, CCXY(x, y), to))
                {
                    // A swap that makes no run must leave types and identities as they were, with
                    // just the swap and its reversal recorded.
                    ASSERT_TRUE(Snapshot(board) == before);
                    ASSERT_EQ(2u, steps.size());
                }
            }
            else if (action < 19)
            {
                CCXYZTOPtrVr cells;
                // One to three cells, which may coincide, with types from 1 to 20. The change must
                // succeed for all of them.
                const int n = 1 + static_cast<int>(pick() % 3);
                for (int i = 0; i < n; ++i)
                {
                    cells.push_back(cell(static_cast<int>(pick() % 7), static_cast<int>(pick() % 7),
                                         0, 1 + static_cast<int>(pick() % 20)));
                }
                ASSERT_TRUE(board.changeBejeweled(steps, cells));
            }
            else
            {
                const int x = static_cast<int>(pick() % 7);
                const int y = static_cast<int>(pick() % 7);
                const int tid = board.getBejeweled(x, y)->getTable()->m_nTID;
                // Plain types 8 to 13 map to the explosive of the same colour, 1 to 6; for
                // example, 11 becomes 4. Other stones are requested with the type they already
                // have.
                const int explosive = tid >= 8 && tid <= 13 ? tid - 7 : tid;
                ASSERT_TRUE(board.explodeBejeweled(
                    steps, cell(x, y, 0, explosive, board.getBejeweled(x, y)->m_nOID)));
            }
            std::string why;
            ASSERT_TRUE(wellFormed(steps, &why)) << why << "\n" << stepsText(steps);
            // The replay uses the steps read back from the stream, so a field lost in
            // serialisation shows up as a board mismatch.
            const CCAnalysisPtrVrVr received = overTheWire(steps);
            ASSERT_EQ(steps.size(), received.size());
            replay.apply(received);
            // The replay is never reset within a game, so each turn also depends on the earlier
            // ones having been reproduced exactly.
            ASSERT_TRUE(replay.sameAs(board)) << "turn " << turn << "\n" << stepsText(steps);
            ASSERT_TRUE(full(board));
            ASSERT_FALSE(hasRun(board));
        }
    }
}
