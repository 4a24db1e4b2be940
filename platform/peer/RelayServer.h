#pragma once

#include "peer/RakPeerInterface.h"
#include "peer/RelayRooms.h"

#include <atomic>
#include <string>

// Our relay server on the peer layer: accepts connections, runs the rooms of
// RelayRooms and sends what they decide. One thread drives it (poll or run).
class RelayServer
{
public:
    struct Options
    {
        std::string bindAddress = "127.0.0.1";
        unsigned short port = 61111; // 0 picks a free port
        unsigned maxConnections = 1024;
        RakNet::TimeMS timeoutMs = 10000; // silence after which a member is lost
    };

    RelayServer(const Options& options, RelayRooms::LogSink log);
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Binds and starts listening; false when the address or port cannot be used.
    bool start();
    // The bound port (after start).
    unsigned short port() const;
    // Waits up to waitMs for traffic, then handles everything queued.
    void poll(unsigned waitMs);
    // Polls until stop becomes true.
    void run(const std::atomic<bool>& stop);
    // Tells every connected system and stops listening.
    void stop();

    const RelayRooms& rooms() const { return m_rooms; }

private:
    Options m_options;
    RelayRooms m_rooms;
    RakNet::RakPeerInterface* m_peer;
};
