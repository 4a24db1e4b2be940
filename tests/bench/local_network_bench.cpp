// One request through the in-process transport, answered by the server with
// one event for the sender: two frames, two fresh pipes. Beside it, the copy
// of a single event on its own.
#include "GameApp.h"
#include "ISubSystem.h"
#include "LocalNetWork.h"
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

} // namespace
