#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine
{

// Does nothing for a while.
class DelayTime : public IntervalAction
{
public:
    static DelayTime* create(float duration);

    void update(float) override {}
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

} // namespace engine
