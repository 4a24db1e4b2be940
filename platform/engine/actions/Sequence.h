#pragma once

#include "engine/actions/IntervalAction.h"

#include <vector>

namespace engine
{

// Runs actions one after the other. Each starts when the one before it has
// finished; an instant action runs as soon as its turn comes.
class Sequence : public IntervalAction
{
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Rest> static Sequence* create(FiniteTimeAction* first, Rest... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void holdTargets() override;
    void dropTargets() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;

private:
    std::vector<FiniteTimeAction*> m_actions;
    std::size_t m_index = 0;
    bool m_childStarted = false;
    bool m_holding = false;
};

} // namespace engine
