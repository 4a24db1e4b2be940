// The random walk over the client: for each seed, a fresh application on
// the headless engine against a misbehaving fake web service, logged in
// through the host's session-id entry, then a few thousand random actions.
// It fails on a sanitizer's report, an assertion or a frame that does not
// come for 60 s, and then prints the seed and the last actions.
//
//   monkey [--seed N] [--seeds COUNT] [--actions N]
//
// The seeds run are N, N+1, ... (default 1 and one seed); COUNT defaults to
// the environment value MONKEY_SEEDS, the actions per seed to MONKEY_ACTIONS
// (default 3000). Exit 0 when every seed passes, 2 for bad arguments, 3 when
// a frame does not come.
#include "ClientLogic.h"
#include "CommonUI/Tutorial.h"
#include "EntranceSetting.h"
#include "GameApp.h"
#include "GameRes.h"
#include "engine/app/TestDriver.h"
#include "engine/base/TimeOfDay.h"
#include "engine/files/UserDefault.h"
#include "monkey/MisbehavingWeb.h"
#include "monkey/Walk.h"
#include "support/ComputerBattle.h"
#include "support/FakeWebService.h"
#include "support/ScopedGameData.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace
{

// 2013-06-01 08:00:00 UTC, as the session tests have it.
const std::time_t kNow = 1370073600;
const long kDefaultActions = 3000;
const long long kFrameTimeoutMs = 60000;
const int kExitBadArguments = 2;
const int kExitNoFrame = 3;

std::atomic<unsigned long long> s_seed(0);
std::atomic<bool> s_reported(false);

void say(const char* text)
{
    const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
    static_cast<void>(written);
}

// Only calls that a signal handler may make, with text formatted by hand.
void report(const char* why)
{
    if (s_reported.exchange(true))
    {
        return;
    }
    char line[Walk::kActionText + 64];
    say("\nmonkey: ");
    say(why);
    std::snprintf(line, sizeof line, "\nmonkey: seed %llu; the last actions:\n", s_seed.load());
    say(line);
    const long n = Walk::s_actions.load();
    for (long i = n > Walk::kRemembered ? n - Walk::kRemembered : 0; i < n; ++i)
    {
        say("  ");
        say(Walk::s_last[i % Walk::kRemembered]);
        say("\n");
    }
}

void onSignal(int signal)
{
    report(signal == SIGABRT ? "stopped by an assertion or abort" : "stopped by a signal");
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

#if defined(__SANITIZE_ADDRESS__)
void onSanitizerReport()
{
    report("a sanitizer report (above)");
}

// Each sanitizer runtime keeps its own death call-back: the one the name
// finds first (AddressSanitizer's) and UndefinedBehaviorSanitizer's.
void onSanitizerReports()
{
    __sanitizer_set_death_callback(onSanitizerReport);
    typedef void (*SetDeathCallback)(void (*)());
    if (void* ubsan = dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD))
    {
        if (void* set = dlsym(ubsan, "__sanitizer_set_death_callback"))
        {
            reinterpret_cast<SetDeathCallback>(set)(onSanitizerReport);
        }
    }
}
#endif

void watch()
{
    for (;;)
    {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (Walk::nowMs() - Walk::s_lastFrameMs.load() > kFrameTimeoutMs)
        {
            report("no frame for 60 s");
            _exit(kExitNoFrame);
        }
    }
}

void clearSession()
{
    if (Tutorial::current() != nullptr)
    {
        Tutorial::current()->removeFromParentAndCleanup(true);
    }
    Tutorial::retTutorialStep();
    EntranceSetting::getInstance().reset();
    ClientLogic::s_myDomain.clear();
    ClientLogic::s_timeAccumulator = 0;
    GameRes::m_serverDataMd5.clear();
    GameRes::m_fileCheckState.clear();
    GameRes::s_DataCheckState = GameRes::CHECK_NONE;
    engine::UserDefault& store = engine::UserDefault::getInstance();
    store.setStringForKey("svrLastUpdateTime", "");
    store.setStringForKey("cliLastUpdateTime", "");
}

void walkOnce(unsigned long long seed, long actions)
{
    s_seed.store(seed);
    Walk::s_actions.store(0);
    Walk::s_lastFrameMs.store(Walk::nowMs());
    std::printf("monkey: seed %llu, %ld actions\n", seed, actions);
    std::fflush(stdout);
    srand48(static_cast<long>(seed));
    BoardRandom::SourcePtr source(new testsupport::SeededClock(static_cast<long>(seed)));
    source->seed(static_cast<long>(seed));
    BoardRandom::getInstance().setSource(source);
    engine::TimeOfDay::getInstance().set(kNow);
    {
        engine::TestDriver driver;
        // A fresh writable folder for each seed.
        ScopedGameData data;
        FakeWebService web;
        web.addGameRoutes();
        web.start();
        for (const auto& entry : GameRes::m_fieMd5Map)
        {
            web.listDataFile(entry.first, entry.second);
        }
        clearSession();
        EntranceSetting::getInstance().set(web.host());
        {
            MisbehavingWeb misbehaving(web, seed);
            long frames = 0;
            std::string screens;
            {
                GameApp app;
                app.run();
                Walk walk(driver, misbehaving, seed);
                walk.run(actions);
                frames = walk.frames();
                for (const std::string& screen : walk.screens())
                {
                    screens += " " + screen;
                }
                misbehaving.releaseAll();
                clearSession();
            }
            std::string answers;
            for (const auto& kind : misbehaving.counts())
            {
                answers += " " + kind.first + " " + std::to_string(kind.second) + ";";
            }
            std::printf("monkey: seed %llu passed: %ld frames; answers:%s\nmonkey: screens:%s\n",
                        seed, frames, answers.c_str(), screens.c_str());
            std::fflush(stdout);
        }
        web.stop();
        clearSession();
    }
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
    engine::TimeOfDay::getInstance().useSystemClock();
}

bool readNumber(const char* text, long long& out)
{
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || value < 0)
    {
        return false;
    }
    out = value;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    long long first = 1;
    long long count = 1;
    long long actions = kDefaultActions;
    if (const char* seeds = std::getenv("MONKEY_SEEDS"))
    {
        if (!readNumber(seeds, count))
        {
            std::fprintf(stderr, "monkey: MONKEY_SEEDS is not a number\n");
            return kExitBadArguments;
        }
    }
    if (const char* steps = std::getenv("MONKEY_ACTIONS"))
    {
        if (!readNumber(steps, actions))
        {
            std::fprintf(stderr, "monkey: MONKEY_ACTIONS is not a number\n");
            return kExitBadArguments;
        }
    }
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        long long* target = option == "--seed"      ? &first
                            : option == "--seeds"   ? &count
                            : option == "--actions" ? &actions
                                                    : nullptr;
        if (target == nullptr || i + 1 >= argc || !readNumber(argv[i + 1], *target))
        {
            std::fprintf(stderr, "usage: monkey [--seed N] [--seeds COUNT] [--actions N]\n");
            return kExitBadArguments;
        }
        ++i;
    }
    setenv("TZ", "UTC", 1);
    tzset();
    std::signal(SIGABRT, onSignal);
#if defined(__SANITIZE_ADDRESS__)
    onSanitizerReports();
#else
    std::signal(SIGSEGV, onSignal);
#endif
    Walk::s_lastFrameMs.store(Walk::nowMs());
    std::thread(watch).detach();
    for (long long seed = first; seed < first + count; ++seed)
    {
        walkOnce(static_cast<unsigned long long>(seed), static_cast<long>(actions));
    }
    return 0;
}
