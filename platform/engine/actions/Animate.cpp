/*
 * Turns progress over the whole run into a sprite frame. The split times hold the start of each
 * frame as a fraction of one loop, and update moves m_nextFrame forward through them, going back
 * to 0 when a new loop begins. The original frame is kept under its own reference from start until
 * the next start or destruction.
 */
#include "engine/actions/Animate.h"

#include "engine/nodes/Sprite.h"
#include "engine/textures/Animation.h"
#include "engine/textures/AnimationFrame.h"
#include "engine/textures/SpriteFrame.h"

#include <cassert>
#include <cmath>

namespace engine
{

Animate* Animate::create(Animation* animation)
{
    assert(animation != nullptr);
    Animate* a = new Animate;
    animation->retain();
    a->m_animation = animation;
    a->initWithDuration(animation->getDuration() * animation->getLoops());
    float total = animation->getTotalDelayUnits();
    float units = 0;
    // With delays of 1, 2 and 1 units the total is 4 and the split times are 0, 0.25 and 0.75.
    for (AnimationFrame* f : animation->getFrames())
    {
        a->m_splitTimes.push_back(total > 0 ? units / total : 0);
        units += f->getDelayUnits();
    }
    a->autorelease();
    return a;
}

Animate::~Animate()
{
    if (m_originalFrame)
        m_originalFrame->release();
    m_animation->release();
}

void Animate::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    Sprite* sprite = dynamic_cast<Sprite*>(target);
    assert(sprite != nullptr);
    if (m_originalFrame)
    {
        m_originalFrame->release();
        m_originalFrame = nullptr;
    }
    if (m_animation->getRestoreOriginalFrame())
    {
        m_originalFrame = sprite->displayFrame();
        if (m_originalFrame)
            m_originalFrame->retain();
    }
    m_nextFrame = 0;
    m_executedLoops = 0;
}

void Animate::stop()
{
    // Must come before the base stop, which clears m_target.
    if (m_target && m_originalFrame && m_animation->getRestoreOriginalFrame())
        static_cast<Sprite*>(m_target)->setDisplayFrame(m_originalFrame);
    IntervalAction::stop();
}

void Animate::update(float t)
{
    if (!m_target)
        return;
    unsigned int loops = m_animation->getLoops();
    // With 2 loops, t = 0.6 becomes 1.2: loop 1 at 0.2 of its length. At t = 1 nothing wraps, so
    // the remaining frames are run through and the last one stays.
    if (t < 1 && loops > 0)
    {
        t *= loops;
        unsigned int loop = static_cast<unsigned int>(t);
        if (loop > m_executedLoops)
        {
            m_nextFrame = 0;
            m_executedLoops = loop;
        }
        t = std::fmod(t, 1.0f);
    }
    const std::vector<AnimationFrame*>& frames = m_animation->getFrames();
    Sprite* sprite = static_cast<Sprite*>(m_target);
    // A long step sets every frame it passed in turn and ends on the latest one due.
    for (std::size_t i = m_nextFrame; i < frames.size(); ++i)
    {
        if (m_splitTimes[i] > t)
            break;
        sprite->setDisplayFrame(frames[i]->getSpriteFrame());
        m_nextFrame = i + 1;
    }
}

Animate* Animate::clone() const
{
    return create(m_animation);
}

} // namespace engine
