// One request through the in-process transport, answered by the server with
// one event for the sender: two frames, two fresh pipes. Beside it, the copy
// of a single event on its own, and of a move's notice with its steps.
#include "BoardRandom.h"
#include "CBejeweledBoardS.h"
#include "GameApp.h"
#include "ISubSystem.h"
#include "LocalNetWork.h"
#include "NTF_BBAnalysis.h"
#include "NTF_BattleBegin.h"
#include "REQ_CreateBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "Role.h"
#include "support/RecordingNetWork.h"
#include "REQ_EnterScene.h"
#include "RSP_JoinBattle.h"
#include "ServerLogic.h"
#include "support/ScopedGameData.h"

#include <benchmark/benchmark.h>

namespace
{

// Times how game events travel and are copied inside one process. The first benchmark sends
// requests through a running GameApp, where a service on the server side answers the sender and a
// client-side counter checks that the answers came back. The others time LocalNetWork::copyEvent
// alone, on a small request, on notices of moves from a board with a fixed seed, and on the notice
// a ServerLogic sends when a battle begins. Their inputs are built before the timed loop.
class EchoService : public ISubSystem
{
public:
    std::string getName() override { return "echo"; }
    void onInstall() override
    {
        App()->installRemoteEventHandle(EventCallback(this, &EchoService::onRequest));
    }
    void tick(unsigned long) override {}
    void onRequest(REQ_EnterScene* e)
    {
        App()->send2Client(GameEventPtr(new RSP_JoinBattle), e->m_playerId);
    }
};

class Answers
{
public:
    void onAnswer(RSP_JoinBattle*) { ++count; }
    long count = 0;
};

void BM_RequestAndAnswer(benchmark::State& state)
{
    ScopedGameData data;
    GameApp app;
    Answers answers;
    app.installRemoteEventHandle(EventCallback(&answers, &Answers::onAnswer));
    app.run();
    // The cast is unchecked, so it relies on the app's network being a LocalNetWork. The service
    // must be installed before the first request, or it would miss it.
    static_cast<LocalNetWork&>(*app.getNetWork())
        .serverLogic->installSubSystem(ISubSystemPtr(new EchoService));
    for (auto _ : state)
    {
        app.sentToServer(GameEventPtr(new REQ_EnterScene));
    }
    // Nothing is waited for after the loop, so the answers must be in by now. A lost answer and a
    // doubled one both make the counts differ.
    if (answers.count != static_cast<long>(state.iterations()))
    {
        state.SkipWithError("an answer went missing");
    }
}
BENCHMARK(BM_RequestAndAnswer);

void BM_CopyEvent(benchmark::State& state)
{
    GameEventPtr event(new REQ_EnterScene);
    for (auto _ : state)
    {
        GameEventPtr copy = LocalNetWork::copyEvent(event);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_CopyEvent);

// Lrand48 seeded from a fixed clock.
class FixedClock : public BoardRandom::Source
{
public:
    long now() override { return 7000; }
};

void BM_CopyMoveNotice(benchmark::State& state)
{
    // Set before randInit, so that the board and its moves can repeat from run to run.
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr(new FixedClock));
    CBejeweledBoardS board;
    board.randInit();
    std::vector<GameEventPtr> notices;
    while (notices.size() < 32)
    {
        // A board without a move is filled anew and adds no notice, so the loop ends with exactly
        // 32.
        CCXYZ2Ptr best = board.seekEliminateBest(BC_NONE, ColorAdvicePtr());
        if (!best)
        {
            board.randInit();
            continue;
        }
        NTF_BBAnalysisPtr notice(new NTF_BBAnalysis);
        board.replaceBejeweled(notice->analysis, CCXY(best->first.x, best->first.y),
                               CCXY(best->second.x, best->second.y));
        notices.push_back(notice);
    }
    // The BoardRandom instance is shared, so the fixed clock is taken out before other benchmarks
    // run.
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
    size_t i = 0;
    for (auto _ : state)
    {
        // Cycles through the notices: the 33rd copy takes notices[0] again, which spreads the time
        // over 32 moves.
        GameEventPtr copy = LocalNetWork::copyEvent(notices[i++ % notices.size()]);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_CopyMoveNotice);

// The notice that opens a battle: the battle with both sides' heroes, their
// skills, cards and equipment, and the board.
void BM_CopyBattleBegin(benchmark::State& state)
{
    ScopedGameData data;
    testsupport::RecordingNetWork net;
    GameEventPtr begin;
    {
        ServerLogic server;
        server.init(&net);
        const int pid = ServerLogic::nextPID();
        server.playerEnter(pid);
        boost::shared_ptr<REQ_SelectRole> select(new REQ_SelectRole);
        RolePtr hero(new Role);
        hero->import(GameRes::resFindRoleData(3));
        select->role = hero;
        select->m_playerId = pid;
        // The server gets a raw pointer while select keeps ownership. The role is chosen first,
        // then the battle is created, then started.
        server.receiveClientEvent(select.get());
        boost::shared_ptr<REQ_CreateBattle> create(new REQ_CreateBattle);
        create->mode = 0;
        create->roleDataId = 101;
        create->m_playerId = pid;
        server.receiveClientEvent(create.get());
        boost::shared_ptr<REQ_StartBattle> start(new REQ_StartBattle);
        start->m_playerId = pid;
        server.receiveClientEvent(start.get());
        for (const testsupport::RecordingNetWork::Delivery& d : net.deliveries)
        {
            if (d.id == NTF_BattleBegin::ID)
            {
                // Copied while the server still exists, as it is destroyed at the end of this
                // block. If several such notices were delivered, the last one is kept.
                begin = LocalNetWork::copyEvent(d.event);
            }
        }
    }
    if (!begin)
    {
        state.SkipWithError("no battle began");
        return;
    }
    for (auto _ : state)
    {
        GameEventPtr copy = LocalNetWork::copyEvent(begin);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_CopyBattleBegin);

} // namespace
