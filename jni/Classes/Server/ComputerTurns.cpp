/*
 * Keeps due turns first in, first out, beside a busy flag that a Playing object holds for its
 * lifetime. push and pop ignore the flag, so callers must check busy() themselves.
 */
#include "ComputerTurns.h"

#include <cassert>

ComputerTurns::ComputerTurns()
    : m_busy(false)
    , m_queued(0)
    , m_longest(0)
    , m_turnsPerCall(kTurnsPerCall)
{
}

void ComputerTurns::setTurnsPerCall(int count)
{
    m_turnsPerCall = count >= 1 ? count : 1;
}

void ComputerTurns::push(int battleId, int roleOid)
{
    m_queue.push_back(Turn(battleId, roleOid));
    ++m_queued;
    if (static_cast<int>(m_queue.size()) > m_longest)
    {
        m_longest = static_cast<int>(m_queue.size());
    }
}

bool ComputerTurns::pop(Turn& turn)
{
    if (m_queue.empty())
    {
        return false;
    }
    turn = m_queue.front();
    m_queue.pop_front();
    return true;
}

ComputerTurns::Playing::Playing(ComputerTurns& turns)
    : m_turns(turns)
{
    // Playing objects must not nest: the inner destructor would clear the flag while the outer
    // turn still runs.
    assert(!m_turns.m_busy);
    m_turns.m_busy = true;
}

ComputerTurns::Playing::~Playing()
{
    m_turns.m_busy = false;
}
