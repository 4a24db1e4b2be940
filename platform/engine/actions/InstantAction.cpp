/*
 * Runs update once with full progress on each step; starting again clears the done flag.
 */
#include "engine/actions/InstantAction.h"

namespace engine
{

void InstantAction::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void InstantAction::step(float)
{
    // Set before update, so a restart made within that call is not marked done afterwards.
    m_done = true;
    update(1);
}

} // namespace engine
