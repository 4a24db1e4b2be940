#ifndef GAME_TESTS_SUPPORT_EVENTRECORDER_H
#define GAME_TESTS_SUPPORT_EVENTRECORDER_H

#include "EventCallback.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport
{

// A handler for one event class: keeps a copy of each event it gets and the
// address it came at, adds "<tag> <player id>" to a shared log, and runs an
// optional action while it is being called.
template <class E> class EventRecorder
{
public:
    explicit EventRecorder(std::vector<std::string>* log = nullptr, const std::string& tag = "")
        : m_log(log)
        , m_tag(tag)
    {
    }

    void on(E* e)
    {
        seen.push_back(*e);
        addresses.push_back(e);
        if (m_log)
        {
            m_log->push_back(m_tag + " " + std::to_string(e->m_playerId));
        }
        if (action)
        {
            action(e);
        }
    }

    EventCallback callback() { return EventCallback(this, &EventRecorder::on); }

    std::vector<E> seen;
    std::vector<const void*> addresses;
    std::function<void(E*)> action;

private:
    std::vector<std::string>* m_log;
    std::string m_tag;
};

} // namespace testsupport

#endif
