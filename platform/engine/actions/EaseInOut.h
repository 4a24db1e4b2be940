#pragma once

#include "engine/actions/EaseAction.h"

namespace engine
{

// Slow at both ends: progress follows t^rate in the first half and its
// mirror image in the second.
class EaseInOut : public EaseAction
{
public:
    static EaseInOut* create(IntervalAction* action, float rate);

    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;
    float getRate() const { return m_rate; }

protected:
    float ease(float t) const override;

private:
    float m_rate = 2;
};

} // namespace engine
