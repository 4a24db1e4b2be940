#pragma once

#include "engine/actions/Action.h"

namespace engine
{

// An action with a known duration in seconds.
class FiniteTimeAction : public Action
{
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }

    FiniteTimeAction* clone() const override = 0;
    // The action that undoes this one, autoreleased; null when there is none.
    virtual FiniteTimeAction* reverse() const { return nullptr; }

protected:
    float m_duration = 0;
};

} // namespace engine
