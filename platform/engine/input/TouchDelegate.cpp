/*
 * Unregisters a delegate from the dispatcher when it is destroyed.
 */
#include "engine/input/TouchDelegate.h"

#include "engine/input/TouchDispatcher.h"

namespace engine
{

TouchDelegate::~TouchDelegate()
{
    TouchDispatcher::forget(this);
}

} // namespace engine
