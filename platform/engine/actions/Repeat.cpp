/*
 * Maps overall progress to rounds of the inner action and drives it through update. One update can
 * finish several rounds, starting and stopping the inner action around each. A hold on the inner
 * action's call-back objects spans all rounds, since the inner action gives up its own hold at
 * each stop.
 */
#include "engine/actions/Repeat.h"

#include <cassert>

namespace engine
{

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    assert(action != nullptr);
    Repeat* a = new Repeat;
    action->retain();
    a->m_inner = action;
    a->m_times = times;
    a->initWithDuration(action->getDuration() * times);
    a->autorelease();
    return a;
}

Repeat::~Repeat()
{
    m_inner->release();
}

void Repeat::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    m_loopsDone = 0;
    m_innerRunning = false;
    // Starting again without a stop in between must not take a second hold.
    if (!m_holding)
    {
        m_holding = true;
        holdTargets();
    }
}

void Repeat::stop()
{
    if (m_innerRunning)
        m_inner->stop();
    m_innerRunning = false;
    IntervalAction::stop();
    if (m_holding)
    {
        m_holding = false;
        dropTargets();
    }
}

void Repeat::update(float t)
{
    double d = m_inner->getDuration();
    // With an inner duration of 2 and 3 times, t = 0.5 gives 1.5: round one is completed, then
    // round two is shown at 0.5.
    double loops = d > 0 ? static_cast<double>(t) * m_duration / d : 0;
    while (m_target && m_loopsDone < m_times)
    {
        if (!m_innerRunning)
        {
            m_innerRunning = true;
            m_inner->startWithTarget(m_target);
        }
        if (t >= 1 || loops + 1e-6 >= m_loopsDone + 1)
        {
            m_inner->update(1);
            // The inner update may have stopped this action, and stop has then already stopped the
            // inner one.
            if (!m_target)
                return;
            m_inner->stop();
            m_innerRunning = false;
            ++m_loopsDone;
            continue;
        }
        m_inner->update(static_cast<float>(loops - m_loopsDone));
        return;
    }
}

Repeat* Repeat::clone() const
{
    return create(m_inner->clone(), m_times);
}

Repeat* Repeat::reverse() const
{
    FiniteTimeAction* r = m_inner->reverse();
    return r ? create(r, m_times) : nullptr;
}

void Repeat::holdTargets()
{
    m_inner->holdTargets();
}

void Repeat::dropTargets()
{
    m_inner->dropTargets();
}

} // namespace engine
