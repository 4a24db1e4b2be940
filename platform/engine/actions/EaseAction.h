#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine
{

// Runs an inner action over the same time with its progress reshaped.
class EaseAction : public IntervalAction
{
public:
    ~EaseAction() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void holdTargets() override;
    void dropTargets() override;
    void update(float t) override;
    EaseAction* clone() const override = 0;

    IntervalAction* getInnerAction() const { return m_inner; }

protected:
    void initWithAction(IntervalAction* action);
    virtual float ease(float t) const = 0;

    IntervalAction* m_inner = nullptr;
};

} // namespace engine
