/*
 * Takes a delegate out of the keypad dispatcher when it is destroyed.
 */
#include "engine/input/KeypadDelegate.h"

#include "engine/input/KeypadDispatcher.h"

namespace engine
{

KeypadDelegate::~KeypadDelegate()
{
    KeypadDispatcher::forget(this);
}

} // namespace engine
