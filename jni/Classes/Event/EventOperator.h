#ifndef GAME_EVENT_EVENTOPERATOR_H
#define GAME_EVENT_EVENTOPERATOR_H

#include "EventCallback.h"
#include "GameEvent.h"

#include <list>
#include <map>

// Dispatcher: per event id, the subscriptions newest first. Handlers may
// install, uninstall and clear while a notification runs; what they remove
// is erased when the outermost notification ends.
class EventOperator
{
public:
    struct EventCallback_
    {
        explicit EventCallback_(const EventCallback& e)
            : m_callback(e)
            , m_delete(false)
        {
        }
        EventCallback m_callback;
        bool m_delete;
    };
    typedef std::list<EventCallback_> EntryList;
    typedef std::map<unsigned short, EntryList> CallbackMap;

    EventOperator();

    bool install(const EventCallback& e);
    bool uninstall(const EventCallback& e);
    bool notify(GameEvent* e);
    void clear();

private:
    void markRemoved(EntryList::iterator it);

    CallbackMap m_callbacks;
    int m_depth;
    std::list<EntryList::iterator> m_removeList;
};

#endif
