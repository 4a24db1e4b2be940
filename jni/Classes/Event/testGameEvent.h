#ifndef GAME_EVENT_TESTGAMEEVENT_H
#define GAME_EVENT_TESTGAMEEVENT_H

#include "GameEvent.h"

// Client-local test event; never raised and not in the factory.
class testGameEvent : public GameEvent
{
public:
    enum
    {
        ID = 1
    };
    testGameEvent()
        : GameEvent(ID)
    {
    }
};

typedef boost::shared_ptr<testGameEvent> testGameEventPtr;

#endif
