/*
 * Plays whole battles on the in-process server and checks that a board view, fed the same
 * analyses, ends up with the server's stones after each one. When an analysis arrives, a copy of
 * it and a snapshot of the server's board go into a waiting list. The main loop hands the view one
 * entry at a time, compares when the view's queue has run empty, and makes the hero's next swap
 * once nothing is left to show. The random source is seeded first, so that a seed stands for one
 * course of play.
 */
#include "BejeweledBoardC.h"
#include "BejeweledC.h"
#include "CBBInit.h"
#include "CBejeweledTable.h"
#include "ClientLogic.h"
#include "engine/app/TestDriver.h"
#include "engine/nodes/Scene.h"
#include "support/BoardReplay.h"
#include "support/ComputerBattle.h"
#include "support/ScopedGameData.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>

using testsupport::ComputerBattle;
using testsupport::ComputerBattleSetup;
using testsupport::SeededClock;

namespace
{

const int N = CBejeweledBoardC::BOARD_SIZE;
// Engine frames a battle may take, its moves animated.
const int kMaxFrames = 40000;

// The two counters hold the analyses compared so far, split by whether the hero's swap caused
// them. An empty failure means no difference was found; ended is set when the battle is over and
// nothing received was left uncompared.
struct Replayed
{
    int mover = 0;
    int other = 0;
    bool ended = false;
    std::string failure;
};

// One analysis as the client received it, with the server's board right
// after it was made.
struct Pending
{
    CNventCachePtr entry;
    // A snapshot and not a reference: the server moves on while the view is still animating
    // earlier analyses.
    BoardReplay server;
    bool mover;
};

// Gives an empty string when both boards agree. An empty cell counts as type 0 and id 0, so a gem
// too many reads like " (2,3) shows 4/117 not 0/0".
std::string differences(const CBejeweledBoardC& view, const BoardReplay& server)
{
    std::ostringstream out;
    for (int y = 0; y < N; ++y)
    {
        for (int x = 0; x < N; ++x)
        {
            const CBejeweledC* gem = view.m_mxBejeweled[y][x];
            const int tid = gem != nullptr && gem->m_pTable != nullptr ? gem->m_pTable->m_nTID : 0;
            const int oid = gem != nullptr ? gem->m_nOID : 0;
            if (tid != server.tid[y][x] || oid != server.oid[y][x])
            {
                out << " (" << x << "," << y << ") shows " << tid << "/" << oid << " not "
                    << server.tid[y][x] << "/" << server.oid[y][x];
            }
        }
    }
    return out.str();
}

// A CBejeweledC pair on the board whose swap makes a run, or false.
bool findSwap(const CBejeweledBoardC& board, CBejeweledC*& a, CBejeweledC*& b)
{
    for (int y = 0; y < N; ++y)
    {
        for (int x = 0; x < N; ++x)
        {
            // Looking right and down is enough: the left and upper neighbours were paired when
            // their own cell was visited. On a board of 7 by 7 that makes 84 pairs.
            const int next[2][2] = {{x + 1, y}, {x, y + 1}};
            for (const auto& n : next)
            {
                if (n[0] >= N || n[1] >= N)
                {
                    continue;
                }
                // Both are overwritten for each pair tried, so they mean something to the caller
                // just when the result is true.
                a = board.m_mxBejeweled[y][x];
                b = board.m_mxBejeweled[n[1]][n[0]];
                if (board.isReplace(a, b) && board.isEliminate(a, b))
                {
                    return true;
                }
            }
        }
    }
    return false;
}

// Plays a battle against the computer on the in-process server: the
// player's hero moves by the board view's own swaps, the monster by the
// computer. The view plays each NTF_BBAnalysis when it has shown all
// before it, and then must show the server's board as it was right after
// that analysis.
Replayed replay(long seed)
{
    // The source has to be in place before the application and the battle are built, or the first
    // deal would not follow the seed.
    BoardRandom::SourcePtr source(new SeededClock(seed));
    source->seed(seed);
    BoardRandom::getInstance().setSource(source);

    Replayed out;
    engine::TestDriver driver;
    ScopedGameData data;
    GameApp app;
    app.run();
    driver.frame();
    ComputerBattleSetup setup;
    ComputerBattle run(setup);
    CBejeweledBoardC* view = CBejeweledBoardC::node();
    // The view joins a scene some frames later; this reference keeps it alive until then and is
    // given back at the end.
    view->retain();
    std::deque<Pending> pending;
    int turnOid = 0;
    bool ownSwap = false;
    run.onEvent = [&](GameEvent& e, const char*)
    {
        // Nothing can be noted or copied until there is a battle whose board can be read.
        const BattlePtr& battle = run.battle();
        if (!battle)
        {
            return;
        }
        if (NTF_BattleBegin* begin = dynamic_cast<NTF_BattleBegin*>(&e))
        {
            CNventCachePtr first = boost::make_shared<CNventCache>();
            first->m_emType = NCT_INIT;
            first->m_pBBInit = begin->board;
            view->pushNventCache(first);
        }
        else if (NTF_ChangeTurn* turn = dynamic_cast<NTF_ChangeTurn*>(&e))
        {
            turnOid = turn->roleOid;
        }
        else if (NTF_BBAnalysis* move = dynamic_cast<NTF_BBAnalysis*>(&e))
        {
            CNventCachePtr entry = boost::make_shared<CNventCache>();
            entry->m_emType = NCT_ANALYSIS;
            // The battle layer's own board plays the same notice, and a board
            // clears a step's lists as the step ends: this board gets copies.
            for (const CCAnalysisPtrVr& group : move->analysis)
            {
                CCAnalysisPtrVr copies;
                for (const CCAnalysisPtr& step : group)
                {
                    copies.push_back(boost::make_shared<CCAnalysis>(*step));
                }
                entry->m_vtAnalysis.push_back(copies);
            }
            // The snapshot is made here, inside the event, while the server's board still stands
            // as the analysis left it. The first analysis after the hero's swap takes the flag;
            // those after it count for the other side until the next swap.
            pending.push_back(Pending{entry, BoardReplay(battle->getBoard()), ownSwap});
            ownSwap = false;
        }
    };
    run.start(app);

    bool dealt = false;
    // True while the front of the waiting list has been given to the view and is not compared yet.
    bool feeding = false;
    // If the frames run out the loop just stops; ended then stays false and the test fails on
    // that.
    for (int frame = 0; frame < kMaxFrames && out.failure.empty(); ++frame)
    {
        driver.frame();
        engine::Scene* scene = DC()->m_pendingBattleScene;
        if (!dealt)
        {
            // The first board waits until the battle screen is up.
            if (scene != nullptr && view->getParent() == nullptr)
            {
                scene->addChild(view);
            }
            // Until the scene is on stage the view does not run and its animations would not move.
            // Ending the first board here lets the queue go on.
            if (view->isRunning())
            {
                view->popNventCache(NCT_INIT, AT_NONE, nullptr);
                dealt = true;
            }
            continue;
        }
        // A loop and not a single check, because an entry can end inside its own push. Several
        // analyses may so be compared in one frame.
        while (view->m_qeNventCache.empty() && out.failure.empty())
        {
            if (feeding)
            {
                // A reference into the list, so it must not be used after pop_front below. The
                // number in the message is taken before the counter goes up: with 2 and 3 done it
                // names analysis 6.
                const Pending& done = pending.front();
                const std::string diff = differences(*view, done.server);
                if (!diff.empty())
                {
                    out.failure = std::string(done.mover ? "mover" : "other") + " after analysis " +
                                  std::to_string(out.mover + out.other + 1) + ":" + diff;
                }
                ++(done.mover ? out.mover : out.other);
                pending.pop_front();
                feeding = false;
            }
            if (pending.empty())
            {
                break;
            }
            feeding = true;
            view->pushNventCache(pending.front().entry);
        }
        // The battle may end on the server well before the view has caught up. The frames go on
        // until the rest is shown and compared, but no more swaps are made.
        if (run.ended)
        {
            if (!feeding && pending.empty())
            {
                break;
            }
            continue;
        }
        // A swap is chosen from the view's stones, so the view must have shown everything first.
        // The flag also holds back a second swap while the first has no answer yet.
        if (view->m_qeNventCache.empty() && pending.empty() && !ownSwap && turnOid == run.heroOid)
        {
            CBejeweledC* a = nullptr;
            CBejeweledC* b = nullptr;
            if (!findSwap(*view, a, b))
            {
                out.failure = "no swap with a run on the view's board";
                break;
            }
            // Set before the call, so that an analysis arriving within it is already counted for
            // the hero.
            ownSwap = true;
            view->onEventC2CReplace(a, b);
        }
    }
    out.ended = run.ended && pending.empty() && !feeding;
    // The view has no parent if the loop stopped before the battle scene came up.
    if (view->getParent() != nullptr)
    {
        view->removeFromParent();
    }
    view->release();
    return out;
}

TEST(BoardViewReplay, ShowsTheServersBoardAfterEveryAnalysis)
{
    for (long seed : {7L, 1234L, 4242L, 99991L, 271828L})
    {
        const Replayed r = replay(seed);
        EXPECT_EQ("", r.failure) << "seed " << seed;
        EXPECT_TRUE(r.ended) << "seed " << seed;
        // Both sides must have moved, or a battle that showed nothing would pass as well.
        EXPECT_GT(r.mover, 0) << "seed " << seed;
        EXPECT_GT(r.other, 0) << "seed " << seed;
    }
}

} // namespace
