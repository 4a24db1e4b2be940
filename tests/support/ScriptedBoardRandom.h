#ifndef TESTS_SUPPORT_SCRIPTEDBOARDRANDOM_H
#define TESTS_SUPPORT_SCRIPTEDBOARDRANDOM_H

#include "BoardRandom.h"

#include <deque>
#include <vector>

// A board random source for tests: draws come from a script first, then
// from a private generator reseeded by every seed call; the clock is set by
// the test. Nothing touches the process-wide lrand48 state.
class ScriptedBoardRandom : public BoardRandom::Source
{
public:
    ScriptedBoardRandom();

    long draw() override;
    void seed(long value) override;
    long now() override { return m_clock; }

    // Queue draws that pick these plain type ids (8 to 13) in order.
    void pushPlainTIDs(const std::vector<int>& tids);

    std::deque<long> m_script;
    long m_clock;
    std::vector<long> m_seeds;
    long m_draws;

private:
    unsigned short m_state[3];
};

// Installs a scripted source for the life of the guard.
class ScopedBoardRandom
{
public:
    ScopedBoardRandom();
    ~ScopedBoardRandom();
    ScriptedBoardRandom& operator*() { return *m_source; }
    ScriptedBoardRandom* operator->() { return m_source.get(); }

private:
    boost::shared_ptr<ScriptedBoardRandom> m_source;
};

#endif // TESTS_SUPPORT_SCRIPTEDBOARDRANDOM_H
