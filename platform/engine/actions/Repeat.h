/*
 * Declares the repeat with its round counter and two flags that keep inner starts and stops, and
 * holds and drops, in pairs.
 */
#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine
{

// Runs an action a number of times in a row.
class Repeat : public IntervalAction
{
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void holdTargets() override;
    void dropTargets() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

private:
    FiniteTimeAction* m_inner = nullptr;
    unsigned int m_times = 0;
    // Rounds completed since the last start; it also is the index of the current round.
    unsigned int m_loopsDone = 0;
    bool m_innerRunning = false;
    bool m_holding = false;
};

} // namespace engine
