/*
 * Exercises the free functions that search, mark and prune lists of shared board records, in which
 * x and y name a cell and z carries a mark. The tests build nested lists with rec, call a helper
 * and check what is left, sometimes by pointer, because two records for the same cell are still
 * different objects. Lists hold pointers, so a mark set through one list shows up in another that
 * holds the same record. Two death tests pin preconditions that are asserted rather than reported
 * through a return value.
 */
#include "BoardRecords.h"

#include <gtest/gtest.h>

namespace
{

CCXYZTOPtr rec(int x, int y, int z = 0, int t = 0, int o = 0)
{
    return CCXYZTOPtr(new CCXYZTO(x, y, z, t, o));
}

} // namespace

TEST(BoardRecords, ConstructorsLeaveUnsetFieldsZero)
{
    CCXYZTO a(1, 2);
    EXPECT_EQ(1, a.x);
    EXPECT_EQ(2, a.y);
    EXPECT_EQ(0, a.z);
    EXPECT_EQ(0, a.t);
    EXPECT_EQ(0, a.o);
    CCXYZTO b;
    EXPECT_EQ(0, b.x + b.y + b.z + b.t + b.o);
    CCXYZ2 swap(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(3, swap.first.z);
    EXPECT_EQ(4, swap.second.x);
    CCXYTOMoveOr move;
    EXPECT_FALSE(move.isNew);
    EXPECT_EQ(nullptr, move.gem);
    EXPECT_EQ(0, move.t + move.o + move.from.y + move.to.x);
    CCAnalysis step;
    EXPECT_EQ(AT_NONE, step.m_Type);
    EXPECT_FALSE(step.m_BBInit);
    CCAnalysisRequest request;
    EXPECT_EQ(AT_NONE, request.m_Type);
}

TEST(BoardRecords, SharedVarAndPushOverMatrix)
{
    int mx[BB_SIZE_Y][BB_SIZE_X] = {};
    // The matrix is indexed row first, so mx[0][1] is the cell x=1, y=0. The first value contains
    // both bit 0x1 and bit 0x100 and so overlaps either neighbour, while the two neighbours have
    // no bit in common.
    mx[0][0] = 0x11001101;
    mx[0][1] = 0x1;
    mx[0][2] = 0x100;
    CCXYZTOPtrVr empty;
    // An empty list shares no bits, yet a push onto it is accepted even for the value 0.
    EXPECT_EQ(0, getSharedVar(mx, empty));
    EXPECT_TRUE(isPush(mx, empty, 0));

    CCXYZTOPtrVr list{rec(0, 0), rec(1, 0)};
    EXPECT_EQ(0x1, getSharedVar(mx, list));
    EXPECT_TRUE(isPush(mx, list, 0x1));
    // Shares a bit with the wildcard but not with the red stone.
    EXPECT_FALSE(isPush(mx, list, 0x100));
    // Sharing is judged over the whole list: 0x11001101 & 0x1 leaves 0x1, and & 0x100 then leaves
    // 0.
    list.push_back(rec(2, 0));
    EXPECT_EQ(0, getSharedVar(mx, list));
}

TEST(BoardRecords, FindReturnsFirstMatchAcrossLists)
{
    CCXYZTOPtr first = rec(3, 3, 1);
    // Two records sit on (3,3) with z 1 and z 2; find compares the cell alone and returns the
    // earlier one.
    CCXYZTOPtrVrVr lists{{rec(0, 0)}, {rec(1, 1), first}, {rec(3, 3, 2)}};
    EXPECT_EQ(first, find(lists, 3, 3));
    EXPECT_FALSE(find(lists, 6, 6));
    EXPECT_TRUE(isBeXYZ(lists, 3, 3, 2));
    EXPECT_FALSE(isBeXYZ(lists, 3, 3, 5));
    CCXYZTOPtrVr probe{rec(5, 5), rec(3, 3)};
    // The mark is looked up in lists, not in probe, whose own records have z 0.
    EXPECT_TRUE(isBeXYZ(probe, lists, 1));
    EXPECT_FALSE(isBeXYZ(probe, lists, 7));
}

TEST(BoardRecords, RemoveXYFromListsTakesFirstMatchAndDropsEmptiedList)
{
    CCXYZTOPtr later = rec(2, 2);
    CCXYZTOPtrVrVr lists{{rec(2, 2)}, {rec(0, 0), later}};
    // The first list loses its sole record and is dropped, so lists[0] is now the former second
    // list and later is still in it.
    EXPECT_TRUE(removeXY(lists, 2, 2));
    ASSERT_EQ(1u, lists.size());
    EXPECT_EQ(later, lists[0][1]);
    EXPECT_TRUE(removeXY(lists, 2, 2));
    EXPECT_FALSE(removeXY(lists, 2, 2));
    ASSERT_EQ(1u, lists.size());
    EXPECT_EQ(1u, lists[0].size());
}

TEST(BoardRecords, RemoveXYListsByLists)
{
    CCXYZTOPtrVrVr a{{rec(0, 0), rec(1, 0)}, {rec(1, 0), rec(2, 0)}};
    // The z of 9 plays no part in matching, and one record here takes away one match from a.
    CCXYZTOPtrVrVr b{{rec(1, 0, 9)}, {rec(0, 0)}};
    removeXY(a, b);
    // (1,0) leaves only the first list; (0,0) then empties it.
    ASSERT_EQ(1u, a.size());
    ASSERT_EQ(2u, a[0].size());
    EXPECT_EQ(1, a[0][0]->x);

    // Removing a from itself empties it.
    removeXY(a, a);
    EXPECT_TRUE(a.empty());
}

TEST(BoardRecords, RemoveXYListByListsStopsWhenEmpty)
{
    // Each list entry takes one of the two equal records; the third comes when nothing is left and
    // must do no harm.
    CCXYZTOPtrVr list{rec(0, 0), rec(0, 0)};
    CCXYZTOPtrVrVr lists{{rec(0, 0)}, {rec(0, 0)}, {rec(0, 0)}};
    removeXY(list, lists);
    EXPECT_TRUE(list.empty());

    CCXYZTOPtrVr one{rec(4, 4), rec(5, 5)};
    EXPECT_TRUE(removeXY(one, 5, 5));
    EXPECT_FALSE(removeXY(one, 5, 5));
    EXPECT_EQ(1u, one.size());
}

TEST(BoardRecords, RemoveEqualXYRemovesEveryPresentCell)
{
    CCXYZTOPtrVr list{rec(0, 0), rec(1, 1), rec(0, 0), rec(2, 2)};
    CCXYZTOPtrVrVr lists{{rec(0, 0, 1)}, {rec(2, 2)}};
    // Unlike removeXY, a single match clears both copies of (0,0), and the z of 1 on the other
    // side is ignored.
    removeEqualXY(list, lists);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(1, list[0]->x);
}

TEST(BoardRecordsDeath, RemoveEqualXYAssertsOnMarkedRecord)
{
    // The mark counts on the record being removed; the test before this one passes with a mark in
    // lists.
    CCXYZTOPtrVr list{rec(0, 0, 1)};
    CCXYZTOPtrVrVr lists{{rec(0, 0)}};
    EXPECT_DEATH(removeEqualXY(list, lists), "0 == \\(\\*it\\)->z");
}

TEST(BoardRecords, SetZAndRemoveNullTAgainstOtherLists)
{
    CCXYZTOPtr head = rec(1, 1, 2, 8);
    CCXYZTOPtrVrVr a{{head, rec(2, 1), rec(3, 1)}, {rec(5, 5)}};
    CCXYZTOPtrVrVr b{{rec(1, 1), rec(2, 1), rec(5, 5)}};
    // A record goes when its cell is in b and its t is 0. The head stays because its t is 8, (3,1)
    // stays because b lacks it, and the list holding (5,5) is emptied and dropped.
    removeXYBeNullT(a, b);
    ASSERT_EQ(1u, a.size());
    ASSERT_EQ(2u, a[0].size());
    EXPECT_EQ(head, a[0][0]);

    // Marks the records of b whose cell still occurs in a: (1,1) does, while (2,1) and (5,5) were
    // removed above.
    setZ(b, a, 4);
    EXPECT_EQ(4, b[0][0]->z);
    EXPECT_EQ(0, b[0][1]->z);
    EXPECT_EQ(0, b[0][2]->z);
}

TEST(BoardRecords, RecordsSharedBetweenListsSeeOneChange)
{
    CCXYZTOPtr shared = rec(3, 4);
    CCXYZTOPtrVrVr a{{shared}};
    CCXYZTOPtrVrVr b{{rec(0, 0), shared}};
    setZ(a, a, 7);
    EXPECT_EQ(7, find(b, 3, 4)->z);
}

TEST(BoardRecords, StepLookupByKind)
{
    CCAnalysisPtr swap(new CCAnalysis(AT_SWAP));
    CCAnalysisPtr down1(new CCAnalysis(AT_DOWN));
    CCAnalysisPtr down2(new CCAnalysis(AT_DOWN));
    // The lookup must step over the empty list and return the earlier of the two AT_DOWN steps.
    CCAnalysisPtrVrVr steps{{swap}, {}, {down1}, {down2}};
    EXPECT_EQ(swap, getCAnalysisType(steps, AT_SWAP));
    EXPECT_EQ(down1, getCAnalysisType(steps, AT_DOWN));
    EXPECT_FALSE(getCAnalysisType(steps, AT_REDEAL));
}

TEST(BoardRecords, ZLookupPrefersEarliestValueAndStopsAtZero)
{
    CCXYZTOPtr head = rec(0, 0, 5);
    CCXYZTOPtr three = rec(1, 0, 3);
    CCXYZTOPtrVr list{head, rec(2, 0, 0), three};
    // The order of the values decides, not the order of the records: 1 and 2 match nothing, then 3
    // matches before 5 is tried, although the head with z 5 stands first in the list.
    EXPECT_EQ(three, getCXYZTO_Z_(list, 1, 2, 3, 4, 5, 6, 7, 0));
    EXPECT_EQ(head, getCXYZTO_Z_(list, 5, 3, 0));
    // The closing 0 is not itself looked for.
    EXPECT_FALSE(getCXYZTO_Z_(list, 6, 7, 0));
    EXPECT_EQ(three, getCXYZTO_Z(list, 3));
    EXPECT_FALSE(getCXYZTO_Z(list, 4));

    CCXYZTOPtrVr combin{head, rec(2, 0, 0)};
    EXPECT_EQ(head, getCXYZTO_Z_(combin, 1, 2, 3, 4, 5, 6, 7, 0));
}

TEST(BoardRecordsDeath, ZLookupRejectsZeroFirstValue)
{
    CCXYZTOPtrVr list{rec(0, 0)};
    // A 0 ends the sequence of values, so it is not accepted as the first one.
    EXPECT_DEATH(getCXYZTO_Z_(list, 0), "nZ1");
}
