/*
 * Fixes the byte layout of the board events: analysis, board request and the two stone events.
 * Most tests build the expected bytes by hand, compare them with what frameBytes writes, then pass
 * bytes to readFrame and inspect the event. An analysis is a list of groups of steps, and a step's
 * kind number decides which fields follow. Frames that break a rule must yield no event on
 * reading, while steps that cannot be written stop the process.
 */
#include "CBBInit.h"
#include "EV_ChangeStone.h"
#include "EV_ExplodeStone.h"
#include "InputStream.h"
#include "MemoryFactory.h"
#include "NTF_BBAnalysis.h"
#include "REQ_BBAnalysis.h"
#include "support/FrameBytes.h"
#include "support/SampleEvents.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace
{

// Eight bytes: the id twice, then the player. The frame reader uses the first id to choose the
// event, and the event's own readFrom starts at the second.
Bytes header(unsigned short id, int playerId)
{
    Bytes b;
    putShort(b, id);
    putShort(b, id);
    putInt(b, playerId);
    return b;
}

void putInts(Bytes& b, std::initializer_list<int> values)
{
    for (int v : values)
    {
        putInt(b, v);
    }
}

// Player 1 and a single group of a single step, matching the bytes that stepFrame starts with.
NTF_BBAnalysisPtr oneStep(const CCAnalysisPtr& step)
{
    NTF_BBAnalysisPtr e(new NTF_BBAnalysis);
    e->m_playerId = 1;
    e->analysis.push_back(CCAnalysisPtrVr(1, step));
    return e;
}

// Header, one group of one step of the given kind.
Bytes stepFrame(int kind)
{
    Bytes b = header(152, 1);
    putInts(b, {1, 1, kind});
    return b;
}

// Null both when the frame is refused and when it holds another type of event.
NTF_BBAnalysisPtr readAnalysis(const Bytes& b)
{
    return boost::dynamic_pointer_cast<NTF_BBAnalysis>(readFrame(b));
}

} // namespace

TEST(AnalysisFrame, EmptyAnalysisIsTheHeaderAndZero)
{
    NTF_BBAnalysisPtr e(new NTF_BBAnalysis);
    e->m_playerId = 3;
    Bytes expected = header(152, 3);
    putInt(expected, 0);
    EXPECT_EQ(expected, frameBytes(e));
    NTF_BBAnalysisPtr back = readAnalysis(expected);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->analysis.empty());
}

// A flag byte tells the two forms apart. A stone already on the board takes 1 + 4 * 4 = 17 bytes
// for the flag and two cells; a new one adds t and o, making 1 + 6 * 4 = 25.
TEST(AnalysisFrame, FallMovementsTake17Or25Bytes)
{
    CCAnalysisPtr down(new CCAnalysis(AT_DOWN));
    CCXYTOMoveOrPtr old(new CCXYTOMoveOr);
    old->from = CCXY(2, 4);
    old->to = CCXY(2, 5);
    old->t = 9; // not sent for a stone already on the board
    // Only compared, never followed.
    old->gem = reinterpret_cast<CBejeweledC*>(old.get());
    down->m_Down.push_back(CCXYTOMoveOrPtrVr(1, old));
    Bytes expected = stepFrame(AT_DOWN);
    // One column holding one movement; the counts come before the flag byte.
    putInts(expected, {1, 1});
    expected.push_back(0);
    putInts(expected, {2, 4, 2, 5});
    EXPECT_EQ(hex(expected), hex(frameBytes(oneStep(down))));

    CCXYTOMoveOrPtr fresh(new CCXYTOMoveOr);
    fresh->isNew = true;
    fresh->from = CCXY(2, -2);
    fresh->to = CCXY(2, 0);
    fresh->t = 3;
    fresh->o = 88;
    // Joins the same column of the same step, so below only the movement count changes, from 1 to
    // 2.
    down->m_Down[0].push_back(fresh);
    expected = stepFrame(AT_DOWN);
    putInts(expected, {1, 2});
    expected.push_back(0);
    putInts(expected, {2, 4, 2, 5});
    expected.push_back(1);
    putInts(expected, {2, -2, 2, 0, 3, 88});
    EXPECT_EQ(hex(expected), hex(frameBytes(oneStep(down))));

    NTF_BBAnalysisPtr back = readAnalysis(expected);
    ASSERT_TRUE(back);
    const CCXYTOMoveOrPtrVr& moves = back->analysis.at(0).at(0)->m_Down.at(0);
    ASSERT_EQ(2u, moves.size());
    EXPECT_FALSE(moves[0]->isNew);
    // The sender's 9 and its gem pointer were not in the frame, so the reader's defaults remain.
    EXPECT_EQ(0, moves[0]->t);
    EXPECT_EQ(nullptr, moves[0]->gem);
    EXPECT_TRUE(moves[1]->isNew);
    EXPECT_EQ(-2, moves[1]->from.y);
    EXPECT_EQ(3, moves[1]->t);
    EXPECT_EQ(88, moves[1]->o);
}

// A byte of 0 or 1 tells whether a board follows. The board is its name and then 7 * 7 cells of
// two ints, 392 bytes.
TEST(AnalysisFrame, RedealWithAndWithoutBoard)
{
    CCAnalysisPtr empty(new CCAnalysis(AT_REDEAL));
    Bytes expected = stepFrame(AT_REDEAL);
    expected.push_back(0);
    EXPECT_EQ(expected, frameBytes(oneStep(empty)));
    NTF_BBAnalysisPtr back = readAnalysis(expected);
    ASSERT_TRUE(back);
    EXPECT_EQ(AT_REDEAL, back->analysis.at(0).at(0)->m_Type);
    EXPECT_FALSE(back->analysis[0][0]->m_BBInit);

    CCAnalysisPtr full(new CCAnalysis(AT_REDEAL));
    full->m_BBInit.reset(new CBBInit);
    full->m_BBInit->m_mxTID[6][6] = 12;
    full->m_BBInit->m_mxOID[6][6] = 400;
    expected = stepFrame(AT_REDEAL);
    expected.push_back(1);
    putString(expected, "BBInit");
    // Zeros for all but the last cell, whose type and object ids are the final 8 bytes; this shows
    // the two matrices are sent interleaved, cell by cell.
    expected.resize(expected.size() + 392 - 8, 0);
    putInts(expected, {12, 400});
    EXPECT_EQ(expected, frameBytes(oneStep(full)));
    back = readAnalysis(expected);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->analysis.at(0).at(0)->m_BBInit);
    EXPECT_EQ(400, back->analysis[0][0]->m_BBInit->m_mxOID[6][6]);
}

// The constructor takes x, y, z, t, o, and distinct numbers reveal which are sent. For the combine
// step the z of 5 is missing from 1, 2, 7, 99; a change step sends all five.
TEST(AnalysisFrame, CellFormsOfEachKind)
{
    // kind 5 sends x, y, t, o; kind 7 sends x, y then x, y, z.
    CCAnalysisPtr combin(new CCAnalysis(AT_COMBIN));
    combin->m_Combin.push_back(CCXYZTOPtrVr(1, CCXYZTOPtr(new CCXYZTO(1, 2, 5, 7, 99))));
    Bytes expected = stepFrame(AT_COMBIN);
    putInts(expected, {1, 1, 1, 2, 7, 99});
    EXPECT_EQ(expected, frameBytes(oneStep(combin)));
    NTF_BBAnalysisPtr back = readAnalysis(expected);
    ASSERT_TRUE(back);
    const CCXYZTO& cell = *back->analysis.at(0).at(0)->m_Combin.at(0).at(0);
    EXPECT_EQ(1, cell.x);
    EXPECT_EQ(2, cell.y);
    EXPECT_EQ(7, cell.t);
    EXPECT_EQ(99, cell.o);

    CCAnalysisPtr both(new CCAnalysis(AT_ELIMINATE_EXPLODE));
    both->m_Eliminate.push_back(CCXYZTOPtrVr(1, CCXYZTOPtr(new CCXYZTO(0, 1, 1, 2, 3))));
    both->m_Explode.push_back(CCXYZTOPtrVr(1, CCXYZTOPtr(new CCXYZTO(4, 5, 3, 2, 3))));
    expected = stepFrame(AT_ELIMINATE_EXPLODE);
    // The eliminate list comes first, with 0, 1 as its cell, then the explode list with its own
    // counts and 4, 5, 3.
    putInts(expected, {1, 1, 0, 1, 1, 1, 4, 5, 3});
    EXPECT_EQ(expected, frameBytes(oneStep(both)));

    CCAnalysisPtr change(new CCAnalysis(AT_CHANGE));
    change->m_Change.push_back(CCXYZTOPtrVr(1, CCXYZTOPtr(new CCXYZTO(6, 5, 4, 3, 2))));
    expected = stepFrame(AT_CHANGE);
    putInts(expected, {1, 1, 6, 5, 4, 3, 2});
    EXPECT_EQ(expected, frameBytes(oneStep(change)));
}

// Comparing the bytes of the second writing covers the sent fields of every sample step without
// naming them. Fields that are never sent cannot be checked this way.
TEST(AnalysisFrame, EveryKindRoundTrips)
{
    NTF_BBAnalysisPtr e(new NTF_BBAnalysis);
    e->analysis = sampleSteps();
    Bytes first = frameBytes(e);
    NTF_BBAnalysisPtr back = readAnalysis(first);
    ASSERT_TRUE(back);
    ASSERT_EQ(e->analysis.size(), back->analysis.size());
    for (size_t g = 0; g < e->analysis.size(); ++g)
    {
        ASSERT_EQ(e->analysis[g].size(), back->analysis[g].size());
        for (size_t s = 0; s < e->analysis[g].size(); ++s)
        {
            EXPECT_EQ(e->analysis[g][s]->m_Type, back->analysis[g][s]->m_Type);
            // fresh records, never the sender's
            EXPECT_NE(e->analysis[g][s], back->analysis[g][s]);
        }
    }
    EXPECT_EQ(first, frameBytes(back));
}

TEST(AnalysisFrame, GroupOfNoStepsReadsAsNoGroup)
{
    Bytes b = header(152, 1);
    // Three groups announced: an empty one, one swap from 1, 2 to 1, 3, and another empty one.
    // Only the middle one is kept, so group indexes can differ from the sender's.
    putInts(b, {3, 0, 1, AT_SWAP, 1, 2, 1, 3, 0});
    NTF_BBAnalysisPtr back = readAnalysis(b);
    ASSERT_TRUE(back);
    ASSERT_EQ(1u, back->analysis.size());
    EXPECT_EQ(AT_SWAP, back->analysis[0].at(0)->m_Type);
    EXPECT_EQ(3, back->analysis[0][0]->m_CXY2.y);
}

// Three sorts of bad frame: kinds with no readable form, lists or runs that are empty where a kind
// needs content, and counts that are negative or larger than the remaining bytes can hold. One bad
// step discards the whole event.
TEST(AnalysisFrame, UnreadableFramesGiveNoEvent)
{
    struct Case
    {
        const char* what;
        std::vector<int> ints; // after the header
    };
    // The first two ints are mostly the group and step counts, both 1, and the third is the kind.
    // In "fall count too big" two movements are announced but 16 bytes remain, less than the 17 of
    // even one. The huge cell count would overflow an int when multiplied by the cell size, so a
    // bounds check must not rely on that product.
    const Case cases[] = {
        {"kind 0", {1, 1, 0}},
        {"kind 2", {1, 1, 2}},
        {"kind 3", {1, 1, 3}},
        {"kind 9", {1, 1, 9, 1, 1, 0, 0, 0}},
        {"kind 12", {1, 1, 12}},
        {"kind -1", {1, 1, -1}},
        {"empty eliminate", {1, 1, 4, 0}},
        {"empty eliminate run", {1, 1, 4, 1, 0}},
        {"empty combine", {1, 1, 5, 0}},
        {"empty explosion run", {1, 1, 6, 1, 0}},
        {"kind 7 without explosions", {1, 1, 7, 1, 1, 0, 0, 0}},
        {"empty fall", {1, 1, 8, 0}},
        {"empty fall column", {1, 1, 8, 1, 0}},
        {"empty change", {1, 1, 10, 0}},
        {"group count too big", {1000}},
        {"negative group count", {-1}},
        {"step count too big", {1, 1000}},
        {"negative step count", {1, -5}},
        {"list count too big", {1, 1, 4, 100, 1, 0, 0, 0}},
        {"cell count too big", {1, 1, 4, 1, 2, 0, 0, 0}},
        {"huge cell count", {1, 1, 10, 1, 0x7fffffff, 0, 0, 0, 0, 0}},
        {"fall count too big", {1, 1, 8, 1, 2, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Bytes b = header(152, 1);
        for (int v : c.ints)
        {
            putInt(b, v);
        }
        EXPECT_FALSE(readFrame(b)) << c.what;
    }
}

// A request carries one type and its data, without groups. A swap is its type 1 and two cells; a
// change is its type 10, one count and five ints per cell, a flat list where an analysis step has
// lists of runs.
TEST(BoardRequestFrame, SwapAndChangeForms)
{
    REQ_BBAnalysisPtr swap(new REQ_BBAnalysis);
    swap->m_playerId = 2;
    swap->request.m_Type = AT_SWAP;
    swap->request.m_CXY1 = CCXY(3, 4);
    swap->request.m_CXY2 = CCXY(4, 4);
    Bytes expected = header(149, 2);
    putInts(expected, {1, 3, 4, 4, 4});
    EXPECT_EQ(expected, frameBytes(swap));

    REQ_BBAnalysisPtr change(new REQ_BBAnalysis);
    change->m_playerId = 2;
    change->request.m_Type = AT_CHANGE;
    change->request.m_Change.push_back(CCXYZTOPtr(new CCXYZTO(1, 2, 3, 4, 5)));
    change->request.m_Change.push_back(CCXYZTOPtr(new CCXYZTO(6, 7, 8, 9, 10)));
    expected = header(149, 2);
    putInts(expected, {10, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(expected, frameBytes(change));
    REQ_BBAnalysisPtr back = boost::dynamic_pointer_cast<REQ_BBAnalysis>(readFrame(expected));
    ASSERT_TRUE(back);
    ASSERT_EQ(2u, back->request.m_Change.size());
    EXPECT_EQ(9, back->request.m_Change[1]->t);
}

TEST(BoardRequestFrame, TypesWithoutDataAndUnreadableTypes)
{
    // These end right after the type. Types 2 and 3 are readable here although the same kinds are
    // refused in an analysis step.
    for (int type : {2, 3, 4, 6, 7, 8})
    {
        Bytes b = header(149, 1);
        putInt(b, type);
        REQ_BBAnalysisPtr back = boost::dynamic_pointer_cast<REQ_BBAnalysis>(readFrame(b));
        ASSERT_TRUE(back) << type;
        EXPECT_EQ(type, back->request.m_Type);
    }
    for (int type : {0, 5, 9, 11, -1, 1000})
    {
        Bytes b = header(149, 1);
        // The four spare ints make sure the refusal comes from the type itself and not from a
        // frame that is too short.
        putInts(b, {type, 0, 0, 0, 0});
        EXPECT_FALSE(readFrame(b)) << type;
    }
    Bytes b = header(149, 1);
    putInts(b, {10, 3, 1, 1, 1, 1, 1}); // three cells announced, one sent
    EXPECT_FALSE(readFrame(b));
    b = header(149, 1);
    putInts(b, {10, -1});
    EXPECT_FALSE(readFrame(b));
}

// Reads into an event that already holds a cell: a count of 0 must empty the list, not append
// nothing to it.
TEST(BoardRequestFrame, ChangeListIsReplacedWhenRead)
{
    REQ_BBAnalysis e;
    e.request.m_Change.push_back(CCXYZTOPtr(new CCXYZTO));
    Bytes b;
    // Written once, because calling readFrom directly skips the frame reader that takes the first
    // id.
    putShort(b, 149);
    putInts(b, {1, 10, 0});
    IOPtr io = MemoryFactory::createMemory();
    io->write(&b[0], static_cast<int>(b.size()));
    InputStream is(io);
    e.readFrom(is);
    EXPECT_TRUE(e.request.m_Change.empty());
    EXPECT_FALSE(is.failed());
}

// Casters and cells are not part of the frame, so a receiver gets only the defaults. After the
// usual header the id and player are written a second time, giving 8 + 2 + 4 = 14 bytes.
TEST(StoneEvents, FieldsStayInProcess)
{
    boost::shared_ptr<EV_ChangeStone> change(new EV_ChangeStone);
    change->m_playerId = 4;
    change->casterOid = 9;
    change->cells.push_back(CCXYZTOPtr(new CCXYZTO(1, 1, 0, 14)));
    Bytes expected = header(154, 4);
    putShort(expected, 154);
    putInt(expected, 4);
    EXPECT_EQ(expected, frameBytes(change));
    boost::shared_ptr<EV_ChangeStone> back =
        boost::dynamic_pointer_cast<EV_ChangeStone>(readFrame(expected));
    ASSERT_TRUE(back);
    EXPECT_EQ(0, back->casterOid);
    EXPECT_TRUE(back->cells.empty());

    boost::shared_ptr<EV_ExplodeStone> explode(new EV_ExplodeStone);
    EXPECT_EQ(0, explode->casterOid);
    EXPECT_FALSE(explode->stone);
    EXPECT_EQ(14u, frameBytes(explode).size());
}

// Each statement runs in a child process that must die, with the second argument matched against
// its error output. The patterns are texts of the failing checks, so renaming nSize1 or nSize2, or
// building without those checks, makes this test fail.
TEST(AnalysisWriterDeath, StepsThatCannotBeWritten)
{
    EXPECT_DEATH(frameBytes(oneStep(CCAnalysisPtr(new CCAnalysis(AT_NONE)))), "false");
    EXPECT_DEATH(frameBytes(oneStep(CCAnalysisPtr(new CCAnalysis(AT_REMOVE)))), "false");
    EXPECT_DEATH(frameBytes(oneStep(CCAnalysisPtr(new CCAnalysis(AT_COMBIN)))), "nSize1");
    CCAnalysisPtr explode(new CCAnalysis(AT_EXPLODE));
    // A list holding one empty run passes the outer count, nSize1, and stops at the inner one,
    // nSize2.
    explode->m_Explode.push_back(CCXYZTOPtrVr());
    EXPECT_DEATH(frameBytes(oneStep(explode)), "nSize2");
    CCAnalysisPtr both(new CCAnalysis(AT_ELIMINATE_EXPLODE));
    // The eliminate list is filled, so it is the explode list, left empty, that stops the writer.
    both->m_Eliminate.push_back(CCXYZTOPtrVr(1, CCXYZTOPtr(new CCXYZTO)));
    EXPECT_DEATH(frameBytes(oneStep(both)), "nSize1");
    EXPECT_DEATH(frameBytes(oneStep(CCAnalysisPtr(new CCAnalysis(AT_CHANGE)))), "nSize1");

    REQ_BBAnalysisPtr request(new REQ_BBAnalysis);
    // Type 5 can be neither written nor read as a request, though it is a valid kind for an
    // analysis step.
    request->request.m_Type = AT_COMBIN;
    EXPECT_DEATH(frameBytes(request), "false");
}
