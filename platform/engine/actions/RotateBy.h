#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine
{

// Turns the target by an angle in degrees (clockwise).
class RotateBy : public IntervalAction
{
public:
    static RotateBy* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

private:
    float m_angle = 0;
    float m_start = 0;
};

} // namespace engine
