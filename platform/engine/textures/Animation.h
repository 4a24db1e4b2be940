#pragma once

#include "engine/base/Object.h"

#include <vector>

namespace engine
{

class AnimationFrame;
class SpriteFrame;

// Sprite frames shown one after the other: each lasts its delay units times
// the delay per unit; the whole plays a number of loops.
class Animation : public Object
{
public:
    static Animation* create();
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned int loops = 1);
    // One delay unit per frame.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    void addFrame(AnimationFrame* frame);

    const std::vector<AnimationFrame*>& getFrames() const { return m_frames; }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float delay) { m_delayPerUnit = delay; }
    unsigned int getLoops() const { return m_loops; }
    void setLoops(unsigned int loops) { m_loops = loops; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }

    float getTotalDelayUnits() const;
    // One loop, in seconds.
    float getDuration() const { return getTotalDelayUnits() * m_delayPerUnit; }

private:
    Animation() = default;

    std::vector<AnimationFrame*> m_frames;
    float m_delayPerUnit = 0;
    unsigned int m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

} // namespace engine
