#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine
{

// An action that happens at once, in its first step.
class InstantAction : public FiniteTimeAction
{
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }
    InstantAction* clone() const override = 0;

private:
    bool m_done = false;
};

} // namespace engine
