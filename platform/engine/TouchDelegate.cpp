/*
 * Tells the touch dispatcher to forget a delegate when it is destroyed.
 */
#include "engine/TouchDelegate.h"

#include "engine/TouchDispatcher.h"

namespace engine
{

TouchDelegate::~TouchDelegate()
{
    TouchDispatcher::forget(this);
}

} // namespace engine
