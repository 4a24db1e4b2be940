// Whole battles against a monster, played by the computer on both sides
// through the in-process transport: battles per second with the events
// each sends (the bytes in a benchmark of their own), with and without the
// transport's copy, the latency of one move from the request to its
// last event, and what many battles at once cost in heap and tick time.
#include "Battle.h"
#include "BattleSvr.h"
#include "CBejeweledBoardS.h"
#include "INetWork.h"
#include "LocalNetWork.h"
#include "REQ_BBAnalysis.h"
#include "Team.h"
#include "support/ComputerBattle.h"
#include "support/ScopedGameData.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

using testsupport::ComputerBattle;
using testsupport::ComputerBattleSetup;
using testsupport::SeededClock;

namespace
{

void seed(long value)
{
    BoardRandom::SourcePtr source(new SeededClock(value));
    source->seed(value);
    BoardRandom::getInstance().setSource(source);
}

// Hands events across without copying them: the in-process transport less
// its copy, to measure what the copy costs.
class UncopiedNetWork : public INetWork
{
public:
    explicit UncopiedNetWork(const ClientLogicPtr& client)
        : m_client(client)
        , m_server(new ServerLogic)
    {
        m_server->init(this);
        m_server->playerEnter(ServerLogic::nextPID());
    }
    int getNetWorkType() const override { return 97; }
    void sentToServer(const GameEventPtr& event) override
    {
        m_server->receiveClientEvent(event.get());
    }
    void sentToClient(const GameEventPtr& event, int) override
    {
        m_client->receiveServerEvent(event);
    }
    void tick(unsigned long elapsed) override { m_server->tick(elapsed); }
    bool isConnect() const override { return true; }
    void onExit() override {}
    const ServerLogicPtr& server() const { return m_server; }

private:
    ClientLogicPtr m_client;
    ServerLogicPtr m_server;
};

// A launched application's session on a transport of the benchmark's
// choice, driven as GameApp drives its own.
class DirectHost
{
public:
    DirectHost(GameApp& app, bool copy)
        : m_app(app)
    {
        if (copy)
        {
            LocalNetWorkPtr local(new LocalNetWork(DC()));
            m_server = local->serverLogic;
            m_net = local;
        }
        else
        {
            boost::shared_ptr<UncopiedNetWork> direct(new UncopiedNetWork(DC()));
            m_server = direct->server();
            m_net = direct;
        }
    }
    void sentToServer(const GameEventPtr& event)
    {
        event->m_playerId = DC()->m_playerId;
        m_net->sentToServer(event);
    }
    void tick(unsigned long elapsed)
    {
        m_net->tick(elapsed);
        DC()->tick(elapsed);
    }
    void installRemoteEventHandle(const EventCallback& e) { m_app.installRemoteEventHandle(e); }
    const ServerLogicPtr& server() const { return m_server; }

private:
    GameApp& m_app;
    INetWorkPtr m_net;
    ServerLogicPtr m_server;
};

// Plays battles one seed after the other, each on a fresh application that
// `play` hands to the battle.
template <typename Play>
void playBattles(benchmark::State& state, bool countBytes, Play play)
{
    ScopedGameData data;
    long battles = 0;
    long events = 0;
    long bytes = 0;
    long turns = 0;
    long seedValue = 1;
    for (auto _ : state)
    {
        seed(seedValue++);
        GameApp app;
        app.run();
        ComputerBattleSetup setup;
        setup.heroRow = static_cast<int>(seedValue % 6);
        setup.monsterRow = 101 + static_cast<int>(seedValue % 3);
        setup.countBytes = countBytes;
        ComputerBattle run(setup);
        play(app, run);
        if (!run.ended)
        {
            state.SkipWithError("a battle did not end");
            break;
        }
        ++battles;
        events += run.events;
        bytes += run.bytes;
        turns += run.turns;
    }
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
    state.SetItemsProcessed(battles);
    if (battles > 0)
    {
        state.counters["events/battle"] = static_cast<double>(events) / battles;
        state.counters["turns/battle"] = static_cast<double>(turns) / battles;
        if (countBytes)
        {
            state.counters["bytes/battle"] = static_cast<double>(bytes) / battles;
        }
    }
}

// As the battle tool plays: through the application's own transport.
void BM_WholeBattle(benchmark::State& state)
{
    playBattles(state, false, [](GameApp& app, ComputerBattle& run) { run.play(app); });
}
BENCHMARK(BM_WholeBattle)->Unit(benchmark::kMillisecond);

// The same battles, every event the client receives written once more as a
// frame to count its bytes (the time includes that second writing).
void BM_WholeBattleBytes(benchmark::State& state)
{
    playBattles(state, true, [](GameApp& app, ComputerBattle& run) { run.play(app); });
}
BENCHMARK(BM_WholeBattleBytes)->Unit(benchmark::kMillisecond);

// The same battles on a transport made for the benchmark: copy 1 is the
// in-process transport, copy 0 hands the events across uncopied.
void BM_WholeBattleTransport(benchmark::State& state)
{
    const bool copy = state.range(0) != 0;
    playBattles(state, false, [copy](GameApp& app, ComputerBattle& run) {
        DirectHost host(app, copy);
        run.play(host);
    });
}
BENCHMARK(BM_WholeBattleTransport)->Arg(1)->Arg(0)->ArgName("copy")->Unit(benchmark::kMillisecond);

// The player's own swap, from the request to the last event it sets off:
// the move's steps, mana and hits, and the computer's whole answering turn.
void BM_MoveRequestToLastEvent(benchmark::State& state)
{
    ScopedGameData data;
    seed(7);
    GameApp app;
    app.run();
    ComputerBattleSetup setup;
    setup.heroRow = 3;
    ComputerBattle run(setup);
    BattlePtr battle;
    RolePtr hero;
    long events = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        CCXYZ2Ptr swap;
        while (!swap)
        {
            if (!battle || battle->m_ended || !hero || hero->isDie())
            {
                run.start(app);
                battle = run.battle();
                hero = battle->m_team1->getRoleByIndex(0);
                // Heroes that take long to fall, so that the battle goes on.
                hero->m_hp = 1000000;
                battle->m_team2->getRoleByIndex(0)->m_hp = 1000000;
            }
            if (battle->getCurrentRole() == hero)
            {
                swap = battle->getBoard().seekEliminateMaxXY();
            }
            if (!swap)
            {
                // Not the hero's move or no swap: the move timer passes it.
                app.tick(36000);
            }
        }
        boost::shared_ptr<REQ_BBAnalysis> request(new REQ_BBAnalysis);
        request->request.m_Type = AT_SWAP;
        request->request.m_CXY1 = CCXY(swap->first.x, swap->first.y);
        request->request.m_CXY2 = CCXY(swap->second.x, swap->second.y);
        const int before = run.events;
        state.ResumeTiming();
        app.sentToServer(request);
        state.PauseTiming();
        events += run.events - before;
        state.ResumeTiming();
    }
    state.counters["events/move"] =
        static_cast<double>(events) / static_cast<double>(state.iterations());
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
}
BENCHMARK(BM_MoveRequestToLastEvent)->Unit(benchmark::kMicrosecond);

// Counts what the server sends and drops it.
class NullNetWork : public INetWork
{
public:
    int getNetWorkType() const override { return 98; }
    void sentToServer(const GameEventPtr&) override {}
    void sentToClient(const GameEventPtr&, int) override { ++sent; }
    void tick(unsigned long) override {}
    bool isConnect() const override { return true; }
    void onExit() override {}
    long sent = 0;
};

// N players on one server, each in a started battle against a monster that
// waits for the player's move; heroes that take long to fall keep every
// battle running.
void setUpBattles(ServerLogic& server, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const int pid = ServerLogic::nextPID();
        server.playerEnter(pid);
        boost::shared_ptr<REQ_SelectRole> select(new REQ_SelectRole);
        select->role = RolePtr(new Role);
        select->m_playerId = pid;
        server.receiveClientEvent(select.get());
        boost::shared_ptr<REQ_CreateBattle> create(new REQ_CreateBattle);
        create->mode = 0;
        create->roleDataId = 101;
        create->m_playerId = pid;
        server.receiveClientEvent(create.get());
        boost::shared_ptr<REQ_StartBattle> start(new REQ_StartBattle);
        start->m_playerId = pid;
        server.receiveClientEvent(start.get());
        BattlePtr battle = server.getBattleSvr()->findBattleWithPlayer(pid);
        battle->m_team1->getRoleByIndex(0)->m_hp = 1000000;
        battle->m_team2->getRoleByIndex(0)->m_hp = 1000000;
    }
}

// N battles on one server; a tick of 16 ms runs down every move timer, and
// a move that runs out passes to the computer, which plays at once.
void BM_ServerTickWithBattles(benchmark::State& state)
{
    ScopedGameData data;
    seed(3);
    const int count = static_cast<int>(state.range(0));
    const size_t heapBefore = mallinfo2().uordblks;
    {
        NullNetWork net;
        ServerLogic server;
        server.init(&net);
        setUpBattles(server, count);
        const size_t heapWith = mallinfo2().uordblks;
        const size_t running = server.getBattleSvr()->getBattles().size();
        for (auto _ : state)
        {
            server.tick(16);
        }
        state.counters["battles"] = static_cast<double>(running);
        state.counters["still running"] =
            static_cast<double>(server.getBattleSvr()->getBattles().size());
        state.counters["heap/battle"] =
            static_cast<double>(heapWith - heapBefore) / static_cast<double>(count);
        state.counters["sent/tick"] =
            static_cast<double>(net.sent) / static_cast<double>(state.iterations());
    }
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
}
BENCHMARK(BM_ServerTickWithBattles)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Ticks of 16 ms in which no move runs out: the battles all started before
// the first, and a move lasts 2188 such ticks.
const int TICKS_BEFORE_A_MOVE_RUNS_OUT = 2000;

void BM_ServerTickNoMoveDue(benchmark::State& state)
{
    ScopedGameData data;
    seed(3);
    const int count = static_cast<int>(state.range(0));
    NullNetWork net;
    ServerLogic server;
    server.init(&net);
    setUpBattles(server, count);
    const long sentBefore = net.sent;
    for (auto _ : state)
    {
        server.tick(16);
    }
    if (net.sent != sentBefore)
    {
        state.SkipWithError("a move ran out");
    }
    state.counters["battles"] = static_cast<double>(server.getBattleSvr()->getBattles().size());
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
}
BENCHMARK(BM_ServerTickNoMoveDue)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(TICKS_BEFORE_A_MOVE_RUNS_OUT)
    ->Unit(benchmark::kMicrosecond);

// Setting up N battles on a fresh server: players entering, selecting their
// heroes, creating and starting their battles.
void BM_SetUpBattles(benchmark::State& state)
{
    ScopedGameData data;
    seed(3);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        NullNetWork net;
        std::unique_ptr<ServerLogic> server(new ServerLogic);
        server->init(&net);
        setUpBattles(*server, count);
        state.PauseTiming();
        server.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
}
BENCHMARK(BM_SetUpBattles)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
