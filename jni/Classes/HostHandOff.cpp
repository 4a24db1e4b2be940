/*
 * Queues session calls under a mutex and replays them later, in the order posted, on the thread
 * that calls deliver. Posting only appends or clears, so a posting thread never waits for the
 * session's own work. open and close switch whether a log-out is queued or instead empties the
 * queue.
 */
#include "HostHandOff.h"

#include "ClientLogic.h"
#include "engine/base/Logger.h"

HostHandOff& HostHandOff::getInstance()
{
    static HostHandOff handOff;
    return handOff;
}

HostHandOff::HostHandOff()
    : m_open(false)
{
}

void HostHandOff::postLogin(const std::string& sid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(Call{false, sid});
}

void HostHandOff::postLogOut()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Before open, login A, log-out, login B leaves only B waiting.
    if (!m_open)
    {
        m_calls.clear();
        return;
    }
    m_calls.push_back(Call{true, std::string()});
}

void HostHandOff::open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
}

void HostHandOff::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
    m_calls.clear();
}

void HostHandOff::deliver(ClientLogic* session)
{
    if (session == NULL)
    {
        return;
    }
    std::vector<Call> calls;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The swap empties m_calls, so a call is handed over once and one posted during the loop
        // waits for the next deliver.
        calls.swap(m_calls);
    }
    // Outside the lock: the session may take long, and an entry may come
    // meanwhile.
    for (const Call& call : calls)
    {
        if (call.logOut)
        {
            engine::logInfo("host: log-out handed to the session");
            ClientLogic::_logOut(session);
        }
        else
        {
            // The session id is a credential: never in the log.
            engine::logInfo("host: login by session id handed to the session");
            ClientLogic::_loginBySid(session, call.sid);
        }
    }
}

std::size_t HostHandOff::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls.size();
}
