#pragma once

#include "peer/DropLog.h"
#include "peer/RakPeerInterface.h"
#include "peer/RelayRooms.h"

#include <atomic>
#include <chrono>
#include <map>
#include <string>

// Our relay server on the peer layer: accepts connections, runs the rooms of
// RelayRooms and sends what they decide. One thread drives it (poll or run);
// its peer has no service thread, so poll does all of the network work.
//
// Under abuse: a receiver that holds more than kMaxBacklogMessages or
// kMaxBacklogBytes unacknowledged is dropped (its partner hears peer-gone); a
// connection outside any room for joinTimeoutMs is closed; one IP address
// holds at most maxPerAddress connections; drop lines are rate-limited.
class RelayServer
{
public:
    struct Options
    {
        std::string bindAddress = "127.0.0.1"; // numeric IPv4; 0.0.0.0 for every interface
        unsigned short port = 61111;           // 0 picks a free port
        unsigned maxConnections = 1024;
        unsigned maxPerAddress = 256; // 100 pairs on loopback, phones behind one carrier address
        RakNet::TimeMS timeoutMs = 10000;    // silence after which a member is lost
        RakNet::TimeMS joinTimeoutMs = 5000; // time a connection may stay outside a room
    };

    // Far above a battle's traffic: a whole battle is about a hundred events.
    static const unsigned kMaxBacklogMessages = 1024;
    static const size_t kMaxBacklogBytes = 1024 * 1024;
    static_assert(RelayRooms::kMaxEventBytes < kMaxBacklogBytes,
                  "one event alone must never cut its receiver off");
    static const unsigned kDropLinesPerInterval = 10;
    static const unsigned kDropIntervalMs = 1000;

    // A numeric IPv4 address (what --bind takes); an empty text is not one.
    static bool isBindAddress(const std::string& text);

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
    typedef std::chrono::steady_clock Clock;

    void closeIdle(Clock::time_point now);
    uint64_t nowMs() const;

    Options m_options;
    DropLog m_drops;
    RelayRooms m_rooms;
    RakNet::RakPeerInterface* m_peer;
    // Every open connection: when it must be in a room (max while in one).
    std::map<RakNet::SystemAddress, Clock::time_point> m_connections;
    Clock::time_point m_nextSweep;
    Clock::time_point m_epoch = Clock::now();
};
