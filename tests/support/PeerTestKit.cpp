/*
 * Gives network tests loopback peers, a mute UDP port and a child process with piped output. The
 * timed waits fix a steady-clock deadline on entry and loop until they have a result or the time
 * is up, so early wake-ups don't stretch them. Peer traffic is read through next(), on which
 * quiet() and connectLoopback() rest; child output goes through readLine(), which waitForLine()
 * calls repeatedly.
 */
#include "support/PeerTestKit.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

using namespace RakNet;

namespace peertest
{

SilentPort::SilentPort()
    : m_fd(::socket(AF_INET, SOCK_DGRAM, 0))
    , m_port(0)
{
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(addr);
    // The zeroed port asks the system for a free one, and getsockname tells which it chose. If a
    // step fails, port() stays 0.
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
    {
        m_port = ntohs(addr.sin_port);
    }
}

SilentPort::~SilentPort()
{
    if (m_fd >= 0)
    {
        ::close(m_fd);
    }
}

PeerHandle startPeer(unsigned short maxIncoming, unsigned maxConnections, const char* address)
{
    PeerHandle p(RakPeerInterface::GetInstance());
    SocketDescriptor sd(0, address);
    if (p->Startup(maxConnections, &sd, 1) != RAKNET_STARTED)
    {
        // The failed instance is destroyed by its handle on return; the caller gets a null handle
        // and must test for it.
        return PeerHandle();
    }
    p->SetMaximumIncomingConnections(maxIncoming);
    return p;
}

bool next(RakPeerInterface* peer, Received& out, unsigned timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // The queue is looked at before the clock, so a packet already waiting is returned even
        // with a time-out of 0.
        if (Packet* p = peer->Receive())
        {
            // An empty packet gets id 0. Everything is copied out before the packet goes back to
            // the peer, which may reuse its memory.
            out.id = p->length ? p->data[0] : 0;
            out.bytes.assign(p->data, p->data + p->length);
            out.from = p->systemAddress;
            peer->DeallocatePacket(p);
            return true;
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
        {
            return false;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        // The cast drops fractions, so 0.4 ms left would become a wait of 0 and spin; adding one
        // makes it 1 ms.
        peer->WaitForPacket(static_cast<TimeMS>(left + 1));
    }
}

bool quiet(RakPeerInterface* peer, unsigned quietMs)
{
    Received r;
    // A packet that does arrive is consumed and lost to the caller.
    return !next(peer, r, quietMs);
}

SystemAddress loopback(unsigned short port)
{
    return SystemAddress("127.0.0.1", port);
}

bool connectLoopback(RakPeerInterface* peer, unsigned short port)
{
    if (peer->Connect("127.0.0.1", port, nullptr, 0) != CONNECTION_ATTEMPT_STARTED)
    {
        return false;
    }
    Received r;
    // The first packet decides: anything other than the acceptance gives false, even if the
    // acceptance would follow. Call this with an empty queue.
    return next(peer, r, 10000) && r.bytes.size() == 1 && r.id == ID_CONNECTION_REQUEST_ACCEPTED &&
           r.from == loopback(port);
}

bool sendTo(RakPeerInterface* peer, const std::vector<unsigned char>& bytes,
            const SystemAddress& to)
{
    // True means the message was accepted for sending, not that it arrived.
    return peer->Send(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                      HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false) != 0;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& env, bool withStderr)
{
    int fds[2];
    if (argv.empty() || pipe(fds) != 0)
    {
        // Both members keep -1, so running() is false and the other methods return at once.
        return;
    }
    pid_t pid = fork();
    if (pid < 0)
    {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (pid == 0)
    {
        dup2(fds[1], STDOUT_FILENO);
        if (withStderr)
        {
            dup2(fds[1], STDERR_FILENO);
        }
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> args;
        for (const std::string& a : argv)
        {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        for (const std::string& e : env)
        {
            // putenv keeps the pointer instead of copying, so the string must live until execv;
            // env does.
            putenv(const_cast<char*>(e.c_str()));
        }
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream flushes
        // inherited from the parent, which would otherwise run twice.
        _exit(127);
    }
    // While the parent holds a write end, reading would never report end of file after the child
    // exits.
    close(fds[1]);
    m_pid = pid;
    m_out = fds[0];
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0)
    {
        // SIGKILL can't be caught or ignored, so the wait in stop() doesn't hang on a stubborn
        // child.
        stop(SIGKILL);
    }
    if (m_out >= 0)
    {
        close(m_out);
    }
}

int ChildProcess::stop(int signal)
{
    if (m_pid <= 0)
    {
        return -1;
    }
    kill(m_pid, signal);
    int status = 0;
    // Blocks without a time limit until the child ends, so the signal must be one that ends it.
    // The status is raw: read it with WIFEXITED and its relatives.
    waitpid(m_pid, &status, 0);
    // Once reaped, the pid may be given to another process; clearing it keeps a second stop() from
    // signalling that one.
    m_pid = -1;
    return status;
}

bool ChildProcess::readLine(std::string& line, unsigned timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // One read may bring several lines. "a\nb\n" yields "a" now and leaves "b\n" for the next
        // call, which needs no read.
        std::string::size_type nl = m_buffer.find('\n');
        if (nl != std::string::npos)
        {
            line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return true;
        }
        auto now = std::chrono::steady_clock::now();
        if (m_out < 0 || now >= deadline)
        {
            return false;
        }
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1);
        pollfd pfd{m_out, POLLIN, 0};
        if (::poll(&pfd, 1, left) <= 0)
        {
            // A time-out or an interrupted poll goes back to the deadline check, which decides.
            continue;
        }
        char buf[4096];
        ssize_t n = read(m_out, buf, sizeof(buf));
        if (n <= 0)
        {
            // At end of file, a last line without a newline stays in the buffer and is not
            // reported.
            return false;
        }
        m_buffer.append(buf, static_cast<size_t>(n));
    }
}

bool ChildProcess::waitForLine(const std::string& text, std::string& line, unsigned timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
        {
            return false;
        }
        unsigned left = static_cast<unsigned>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1);
        // Lines that don't match are dropped, so wait for texts in the order the child prints
        // them.
        if (!readLine(line, left))
        {
            return false;
        }
        if (line.find(text) != std::string::npos)
        {
            return true;
        }
    }
}

std::string relayServerPath()
{
    return std::string(GAME_BINARY_DIR) + "/tools/relay-server/relay-server";
}

bool pumpFrames(const std::function<void()>& tick, RakNet::RakPeerInterface* peer,
                const std::function<bool()>& done, unsigned timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // The tick and the check come before the clock, so even a time-out of 0 runs one frame.
        tick();
        if (done())
        {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            return false;
        }
        peer->WaitForPacket(50);
    }
}

} // namespace peertest
