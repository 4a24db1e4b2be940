/*
 * Declares the fade whose reverse is a FadeIn, hence the general IntervalAction return type of
 * reverse.
 */
#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine
{

// Opacity from 255 to 0.
class FadeOut : public IntervalAction
{
public:
    static FadeOut* create(float duration);

    void update(float t) override;
    FadeOut* clone() const override;
    IntervalAction* reverse() const override;
};

} // namespace engine
