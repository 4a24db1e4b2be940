/*
 * Serves queued draws first and falls back to nrand48 on its own state once the queue is empty,
 * counting both kinds in m_draws.
 */
#include "support/ScriptedBoardRandom.h"

#include <cstdlib>

ScriptedBoardRandom::ScriptedBoardRandom()
    : m_clock(1000)
    , m_draws(0)
{
    seed(0);
    // The seeding above records its 0, which is dropped so that m_seeds lists just the calls made
    // later.
    m_seeds.clear();
}

long ScriptedBoardRandom::draw()
{
    ++m_draws;
    if (!m_script.empty())
    {
        const long value = m_script.front();
        m_script.pop_front();
        return value;
    }
    return nrand48(m_state);
}

void ScriptedBoardRandom::seed(long value)
{
    m_seeds.push_back(value);
    m_state[0] = 0x330E;
    m_state[1] = static_cast<unsigned short>(value & 0xFFFF);
    m_state[2] = static_cast<unsigned short>((value >> 16) & 0xFFFF);
}

void ScriptedBoardRandom::pushPlainTIDs(const std::vector<int>& tids)
{
    for (int tid : tids)
    {
        // Type 8 needs a draw of 0 and type 13 a draw of 5.
        m_script.push_back(tid - 8);
    }
}

ScopedBoardRandom::ScopedBoardRandom()
    : m_source(new ScriptedBoardRandom)
{
    BoardRandom::getInstance().setSource(m_source);
}

ScopedBoardRandom::~ScopedBoardRandom()
{
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
}
