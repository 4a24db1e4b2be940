/*
 * Runs child actions side by side on a shared clock. startWithTarget starts them all, update
 * scales the group's progress to each child's own duration, and a child that reaches its end is
 * stopped at once while longer ones go on. m_done records who has been stopped, so neither update
 * nor stop touches a finished child again.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

namespace engine
{

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    Spawn* a = new Spawn;
    float longest = 0;
    for (FiniteTimeAction* action : actions)
    {
        if (!action)
            continue;
        // One reference per child is held until the destructor.
        action->retain();
        a->m_actions.push_back(action);
        longest = std::max(longest, action->getDuration());
    }
    a->initWithDuration(longest);
    a->autorelease();
    return a;
}

Spawn::~Spawn()
{
    for (FiniteTimeAction* action : m_actions)
        action->release();
}

void Spawn::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    m_done.assign(m_actions.size(), false);
    for (FiniteTimeAction* action : m_actions)
        action->startWithTarget(target);
}

void Spawn::stop()
{
    // The size check covers a stop before the first start, when m_done is still empty.
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (i < m_done.size() && !m_done[i])
        {
            // Marked before the call, so a nested stop skips this child.
            m_done[i] = true;
            m_actions[i]->stop();
        }
    IntervalAction::stop();
}

void Spawn::update(float t)
{
    double now = static_cast<double>(t) * m_duration;
    // m_target is tested on each pass because a child's callback may stop the whole group.
    for (std::size_t i = 0; i < m_actions.size() && m_target; ++i)
    {
        if (m_done[i])
            continue;
        FiniteTimeAction* child = m_actions[i];
        double d = child->getDuration();
        float local = 1;
        // With durations 1 and 2 and t 0.75, now is 1.5: the first child gets 1 and the second
        // 0.75. A zero duration keeps local at 1, so an instant child completes in the first
        // update without a division by zero.
        if (t < 1 && d > 0 && now + 1e-6 < d)
            local = static_cast<float>(now / d);
        child->update(local);
        if (!m_target)
            return;
        if (local >= 1)
        {
            m_done[i] = true;
            child->stop();
        }
    }
}

Spawn* Spawn::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : m_actions)
        copies.push_back(action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* action : m_actions)
    {
        FiniteTimeAction* r = action->reverse();
        if (!r)
            return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Spawn::holdTargets()
{
    for (FiniteTimeAction* action : m_actions)
        action->holdTargets();
}

void Spawn::dropTargets()
{
    for (FiniteTimeAction* action : m_actions)
        action->dropTargets();
}

} // namespace engine
