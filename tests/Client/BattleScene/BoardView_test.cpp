/*
 * Puts a real board on stage and checks what it shows, plays, sends and selects, by time and by
 * touch. A test deals a known layout, then either touches cells through the dispatcher or pushes
 * an analysis built by hand, and lets the driver advance the clock to just before and just after
 * the moment an animation should end. The board's queue tells whether something is still playing,
 * and recorders catch what goes to the server. The gem matrix is indexed by row first, while the
 * helpers take x before y.
 */
#include "BSelected.h"
#include "BattleScene.h"
#include "BejeweledBoardC.h"
#include "BejeweledC.h"
#include "CBBInit.h"
#include "CBejeweledTable.h"
#include "ClientLogic.h"
#include "EV_ResetSelectControl.h"
#include "GameApp.h"
#include "REQ_BBAnalysis.h"
#include "REQ_SelectTargetOk.h"
#include "ServerLogic.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Logger.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "support/ComputerBattle.h"
#include "support/EventRecorder.h"
#include "support/ScopedGameData.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const int N = CBejeweledBoardC::BOARD_SIZE;
const engine::Point kBoardAt(480, 320);
// Ahead of the screen the application starts with.
const int kBeforeTheScreen = -128;
const std::string kEliminateSound = "soundeff/soundeff_0011.wav";

// Stone types by letter: r red, y yellow, b blue, g green, p purple, h grey
// (all of the first level), W the wildcard, S the level-2 red.
int typeOf(char c)
{
    switch (c)
    {
    case 'r':
        return 1;
    case 'y':
        return 2;
    case 'b':
        return 3;
    case 'g':
        return 4;
    case 'p':
        return 5;
    case 'h':
        return 6;
    case 'W':
        return 14;
    case 'S':
        return 8;
    default:
        return 0;
    }
}

// Ids run row by row from 100 to 148 and do not repeat, so an id tells where a gem was dealt: (4,
// 5) has 139. New stones in the tests get ids of 900 and more.
int oidAt(int x, int y)
{
    return 100 + y * N + x;
}

// No runs anywhere, and none after swapping (2, 3) with (3, 3).
const char* const kCalm[N] = {"rybgryb", "grybgry", "bgrybgr", "ybgrybg",
                              "rybgryb", "grybgry", "bgrybgr"};

// A string is a row from top to bottom, a letter in it a column from left to right.
CBBInitPtr layout(const char* const rows[N])
{
    CBBInitPtr init = boost::make_shared<CBBInit>();
    for (int y = 0; y < N; ++y)
    {
        for (int x = 0; x < N; ++x)
        {
            init->m_mxTID[y][x] = typeOf(rows[y][x]);
            init->m_mxOID[y][x] = oidAt(x, y);
        }
    }
    return init;
}

// Most steps need just the place, so the other values default to 0 and are passed where a test
// depends on them.
CCXYZTOPtr cell(int x, int y, int z = 0, int t = 0, int o = 0)
{
    return boost::make_shared<CCXYZTO>(x, y, z, t, o);
}

// Groups play one after the other, the steps within a group together.
CNventCachePtr analysis(const CCAnalysisPtrVrVr& groups)
{
    CNventCachePtr e = boost::make_shared<CNventCache>();
    e->m_emType = NCT_ANALYSIS;
    e->m_vtAnalysis = groups;
    return e;
}

CCAnalysisPtr stepOf(emAnalysisType kind)
{
    return boost::make_shared<CCAnalysis>(kind);
}

// A move stays in its column, so one x serves both ends. A refill starts at row -1, above the
// board.
CCXYTOMoveOrPtr move(int x, int fromY, int toY, bool isNew = false, int t = 0, int o = 0)
{
    CCXYTOMoveOrPtr m = boost::make_shared<CCXYTOMoveOr>();
    m->from = CCXY(x, fromY);
    m->to = CCXY(x, toY);
    m->isNew = isNew;
    m->t = t;
    m->o = o;
    return m;
}

// Hands the touches on to the board as the battle layer does on the
// player's move, marking them while a stone is awaited as a target.
class BoardTouches : public engine::TouchDelegate
{
public:
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override
    {
        if (awaitStone)
        {
            // The board tells an awaited target by the type of the event it is handed, so the
            // marker stands in for the real event. It lives for this call alone.
            BSelected marker;
            board->onTouchBegan(touch, &marker);
        }
        else
        {
            board->onTouchBegan(touch, event);
        }
        // The touch is claimed even where no gem lies, so its moves and its end come here too.
        return true;
    }
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event) override
    {
        board->onTouchMoved(touch, event);
    }
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override
    {
        board->onTouchEnded(touch, event);
    }

    CBejeweledBoardC* board = nullptr;
    bool awaitStone = false;
};

// A board on stage at the window's centre, without a battle layer, dealt
// kCalm; the in-process server's requests are recorded.
class BoardViewTest : public ::testing::Test
{
protected:
    // The board needs a running scene, which is there after the application has run one frame. The
    // delegate gets its board before it is registered, since it uses the pointer without a check.
    // Sounds and log lines of the set-up are cleared last, so that the tests count just their own.
    BoardViewTest()
    {
        app.run();
        driver.frame();
        board = CBejeweledBoardC::node();
        board->setPosition(kBoardAt);
        engine::Director::getInstance().getRunningScene()->addChild(board);
        deal(kCalm);
        ServerLogicPtr server = testsupport::ComputerBattle::server(app);
        server->installRemoteEventHandle(swaps.callback());
        server->installRemoteEventHandle(picks.callback());
        DC()->m_localOperator.install(resets.callback());
        touches.board = board;
        engine::TouchDispatcher::getInstance().addTargetedDelegate(&touches, kBeforeTheScreen,
                                                                   true);
        engine::AudioEngine::getInstance().clear();
        engine::Logger::getInstance().clear();
    }

    // Deals directly, past the queue, and replaces the gems: pointers taken before a deal must be
    // fetched again.
    void deal(const char* const rows[N]) { board->runActionReset(layout(rows)); }
    CBejeweledC* gem(int x, int y) const { return board->m_mxBejeweled[y][x]; }
    // Cell points are relative to the board, touches are in window coordinates, so the board's
    // position is added.
    static engine::Point at(int x, int y) { return kBoardAt + CBejeweledBoardC::getPoint(x, y); }
    void tap(int x, int y) { driver.tap(at(x, y)); }
    bool playing() const { return !board->m_qeNventCache.empty(); }
    int played(const std::string& sound) const
    {
        const std::vector<std::string> effects =
            engine::AudioEngine::getInstance().getPlayedEffects();
        return static_cast<int>(std::count(effects.begin(), effects.end(), sound));
    }
    // Looks at the board's direct children, where the bursts are put, and keeps their order.
    std::vector<engine::ParticleSystem*> particles() const
    {
        std::vector<engine::ParticleSystem*> out;
        for (engine::Node* child : board->getChildren())
        {
            if (engine::ParticleSystem* p = dynamic_cast<engine::ParticleSystem*>(child))
            {
                out.push_back(p);
            }
        }
        return out;
    }

    engine::TestDriver driver;
    ScopedGameData data;
    // The recorders and the touch delegate are declared before the application, so they are
    // destroyed after it; their callbacks point into them.
    testsupport::EventRecorder<REQ_BBAnalysis> swaps;
    testsupport::EventRecorder<REQ_SelectTargetOk> picks;
    testsupport::EventRecorder<EV_ResetSelectControl> resets;
    BoardTouches touches;
    GameApp app;
    CBejeweledBoardC* board = nullptr;
};

// Cells are 74 apart: x is -222 + 74 * column and y is 221 - 74 * row, since rows count downwards
// and points upwards. Row -1 gives 295, the place above the top row where refills start.
TEST_F(BoardViewTest, CellCentresAndHitBoxes)
{
    EXPECT_EQ(engine::Point(-222, 221), CBejeweledBoardC::getPoint(0, 0));
    EXPECT_EQ(engine::Point(222, -223), CBejeweledBoardC::getPoint(CCXY(6, 6)));
    EXPECT_EQ(engine::Point(0, 295), CBejeweledBoardC::getPoint(3, -1));
    ASSERT_NE(nullptr, gem(3, 3));
    // The hit box reaches 18.5 left and below the centre, 55.5 right and above.
    const engine::Point centre = CBejeweledBoardC::getPoint(3, 3);
    EXPECT_EQ(gem(3, 3), board->seekBejeweled(centre + engine::Point(-18, -18)));
    EXPECT_EQ(gem(3, 3), board->seekBejeweled(centre + engine::Point(55, 55)));
    // The off-centre boxes still meet without a gap, because 18.5 and 55.5 make 74. A point 19
    // left of this centre is 55 right of the centre of (2, 3) and so belongs to that gem.
    EXPECT_EQ(gem(2, 3), board->seekBejeweled(centre + engine::Point(-19, 0)));
    EXPECT_EQ(gem(3, 4), board->seekBejeweled(centre + engine::Point(0, -19)));
    EXPECT_EQ(nullptr,
              board->seekBejeweled(CBejeweledBoardC::getPoint(0, 6) + engine::Point(-30, 0)));
    EXPECT_EQ(74, gem(3, 3)->getContentSize().width);
}

TEST_F(BoardViewTest, SwapOfNeighboursChecksItselfAndAlwaysAsksTheServer)
{
    // Red at (2, 1) and (2, 2): green (2, 3) and red (3, 3) swapped make a run.
    const char* const kRun[N] = {"rybgryb", "grrbgry", "bgrybgr", "ybgrybg",
                                 "rybgryb", "grybgry", "bgrybgr"};
    const struct
    {
        const char* const* rows;
        bool run;
        // A swap takes 0.15; one without a run goes there and back and so takes 0.3.
        float ends;
    } cases[] = {{kRun, true, 0.15f}, {kCalm, false, 0.3f}};
    for (const auto& c : cases)
    {
        deal(c.rows);
        swaps.seen.clear();
        // Fetched after the deal, which made new gems.
        CBejeweledC* a = gem(2, 3);
        CBejeweledC* b = gem(3, 3);
        tap(2, 3);
        EXPECT_EQ(a, board->m_pSelected);
        EXPECT_EQ(CBejeweledC::STATE_LIT, a->m_nState);
        tap(3, 3);
        ASSERT_EQ(1u, swaps.seen.size()) << c.run;
        EXPECT_EQ(AT_SWAP, swaps.seen[0].request.m_Type);
        // The first place in the request is the gem touched last, the second the one selected
        // before.
        EXPECT_EQ(3, swaps.seen[0].request.m_CXY1.x);
        EXPECT_EQ(2, swaps.seen[0].request.m_CXY2.x);
        EXPECT_EQ(3, swaps.seen[0].request.m_CXY2.y);
        EXPECT_TRUE(swaps.seen[0].request.m_Change.empty());
        // The selection stays while the swap plays.
        EXPECT_EQ(a, board->m_pSelected);

        // The two steps look 0.05 before and 0.05 after the expected end: at 0.10 and 0.20 with a
        // run, at 0.25 and 0.35 without.
        driver.advance(c.ends - 0.05f);
        EXPECT_TRUE(playing()) << c.run;
        driver.advance(0.1f);
        EXPECT_FALSE(playing()) << c.run;
        EXPECT_EQ(nullptr, board->m_pSelected);
        EXPECT_EQ(CBejeweledC::STATE_NORMAL, a->m_nState);
        // With a run the two gems have changed cells in the matrix; without one each is back where
        // it was.
        EXPECT_EQ(c.run ? b : a, gem(2, 3));
        EXPECT_EQ(c.run ? a : b, gem(3, 3));
        EXPECT_EQ(c.run ? 3 : 2, a->m_nX);
        EXPECT_NEAR(at(c.run ? 3 : 2, 3).x, kBoardAt.x + a->getPositionX(), 0.5f);
    }
}

// Just a direct neighbour makes a swap. (4, 3) is two columns from (2, 3), so the first gem goes
// dark and the new one is lit.
TEST_F(BoardViewTest, TouchingAGemThatIsNoNeighbourMovesTheSelection)
{
    CBejeweledC* a = gem(2, 3);
    tap(2, 3);
    tap(4, 3);
    EXPECT_EQ(gem(4, 3), board->m_pSelected);
    EXPECT_EQ(CBejeweledC::STATE_LIT, gem(4, 3)->m_nState);
    EXPECT_EQ(CBejeweledC::STATE_NORMAL, a->m_nState);
    // Again on the selected gem, or beside the board: nothing changes.
    tap(4, 3);
    // 40 left and below is outside the hit box, which ends at 18.5, so no gem is found.
    driver.tap(at(0, 6) + engine::Point(-40, -40));
    EXPECT_EQ(gem(4, 3), board->m_pSelected);
    EXPECT_FALSE(playing());
    EXPECT_TRUE(swaps.seen.empty());
}

// The two parts of one move must differ by more than 3, and the larger one gives the direction:
// (10, 2) differs by 8 and goes right. Points count upwards, so a positive y leads to the row
// above, as with (0.5, 8.9) from (3, 3) to (3, 2).
TEST_F(BoardViewTest, ADragCountsWhenOneMoveIsFastAndStraight)
{
    const struct
    {
        int x, y;
        engine::Point delta;
        // The neighbour swapped with, or -1 for none.
        int toX, toY;
    } cases[] = {
        {3, 0, engine::Point(0, 10), -1, -1},  // off the top row
        {0, 3, engine::Point(-10, 0), -1, -1}, // off the left column
        {3, 3, engine::Point(5, 3), -1, -1},   // |5 - 3| is not more than 3
        {3, 3, engine::Point(3, 3), -1, -1},   // too slow
        {3, 3, engine::Point(10, 2), 4, 3},      {3, 3, engine::Point(-2, -10), 3, 4}, // down
        {3, 3, engine::Point(0.5f, 8.9f), 3, 2},
    };
    for (const auto& c : cases)
    {
        // The cases without a swap leave their gem selected, which would turn the next tap into a
        // swap or a change of selection.
        board->removeEnabled();
        swaps.seen.clear();
        tap(c.x, c.y);
        ASSERT_EQ(gem(c.x, c.y), board->m_pSelected);
        driver.touchBegan(at(c.x, c.y));
        driver.touchMoved(at(c.x, c.y) + c.delta);
        driver.touchEnded(at(c.x, c.y) + c.delta);
        const std::string what = std::to_string(c.delta.x) + "," + std::to_string(c.delta.y);
        if (c.toX < 0)
        {
            EXPECT_TRUE(swaps.seen.empty()) << what;
            EXPECT_EQ(gem(c.x, c.y), board->m_pSelected) << what;
            continue;
        }
        ASSERT_EQ(1u, swaps.seen.size()) << what;
        EXPECT_EQ(c.x, swaps.seen[0].request.m_CXY1.x) << what;
        EXPECT_EQ(c.toX, swaps.seen[0].request.m_CXY2.x) << what;
        EXPECT_EQ(c.toY, swaps.seen[0].request.m_CXY2.y) << what;
        // Unlike a swap made by two taps, a drag gives up the selection at once.
        EXPECT_EQ(nullptr, board->m_pSelected);
        // Longer than the 0.3 of a swap that goes there and back, so the next case starts with an
        // empty queue.
        driver.advance(0.4f);
        ASSERT_FALSE(playing());
    }
}

// Touching the second gem already queues the swap while the finger is still down. The two moves
// that follow are each long and straight enough for a drag, and without a guard they would queue
// further swaps.
TEST_F(BoardViewTest, ATouchThatQueuedASwapQueuesNoSecondOne)
{
    tap(2, 3);
    driver.touchBegan(at(3, 3));
    EXPECT_EQ(1u, board->m_qeNventCache.size());
    driver.touchMoved(at(3, 3) + engine::Point(12, 0));
    driver.touchMoved(at(3, 3) + engine::Point(12, -12));
    driver.touchEnded(at(3, 3) + engine::Point(12, -12));
    EXPECT_EQ(1u, board->m_qeNventCache.size());
    EXPECT_EQ(1u, swaps.seen.size());
    // The swap on the calm board goes back after 0.3, so the gems are in their old cells for the
    // second half of the test.
    driver.advance(0.35f);
    EXPECT_FALSE(playing());
    EXPECT_EQ(1u, swaps.seen.size());

    // The next touch drags again.
    tap(2, 3);
    driver.touchBegan(at(2, 3));
    driver.touchMoved(at(2, 3) + engine::Point(12, 0));
    driver.touchEnded(at(2, 3) + engine::Point(12, 0));
    ASSERT_EQ(2u, swaps.seen.size());
    EXPECT_EQ(2, swaps.seen[1].request.m_CXY1.x);
    EXPECT_EQ(3, swaps.seen[1].request.m_CXY2.x);
}

TEST_F(BoardViewTest, ATouchWhileAnAttackIsShownIsIgnored)
{
    // A layer off stage: its attack waits for its end.
    BattleScene* layer = BattleScene::create();
    // The layer has no parent, so this reference keeps it alive for the test.
    layer->retain();
    board->init(layer);
    CNventCachePtr attack = boost::make_shared<CNventCache>();
    attack->m_emType = NCT_ATTACK;
    attack->m_pAttack = boost::make_shared<EV_Attack>();
    board->pushNventCache(attack);
    ASSERT_TRUE(playing());
    tap(2, 3);
    EXPECT_EQ(nullptr, board->m_pSelected);
    // A null payload ends whatever attack is in front; the type alone has to match.
    board->popNventCache(NCT_ATTACK, AT_NONE, nullptr);
    tap(2, 3);
    EXPECT_EQ(gem(2, 3), board->m_pSelected);
    // The board must let go of the layer before the layer is released.
    board->init(nullptr);
    layer->release();
}

// While a target is awaited a tap answers with the stone's id, here 139 for (4, 5), and the
// awaiting control is reset once. The gem is neither selected nor lit, so the tap cannot begin a
// swap.
TEST_F(BoardViewTest, AwaitedStoneIsSentAsTheTargetAndNotSelected)
{
    touches.awaitStone = true;
    tap(4, 5);
    ASSERT_EQ(1u, picks.seen.size());
    EXPECT_EQ(32, picks.seen[0].kind);
    EXPECT_EQ(1, picks.seen[0].actionType);
    EXPECT_EQ(oidAt(4, 5), picks.seen[0].targetId);
    EXPECT_EQ(1, picks.seen[0].side);
    EXPECT_EQ(1u, resets.seen.size());
    EXPECT_EQ(nullptr, board->m_pSelected);
    EXPECT_EQ(CBejeweledC::STATE_NORMAL, gem(4, 5)->m_nState);
    // Beside the board nothing goes out.
    driver.tap(at(6, 6) + engine::Point(0, -40));
    EXPECT_EQ(1u, picks.seen.size());
}

// Both runs fade at the same time, so the step is over between 0.1 and 0.18 and not after twice
// that. The gems stay in the matrix until their fade ends, and the sound is played once for the
// two runs.
TEST_F(BoardViewTest, TwoEliminatedRunsFadeTogetherAndReportOnce)
{
    CCAnalysisPtr eliminate = stepOf(AT_ELIMINATE);
    eliminate->m_Eliminate = {{cell(0, 0), cell(1, 0), cell(2, 0)},
                              {cell(6, 4), cell(6, 5), cell(6, 6)}};
    // Selects a gem of the first run: the selection must be dropped together with the gem, or it
    // would point to one that has gone.
    tap(1, 0);
    board->pushNventCache(analysis({{eliminate}}));
    driver.advance(0.1f);
    EXPECT_TRUE(playing());
    EXPECT_NE(nullptr, gem(6, 6));
    driver.advance(0.08f);
    EXPECT_FALSE(playing());
    for (const auto& xy : {CCXY(0, 0), CCXY(1, 0), CCXY(2, 0), CCXY(6, 4), CCXY(6, 5), CCXY(6, 6)})
    {
        EXPECT_EQ(nullptr, gem(xy.x, xy.y)) << xy.x << "," << xy.y;
    }
    EXPECT_EQ(1, played(kEliminateSound));
    // The selected gem went with its run.
    EXPECT_EQ(nullptr, board->m_pSelected);
}

// The cell that carries a type is the target and takes the new type and id once the others have
// arrived. A stone two cells away first goes to the cell next to the target on its way, (1, 3)
// over (2, 3) and (5, 5) over (4, 4), and is there at 0.2.
TEST_F(BoardViewTest, CombinedStonesFlyThroughTheTargetsNeighbourIntoTheTarget)
{
    // Five in row 3 into the middle, and a stone two right and two down of
    // the target (3, 3).
    CCAnalysisPtr combine = stepOf(AT_COMBIN);
    combine->m_Combin = {{cell(1, 3), cell(2, 3), cell(3, 3, 0, typeOf('W'), 900), cell(4, 3),
                          cell(5, 3), cell(5, 5)}};
    CBejeweledC* outer = gem(1, 3);
    CBejeweledC* inner = gem(4, 3);
    CBejeweledC* diagonal = gem(5, 5);
    board->pushNventCache(analysis({{combine}}));
    EXPECT_EQ(1, played("soundeff/soundeff_0012.wav"));
    driver.advance(0.2f);
    const struct
    {
        CBejeweledC* gem;
        engine::Point expected;
    } at02[] = {
        {outer, CBejeweledBoardC::getPoint(2, 3)},
        {diagonal, CBejeweledBoardC::getPoint(4, 4)},
        // Straight in over 0.3: two thirds of the way.
        {inner,
         CBejeweledBoardC::getPoint(4, 3) +
             (CBejeweledBoardC::getPoint(3, 3) - CBejeweledBoardC::getPoint(4, 3)) * (2.0f / 3)},
    };
    for (const auto& c : at02)
    {
        // The tolerance allows for the clock moving in whole frames.
        EXPECT_NEAR(c.expected.x, c.gem->getPositionX(), 1.5f);
        EXPECT_NEAR(c.expected.y, c.gem->getPositionY(), 1.5f);
    }
    EXPECT_TRUE(playing());
    driver.advance(0.12f);
    EXPECT_FALSE(playing());
    for (const auto& xy : {CCXY(1, 3), CCXY(2, 3), CCXY(4, 3), CCXY(5, 3), CCXY(5, 5)})
    {
        EXPECT_EQ(nullptr, gem(xy.x, xy.y)) << xy.x << "," << xy.y;
    }
    ASSERT_NE(nullptr, gem(3, 3));
    EXPECT_EQ(900, gem(3, 3)->m_nOID);
    EXPECT_EQ(typeOf('W'), gem(3, 3)->m_pTable->m_nTID);
}

// The blast sits at the average of all four cells, the kept one included: x is 6 / 4 and y is 3 /
// 4, cut down to 1 and 0. The gems vanish at once, while the entry waits about half a second.
TEST_F(BoardViewTest, ExplosionShowsAtTheIntegerAverageAndKeepsValueFour)
{
    CCAnalysisPtr explode = stepOf(AT_EXPLODE);
    // Averages 1.5 and 0.75: the cell (1, 0).
    explode->m_Explode = {{cell(0, 0), cell(1, 0), cell(2, 1), cell(3, 2, 4)}};
    board->pushNventCache(analysis({{explode}}));
    EXPECT_EQ(nullptr, gem(0, 0));
    EXPECT_EQ(nullptr, gem(2, 1));
    EXPECT_NE(nullptr, gem(3, 2));
    EXPECT_EQ(1, played("soundeff/soundeff_0013.wav"));
    std::vector<engine::ParticleSystem*> blasts = particles();
    ASSERT_EQ(1u, blasts.size());
    EXPECT_EQ("effect/explode.plist", blasts[0]->getFile());
    EXPECT_EQ(CBejeweledBoardC::getPoint(1, 0), blasts[0]->getPosition());
    driver.advance(0.45f);
    EXPECT_TRUE(playing());
    driver.advance(0.1f);
    EXPECT_FALSE(playing());
    // The blast outlives its step: the queue goes on while the particles are still shown.
    EXPECT_EQ(1u, particles().size());
    driver.advance(0.5f);
    EXPECT_TRUE(particles().empty());
}

// Of the exploding stones those with the values 2 and 3 burst into stars, the one with 1 goes
// without a burst and the one with 4 stays. The eliminated row is still whole after 2.0 and gone
// by 2.15, so the entry is over when the row has faded and not when the stones burst.
TEST_F(BoardViewTest, EliminateAndExplodeBurstsStarsAndEndsWithTheSlowerHalf)
{
    CCAnalysisPtr both = stepOf(AT_ELIMINATE_EXPLODE);
    both->m_Eliminate = {{cell(0, 6), cell(1, 6), cell(2, 6)}};
    both->m_Explode = {{cell(4, 4, 2), cell(5, 4, 3), cell(6, 4, 4), cell(4, 5, 1)}};
    board->pushNventCache(analysis({{both}}));
    std::vector<engine::ParticleSystem*> stars = particles();
    ASSERT_EQ(2u, stars.size());
    EXPECT_EQ(80u, stars[0]->getTotalParticles());
    EXPECT_EQ(10, stars[0]->getZOrder());
    EXPECT_EQ(CBejeweledBoardC::getPoint(4, 4), stars[0]->getPosition());
    EXPECT_EQ(CBejeweledBoardC::getPoint(5, 4), stars[1]->getPosition());
    EXPECT_FLOAT_EQ(-120, stars[0]->getRadialAccel());
    EXPECT_FLOAT_EQ(2000, stars[1]->getEndSpinVar());
    EXPECT_EQ(nullptr, gem(4, 4));
    EXPECT_EQ(nullptr, gem(4, 5));
    EXPECT_NE(nullptr, gem(6, 4));
    EXPECT_NE(nullptr, gem(0, 6));
    driver.advance(2.0f);
    EXPECT_TRUE(playing());
    EXPECT_NE(nullptr, gem(0, 6));
    driver.advance(0.15f);
    EXPECT_FALSE(playing());
    EXPECT_EQ(nullptr, gem(0, 6));
    EXPECT_EQ(1, played(kEliminateSound));
    // The bursts go once their particles have died.
    driver.advance(2.0f);
    EXPECT_TRUE(particles().empty());
}

// Both times fit the square root of a tenth of the rows: 3 rows give the root of 0.3, or 0.548,
// and 1 row gives 0.316. Three times the way thus takes less than twice the time.
TEST_F(BoardViewTest, FallLastsAsLongAsItsLongestMove)
{
    EXPECT_NEAR(0.548f, CBejeweledBoardC::fallTime(*move(0, 0, 3)), 0.001f);
    EXPECT_NEAR(0.316f, CBejeweledBoardC::fallTime(*move(0, -1, 0)), 0.001f);
    CBejeweledC* falling = gem(0, 0);
    // Clears the way, because a fall onto an occupied cell is skipped.
    for (int y = 1; y <= 3; ++y)
    {
        board->removeBejeweled(0, y);
    }
    CCAnalysisPtr fall = stepOf(AT_DOWN);
    fall->m_Down = {{move(0, 0, 3), move(0, -1, 0, true, typeOf('W'), 901)}};
    board->pushNventCache(analysis({{fall}}));
    driver.advance(0.5f);
    EXPECT_TRUE(playing());
    // The matrix is brought up to date when the whole step ends. At 0.5 the refill's own 0.316 are
    // over, yet the top cell still holds the gem that is falling away from it.
    EXPECT_EQ(falling, gem(0, 0));
    driver.advance(0.07f);
    EXPECT_FALSE(playing());
    EXPECT_EQ(falling, gem(0, 3));
    EXPECT_EQ(3, falling->m_nY);
    EXPECT_EQ(CBejeweledBoardC::getPoint(0, 3), falling->getPosition());
    ASSERT_NE(nullptr, gem(0, 0));
    EXPECT_EQ(901, gem(0, 0)->m_nOID);
    EXPECT_EQ(0, gem(0, 0)->m_nY);
    EXPECT_EQ(nullptr, gem(0, 1));
    EXPECT_TRUE(board->m_mpFalling.empty());
}

// Two stones change side by side and each reports for itself; the entry stays until the second
// report.
TEST_F(BoardViewTest, ChangeFlashesEveryStoneAndEndsWithTheLastReport)
{
    CCAnalysisPtr change = stepOf(AT_CHANGE);
    change->m_Change = {{cell(1, 1, 0, typeOf('W'), 902), cell(2, 2, 0, typeOf('S'), 903)}};
    board->pushNventCache(analysis({{change}}));
    EXPECT_EQ(1, played("soundeff/skilleff/skilleff_action_change.wav"));
    // At 0.08 the second of the flash pictures is up, which is shown from 0.05 to 0.10.
    driver.advance(0.08f);
    EXPECT_EQ("beAttackB_2.png", gem(1, 1)->m_pSprite->getPictureName());
    // Four frames of 0.05, then the new picture; 0.1 later the report.
    driver.advance(0.17f);
    EXPECT_EQ(902, gem(1, 1)->m_nOID);
    EXPECT_EQ(typeOf('S'), gem(2, 2)->m_pTable->m_nTID);
    EXPECT_EQ("red.png", gem(2, 2)->m_pSprite->getPictureName());
    // The clock is at 0.25: the new stones are in place since 0.2, and the report comes at 0.3.
    EXPECT_TRUE(playing());
    driver.advance(0.1f);
    EXPECT_FALSE(playing());
}

TEST_F(BoardViewTest, RedealReplacesEveryGemAndTheNextGroupStartsAtOnce)
{
    CBejeweledC* before = gem(3, 3);
    CCAnalysisPtr redeal = stepOf(AT_REDEAL);
    redeal->m_BBInit = layout(kCalm);
    // The new layout has the same types as the old one, so the raised ids show that all gems were
    // replaced.
    for (auto& row : redeal->m_BBInit->m_mxOID)
    {
        for (int& oid : row)
        {
            oid += 1000;
        }
    }
    CCAnalysisPtr eliminate = stepOf(AT_ELIMINATE);
    eliminate->m_Eliminate = {{cell(0, 0), cell(1, 0), cell(2, 0)}};
    CNventCachePtr entry = analysis({{redeal}, {eliminate}});
    board->pushNventCache(entry);
    // The redeal takes no time, so its group is gone when the push returns and the elimination is
    // already running on the new gems.
    EXPECT_EQ(1u, entry->m_vtAnalysis.size());
    EXPECT_NE(before, gem(3, 3));
    for (int y = 0; y < N; ++y)
    {
        for (int x = 0; x < N; ++x)
        {
            ASSERT_NE(nullptr, gem(x, y));
            EXPECT_EQ(oidAt(x, y) + 1000, gem(x, y)->m_nOID);
        }
    }
    EXPECT_GT(gem(0, 0)->numberOfRunningActions(), 0u);
}

// A fall from row 3 to row 3, a change without a list and a change with one empty list start no
// animation that could report an end. They must therefore end inside the push, or the queue would
// wait for nothing.
TEST_F(BoardViewTest, StepsThatShowNothingEndAtOnce)
{
    CCAnalysisPtr still = stepOf(AT_DOWN);
    still->m_Down = {{move(2, 3, 3)}};
    CCAnalysisPtr noStones = stepOf(AT_CHANGE);
    CCAnalysisPtr emptyGroup = stepOf(AT_CHANGE);
    emptyGroup->m_Change = {{}};
    for (const CCAnalysisPtr& step : {still, noStones, emptyGroup})
    {
        board->pushNventCache(analysis({{step}}));
        EXPECT_FALSE(playing()) << step->m_Type;
    }
    EXPECT_NE(nullptr, gem(2, 3));
}

// The matrix and the steps disagree on purpose here: two cells are emptied first and the steps
// still name them. What can be done is done, the rest is passed over, and all three groups have to
// come to an end.
TEST_F(BoardViewTest, BrokenStepsAreSkippedAndTheQueueGoesOn)
{
    board->removeBejeweled(5, 5);
    board->removeBejeweled(3, 5);
    engine::Logger::getInstance().clear();
    board->createBejeweledTO(5, 5, 999, 1);
    EXPECT_EQ(nullptr, gem(5, 5));
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("no stone type 999: no gem"));

    CCAnalysisPtr eliminate = stepOf(AT_ELIMINATE);
    // (5, 5) is empty, but its neighbour in the same run must still go.
    eliminate->m_Eliminate = {{cell(5, 5), cell(5, 6)}};
    CCAnalysisPtr swap = stepOf(AT_SWAP);
    swap->m_CXY1 = CCXY(5, 5);
    swap->m_CXY2 = CCXY(4, 5);
    CCAnalysisPtr combine = stepOf(AT_COMBIN);
    // No cell carries a type, so there is no target and both stones stay.
    combine->m_Combin = {{cell(0, 0), cell(1, 0)}};
    // Onto an occupied cell, and a refill of an unknown type.
    CCAnalysisPtr fall = stepOf(AT_DOWN);
    fall->m_Down = {{move(1, 1, 2), move(3, -1, 5, true, 999, 2)}};
    CCAnalysisPtr change = stepOf(AT_CHANGE);
    change->m_Change = {{cell(5, 5, 0, 1, 3)}};
    board->pushNventCache(analysis({{eliminate, swap, combine}, {fall}, {change}}));
    driver.advance(2.0f);
    EXPECT_FALSE(playing());
    EXPECT_EQ(nullptr, gem(5, 6));
    EXPECT_NE(nullptr, gem(0, 0));
    // The gem that fell onto the occupied cell is dropped, and the one lying there keeps its id,
    // 115.
    EXPECT_EQ(nullptr, gem(1, 1));
    EXPECT_EQ(oidAt(1, 2), gem(1, 2)->m_nOID);
    EXPECT_EQ(nullptr, gem(3, 5));
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("fall onto (1, 2) skipped"));
}

// An attack waits for its end to be reported; if none comes within ten seconds the queue moves on
// by itself. The second attack then gets its own time and is not ended along with the first.
TEST_F(BoardViewTest, TheQueueEndsAnEntryAfterTenSecondsAndIgnoresItsLateEnd)
{
    BattleScene* layer = BattleScene::create();
    layer->retain();
    board->init(layer);
    CNventCachePtr first = boost::make_shared<CNventCache>();
    first->m_emType = NCT_ATTACK;
    first->m_pAttack = boost::make_shared<EV_Attack>();
    CNventCachePtr second = boost::make_shared<CNventCache>();
    second->m_emType = NCT_ATTACK;
    second->m_pAttack = boost::make_shared<EV_Attack>();
    board->pushNventCache(first);
    board->pushNventCache(second);
    driver.advance(9.9f);
    EXPECT_EQ(first, board->m_qeNventCache.front());
    driver.advance(0.2f);
    ASSERT_EQ(1u, board->m_qeNventCache.size());
    EXPECT_EQ(second, board->m_qeNventCache.front());
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("queue entry of type 8 timed out"));

    // The types match, but the payload pointer belongs to the entry that timed out. Without that
    // comparison the late report would cut the second attack short.
    board->popNventCache(NCT_ATTACK, AT_NONE, first->m_pAttack.get());
    EXPECT_EQ(1u, board->m_qeNventCache.size());
    board->popNventCache(NCT_ATTACK, AT_NONE, second->m_pAttack.get());
    EXPECT_FALSE(playing());
    board->init(nullptr);
    layer->release();
}

} // namespace
