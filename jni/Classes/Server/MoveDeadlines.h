#ifndef GAME_SERVER_MOVEDEADLINES_H
#define GAME_SERVER_MOVEDEADLINES_H

#include <map>
#include <set>
#include <utility>
#include <vector>

// The running move timers of a service's battles as deadlines in ticks, so
// that a tick in which no move runs out touches no battle. A timer counts
// down exactly as `Battle::tick` does, one float subtraction per tick of
// the current step; a timer is kept as its value at the tick it was set
// and the ticks it has counted since.
class MoveDeadlines
{
public:
    typedef unsigned long long Tick;

    explicit MoveDeadlines(unsigned long stepMs);

    unsigned long stepMs() const { return m_stepMs; }

    // The battle's timer holds `timer` after the ticks up to `counted`.
    // A timer at or below 0 does not run, and is dropped.
    void set(int id, float timer, Tick counted);
    void remove(int id);
    bool has(int id) const { return m_clocks.count(id) != 0; }
    // The timer after the ticks up to `counted`.
    float value(int id, Tick counted) const;

    // Changes the step; every timer is first counted up to `counted`.
    void setStep(unsigned long stepMs, Tick counted);
    // Brings the deadlines of timers that lost ticks up to date, so that
    // the ones due in `tick` can be taken in id order.
    void prepare(Tick tick);
    // The lowest id above `after` and at most `last` whose timer runs out
    // with the count of `tick`; -1 when none.
    int nextDue(Tick tick, int after, int last) const;
    // The timers of ids above `after` and at most `last` do not count the
    // tick `tick`.
    void skipTick(int after, int last);

private:
    struct Clock
    {
        float timer;
        // The timer holds its value after the ticks up to this one.
        Tick counted;
        // The tick whose count makes it reach 0, and the key it is queued
        // under (earlier once it has lost ticks since); NEVER when it does
        // not run out.
        Tick due;
        Tick key;
    };
    typedef std::map<int, Clock> ClockMap;
    typedef std::set<std::pair<Tick, int>> Queue;

    static const Tick NEVER;

    // Ticks of the current step from `timer` down to 0; NEVER when a tick
    // takes nothing off it.
    Tick stepsToZero(float timer);
    Tick countSteps(float timer) const;
    // The timer after that many ticks, stopping at 0 as `Battle::tick` does.
    float countDown(float timer, Tick ticks) const;
    void queue(int id, Clock& clock);

    unsigned long m_stepMs;
    // The ticks of the current step from the move's whole time down to 0.
    Tick m_fullMoveSteps;
    bool m_fullMoveCounted;
    ClockMap m_clocks;
    Queue m_queue;
};

#endif
