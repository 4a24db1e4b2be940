/*
 * Pushes entries into the board's queue by hand and reports their ends by hand, with no engine
 * frame run between the calls, so a check sees just what the last push or pop did. An entry pushed
 * into an empty queue starts inside the push, and a pop that ends the front entry starts the one
 * behind it, so one call can empty a long queue. Inside an analysis entry a pop takes one step out
 * of the front group, an emptied group gives way to the next, and the entry ends with its last
 * group.
 */
#include "BattleScene.h"
#include "BejeweledBoardC.h"
#include "GameApp.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/base/Logger.h"
#include "engine/nodes/Scene.h"
#include "support/ScopedGameData.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace
{

// The payload pointers stay unset and callers fill the one they need. An NCT_INIT entry is used
// bare as a plug: it stays in front until it is popped by its type, so entries pushed after it
// have to wait.
CNventCachePtr entry(emNventCacheType type)
{
    CNventCachePtr e = boost::make_shared<CNventCache>();
    e->m_emType = type;
    return e;
}

CNventCachePtr attack()
{
    CNventCachePtr e = entry(NCT_ATTACK);
    e->m_pAttack = boost::make_shared<EV_Attack>();
    return e;
}

CNventCachePtr changeTurn(int roleId)
{
    CNventCachePtr e = entry(NCT_CHANGETURN);
    e->m_pChangeTurn = boost::make_shared<ProssChangeTurn>(roleId);
    return e;
}

// A finished step is recognised by its emptied list, so the lists start with one stone. The
// address of a list also tells popNventCache which step is meant, and each call builds a list of
// its own.
CCXYZTOPtrVrVr oneStone()
{
    return CCXYZTOPtrVrVr(1, CCXYZTOPtrVr(1, boost::make_shared<CCXYZTO>()));
}

// Fills the lists whatever the kind, so one helper serves the kinds that report by list. The
// stones of AT_CHANGE and the record of AT_REDEAL are not set here: a test that wants them adds
// them.
CCAnalysisPtr step(emAnalysisType kind)
{
    CCAnalysisPtr s = boost::make_shared<CCAnalysis>(kind);
    s->m_Eliminate = oneStone();
    s->m_Combin = oneStone();
    s->m_Explode = oneStone();
    // A fall of one row: a fall of none ends at once.
    CCXYTOMoveOrPtr move = boost::make_shared<CCXYTOMoveOr>();
    move->to.y = 1;
    s->m_Down = CCXYTOMoveOrPtrVrVr(1, CCXYTOMoveOrPtrVr(1, move));
    return s;
}

// The outer list is played in order, one group after the other; the steps inside a group run side
// by side.
CNventCachePtr analysis(const CCAnalysisPtrVrVr& groups)
{
    CNventCachePtr e = entry(NCT_ANALYSIS);
    e->m_vtAnalysis = groups;
    return e;
}

// A board without a battle layer: entries of types 2 to 10 and 15 end at once.
class BattleQueueTest : public ::testing::Test
{
protected:
    BattleQueueTest()
        : board(CBejeweledBoardC::node())
    {
        // The driver is declared before the board, so its pool is there when node() runs and is
        // still there when the destructor releases this reference.
        board->retain();
        engine::Logger::getInstance().clear();
    }

    ~BattleQueueTest() override
    {
        board->release();
    }

    size_t queued() const
    {
        return board->m_qeNventCache.size();
    }

    // Drains the pool the board was put in.
    engine::TestDriver driver;
    CBejeweledBoardC* board;
};

// A change of turn ends at once here, so the first push leaves nothing behind. With NCT_INIT in
// front the next two entries stay, which makes three, and the single pop then runs through all of
// them: 3 to 0.
TEST_F(BattleQueueTest, PushOntoAnEmptyQueueStartsWithinThePush)
{
    board->pushNventCache(changeTurn(5));
    EXPECT_EQ(0u, queued());

    board->pushNventCache(entry(NCT_INIT));
    board->pushNventCache(changeTurn(5));
    board->pushNventCache(entry(NCT_BATTLEEND));
    EXPECT_EQ(3u, queued());

    board->popNventCache(NCT_INIT, AT_NONE, nullptr);
    EXPECT_EQ(0u, queued());
}

TEST_F(BattleQueueTest, EntriesBehindTheFirstBoardWaitForIt)
{
    board->pushNventCache(entry(NCT_INIT));
    CNventCachePtr waiting = entry(NCT_USESKILL);
    waiting->m_pUseSkill = boost::make_shared<NTF_UseSkill>();
    board->pushNventCache(waiting);
    board->pushNventCache(changeTurn(3));
    ASSERT_EQ(3u, queued());
    EXPECT_EQ(NCT_INIT, board->m_qeNventCache.front()->m_emType);

    board->popNventCache(NCT_INIT, AT_NONE, nullptr);
    // Without a layer the skill cast shows nothing and ends at once.
    EXPECT_EQ(0u, queued());
}

// Both overloads have to bear an empty queue, since an end can be reported after its entry has
// gone.
TEST_F(BattleQueueTest, PopOnAnEmptyQueueLogsAndDoesNothing)
{
    board->popNventCache();
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("m_qeNventCache empty"));
    board->popNventCache(NCT_ATTACK, AT_NONE, nullptr);
    EXPECT_EQ(0u, queued());
}

// The type given to the pop must match the front entry; otherwise the entry stays and nothing
// behind it starts.
TEST_F(BattleQueueTest, AnEndOfAnotherTypeIsIgnored)
{
    board->pushNventCache(entry(NCT_INIT));
    board->popNventCache(NCT_ATTACK, AT_NONE, nullptr);
    EXPECT_EQ(1u, queued());
}

TEST_F(BattleQueueTest, AnalysisGroupsEndWithTheirSlowestStep)
{
    const CCAnalysisPtr swap = step(AT_SWAP);
    const CCAnalysisPtr eliminate = step(AT_ELIMINATE);
    const CCAnalysisPtr combine = step(AT_COMBIN);
    const CCAnalysisPtr explode = step(AT_EXPLODE);
    const CCAnalysisPtr fall = step(AT_DOWN);
    CNventCachePtr a = analysis({{swap}, {eliminate, combine, explode}, {fall}});
    board->pushNventCache(a);
    // A plug behind the analysis, to show at the end that the next entry takes the front and stays
    // there.
    board->pushNventCache(entry(NCT_INIT));
    ASSERT_EQ(3u, a->m_vtAnalysis.size());

    // A swap has no list to name it by, so its kind and a null pointer are enough. Its group had
    // one step, so the groups go from 3 to 2.
    board->popNventCache(NCT_ANALYSIS, AT_SWAP, nullptr);
    ASSERT_EQ(2u, a->m_vtAnalysis.size());

    // These three steps run together and are told apart by the address of their lists. After two
    // of the three ends the group is still in front, holding just the elimination.
    board->popNventCache(NCT_ANALYSIS, AT_COMBIN, &combine->m_Combin);
    board->popNventCache(NCT_ANALYSIS, AT_EXPLODE, &explode->m_Explode);
    EXPECT_TRUE(combine->m_Combin.empty());
    ASSERT_EQ(2u, a->m_vtAnalysis.size());
    // A list of a step of another group concerns nothing.
    board->popNventCache(NCT_ANALYSIS, AT_DOWN, &fall->m_Down);
    EXPECT_EQ(1u, a->m_vtAnalysis.front().size());
    board->popNventCache(NCT_ANALYSIS, AT_ELIMINATE, &eliminate->m_Eliminate);
    ASSERT_EQ(1u, a->m_vtAnalysis.size());
    EXPECT_EQ(2u, queued());

    // The same report that was ignored above counts now, because the group of the fall has reached
    // the front.
    board->popNventCache(NCT_ANALYSIS, AT_DOWN, &fall->m_Down);
    ASSERT_EQ(1u, queued());
    EXPECT_EQ(NCT_INIT, board->m_qeNventCache.front()->m_emType);
}

// One step with two lists: the end of one half leaves the entry in place, and the order of the
// halves is free. Here the explosion reports first.
TEST_F(BattleQueueTest, EliminateAndExplodeEndsAfterBothHalves)
{
    const CCAnalysisPtr both = step(AT_ELIMINATE_EXPLODE);
    board->pushNventCache(analysis({{both}}));

    board->popNventCache(NCT_ANALYSIS, AT_ELIMINATE_EXPLODE, &both->m_Explode);
    EXPECT_EQ(1u, queued());
    board->popNventCache(NCT_ANALYSIS, AT_ELIMINATE_EXPLODE, &both->m_Eliminate);
    EXPECT_EQ(0u, queued());
}

// A change is reported stone by stone, by the stone's own address. The repeated report for the
// second stone must not count for the first, so the entry ends at the third call and not at the
// second.
TEST_F(BattleQueueTest, ChangeEndsAfterEveryStone)
{
    const CCAnalysisPtr change = step(AT_CHANGE);
    const CCXYZTOPtr first = boost::make_shared<CCXYZTO>();
    const CCXYZTOPtr second = boost::make_shared<CCXYZTO>();
    change->m_Change = CCXYZTOPtrVrVr(1, CCXYZTOPtrVr{first, second});
    board->pushNventCache(analysis({{change}}));

    board->popNventCache(NCT_ANALYSIS, AT_CHANGE, second.get());
    EXPECT_EQ(1u, queued());
    board->popNventCache(NCT_ANALYSIS, AT_CHANGE, second.get());
    EXPECT_EQ(1u, queued());
    board->popNventCache(NCT_ANALYSIS, AT_CHANGE, first.get());
    EXPECT_EQ(0u, queued());
}

// The redeal carries no m_BBInit, so there is nothing to deal and its group ends inside the push.
// Of the two groups the fall is left, waiting for its own report.
TEST_F(BattleQueueTest, RedealWithoutItsRecordEndsAtOnce)
{
    const CCAnalysisPtr fall = step(AT_DOWN);
    CNventCachePtr a = analysis({{step(AT_REDEAL)}, {fall}});
    board->pushNventCache(a);
    ASSERT_EQ(1u, queued());
    EXPECT_EQ(1u, a->m_vtAnalysis.size());
}

// Three shapes that can never report an end: no groups, a group without steps, and a step of kind
// AT_REMOVE. If one of them stayed in front the queue would stand still, so the single pop has to
// pass through all five entries.
TEST_F(BattleQueueTest, MalformedAnalysesAreDroppedAndTheQueueGoesOn)
{
    board->pushNventCache(entry(NCT_INIT));
    board->pushNventCache(analysis({}));
    board->pushNventCache(analysis({{}}));
    board->pushNventCache(analysis({{step(AT_REMOVE)}}));
    board->pushNventCache(changeTurn(1));
    board->popNventCache(NCT_INIT, AT_NONE, nullptr);
    EXPECT_EQ(0u, queued());
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("board analysis without steps dropped"));
}

// With the battle layer an attack waits for endAttack.
class BattleQueueLayerTest : public ::testing::Test
{
protected:
    // The application has to run and one frame has to pass before there is a running scene to add
    // the layer to.
    BattleQueueLayerTest()
    {
        app.run();
        driver.frame();
        layer = BattleScene::create();
        engine::Director::getInstance().getRunningScene()->addChild(layer);
    }

    engine::TestDriver driver;
    ScopedGameData data;
    GameApp app;
    BattleScene* layer = nullptr;
};

TEST_F(BattleQueueLayerTest, AttackAfterChangeOfTurnStartsInTheSameCall)
{
    ASSERT_NE(nullptr, layer);
    CBejeweledBoardC* board = layer->m_pBoard;
    // Building the layer may log too; from here on the lines belong to the queue.
    engine::Logger::getInstance().clear();
    board->pushNventCache(entry(NCT_INIT));
    board->pushNventCache(changeTurn(2));
    board->pushNventCache(attack());
    board->pushNventCache(changeTurn(3));
    ASSERT_EQ(4u, board->m_qeNventCache.size());

    // The attack is still third in the queue, so its line must not be there yet. The pop then ends
    // NCT_INIT, the first change of turn, the attack and the second change of turn in one go: 4 to
    // 0.
    EXPECT_FALSE(engine::Logger::getInstance().hasLine("attack without a battle dropped"));
    board->popNventCache(NCT_INIT, AT_NONE, nullptr);
    // The layer shows no battle: the attack logs, ends at once and play goes on.
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("attack without a battle dropped"));
    EXPECT_TRUE(board->m_qeNventCache.empty());

    // A late end finds nothing to end.
    layer->endAttack();
    EXPECT_TRUE(board->m_qeNventCache.empty());
}

} // namespace
