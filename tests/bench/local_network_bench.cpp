// One request through the in-process transport, answered by the server with
// one event for the sender: two frames, two fresh pipes. Beside it, the copy
// of a single event on its own, and of a move's notice with its steps.
#include "BoardRandom.h"
#include "CBejeweledBoardS.h"
#include "GameApp.h"
#include "ISubSystem.h"
#include "LocalNetWork.h"
#include "NTF_BBAnalysis.h"
#include "REQ_EnterScene.h"
#include "RSP_JoinBattle.h"
#include "ServerLogic.h"
#include "support/ScopedGameData.h"

#include <benchmark/benchmark.h>

namespace
{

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
    static_cast<LocalNetWork&>(*app.getNetWork())
        .serverLogic->installSubSystem(ISubSystemPtr(new EchoService));
    for (auto _ : state)
    {
        app.sentToServer(GameEventPtr(new REQ_EnterScene));
    }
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
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr(new FixedClock));
    CBejeweledBoardS board;
    board.randInit();
    std::vector<GameEventPtr> notices;
    while (notices.size() < 32)
    {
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
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
    size_t i = 0;
    for (auto _ : state)
    {
        GameEventPtr copy = LocalNetWork::copyEvent(notices[i++ % notices.size()]);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_CopyMoveNotice);

} // namespace
