/*
 * Steps the inner action and starts it again whenever it is done. At most one restart happens per
 * step, and leftover time stays in the inner action's elapsed time for the next step.
 */
#include "engine/actions/RepeatForever.h"

#include "engine/actions/IntervalAction.h"

#include <cassert>

namespace engine
{

RepeatForever* RepeatForever::create(IntervalAction* action)
{
    assert(action != nullptr);
    RepeatForever* a = new RepeatForever;
    action->retain();
    a->m_inner = action;
    a->autorelease();
    return a;
}

RepeatForever::~RepeatForever()
{
    m_inner->release();
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    if (m_target)
        m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt)
{
    m_inner->step(dt);
    // The inner step may have stopped this action, in which case it must not be started again.
    if (!m_target || !m_inner->isDone())
        return;
    // Start over, carrying the time past the end into the new round.
    float over = m_inner->getElapsed() - m_inner->getDuration();
    // The overrun is read before this point because starting resets the elapsed time: a round of 1
    // second at 1.25 carries over 0.25.
    m_inner->stop();
    m_inner->startWithTarget(m_target);
    if (over > 0)
        m_inner->step(over);
}

RepeatForever* RepeatForever::clone() const
{
    return create(m_inner->clone());
}

// Only passes the hold on; starting this action takes none itself.
void RepeatForever::holdTargets()
{
    m_inner->holdTargets();
}

void RepeatForever::dropTargets()
{
    m_inner->dropTargets();
}

} // namespace engine
