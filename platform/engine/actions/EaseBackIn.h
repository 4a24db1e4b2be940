#pragma once

#include "engine/actions/EaseAction.h"

namespace engine
{

// Backs off a little before it goes: progress dips below 0 early on.
class EaseBackIn : public EaseAction
{
public:
    static EaseBackIn* create(IntervalAction* action);

    EaseBackIn* clone() const override;

protected:
    float ease(float t) const override;
};

} // namespace engine
