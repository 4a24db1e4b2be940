#include "CBBInit.h"
#include "CBejeweledBoardS.h"
#include "ComputerTurns.h"
#include "Team.h"
#include "engine/app/TestDriver.h"
#include "support/BoardReplay.h"
#include "support/ComputerBattle.h"
#include "support/FrameBytes.h"
#include "support/ScopedGameData.h"

#include <boost/scoped_ptr.hpp>
#include <cstring>
#include <climits>
#include <gtest/gtest.h>
#include <sstream>

using testsupport::ComputerBattle;
using testsupport::ComputerBattleSetup;
using testsupport::SeededClock;

namespace
{

struct Outcome
{
    bool ended = false;
    int winner = 0;
    int turns = 0;
    int rounds = 0;
    std::vector<int> dead;
    int heroOid = 0;
    int monsterOid = 0;
    long deepest = 0; // bytes of stack below the hand-over at the deepest event
    long deepestAtTurn = 0;
    int queuedTurns = 0;
    std::string failure;
};

// Plays one battle and checks, at every event, the client's mirror of the
// board against the server's board and every hero's mana against its cap.
// A tough hero count above zero gives both heroes that many hit points
// once the battle has started, for a long battle.
Outcome playChecked(long seed, const ComputerBattleSetup& setup, int toughHp = 0)
{
    BoardRandom::SourcePtr source(new SeededClock(seed));
    source->seed(seed);
    BoardRandom::getInstance().setSource(source);

    Outcome out;
    {
        // A fresh engine for each application, left clean for the next.
        engine::TestDriver driver;
        GameApp app;
        app.run();
        ComputerBattle run(setup);
        boost::scoped_ptr<BoardReplay> mirror;
        const char* base = NULL;
        std::vector<RolePtr> heroes;
        run.onEvent = [&](GameEvent& e, const char* stack)
        {
            const BattlePtr& battle = run.battle();
            if (!battle || !out.failure.empty())
            {
                return;
            }
            if (base && base - stack > out.deepest)
            {
                out.deepest = base - stack;
                out.deepestAtTurn = run.turns;
            }
            if (NTF_BattleBegin* begin = dynamic_cast<NTF_BattleBegin*>(&e))
            {
                mirror.reset(new BoardReplay(battle->getBoard()));
                if (!begin->board ||
                    std::memcmp(mirror->tid, begin->board->m_mxTID, sizeof mirror->tid) != 0 ||
                    std::memcmp(mirror->oid, begin->board->m_mxOID, sizeof mirror->oid) != 0)
                {
                    out.failure = "the dealt board differs from the server's";
                }
                heroes.push_back(battle->m_team1->getRoleByIndex(0));
                heroes.push_back(battle->m_team2->getRoleByIndex(0));
                return;
            }
            if (NTF_BBAnalysis* move = dynamic_cast<NTF_BBAnalysis*>(&e))
            {
                std::string why;
                if (!wellFormed(move->analysis, &why))
                {
                    out.failure = "a move's steps are not well formed: " + why;
                    return;
                }
                if (mirror)
                {
                    mirror->apply(move->analysis);
                    if (!mirror->sameAs(battle->getBoard()))
                    {
                        out.failure = "mirror differs after turn " + std::to_string(run.turns);
                    }
                }
            }
            for (const RolePtr& h : heroes)
            {
                for (std::map<int, int>::const_iterator it = h->m_mana.begin();
                     it != h->m_mana.end(); ++it)
                {
                    if (it->second > h->getMaxMana(it->first) || it->second < 0)
                    {
                        out.failure = "mana out of bounds for hero " + std::to_string(h->m_oid);
                    }
                }
            }
        };
        run.start(app);
        if (toughHp > 0 && run.battle())
        {
            run.battle()->m_team1->getRoleByIndex(0)->m_hp = toughHp;
            run.battle()->m_team2->getRoleByIndex(0)->m_hp = toughHp;
        }
        char here = 0;
        base = &here;
        run.handOver(app);
        out.ended = run.ended;
        out.winner = run.winnerOid;
        out.turns = run.turns;
        out.dead = run.deadHeroes;
        out.heroOid = run.heroOid;
        if (run.battle())
        {
            out.rounds = run.battle()->m_round;
        }
        out.monsterOid = out.heroOid == 1 ? 2 : 1;
        out.queuedTurns = ComputerBattle::server(app)->getComputerTurns().queuedCount();
        if (ComputerBattle::server(app)->getBattleSvr()->findBattleWithPlayer(DC()->m_playerId))
        {
            out.failure = "the battle was not closed";
        }
    }
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
    return out;
}

const unsigned long kFrameMs = 16;
// Hit points that last some dozens of turns.
const int kToughHp = 1500;

// A seeded hosted battle as the client sees it, one line per step in order:
// every event it receives, with its kind and its frame's size, and every
// draw of the deals and moves, with its value. Ids that count on across
// battles in the process (players, stones) are left out.
class DrawTrace : public SeededClock
{
public:
    DrawTrace(long seed, std::vector<std::string>& trace)
        : SeededClock(seed)
        , m_trace(trace)
    {
    }
    long draw() override
    {
        const long value = SeededClock::draw();
        m_trace.push_back("draw " + std::to_string(value));
        return value;
    }

private:
    std::vector<std::string>& m_trace;
};

struct HostedRun
{
    std::vector<std::string> trace;
    // Ticks in which the client received events; the start and the
    // hand-over count as one.
    int ticksWithEvents = 0;
    bool ended = false;
};

// The battle with the server playing at most `turnsPerCall` computer turns
// in one call.
HostedRun playHosted(long seed, const ComputerBattleSetup& setup, int turnsPerCall)
{
    HostedRun out;
    BoardRandom::SourcePtr source(new DrawTrace(seed, out.trace));
    source->seed(seed);
    BoardRandom::getInstance().setSource(source);
    {
        engine::TestDriver driver;
        GameApp app;
        app.run();
        ComputerBattle::server(app)->getComputerTurns().setTurnsPerCall(turnsPerCall);
        ComputerBattle run(setup);
        int tick = 0;
        int lastTick = -1;
        run.onEvent = [&](GameEvent& e, const char*)
        {
            const testsupport::Bytes frame =
                testsupport::frameBytes(GameEventPtr(&e, [](GameEvent*) {}));
            out.trace.push_back("event " + std::to_string(e.getId()) + " " +
                                std::to_string(frame.size()));
            if (tick != lastTick)
            {
                lastTick = tick;
                ++out.ticksWithEvents;
            }
        };
        run.start(app);
        if (run.battle())
        {
            run.battle()->m_team1->getRoleByIndex(0)->m_hp = kToughHp;
            run.battle()->m_team2->getRoleByIndex(0)->m_hp = kToughHp;
        }
        if (run.heroOid != 0)
        {
            boost::shared_ptr<REQ_BackControl> host(new REQ_BackControl);
            host->roleOid = run.heroOid;
            app.sentToServer(host);
        }
        for (tick = 1; tick < setup.maxFrames && !run.ended; ++tick)
        {
            app.tick(kFrameMs);
        }
        out.ended = run.ended;
    }
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
    return out;
}

class ComputerBattleTest : public ::testing::Test
{
protected:
    ScopedGameData data;
};

TEST_F(ComputerBattleTest, ComputerAgainstComputerEndsWithAWinnerOverManySeeds)
{
    const int monsters[] = {101, 102, 103};
    const int stages[] = {0, 10101, 10102, 10103, 20305};
    for (long seed = 1; seed <= 40; ++seed)
    {
        ComputerBattleSetup setup;
        setup.heroRow = static_cast<int>(seed % 6); // 0: a fresh hero
        setup.monsterRow = monsters[seed % 3];
        setup.stageCode = stages[seed % 5];
        const Outcome o = playChecked(seed, setup);
        std::ostringstream name;
        name << "seed " << seed << " hero " << setup.heroRow << " monster " << setup.monsterRow
             << " stage " << setup.stageCode;
        ASSERT_EQ("", o.failure) << name.str();
        ASSERT_TRUE(o.ended) << name.str();
        ASSERT_NE(0, o.heroOid) << name.str();
        // One hero falls; the other side's hero is named the winner.
        ASSERT_EQ(1u, o.dead.size()) << name.str();
        EXPECT_NE(0, o.winner) << name.str();
        EXPECT_NE(o.dead[0], o.winner) << name.str();
        EXPECT_TRUE(o.winner == o.heroOid || o.winner == o.monsterOid) << name.str();
        EXPECT_LE(o.rounds, 60) << name.str();
        EXPECT_GT(o.turns, 1) << name.str();
    }
}

TEST_F(ComputerBattleTest, StackDepthDoesNotGrowWithTheNumberOfTurns)
{
    // Heroes that take long to fall, so that hundreds of turns are played
    // inside the one request that hands the hero over.
    ComputerBattleSetup setup;
    setup.heroRow = 3;
    setup.monsterRow = 101;
    const Outcome shortOne = playChecked(5, setup, 400);
    const Outcome longOne = playChecked(5, setup, 4000);
    ASSERT_EQ("", shortOne.failure);
    ASSERT_EQ("", longOne.failure);
    ASSERT_TRUE(longOne.ended);
    ASSERT_GT(longOne.turns, 5 * shortOne.turns);
    // Computer turns that came due while another was played were queued.
    EXPECT_GT(longOne.queuedTurns, longOne.turns / 2);
    // Without the queue every turn adds a level of several hundred bytes;
    // with it ten times the turns reach no deeper.
    EXPECT_LE(longOne.deepest, shortOne.deepest + 1024)
        << longOne.turns << " turns against " << shortOne.turns;
    RecordProperty("turns", longOne.turns);
    RecordProperty("deepest_stack_bytes", static_cast<int>(longOne.deepest));
    std::printf("%d turns: deepest event %ld bytes below the hand-over (turn %ld); "
                "%d turns: %ld bytes (turn %ld)\n",
                shortOne.turns, shortOne.deepest, shortOne.deepestAtTurn, longOne.turns,
                longOne.deepest, longOne.deepestAtTurn);
}

TEST_F(ComputerBattleTest, ABoundOnTurnsPerCallKeepsEveryEventOfAHostedBattle)
{
    for (long seed : {3L, 6L, 9L, 12L})
    {
        ComputerBattleSetup setup;
        setup.heroRow = static_cast<int>(seed % 6);
        setup.monsterRow = 101 + static_cast<int>(seed % 3);
        const HostedRun whole = playHosted(seed, setup, INT_MAX);
        const HostedRun spread = playHosted(seed, setup, ComputerTurns::kTurnsPerCall);
        ASSERT_TRUE(whole.ended) << seed;
        ASSERT_GT(whole.trace.size(), 100u) << seed;
        EXPECT_EQ(whole.trace, spread.trace) << seed;
        // Unbounded, the hand-over plays the whole battle in one tick;
        // bounded, the events come over several.
        EXPECT_LE(whole.ticksWithEvents, 2) << seed;
        EXPECT_GT(spread.ticksWithEvents, 2) << seed;
    }
}

} // namespace
