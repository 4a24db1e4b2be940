/*
 * Has the dispatcher forget a delegate as it is destroyed.
 */
#include "engine/KeypadDelegate.h"

#include "engine/KeypadDispatcher.h"

namespace engine
{

KeypadDelegate::~KeypadDelegate()
{
    KeypadDispatcher::forget(this);
}

} // namespace engine
