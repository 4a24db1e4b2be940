/*
 * Base behaviour: starting records the target as a plain pointer, and stopping clears only
 * m_target, so m_originalTarget still names the last target.
 */
#include "engine/actions/Action.h"

namespace engine
{

void Action::startWithTarget(Node* target)
{
    m_target = target;
    m_originalTarget = target;
}

void Action::stop()
{
    m_target = nullptr;
}

void Action::step(float)
{
}

void Action::update(float)
{
}

} // namespace engine
