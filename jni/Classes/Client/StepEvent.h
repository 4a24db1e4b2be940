#ifndef GAME_CLIENT_STEPEVENT_H
#define GAME_CLIENT_STEPEVENT_H

#include "CommonUI/Reward.h"

class TiXmlElement;

// What happens at the map step the player has reached, as the web service
// answers a move: most often a battle against an enemy of a given level and
// power, with the rewards of a win.
class StepEvent
{
public:
    static const int BATTLE = 1;

    StepEvent();

    // Copies the numbers; the copy's list shares the same rewards.
    StepEvent& operator=(const StepEvent& other) = default;
    StepEvent(const StepEvent& other) = default;

    // Reads a web answer's element: kind, enemy and rewards start over,
    // level, power and step keep their values unless the element gives
    // them. Only "Reward" elements inside "Rewards" are read.
    void fromXml(TiXmlElement* element);

    int EventType;
    int EventID; // role-data id of the enemy
    int Level;
    int Power;
    int CurrentStep;
    RewardPtrVr Rewards;
};

#endif
