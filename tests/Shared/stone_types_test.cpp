/*
 * Pins down the stone type table, the stones created from it and the random source that picks
 * them. The expected rows are a second copy of the table's data, so a change to a type has to be
 * made in both. Stones are made by type id or by a random draw, and they take their object ids
 * from one running counter. That counter and the random source are shared by the whole process, so
 * the tests read the current id or set up the source before relying on either.
 */
#include "BoardRandom.h"
#include "CBejeweledS.h"
#include "CBejeweledTableMap.h"
#include "support/ScriptedBoardRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

// Rows are filled in by position, so the order of the fields must match the columns of the rows
// below.
struct ExpectedType
{
    int tid;
    std::string name;
    int level;
    int use;
    // One bit per colour. The value 0x11001101 of types 14 to 20 is the five colours of types 1 to
    // 5 joined; the bit of "hui", 0x10000, is not in it.
    int colour;
    int scope;
    int cross, four, five, spare;
    int weight;
    float rate;
};

// The stone types as the game defines them.
const ExpectedType kExpected[] = {
    {1, "red", 1, 0x1101, 0x1, 1, 0, 0, 0, 0, 1, 1.0f},
    {2, "yellow", 1, 0x1101, 0x1000000, 1, 0, 0, 0, 0, 1, 1.0f},
    {3, "blue", 1, 0x1101, 0x100, 1, 0, 0, 0, 0, 1, 1.0f},
    {4, "green", 1, 0x1101, 0x1000, 1, 0, 0, 0, 0, 1, 1.0f},
    {5, "purple", 1, 0x1101, 0x10000000, 1, 0, 0, 0, 0, 1, 1.0f},
    {6, "hui", 1, 0x111, 0x10000, 1, 0, 0, 0, 0, 1, 1.0f},
    {7, "test7", 1, 0x1201, 0x1000000, 1, 0, 0, 0, 0, 20, 0.04f},
    {8, "red", 2, 0x1001, 0x1, 0, 1, 1, 1, 1, 1, 1.0f},
    {9, "yellow", 2, 0x1001, 0x1000000, 0, 2, 2, 2, 2, 1, 1.0f},
    {10, "blue", 2, 0x1001, 0x100, 0, 3, 3, 3, 3, 1, 1.0f},
    {11, "green", 2, 0x1001, 0x1000, 0, 4, 4, 4, 4, 1, 1.0f},
    {12, "purple", 2, 0x1001, 0x10000000, 0, 5, 5, 5, 5, 1, 1.0f},
    {13, "hui", 2, 0x11, 0x10000, 0, 0, 0, 0, 0, 1, 1.0f},
    {14, "tongpei", 0, 0x2, 0x11001101, 0, 0, 0, 0, 0, 1, 1.0f},
    {15, "MatchS3", 0, 0x2, 0x11001101, 0, 0, 0, 0, 0, 1, 1.0f},
    {16, "MatchS4", 0, 0x2, 0x11001101, 0, 0, 0, 0, 0, 1, 1.0f},
    {17, "MatchS5", 0, 0x2, 0x11001101, 0, 0, 0, 0, 0, 1, 1.0f},
    {18, "MatchS6", 0, 0x2, 0x11001101, 0, 0, 0, 0, 0, 1, 1.0f},
    {19, "MatchS7", 0, 0x2, 0x11001101, 0, 0, 0, 0, 0, 1, 1.0f},
    {20, "MatchS8", 0, 0x2, 0x11001101, 0, 0, 0, 0, 0, 1, 1.0f},
};

} // namespace

TEST(StoneTable, EveryRowMatches)
{
    // The loop visits only expected ids, so the count is what catches an extra row.
    EXPECT_EQ(20u, CBejeweledTableMap::getInstance().m_mapTable.size());
    for (const ExpectedType& e : kExpected)
    {
        SCOPED_TRACE(e.tid);
        const CBejeweledTable* t = CBejeweledTableMap::find(e.tid);
        // Stops the test here, because the checks below dereference the record.
        ASSERT_TRUE(t);
        EXPECT_EQ(e.tid, t->m_nTID);
        EXPECT_EQ(e.name, t->m_strName);
        EXPECT_EQ(e.level, t->m_nLevel);
        EXPECT_EQ(e.use, t->m_eUse);
        EXPECT_EQ(e.colour, t->m_eColour);
        EXPECT_EQ(e.scope, t->m_nScope);
        EXPECT_EQ(e.cross, t->m_nCombinCross);
        EXPECT_EQ(e.four, t->m_nCombinFour);
        EXPECT_EQ(e.five, t->m_nCombinFive);
        EXPECT_EQ(e.spare, t->m_nCombinSpare);
        EXPECT_EQ(e.weight, t->m_nWeight);
        EXPECT_FLOAT_EQ(e.rate, t->m_fRate);
        EXPECT_LT(t->m_nScope, 7);
    }
}

TEST(StoneTable, UnknownIdsFindNothing)
{
    // 0 and 21 lie just outside the valid ids 1 to 20.
    EXPECT_FALSE(CBejeweledTableMap::find(0));
    EXPECT_FALSE(CBejeweledTableMap::find(21));
    EXPECT_FALSE(CBejeweledTableMap::find(-1));
    const CBejeweledTable* grey = CBejeweledTableMap::find(13);
    ASSERT_TRUE(grey);
    EXPECT_EQ(BC_GREY, grey->m_eColour);
    EXPECT_EQ(0, grey->m_nCombinCross + grey->m_nCombinFour + grey->m_nCombinFive);
}

TEST(StoneTable, PlainColouredTypesCombineIntoTheirExplosive)
{
    // Type 8 yields 1 and type 12 yields 5. Type 13 stays out: it shares its colour with type 6,
    // but its results are 0.
    for (int tid = 8; tid <= 12; ++tid)
    {
        const CBejeweledTable* plain = CBejeweledTableMap::find(tid);
        const CBejeweledTable* explosive = CBejeweledTableMap::find(tid - 7);
        ASSERT_TRUE(plain && explosive);
        for (int result : {plain->m_nCombinCross, plain->m_nCombinFour, plain->m_nCombinFive})
        {
            EXPECT_EQ(tid - 7, result);
        }
        EXPECT_EQ(plain->m_eColour, explosive->m_eColour);
        EXPECT_TRUE(explosive->m_eUse & BU_SQUARE);
    }
}

TEST(Stones, ObjectIdsWrapAfterOneMillion)
{
    // Earlier tests may have used up ids, so the count starts from whatever this stone gets.
    CBejeweledSPtr stone = CBejeweledS::bejeweledWithTableTID(8);
    ASSERT_TRUE(stone);
    int last = stone->m_nOID;
    EXPECT_GE(last, 1);
    while (last != CBejeweledS::kMaxOID)
    {
        const int oid = CBejeweledS::bejeweledWithTableTID(9)->m_nOID;
        // Must be fatal: after a gap the loop could step past the maximum it waits for.
        ASSERT_EQ(last + 1, oid);
        last = oid;
    }
    // Ids restart at 1, not 0, and then go on counting.
    EXPECT_EQ(1, CBejeweledS::bejeweledWithTableTID(10)->m_nOID);
    EXPECT_EQ(2, CBejeweledS::bejeweledWithTableTID(10)->m_nOID);
}

TEST(Stones, TypeRecordComesFromTheTable)
{
    CBejeweledSPtr stone = CBejeweledS::bejeweledWithTableTID(14);
    ASSERT_TRUE(stone);
    // Compares addresses: the stone refers to the table's own record, not to an equal copy.
    EXPECT_EQ(CBejeweledTableMap::find(14), stone->getTable());
}

TEST(StonesDeath, UnknownTypeIsAProgrammingError)
{
    // The statement runs in a child process, which must die with "false" in its error output.
    EXPECT_DEATH(CBejeweledS::bejeweledWithTableTID(21), "false");
}

TEST(Stones, RandomStonesArePlainTypesOnly)
{
    ScopedBoardRandom random;
    for (long v = 0; v < 12; ++v)
    {
        // 1000003 leaves remainder 1 when divided by 6, so these twelve large values cover each
        // remainder twice.
        random->m_script.push_back(v * 1000003);
    }
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
    {
        CBejeweledSPtr stone = CBejeweledS::bejeweledWithRand();
        const int tid = stone->getTable()->m_nTID;
        EXPECT_GE(tid, 8);
        EXPECT_LE(tid, 13);
        seen.insert(tid);
    }
    // With the bounds 8 to 13 checked above, six different ids mean that each plain type came up.
    EXPECT_EQ(6u, seen.size());

    // The results fit 8 + draw % 6: 0 and 6 give 8, 5 and 11 give 13.
    random->m_script = {0, 5, 6, 11};
    EXPECT_EQ(8, CBejeweledS::bejeweledWithRand()->getTable()->m_nTID);
    EXPECT_EQ(13, CBejeweledS::bejeweledWithRand()->getTable()->m_nTID);
    EXPECT_EQ(8, CBejeweledS::bejeweledWithRand()->getTable()->m_nTID);
    EXPECT_EQ(13, CBejeweledS::bejeweledWithRand()->getTable()->m_nTID);
}

TEST(BoardRandomSeam, ReseedNeverRepeatsASeed)
{
    ScopedBoardRandom random;
    random->m_clock = 500;
    EXPECT_EQ(500, BoardRandom::getInstance().reseed());
    // The clock still says 500, so the seed is the last one plus 1.
    EXPECT_EQ(501, BoardRandom::getInstance().reseed());
    EXPECT_EQ(502, BoardRandom::getInstance().reseed());
    random->m_clock = 900;
    EXPECT_EQ(900, BoardRandom::getInstance().reseed());
    // A clock that goes back does not bring an old seed back either.
    random->m_clock = 10;
    EXPECT_EQ(901, BoardRandom::getInstance().reseed());
    EXPECT_EQ((std::vector<long>{500, 501, 502, 900, 901}), random->m_seeds);
}

TEST(BoardRandomSeam, DefaultSourceIsLrand48SeededFromTheClock)
{
    BoardRandom& r = BoardRandom::getInstance();
    r.setSource(BoardRandom::SourcePtr());
    const long seed = r.reseed();
    const long a = r.draw();
    const long b = r.draw();
    // lrand48 has one state per process, so both draws must be taken before this reseeding replays
    // the sequence.
    srand48(seed);
    EXPECT_EQ(lrand48(), a);
    EXPECT_EQ(lrand48(), b);
}
