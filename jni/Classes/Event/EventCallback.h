#ifndef GAME_EVENT_EVENTCALLBACK_H
#define GAME_EVENT_EVENTCALLBACK_H

#include "CallbackClassPtr.h"
#include "CallbackHandler.h"
#include "GameEvent.h"

// One subscription: an event id and the member function that handles it.
class EventCallback
{
public:
    typedef CallbackHandler<void, GameEvent*> EventCallbackBase;

    EventCallback()
        : m_eventId(65535)
    {
    }

    // The id is taken from a default E.
    template <typename C, typename E>
    EventCallback(C* object, void (C::*method)(E*))
        : m_eventId(E().getId())
        , m_callback(EventCallbackBase::BasePtr(
              new CallbackClassPtr<C, void, E*, GameEvent*>(object, method)))
    {
    }

    unsigned short m_eventId;
    EventCallbackBase m_callback;
};

#endif
