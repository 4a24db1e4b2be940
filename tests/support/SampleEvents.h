#ifndef GAME_TESTS_SUPPORT_SAMPLEEVENTS_H
#define GAME_TESTS_SUPPORT_SAMPLEEVENTS_H

#include "BoardRecords.h"
#include "GameEvent.h"

#include <string>
#include <vector>

namespace testsupport
{

// Steps of every kind that travels, grouped as the board groups them; only
// the fields each kind sends are set.
CCAnalysisPtrVrVr sampleSteps();

// One event of every registered id (some ids more than once) with each of its fields set to a value
// of its own, and the size its frame must have.
struct SampleEvent
{
    std::string name;
    GameEventPtr event;
    int frameSize;
};

std::vector<SampleEvent> sampleEvents();

} // namespace testsupport

#endif
