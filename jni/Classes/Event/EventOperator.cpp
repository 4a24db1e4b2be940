/*
 * Keeps subscriptions by event id and calls the matching ones for each notification. m_depth
 * counts the notify calls now running, one inside another. While it is above 0, entries are only
 * marked and queued in m_removeList, so the iterators of running loops stay valid; the outermost
 * notify erases them.
 */
#include "EventOperator.h"

#include <cassert>

EventOperator::EventOperator()
    : m_depth(0)
{
}

bool EventOperator::install(const EventCallback& e)
{
    assert(e.m_callback != EventCallback::EventCallbackBase() &&
           "e.m_callback!=EventCallback::EventCallbackBase()");
    EntryList& entries = m_callbacks[e.m_eventId];
    for (EntryList::iterator it = entries.begin(); it != entries.end(); ++it)
    {
        // A marked entry does not count as a duplicate, so a handler can be removed and installed
        // again within one notification.
        if (!it->m_delete && it->m_callback.m_callback == e.m_callback)
        {
            return true;
        }
    }
    // Going in at the front, an entry added by a handler is not reached by the loop already
    // running over this list.
    entries.push_front(EventCallback_(e));
    return true;
}

// Removing something that was not installed also returns true.
bool EventOperator::uninstall(const EventCallback& e)
{
    CallbackMap::iterator found = m_callbacks.find(e.m_eventId);
    if (found == m_callbacks.end())
    {
        return true;
    }
    EntryList& entries = found->second;
    for (EntryList::iterator it = entries.begin(); it != entries.end(); ++it)
    {
        if (!it->m_delete && it->m_callback.m_callback == e.m_callback)
        {
            if (m_depth > 0)
            {
                // The marked entry stays in the list, so the map entry is not dropped below
                // either.
                markRemoved(it);
            }
            else
            {
                entries.erase(it);
            }
            break;
        }
    }
    if (entries.empty())
    {
        m_callbacks.erase(found);
    }
    return true;
}

bool EventOperator::notify(GameEvent* e)
{
    if (e == NULL)
    {
        return false;
    }
    CallbackMap::iterator found = m_callbacks.find(e->getId());
    if (found == m_callbacks.end())
    {
        return true;
    }
    ++m_depth;
    EntryList& entries = found->second;
    for (EntryList::iterator it = entries.begin(); it != entries.end(); ++it)
    {
        if (!it->m_delete)
        {
            it->m_callback.m_callback(e);
        }
    }
    // With nested calls, depth goes 1, 2, 1, 0, and only the last step goes on to erase.
    --m_depth;
    if (m_depth > 0 || m_removeList.empty())
    {
        return true;
    }
    for (std::list<EntryList::iterator>::iterator it = m_removeList.begin();
         it != m_removeList.end(); ++it)
    {
        // The id must be read before the erase, which invalidates the queued iterator.
        CallbackMap::iterator owner = m_callbacks.find((*it)->m_callback.m_eventId);
        assert(owner != m_callbacks.end());
        assert((*it)->m_delete && "(*it)->m_delete");
        owner->second.erase(*it);
        if (owner->second.empty())
        {
            m_callbacks.erase(owner);
        }
    }
    m_removeList.clear();
    return true;
}

void EventOperator::clear()
{
    if (m_depth == 0)
    {
        m_callbacks.clear();
        return;
    }
    for (CallbackMap::iterator c = m_callbacks.begin(); c != m_callbacks.end(); ++c)
    {
        for (EntryList::iterator it = c->second.begin(); it != c->second.end(); ++it)
        {
            // Skipping marked entries keeps each iterator queued once; a second erase would use an
            // invalid iterator.
            if (!it->m_delete)
            {
                markRemoved(it);
            }
        }
    }
}

void EventOperator::markRemoved(EntryList::iterator it)
{
    it->m_delete = true;
    m_removeList.push_back(it);
}
