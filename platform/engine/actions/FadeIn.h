/*
 * Declares the fade whose reverse is a FadeOut, hence the general IntervalAction return type of
 * reverse.
 */
#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine
{

// Opacity from 0 to 255.
class FadeIn : public IntervalAction
{
public:
    static FadeIn* create(float duration);

    void update(float t) override;
    FadeIn* clone() const override;
    IntervalAction* reverse() const override;
};

} // namespace engine
