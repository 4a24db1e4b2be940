/*
 * Builds the frame list of an animation and holds a reference on each frame from addFrame until
 * the destructor. Both filling factories go through addFrame, which skips null, so the list holds
 * no null pointer.
 */
#include "engine/textures/Animation.h"

#include "engine/textures/AnimationFrame.h"

namespace engine
{

Animation* Animation::create()
{
    Animation* a = new Animation;
    a->autorelease();
    return a;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned int loops)
{
    Animation* a = create();
    for (AnimationFrame* f : frames)
        a->addFrame(f);
    a->m_delayPerUnit = delayPerUnit;
    a->m_loops = loops;
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay)
{
    Animation* a = create();
    for (SpriteFrame* f : frames)
        a->addSpriteFrame(f);
    a->m_delayPerUnit = delay;
    return a;
}

Animation::~Animation()
{
    for (AnimationFrame* f : m_frames)
        f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    if (frame)
        addFrame(AnimationFrame::create(frame, 1));
}

void Animation::addFrame(AnimationFrame* frame)
{
    if (!frame)
        return;
    frame->retain();
    m_frames.push_back(frame);
}

// Sums units, not seconds: frames of 1, 2 and 1 units give 4, which getDuration turns into 0.4 s
// at 0.1 per unit.
float Animation::getTotalDelayUnits() const
{
    float total = 0;
    for (AnimationFrame* f : m_frames)
        total += f->getDelayUnits();
    return total;
}

} // namespace engine
