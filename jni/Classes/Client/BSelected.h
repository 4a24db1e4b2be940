#ifndef GAME_CLIENT_BSELECTED_H
#define GAME_CLIENT_BSELECTED_H

#include "engine/input/TouchEvent.h"

// The touch event the battle layer hands the board view while a stone is
// awaited as a skill's target: the touch picks a stone instead of starting
// a swap. Made on the stack for one call.
class BSelected : public engine::TouchEvent
{
};

#endif
