#pragma once

#include "engine/actions/IntervalAction.h"
#include "engine/base/Geometry.h"

namespace engine
{

// Moves the target by a vector from where it is when the action starts.
class MoveBy : public IntervalAction
{
public:
    static MoveBy* create(float duration, const Point& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Point m_delta;
    Point m_start;
};

} // namespace engine
