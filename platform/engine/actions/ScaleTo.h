/*
 * Declares an interval action that takes a node's two scale factors to given end values.
 */
#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine
{

class ScaleTo : public IntervalAction
{
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

private:
    float m_endX = 1, m_endY = 1;
    // Overwritten from the target at each start.
    float m_startX = 1, m_startY = 1;
};

} // namespace engine
