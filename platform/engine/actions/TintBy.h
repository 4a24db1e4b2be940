#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Color.h"

namespace engine
{

// Shifts the target's colour by signed amounts per channel.
class TintBy : public IntervalAction
{
public:
    static TintBy* create(float duration, short deltaRed, short deltaGreen, short deltaBlue);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;
    TintBy* reverse() const override;

private:
    short m_dr = 0, m_dg = 0, m_db = 0;
    Color3B m_from;
};

} // namespace engine
