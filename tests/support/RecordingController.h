#pragma once

// A role controller that keeps every event its role passes on.

#include "GameEvent.h"
#include "IRoleController.h"
#include <boost/pointer_cast.hpp>
#include <vector>

class RecordingController : public IRoleController
{
public:
    explicit RecordingController(int pid = 1)
        : m_pid(pid)
    {
    }

    int getType() override { return 0; }
    int getPID() override { return m_pid; }
    void notify(const GameEventPtr& event) override { m_events.push_back(event); }
    void controlRole(const boost::shared_ptr<Role>&) override {}
    void resetRole() override {}

    // The received events of one class, in arrival order.
    template <class T> std::vector<boost::shared_ptr<T>> eventsOf() const
    {
        std::vector<boost::shared_ptr<T>> found;
        for (const GameEventPtr& event : m_events)
        {
            if (boost::shared_ptr<T> typed = boost::dynamic_pointer_cast<T>(event))
                found.push_back(typed);
        }
        return found;
    }

    // The ids of the received events, in arrival order.
    std::vector<int> ids() const
    {
        std::vector<int> result;
        for (const GameEventPtr& event : m_events)
            result.push_back(event->getId());
        return result;
    }

    int m_pid;
    std::vector<GameEventPtr> m_events;
};
