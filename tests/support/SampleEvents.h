#ifndef GAME_TESTS_SUPPORT_SAMPLEEVENTS_H
#define GAME_TESTS_SUPPORT_SAMPLEEVENTS_H

#include "GameEvent.h"

#include <string>
#include <vector>

namespace testsupport
{

// One event of every registered id with each of its fields set to a value of
// its own, and the size its frame must have.
struct SampleEvent
{
    std::string name;
    GameEventPtr event;
    int frameSize;
};

std::vector<SampleEvent> sampleEvents();

} // namespace testsupport

#endif
