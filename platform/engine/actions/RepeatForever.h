/*
 * Declares an action that wraps one IntervalAction; its isDone is fixed to false, so it never
 * reports an end and goes on until it is stopped from outside.
 */
#pragma once

#include "engine/actions/Action.h"

namespace engine
{

class IntervalAction;

// Runs an action over and over; never done.
class RepeatForever : public Action
{
public:
    static RepeatForever* create(IntervalAction* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void holdTargets() override;
    void dropTargets() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;

    // Hands out the raw pointer without retaining it.
    IntervalAction* getInnerAction() const { return m_inner; }

private:
    IntervalAction* m_inner = nullptr;
};

} // namespace engine
