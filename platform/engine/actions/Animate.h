#pragma once

#include "engine/actions/IntervalAction.h"

#include <vector>

namespace engine
{

class Animation;
class SpriteFrame;

// Plays an animation on a sprite. When the animation restores its original
// frame, the sprite shows again at the end what it showed at the start.
class Animate : public IntervalAction
{
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;

    Animation* getAnimation() const { return m_animation; }

private:
    Animation* m_animation = nullptr;
    std::vector<float> m_splitTimes;
    std::size_t m_nextFrame = 0;
    unsigned int m_executedLoops = 0;
    SpriteFrame* m_originalFrame = nullptr;
};

} // namespace engine
