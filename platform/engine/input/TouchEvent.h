#pragma once

#include "engine/base/Object.h"

namespace engine
{

// The event that comes with a touch. Screens may pass a subclass of their
// own to mark a touch.
class TouchEvent : public Object
{
public:
    TouchEvent() = default;
};

} // namespace engine
