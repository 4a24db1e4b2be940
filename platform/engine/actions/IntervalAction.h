#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine
{

// An action spread over its duration. Its first step counts the time since
// it started, so an action of d seconds is done in the frame where the
// time stepped since its start reaches d.
class IntervalAction : public FiniteTimeAction
{
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    IntervalAction* clone() const override = 0;
    IntervalAction* reverse() const override { return nullptr; }

    float getElapsed() const { return static_cast<float>(m_elapsed); }

protected:
    void initWithDuration(float duration);

    double m_elapsed = 0;
};

} // namespace engine
