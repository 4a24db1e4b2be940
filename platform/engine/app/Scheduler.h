#pragma once

#include "engine/base/Object.h"

#include <cstddef>
#include <vector>

namespace engine
{

// Timed member calls. Each target has its timers in the order they were
// scheduled. A timer fires when the time accumulated since its last call (or
// since it was scheduled) reaches its interval, or its delay for the first
// call, and is passed that accumulated time. A timer scheduled during an
// update starts counting with the next one. The scheduler holds no
// reference on its targets; a node unschedules itself when it is destroyed.
class Scheduler
{
public:
    static const unsigned int REPEAT_FOREVER;

    static Scheduler& getInstance();

    // repeat counts the calls after the first: 0 is one call. Scheduling a
    // selector again replaces its timing.
    void schedule(Object* target, SEL_Schedule selector, float interval, unsigned int repeat,
                  float delay, bool paused);
    void unschedule(Object* target, SEL_Schedule selector);
    void unscheduleAllForTarget(Object* target);
    void unscheduleAll();
    bool isScheduled(const Object* target, SEL_Schedule selector) const;
    std::size_t timerCount(const Object* target) const;

    void pauseTarget(Object* target);
    void resumeTarget(Object* target);
    bool isTargetPaused(const Object* target) const;

    void update(float dt);

private:
    struct Timer
    {
        SEL_Schedule selector;
        double interval;
        double delay;
        unsigned int repeat;
        unsigned int timesExecuted;
        double elapsed;
        bool useDelay;
        bool dead;
        bool fresh;
    };
    struct Element
    {
        Object* target;
        bool paused;
        bool dead;
        std::vector<Timer*> timers;
    };

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    Element* find(const Object* target) const;
    void killTimer(Element* element, std::size_t index);
    void collect();

    std::vector<Element*> m_elements;
    bool m_updating = false;
    std::vector<Timer*> m_deadTimers;
};

} // namespace engine
