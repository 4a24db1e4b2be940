/*
 * Drives the inner action through update alone, with progress passed through ease first; the inner
 * action's own step is not used here. The inner action is retained, and its duration is read once
 * at initialisation.
 */
#include "engine/actions/EaseAction.h"

#include <cassert>

namespace engine
{

EaseAction::~EaseAction()
{
    if (m_inner)
        m_inner->release();
}

void EaseAction::initWithAction(IntervalAction* action)
{
    assert(action != nullptr);
    action->retain();
    m_inner = action;
    initWithDuration(action->getDuration());
}

void EaseAction::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void EaseAction::stop()
{
    // A second stop finds m_target null and leaves the inner action alone.
    if (m_target)
        m_inner->stop();
    IntervalAction::stop();
}

void EaseAction::update(float t)
{
    if (m_target)
        m_inner->update(ease(t));
}

void EaseAction::holdTargets()
{
    m_inner->holdTargets();
}

void EaseAction::dropTargets()
{
    m_inner->dropTargets();
}

} // namespace engine
