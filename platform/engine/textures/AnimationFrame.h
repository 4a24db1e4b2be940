#pragma once

#include "engine/base/Object.h"

namespace engine
{

class SpriteFrame;

// One picture of an animation and how many delay units it lasts.
class AnimationFrame : public Object
{
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    ~AnimationFrame() override;

    SpriteFrame* getSpriteFrame() const { return m_frame; }
    float getDelayUnits() const { return m_delayUnits; }

private:
    AnimationFrame() = default;

    SpriteFrame* m_frame = nullptr;
    float m_delayUnits = 1;
};

} // namespace engine
