#pragma once

class Battle;

// Told when a battle's move timer is given a value other than by a tick's
// count-down, and when its ended flag is set, so that the battle's owner can
// keep its deadlines without looking at every battle on every tick.
class BattleClockListener
{
public:
    virtual ~BattleClockListener() {}

    // The timer holds a new value, or the battle started running.
    virtual void onBattleTimerSet(Battle& battle) = 0;
    // The ended flag was set.
    virtual void onBattleEnded(Battle& battle) = 0;
};
