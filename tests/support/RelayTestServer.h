#pragma once

#include "peer/RelayServer.h"
#include "support/PeerTestKit.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace peertest
{

// Our relay server on a free loopback port, driven by its own thread, with
// its log lines kept for the test.
class RelayTestServer
{
public:
    explicit RelayTestServer(RakNet::TimeMS timeoutMs = 10000);
    ~RelayTestServer();

    bool started() const { return m_started; }
    unsigned short port() const { return m_port; }
    RakNet::SystemAddress address() const { return loopback(m_port); }

    // Waits until count log lines contain text.
    bool waitForLog(const std::string& text, size_t count = 1, unsigned timeoutMs = 10000);
    size_t logCount(const std::string& text);
    std::vector<std::string> log();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_log;
    RelayServer m_server;
    bool m_started = false;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A phone's side of the relay protocol, written by hand.
struct TestPhone
{
    PeerHandle peer = startPeer();
    RakNet::SystemAddress relay;

    bool connect(unsigned short relayPort);
    bool send(int kind, const std::string& room, const std::string& frame = "");
    bool sendRaw(const std::vector<unsigned char>& bytes);
    // The next packet, which must come from the relay.
    bool next(Received& out, unsigned timeoutMs = 10000);
    // Waits for a relay notice; false on time-out or on any other packet.
    bool expectNotice(int kind, unsigned timeoutMs = 10000);
};

} // namespace peertest
