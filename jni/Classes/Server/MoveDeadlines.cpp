/*
 * Keeps each running move timer as a stored value plus the tick it was last counted to, and works
 * out once the tick in which it reaches 0. Every clock in m_clocks has exactly one entry in
 * m_queue, a set ordered by key and then id, so the timers of one tick sit together in id order.
 * Lost ticks move a clock's due on but leave its key behind, so prepare must run for a tick before
 * nextDue is asked about it.
 */
#include "MoveDeadlines.h"

#include "Battle.h"

#include <limits>

const MoveDeadlines::Tick MoveDeadlines::NEVER = std::numeric_limits<MoveDeadlines::Tick>::max();

MoveDeadlines::MoveDeadlines(unsigned long stepMs)
    : m_stepMs(stepMs)
    , m_fullMoveSteps(0)
    , m_fullMoveCounted(false)
{
}

void MoveDeadlines::set(int id, float timer, Tick counted)
{
    // The old queue entry must go first, because overwriting the clock would lose the key it is
    // found under. The test below is written so that a NaN timer is dropped too.
    remove(id);
    if (!(timer > 0))
    {
        return;
    }
    Clock& clock = m_clocks[id];
    clock.timer = timer;
    clock.counted = counted;
    queue(id, clock);
}

void MoveDeadlines::remove(int id)
{
    ClockMap::iterator it = m_clocks.find(id);
    if (it == m_clocks.end())
    {
        return;
    }
    // The set is searched by key, not due: after skipTick the two differ, and looking under due
    // would leave a stale entry behind.
    m_queue.erase(std::make_pair(it->second.key, id));
    m_clocks.erase(it);
}

float MoveDeadlines::value(int id, Tick counted) const
{
    ClockMap::const_iterator it = m_clocks.find(id);
    if (it == m_clocks.end())
    {
        return 0.0f;
    }
    const Clock& clock = it->second;
    // Tick is unsigned, so the comparison also keeps the subtraction from wrapping when the clock
    // is already counted further than the caller asks.
    return counted > clock.counted ? countDown(clock.timer, counted - clock.counted) : clock.timer;
}

void MoveDeadlines::setStep(unsigned long stepMs, Tick counted)
{
    if (stepMs == m_stepMs)
    {
        return;
    }
    // The passed ticks ran at the old step, so they are taken off before m_stepMs changes.
    for (ClockMap::iterator it = m_clocks.begin(); it != m_clocks.end(); ++it)
    {
        Clock& clock = it->second;
        if (counted > clock.counted)
        {
            clock.timer = countDown(clock.timer, counted - clock.counted);
            clock.counted = counted;
        }
    }
    m_stepMs = stepMs;
    m_fullMoveCounted = false;
    // queue only inserts, so the entries made for the old step are cleared before all clocks are
    // queued again.
    m_queue.clear();
    for (ClockMap::iterator it = m_clocks.begin(); it != m_clocks.end(); ++it)
    {
        queue(it->first, it->second);
    }
}

void MoveDeadlines::prepare(Tick tick)
{
    // Keys are never later than the deadlines; those that lost ticks are
    // queued again under their deadline.
    std::vector<int> late;
    // Ids are collected first, since moving entries during the walk would invalidate the iterator.
    // Example: a clock with key and due 13 that loses one tick has due 14, so prepare(13) moves it
    // to key 14 and nextDue(13) passes it by.
    for (Queue::iterator it = m_queue.begin(); it != m_queue.end() && it->first <= tick; ++it)
    {
        if (m_clocks[it->second].due != it->first)
        {
            late.push_back(it->second);
        }
    }
    for (int id : late)
    {
        Clock& clock = m_clocks[id];
        m_queue.erase(std::make_pair(clock.key, id));
        clock.key = clock.due;
        m_queue.insert(std::make_pair(clock.key, id));
    }
}

int MoveDeadlines::nextDue(Tick tick, int after, int last) const
{
    // The pair (tick, after + 1) is the first place a matching id can stand; an entry of a later
    // tick or an id above last means none.
    Queue::const_iterator it = m_queue.lower_bound(std::make_pair(tick, after + 1));
    if (it == m_queue.end() || it->first != tick || it->second > last)
    {
        return -1;
    }
    return it->second;
}

void MoveDeadlines::skipTick(int after, int last)
{
    // Raising counted by one makes value see one elapsed tick fewer, and due moves by the same
    // amount. The queue is not touched, which keeps skipping cheap.
    for (ClockMap::iterator it = m_clocks.upper_bound(after);
         it != m_clocks.end() && it->first <= last; ++it)
    {
        Clock& clock = it->second;
        ++clock.counted;
        // NEVER is the largest Tick, and adding one would wrap it to 0.
        if (clock.due != NEVER)
        {
            ++clock.due;
        }
    }
}

MoveDeadlines::Tick MoveDeadlines::stepsToZero(float timer)
{
    // Nearly every timer is set to the move's whole time: counted once.
    if (timer == Battle::MOVE_SECONDS)
    {
        if (!m_fullMoveCounted)
        {
            m_fullMoveSteps = countSteps(timer);
            m_fullMoveCounted = true;
        }
        return m_fullMoveSteps;
    }
    return countSteps(timer);
}

MoveDeadlines::Tick MoveDeadlines::countSteps(float timer) const
{
    Tick ticks = 0;
    while (timer > 0)
    {
        const float next = Battle::countDown(timer, m_stepMs);
        // A step too small to change the float would loop forever, so the timer counts as never
        // running out.
        if (next == timer)
        {
            return NEVER;
        }
        timer = next;
        ++ticks;
    }
    // The tick that reaches or passes 0 is counted: if each takes 0.4 off, a timer of 1.0 needs 3.
    return ticks;
}

float MoveDeadlines::countDown(float timer, Tick ticks) const
{
    for (Tick i = 0; i < ticks && timer > 0; ++i)
    {
        const float next = Battle::countDown(timer, m_stepMs);
        if (next == timer)
        {
            break;
        }
        timer = next;
    }
    return timer;
}

void MoveDeadlines::queue(int id, Clock& clock)
{
    const Tick steps = stepsToZero(clock.timer);
    clock.due = steps == NEVER ? NEVER : clock.counted + steps;
    clock.key = clock.due;
    m_queue.insert(std::make_pair(clock.key, id));
}
