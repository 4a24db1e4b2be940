#ifndef GAME_SHARED_TASK_H
#define GAME_SHARED_TASK_H

#include <string>

#include <boost/shared_ptr.hpp>
#include <tinyxml.h>

#include "CommonUI/Reward.h"
#include "SubTask.h"

// One quest: its definition from the game data (name, display values, items
// to collect, rewards) joined with the player's progress from the web
// service. Item conditions come first, then the plain ones.
class Task
{
public:
    Task();

    // Fills the quest from the web service's quest element: its "m_id"
    // names the definition, its "tasks" children are the plain conditions.
    // An id without a definition is logged and the quest left as it was
    // (false).
    bool fillData(TiXmlElement* element);
    // Reads a quest definition: name, display values, item conditions
    // (appended) and rewards (replaced).
    bool import(TiXmlElement* definition);
    // True when every condition is met, also when there is none.
    bool isDone();

    int m_id;
    short showType;
    short difficulty;
    short openScnen;
    std::string name;
    RewardPtrVr m_rewards;
    SubTaskPtrVr m_subTasks;
};

typedef boost::shared_ptr<Task> TaskPtr;

#endif
