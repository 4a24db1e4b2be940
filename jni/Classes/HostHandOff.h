#ifndef GAME_HOSTHANDOFF_H
#define GAME_HOSTHANDOFF_H

#include <mutex>
#include <string>
#include <vector>

class ClientLogic;

// The host's session entries may be called from any of the host's threads
// (the publisher SDK answers on its own); the session lives on the game
// thread. The entries only leave their call here, and the game thread's
// frame hands the calls over, in order, before it ticks anything. This is
// the game's one lock.
//
// Calls that come before the session exists wait for it; a log-out then
// has nothing to log out of: it drops the logins waiting before it and is
// itself dropped.
class HostHandOff
{
public:
    static HostHandOff& getInstance();

    // Any thread.
    void postLogin(const std::string& sid);
    void postLogOut();

    // Game thread. The session exists: log-outs are kept from now on.
    void open();
    // The session is gone: what waits is dropped, log-outs are not kept.
    void close();
    // Hands every call kept so far to the session, in order; nothing
    // without a session.
    void deliver(ClientLogic* session);

    // Calls waiting.
    std::size_t pending() const;

private:
    HostHandOff();
    HostHandOff(const HostHandOff&) = delete;
    HostHandOff& operator=(const HostHandOff&) = delete;

    struct Call
    {
        bool logOut;
        std::string sid;
    };

    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
    bool m_open;
};

#endif
