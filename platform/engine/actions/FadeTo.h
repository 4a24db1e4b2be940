#pragma once

#include "engine/actions/IntervalAction.h"

#include <cstdint>

namespace engine
{

// Changes the target's opacity to a value.
class FadeTo : public IntervalAction
{
public:
    static FadeTo* create(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t m_to = 255;
    uint8_t m_from = 255;
};

} // namespace engine
