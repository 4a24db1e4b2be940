#pragma once

#include "engine/base/Object.h"

namespace engine
{

// Implemented by the classes whose menu items and buttons a layout wires:
// the member function for a selector name, or null.
class SelectorResolver
{
public:
    virtual SEL_MenuHandler onResolveMenuItemSelector(Object* target, const char* name) = 0;
    virtual SEL_ControlHandler onResolveControlSelector(Object* target, const char* name) = 0;

protected:
    virtual ~SelectorResolver() = default;
};

} // namespace engine
