#pragma once

#include <atomic>
#include <cstdint>
#include <random>
#include <set>
#include <string>

namespace engine
{
class Node;
class TestDriver;
} // namespace engine

class MisbehavingWeb;

// One seeded random walk over the launched client on the headless engine:
// it logs in through the host's session-id entry and makes random actions
// (a tap on a visible enabled button or at a random point, a short drag,
// text in an edit box, the back key, frames, now and then a log-out and a
// new login through the host's entries), each followed by a frame. Every
// frame waits first until the fake web service has answered what was asked,
// except what it holds back for later frames, so a seed always walks the
// same way.
class Walk
{
public:
    // The last actions, oldest first, for a report; written by the walk's
    // thread only, read when it has stopped (an assertion, a sanitizer's
    // report, the watchdog).
    static const int kRemembered = 24;
    static const int kActionText = 160;
    static char s_last[kRemembered][kActionText];
    static std::atomic<long> s_actions;
    // Milliseconds of the steady clock at the end of the last frame.
    static std::atomic<long long> s_lastFrameMs;
    static long long nowMs();

    Walk(engine::TestDriver& driver, MisbehavingWeb& misbehaving, std::uint64_t seed);

    // Launches through the host's session-id entry, then `actions` actions.
    void run(long actions);

    long frames() const { return m_frames; }
    // The screens' classes the walk has seen on the running scene.
    const std::set<std::string>& screens() const { return m_screens; }

private:
    void remember(const std::string& action);
    void frame();
    void frames(int count);
    // Until the client's transfers are over or wait on a held answer.
    void settle();
    void act();
    void tapButton();
    void typeText();
    void drag();
    void relogin();
    void noteScreens();
    int below(int bound);

    engine::TestDriver& m_driver;
    MisbehavingWeb& m_misbehaving;
    std::mt19937_64 m_rng;
    long m_frames;
    int m_logins;
    std::set<std::string> m_screens;
};
