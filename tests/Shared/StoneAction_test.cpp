// The actions that ask the battle service to change or explode stones.

#include "CBejeweledBoardS.h"
#include "ChangeStoneAction.h"
#include "EV_ChangeStone.h"
#include "EV_ExplodeStone.h"
#include "ExplodeStoneAction.h"
#include "ToCommonStoneAction.h"
#include "support/ActionBattle.h"

namespace
{

// Stone types used to fill boards. kBlue is the same 10 that the XML strings below give as the
// type to change into.
const int kRed = 8, kBlue = 10;

// Adds to the battle fixture what stone actions need: a board with known types, scripted random
// draws, and a flat view of the posted changes. Deal before asking for ids or running an action,
// because both look at the current board.
struct StoneActions : ActionBattle
{
    // Deals a board of one type with some cells of other types.
    void deal(int fill, std::initializer_list<std::pair<std::pair<int, int>, int>> others = {})
    {
        int tid[BB_SIZE_Y][BB_SIZE_X];
        for (int y = 0; y < BB_SIZE_Y; ++y)
            for (int x = 0; x < BB_SIZE_X; ++x)
                tid[y][x] = fill;
        // Callers name a cell as (x, y) while the array is indexed row first, so {{1, 0}, kBlue}
        // lands in tid[0][1].
        for (const auto& cell : others)
            tid[cell.first.second][cell.first.first] = cell.second;
        battle.getBoard().init(tid);
    }
    int oidAt(int x, int y) { return battle.getBoard().getBejeweled(x, y)->m_nOID; }
    int typeAt(int x, int y) { return battle.getBoard().getBejeweled(x, y)->getTable()->m_nTID; }

    // Queues draws that pick these cells: the row first, then the column.
    void pick(std::initializer_list<std::pair<int, int>> cells)
    {
        for (const auto& cell : cells)
        {
            // Adding 21 leaves the remainder alone but forces the action to reduce the draw: row 5
            // is queued as 26, and 26 modulo 7 is 5 again. The column is queued as it is.
            random->m_script.push_back(cell.second + 7 * 3); // the draw is taken modulo 7
            random->m_script.push_back(cell.first);
        }
    }

    // The cells of the changes posted so far, as (x, y, t, o).
    std::vector<std::vector<int>> changed()
    {
        std::vector<std::vector<int>> cells;
        for (const EV_ChangeStonePtr& change : service.eventsOf<EV_ChangeStone>())
        {
            // Checked here so that each test reading the changes also verifies who caused them.
            EXPECT_EQ(hero->m_oid, change->casterOid);
            for (const CCXYZTOPtr& cell : change->cells)
            {
                EXPECT_EQ(0, cell->z);
                cells.push_back({cell->x, cell->y, cell->t, cell->o});
            }
        }
        return cells;
    }

    // Runs an action once with a fresh context and the undo flag off. The target is a stone's
    // object id for the actions aimed at one stone; ChangeStone picks its own cells and is given
    // 0.
    void run(const SkillActionPtr& stoneAction, int targetId)
    {
        SkillActionContex ctx = skillContext();
        stoneAction->exec(hero.get(), ctx, 32, targetId, false);
    }
};

TEST_F(StoneActions, ChangeStoneTakesTheFirstCellAsItIsThenOnlyNewCellsOfAnotherType)
{
    deal(kRed, {{{1, 0}, kBlue}, {{2, 0}, kBlue}});
    // (1,0) is blue and taken all the same; then (1,0) again and the blue
    // (2,0) are drawn again; (4,3) and (6,5) are taken.
    pick({{1, 0}, {1, 0}, {2, 0}, {4, 3}, {4, 3}, {6, 5}});
    run(action<ChangeStoneAction>("<ChangeStone type='10' num='3'/>"), 0);

    // The third value is the type to change into, not the type the stone has now.
    std::vector<std::vector<int>> expected = {
        {1, 0, kBlue, oidAt(1, 0)}, {4, 3, kBlue, oidAt(4, 3)}, {6, 5, kBlue, oidAt(6, 5)}};
    EXPECT_EQ(expected, changed());
    EXPECT_EQ(1u, service.m_events.size()) << "one event for the whole list";
    // An empty script shows that the rejected draws were consumed too, and that the action did not
    // stop early.
    EXPECT_TRUE(random->m_script.empty());
    EXPECT_EQ(kRed, typeAt(4, 3)) << "the board is changed by the service, not the action";
    EXPECT_TRUE(heroSide.eventsOf<EV_ChangeStone>().empty()) << "it stays inside the server";
}

// The first cell is taken without looking at its type, so a board with no other type still yields
// one change.
TEST_F(StoneActions, ChangeStoneWithOneStoneMayPickOneOfTheTypeAlready)
{
    deal(kBlue);
    pick({{3, 3}});
    run(action<ChangeStoneAction>("<ChangeStone type='10' num='1'/>"), 0);
    EXPECT_EQ((std::vector<std::vector<int>>{{3, 3, kBlue, oidAt(3, 3)}}), changed());
}

TEST_F(StoneActions, ChangeStoneEndsWithTheCellsFoundWhenTooFewQualify)
{
    // Each case asks for 5 stones. Since fewer qualify, drawing until 5 are found would never end;
    // the action has to notice that no candidate is left.
    struct
    {
        std::vector<std::pair<int, int>> draws;
        bool oneRed;
        std::vector<std::pair<int, int>> taken;
    } cases[] = {
        // Every stone is blue: only the first cell can be taken.
        {{{0, 0}}, false, {{0, 0}}},
        // One red stone: a blue first cell, then the red one.
        {{{0, 0}, {5, 5}, {6, 6}}, true, {{0, 0}, {6, 6}}},
        // The red one first: nothing else qualifies.
        {{{6, 6}}, true, {{6, 6}}},
    };
    for (const auto& c : cases)
    {
        if (c.oneRed)
            deal(kBlue, {{{6, 6}, kRed}});
        else
            deal(kBlue);
        // The service outlives the cases, so events of the previous one would otherwise be counted
        // again.
        service.m_events.clear();
        // Queued cell by cell because pick takes a braced list and the draws are held in a vector.
        // The order stays the same.
        for (const auto& cell : c.draws)
            pick({cell});
        run(action<ChangeStoneAction>("<ChangeStone type='10' num='5'/>"), 0);
        std::vector<std::vector<int>> expected;
        for (const auto& cell : c.taken)
            expected.push_back({cell.first, cell.second, kBlue, oidAt(cell.first, cell.second)});
        EXPECT_EQ(expected, changed());
        // With the script used up exactly, the action made the listed draws and gave up at the
        // right moment. In the second case (5,5) is drawn and rejected for being blue already.
        EXPECT_TRUE(random->m_script.empty());
    }
}

// A missing count acts like zero, and a negative one does as well: no event, not even one with an
// empty list.
TEST_F(StoneActions, ChangeStoneWithoutACountPostsNothing)
{
    deal(kRed);
    for (const char* xml : {"<ChangeStone type='10'/>", "<ChangeStone type='10' num='-2'/>"})
    {
        run(action<ChangeStoneAction>(xml), 0);
        EXPECT_TRUE(service.m_events.empty()) << xml;
    }
    // The count is tested before the first draw, so a useless action does not shift the random
    // sequence for what follows.
    EXPECT_EQ(0, random->m_draws);
}

TEST_F(StoneActions, ExplodeStoneTurnsPlainStonesIntoTheirSquareExplosive)
{
    // The plain types listed from 8 to 13 post the type 7 lower, so 10 posts 3 and 13 posts 6.
    // Types 1, 3 and 6 are posted unchanged, and 7, 14, 17 and 20 have no square explosive.
    struct
    {
        int type;
        int posted; // 0: nothing posted
    } cases[] = {{8, 1}, {9, 2}, {10, 3}, {13, 6}, {1, 1}, {3, 3},
                 {6, 6}, {7, 0}, {14, 0}, {17, 0}, {20, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        deal(kRed, {{{2, 5}, c.type}});
        service.m_events.clear();
        // The target is an object id taken from the board just dealt. The action finds the stone
        // by it, and the position (2, 5) in the event comes from that search.
        run(action<ExplodeStoneAction>("<ExplodeStone/>"), oidAt(2, 5));
        std::vector<EV_ExplodeStonePtr> posted = service.eventsOf<EV_ExplodeStone>();
        if (c.posted == 0)
        {
            // Looks at the whole event list, so an event of another kind would fail the case too.
            EXPECT_TRUE(service.m_events.empty());
            continue;
        }
        ASSERT_EQ(1u, posted.size());
        EXPECT_EQ(hero->m_oid, posted[0]->casterOid);
        const CCXYZTO& stone = *posted[0]->stone;
        EXPECT_EQ((std::vector<int>{2, 5, 0, c.posted, oidAt(2, 5)}),
                  (std::vector<int>{stone.x, stone.y, stone.z, stone.t, stone.o}));
    }
}

// No type is exempt among those tried: special stones are turned, and a stone that is 14 already
// still gets its change posted.
TEST_F(StoneActions, ToCommonStoneTurnsAnyStoneIntoTheWildcard)
{
    for (int type : {13, 14, 3, 7, 20})
    {
        SCOPED_TRACE(type);
        deal(kRed, {{{0, 6}, type}});
        service.m_events.clear();
        run(action<ToCommonStoneAction>("<ToCommonStone/>"), oidAt(0, 6));
        EXPECT_EQ((std::vector<std::vector<int>>{{0, 6, 14, oidAt(0, 6)}}), changed());
    }
}

TEST_F(StoneActions, TheUndoFlagChangesNothing)
{
    deal(kRed);
    SkillActionContex ctx = skillContext();
    // The actions are called directly because run passes false for the undo flag. The results are
    // the same as without it: nothing is reverted or suppressed.
    action<ToCommonStoneAction>("<ToCommonStone/>")->exec(hero.get(), ctx, 32, oidAt(3, 4), true);
    action<ExplodeStoneAction>("<ExplodeStone/>")->exec(hero.get(), ctx, 32, oidAt(3, 4), true);
    pick({{1, 1}});
    action<ChangeStoneAction>("<ChangeStone type='10' num='1'/>")
        ->exec(hero.get(), ctx, 0, 0, true);
    // The changes of two different actions appear in posting order, the wildcard first.
    EXPECT_EQ((std::vector<std::vector<int>>{{3, 4, 14, oidAt(3, 4)}, {1, 1, kBlue, oidAt(1, 1)}}),
              changed());
    ASSERT_EQ(1u, service.eventsOf<EV_ExplodeStone>().size());
    // The board was dealt red, type 8, which gives explosive 1.
    EXPECT_EQ(1, service.eventsOf<EV_ExplodeStone>()[0]->stone->t);
}

TEST_F(StoneActions, AStoneIdNoStoneHasPostsNothing)
{
    deal(kRed);
    // Far above the id of the last cell, so that no stone on the board matches it.
    int unused = oidAt(6, 6) + 1000;
    run(action<ExplodeStoneAction>("<ExplodeStone/>"), unused);
    run(action<ToCommonStoneAction>("<ToCommonStone/>"), unused);
    run(action<ToCommonStoneAction>("<ToCommonStone/>"), 0);
    EXPECT_TRUE(service.m_events.empty());
}

} // namespace
