#pragma once

#include "engine/actions/MoveBy.h"

namespace engine
{

// Moves the target to a position.
class MoveTo : public MoveBy
{
public:
    static MoveTo* create(float duration, const Point& position);

    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    // A move to a place has no undo.
    MoveTo* reverse() const override { return nullptr; }

private:
    Point m_end;
};

} // namespace engine
