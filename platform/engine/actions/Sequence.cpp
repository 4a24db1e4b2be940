/*
 * Plays child actions back to back on one timeline whose length is the sum of their durations.
 * update turns overall progress into seconds, finishes each child whose end has passed and gives
 * the current one its local progress. m_index and m_childStarted mark the place in the list, and
 * stop relies on them to end just the child in progress.
 */
#include "engine/actions/Sequence.h"

#include <cassert>

namespace engine
{

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    Sequence* a = new Sequence;
    float total = 0;
    for (FiniteTimeAction* action : actions)
    {
        if (!action)
            continue;
        // The list owns one reference per child, given back in the destructor.
        action->retain();
        a->m_actions.push_back(action);
        total += action->getDuration();
    }
    a->initWithDuration(total);
    a->autorelease();
    return a;
}

Sequence::~Sequence()
{
    for (FiniteTimeAction* action : m_actions)
        action->release();
}

void Sequence::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    m_index = 0;
    m_childStarted = false;
    // The flag pairs each hold with one drop: a restart without a stop does not hold twice.
    if (!m_holding)
    {
        m_holding = true;
        holdTargets();
    }
}

void Sequence::stop()
{
    if (m_childStarted && m_index < m_actions.size())
        m_actions[m_index]->stop();
    m_childStarted = false;
    IntervalAction::stop();
    if (m_holding)
    {
        m_holding = false;
        dropTargets();
    }
}

void Sequence::update(float t)
{
    double now = static_cast<double>(t) * m_duration;
    double start = 0;
    for (std::size_t i = 0; i < m_index; ++i)
        start += m_actions[i]->getDuration();
    // A loop, because one long frame may finish several children. With durations 1 and 2 and t
    // 0.5, now is 1.5: the first child finishes, start becomes 1 and the second gets 0.25.
    while (m_target && m_index < m_actions.size())
    {
        FiniteTimeAction* child = m_actions[m_index];
        double d = child->getDuration();
        if (!m_childStarted)
        {
            // Set before the child starts, so that a stop from inside its start still reaches it.
            m_childStarted = true;
            child->startWithTarget(m_target);
        }
        // At t 1 every remaining child is completed whatever the rounding; the small tolerance
        // does the same for a child's own end.
        if (t >= 1 || now + 1e-6 >= start + d)
        {
            child->update(1);
            // The child's callback may have stopped this sequence.
            if (!m_target)
                return;
            child->stop();
            m_childStarted = false;
            ++m_index;
            start += d;
            continue;
        }
        child->update(static_cast<float>((now - start) / d));
        return;
    }
}

Sequence* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : m_actions)
        copies.push_back(action->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it)
    {
        FiniteTimeAction* r = (*it)->reverse();
        // One child without a reverse makes the whole sequence irreversible.
        if (!r)
            return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::holdTargets()
{
    for (FiniteTimeAction* action : m_actions)
        action->holdTargets();
}

void Sequence::dropTargets()
{
    for (FiniteTimeAction* action : m_actions)
        action->dropTargets();
}

} // namespace engine
