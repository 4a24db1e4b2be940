#ifndef GAME_LAUNCHLAYER_H
#define GAME_LAUNCHLAYER_H

#include "engine/nodes/Layer.h"

// The layer of the first scene until the login screen takes its place: the
// back key opens the exit box, as on every screen.
class LaunchLayer : public engine::Layer
{
public:
    static LaunchLayer* create();
    bool init() override;
    void onBackKey() override;
};

#endif
