#ifndef GAME_CLIENT_SCENERECORD_H
#define GAME_CLIENT_SCENERECORD_H

#include "StepEvent.h"

// The player's progress on the world map. Map positions are
// difficulty * 10000 + scene * 100 + level.
class SceneRecord
{
public:
    SceneRecord()
        : mapid(0)
        , step(0)
        , isStepClear(false)
        , normalFinished(0)
        , hardFinished(0)
        , totalStep(0)
        , elitFinished(0)
    {
    }

    int mapid; // where the player stands, 0 on no map
    int step;
    bool isStepClear;
    int normalFinished; // furthest position finished on each difficulty, 0 for none
    int hardFinished;
    int totalStep;
    int elitFinished;
    StepEvent stepEvent;
};

#endif
