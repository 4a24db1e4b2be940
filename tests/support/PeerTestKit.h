#pragma once

#include "peer/RakPeerInterface.h"

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Helpers for tests that talk over loopback with the peer layer.
namespace peertest
{

struct PeerDeleter
{
    void operator()(RakNet::RakPeerInterface* p) const
    {
        RakNet::RakPeerInterface::DestroyInstance(p);
    }
};
typedef std::unique_ptr<RakNet::RakPeerInterface, PeerDeleter> PeerHandle;

// A started peer bound to a loopback address (127.0.0.1 unless told) on a
// free port.
PeerHandle startPeer(unsigned short maxIncoming = 0, unsigned maxConnections = 32,
                     const char* address = "127.0.0.1");

struct Received
{
    unsigned char id = 0;
    std::vector<unsigned char> bytes;
    RakNet::SystemAddress from;
};

// The next packet within timeoutMs; false when none came.
bool next(RakNet::RakPeerInterface* peer, Received& out, unsigned timeoutMs = 5000);
// True when no packet arrives within quietMs.
bool quiet(RakNet::RakPeerInterface* peer, unsigned quietMs);
// Connects to 127.0.0.1:port and waits for the acceptance.
bool connectLoopback(RakNet::RakPeerInterface* peer, unsigned short port);
bool sendTo(RakNet::RakPeerInterface* peer, const std::vector<unsigned char>& bytes,
            const RakNet::SystemAddress& to);
RakNet::SystemAddress loopback(unsigned short port);

// A loopback UDP port held by a socket that never answers: connection
// attempts to it run out, and no other test can bind it meanwhile (a port
// freed a moment ago may be taken by a peer of a test running beside).
class SilentPort
{
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    unsigned short port() const { return m_port; }

private:
    int m_fd;
    unsigned short m_port;
};

// A child process with its standard output (and, when asked, its standard
// error) on a pipe. Killed (SIGKILL) and reaped by the destructor if still
// running.
class ChildProcess
{
public:
    explicit ChildProcess(const std::vector<std::string>& argv,
                          const std::vector<std::string>& env = {}, bool withStderr = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running() const { return m_pid > 0; }
    // Reads stdout lines until one contains text; false on time-out or end.
    bool waitForLine(const std::string& text, std::string& line, unsigned timeoutMs);
    // Sends a signal and reaps the child; returns its wait status.
    int stop(int signal);
    pid_t pid() const { return m_pid; }

private:
    bool readLine(std::string& line, unsigned timeoutMs);

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};

// The relay server binary of this build.
std::string relayServerPath();

// Runs frames (tick, then a short wait for the peer's next packet) until
// done() holds or the time runs out; whether done() came to hold.
bool pumpFrames(const std::function<void()>& tick, RakNet::RakPeerInterface* peer,
                const std::function<bool()>& done, unsigned timeoutMs);

} // namespace peertest
