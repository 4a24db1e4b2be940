/*
 * Runs timed member calls. schedule() files a Timer under its target's Element, update() adds the
 * frame's time to the timers and calls those that are due, and collect() frees what is finished. A
 * callback may schedule or unschedule anything, so nothing is freed while m_updating is set:
 * killed timers wait in m_deadTimers, killed elements are only marked dead, and collect() removes
 * both after the loop.
 */
#include "engine/app/Scheduler.h"

#include <cassert>
#include <climits>

namespace engine
{

namespace
{
// Float steps of a frame add up to a hair under a round interval.
const double kSlack = 1e-6;
} // namespace

const unsigned int Scheduler::REPEAT_FOREVER = UINT_MAX - 1;

Scheduler& Scheduler::getInstance()
{
    static Scheduler scheduler;
    return scheduler;
}

Scheduler::~Scheduler()
{
    m_updating = false;
    unscheduleAll();
    collect();
}

Scheduler::Element* Scheduler::find(const Object* target) const
{
    // Dead elements are passed over, so a target that is unscheduled and scheduled again within
    // one update gets a new Element.
    for (Element* e : m_elements)
        if (e->target == target && !e->dead)
            return e;
    return nullptr;
}

void Scheduler::schedule(Object* target, SEL_Schedule selector, float interval, unsigned int repeat,
                         float delay, bool paused)
{
    assert(target != nullptr);
    assert(selector != nullptr);
    Element* e = find(target);
    if (!e)
    {
        e = new Element{target, paused, false, {}};
        m_elements.push_back(e);
    }
    Timer* timer = nullptr;
    for (Timer* t : e->timers)
        if (t && !t->dead && t->selector == selector)
            timer = t;
    if (!timer)
    {
        timer = new Timer;
        e->timers.push_back(timer);
    }
    timer->selector = selector;
    // An interval of 0 is due on every update.
    timer->interval = interval < 0 ? 0 : interval;
    timer->delay = delay < 0 ? 0 : delay;
    timer->repeat = repeat;
    timer->timesExecuted = 0;
    timer->elapsed = 0;
    timer->useDelay = delay > 0;
    timer->dead = false;
    // update() skips a fresh timer; collect() clears the mark when the frame is over.
    timer->fresh = m_updating;
}

void Scheduler::killTimer(Element* e, std::size_t index)
{
    Timer* t = e->timers[index];
    if (!t)
        return;
    t->dead = true;
    if (m_updating)
    {
        // The slot is emptied, not erased, so that the index in update() still means the same
        // timer.
        e->timers[index] = nullptr;
        m_deadTimers.push_back(t);
    }
    else
    {
        e->timers.erase(e->timers.begin() + index);
        delete t;
    }
}

void Scheduler::unschedule(Object* target, SEL_Schedule selector)
{
    Element* e = find(target);
    if (!e)
        return;
    for (std::size_t i = 0; i < e->timers.size(); ++i)
        if (e->timers[i] && e->timers[i]->selector == selector)
        {
            killTimer(e, i);
            break;
        }
    collect();
}

void Scheduler::unscheduleAllForTarget(Object* target)
{
    Element* e = find(target);
    if (!e)
        return;
    // From the back, because outside an update killTimer() erases the slot and moves the later
    // ones down.
    for (std::size_t i = e->timers.size(); i-- > 0;)
        killTimer(e, i);
    e->dead = true;
    collect();
}

void Scheduler::unscheduleAll()
{
    // A copy, because outside an update each call below takes its element out of m_elements.
    std::vector<Element*> elements = m_elements;
    for (Element* e : elements)
        if (!e->dead)
            unscheduleAllForTarget(e->target);
}

bool Scheduler::isScheduled(const Object* target, SEL_Schedule selector) const
{
    Element* e = find(target);
    if (!e)
        return false;
    for (Timer* t : e->timers)
        if (t && !t->dead && t->selector == selector)
            return true;
    return false;
}

std::size_t Scheduler::timerCount(const Object* target) const
{
    Element* e = find(target);
    std::size_t n = 0;
    if (e)
        for (Timer* t : e->timers)
            if (t && !t->dead)
                ++n;
    return n;
}

void Scheduler::pauseTarget(Object* target)
{
    if (Element* e = find(target))
        e->paused = true;
}

void Scheduler::resumeTarget(Object* target)
{
    if (Element* e = find(target))
        e->paused = false;
}

bool Scheduler::isTargetPaused(const Object* target) const
{
    Element* e = find(target);
    return e && e->paused;
}

void Scheduler::update(float dt)
{
    assert(!m_updating);
    m_updating = true;
    // A copy, as callbacks may append to m_elements; elements added now wait for the next frame.
    // The pointers stay valid since collect() does nothing during the loop.
    std::vector<Element*> elements = m_elements;
    for (Element* e : elements)
    {
        if (e->dead || e->paused)
            continue;
        std::size_t count = e->timers.size();
        for (std::size_t i = 0; i < count && !e->dead && !e->paused; ++i)
        {
            Timer* t = e->timers[i];
            if (!t || t->dead || t->fresh)
                continue;
            t->elapsed += dt;
            double due = t->useDelay ? t->delay : t->interval;
            // Three steps of 0.1f add up to 0.3000000045, under an interval of 0.3f, which is
            // 0.3000000119; the slack lets the third step fire.
            if (t->elapsed + kSlack < due)
                continue;
            float elapsed = static_cast<float>(t->elapsed);
            // The excess is not carried over: with an interval of 0.05 and frames of 0.03 the call
            // comes at 0.06, and counting restarts from 0.
            t->elapsed = 0;
            t->useDelay = false;
            ++t->timesExecuted;
            Object* target = e->target;
            // The call may destroy the target, or unschedule or reschedule
            // anything.
            target->retain();
            (target->*(t->selector))(elapsed);
            // With repeat 2 the third call makes timesExecuted 3, which is over 2, and the timer
            // ends. The other tests leave alone a timer that the callback killed or rescheduled; t
            // is still readable, as killed timers are freed only in collect().
            if (!t->dead && !e->dead && !t->fresh && e->timers[i] == t &&
                t->repeat != REPEAT_FOREVER && t->timesExecuted > t->repeat)
                killTimer(e, i);
            // This may destroy the target; e can still be read by the loop condition, because
            // unscheduling now only marks it dead.
            target->release();
        }
    }
    m_updating = false;
    collect();
}

void Scheduler::collect()
{
    if (m_updating)
        return;
    for (Timer* t : m_deadTimers)
        delete t;
    m_deadTimers.clear();
    for (std::size_t i = 0; i < m_elements.size();)
    {
        Element* e = m_elements[i];
        std::vector<Timer*>& timers = e->timers;
        for (std::size_t j = 0; j < timers.size();)
        {
            // The timer of an empty slot was in m_deadTimers and is already deleted.
            if (!timers[j])
                timers.erase(timers.begin() + j);
            else if (timers[j]->fresh)
                timers[j++]->fresh = false;
            else
                ++j;
        }
        if (e->dead || timers.empty())
        {
            for (Timer* t : timers)
                delete t;
            delete e;
            m_elements.erase(m_elements.begin() + i);
        }
        else
            ++i;
    }
}

} // namespace engine
