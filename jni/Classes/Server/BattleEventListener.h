#pragma once

class EVF_BattleEvent;

// Receives the server-internal events that a battle posts.
class BattleEventListener
{
public:
    virtual ~BattleEventListener() {}

    virtual void handleBattleEvent(EVF_BattleEvent* event) = 0;
};
