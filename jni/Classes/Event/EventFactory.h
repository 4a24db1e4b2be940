#ifndef GAME_EVENT_EVENTFACTORY_H
#define GAME_EVENT_EVENTFACTORY_H

#include "GameEvent.h"

#include <map>

// Turns an event id read from a stream back into a fresh event object.
class EventFactory
{
public:
    static EventFactory& getInstance();

    bool registerEvent(GameEvent* prototype);
    GameEventPtr createEvent(unsigned short id) const;

private:
    EventFactory() {}
    EventFactory(const EventFactory&) = delete;
    EventFactory& operator=(const EventFactory&) = delete;

    // Prototypes live as long as the process.
    std::map<unsigned short, GameEvent*> m_prototypes;
};

#endif
