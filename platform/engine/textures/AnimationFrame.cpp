/*
 * Pairs a sprite frame with its delay and holds a reference on it from create to the destructor,
 * which relies on it being non-null.
 */
#include "engine/textures/AnimationFrame.h"

#include "engine/textures/SpriteFrame.h"

#include <cassert>

namespace engine
{

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits)
{
    assert(frame != nullptr);
    AnimationFrame* f = new AnimationFrame;
    frame->retain();
    f->m_frame = frame;
    f->m_delayUnits = delayUnits;
    f->autorelease();
    return f;
}

AnimationFrame::~AnimationFrame()
{
    m_frame->release();
}

} // namespace engine
