/*
 * Declares an action that drives several children at once and keeps a finished flag for each.
 */
#pragma once

#include "engine/actions/IntervalAction.h"

#include <vector>

namespace engine
{

// Runs actions together; lasts as long as the longest.
class Spawn : public IntervalAction
{
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    // Each argument must convert to FiniteTimeAction*; null ones are skipped by the vector
    // overload.
    template <typename... Rest> static Spawn* create(FiniteTimeAction* first, Rest... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void holdTargets() override;
    void dropTargets() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    std::vector<FiniteTimeAction*> m_actions;
    // Runs parallel to m_actions; sized at start, true once that child has been stopped.
    std::vector<bool> m_done;
};

} // namespace engine
