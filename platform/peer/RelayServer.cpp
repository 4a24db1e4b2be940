/*
 * Connects the network peer to the rooms and closes connections that stay outside them. poll takes
 * each queued packet, turns connection notices into m_connections entries or departures, hands the
 * rest to RelayRooms and sends what comes back. After that it ticks the drop log and, when due,
 * lets closeIdle compare deadlines with room membership. start has to succeed before poll or run
 * is of use.
 */
#include "peer/RelayServer.h"

#include <arpa/inet.h>

using namespace RakNet;

namespace
{
// How often connections outside a room are looked at.
const std::chrono::milliseconds kSweepInterval(100);
// Limits how long run waits before it looks at stop again, and lets the sweep come round when
// there is no traffic.
const unsigned kRunWaitMs = 50;
const unsigned kStopBlockMs = 100;
} // namespace

// m_rooms reports drops to m_drops through the captured this. The class cannot be copied, so that
// pointer stays right.
RelayServer::RelayServer(const Options& options, RelayRooms::LogSink log)
    : m_options(options)
    , m_drops(log, kDropLinesPerInterval, kDropIntervalMs)
    , m_rooms(log, [this](const char* reason, const std::string& line)
              { m_drops.add(reason, line, nowMs()); })
    , m_peer(RakPeerInterface::GetInstance())
{
}

RelayServer::~RelayServer()
{
    RakPeerInterface::DestroyInstance(m_peer);
}

bool RelayServer::isBindAddress(const std::string& text)
{
    in_addr a;
    return !text.empty() && inet_pton(AF_INET, text.c_str(), &a) == 1;
}

bool RelayServer::start()
{
    // Both limits are narrowed to unsigned short below, where 65536 would become 0.
    if (m_options.maxConnections == 0 || m_options.maxConnections > 0xFFFF ||
        m_options.maxPerAddress == 0 || m_options.maxPerAddress > 0xFFFF ||
        !isBindAddress(m_options.bindAddress))
    {
        return false;
    }
    // poll does every round itself: a datagram wakes one thread, not two.
    m_peer->SetServiceThread(false);
    SocketDescriptor sd(m_options.port, m_options.bindAddress.c_str());
    if (m_peer->Startup(m_options.maxConnections, &sd, 1) != RAKNET_STARTED)
    {
        return false;
    }
    m_peer->SetMaximumIncomingConnections(static_cast<unsigned short>(m_options.maxConnections));
    m_peer->SetMaximumConnectionsPerAddress(static_cast<unsigned short>(m_options.maxPerAddress));
    m_peer->SetSendBacklogLimit(kMaxBacklogMessages, kMaxBacklogBytes);
    m_peer->SetTimeoutTime(m_options.timeoutMs, UNASSIGNED_SYSTEM_ADDRESS);
    m_nextSweep = Clock::now() + kSweepInterval;
    return true;
}

unsigned short RelayServer::port() const
{
    // Asked of the peer, since a port option of 0 leaves the choice to the system.
    return m_peer->GetMyBoundAddress().GetPort();
}

uint64_t RelayServer::nowMs() const
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_epoch).count());
}

void RelayServer::poll(unsigned waitMs)
{
    m_peer->WaitForPacket(waitMs);
    std::vector<RelayRooms::Send> sends;
    while (Packet* p = m_peer->Receive())
    {
        bool notice = p->length == 1;
        if (notice && p->data[0] == ID_NEW_INCOMING_CONNECTION)
        {
            m_connections[p->systemAddress] =
                Clock::now() + std::chrono::milliseconds(m_options.joinTimeoutMs);
        }
        else if (notice && p->data[0] == ID_DISCONNECTION_NOTIFICATION)
        {
            m_connections.erase(p->systemAddress);
            m_rooms.onGone(p->systemAddress, false, sends);
        }
        else if (notice && p->data[0] == ID_CONNECTION_LOST)
        {
            m_connections.erase(p->systemAddress);
            m_rooms.onGone(p->systemAddress, true, sends);
        }
        else
        {
            // One-byte packets of other kinds come here too; parse refuses them as shorter than a
            // header.
            m_rooms.onMessage(p->systemAddress, p->data, p->length, sends);
        }
        m_peer->DeallocatePacket(p);
        // Queued only; they go out in one flush when Receive finds the
        // queue empty.
        for (const RelayRooms::Send& s : sends)
        {
            m_peer->Send(reinterpret_cast<const char*>(s.bytes.data()),
                         static_cast<int>(s.bytes.size()), HIGH_PRIORITY, RELIABLE_ORDERED, 0, s.to,
                         false);
        }
        // Emptied for each packet, or the next round would send these again.
        sends.clear();
    }
    Clock::time_point now = Clock::now();
    m_drops.tick(nowMs());
    if (now >= m_nextSweep)
    {
        m_nextSweep = now + kSweepInterval;
        closeIdle(now);
    }
}

void RelayServer::closeIdle(Clock::time_point now)
{
    for (auto it = m_connections.begin(); it != m_connections.end();)
    {
        // Steps on before the erase below invalidates the current position.
        auto here = it++;
        if (m_rooms.isMember(here->first))
        {
            // max marks a member: it has no deadline while it is in a room.
            here->second = Clock::time_point::max();
        }
        else if (here->second == Clock::time_point::max())
        {
            // The mark is still set but the room is gone, so the connection gets a full new
            // joinTimeoutMs, counted from this sweep.
            here->second = now + std::chrono::milliseconds(m_options.joinTimeoutMs);
        }
        else if (now >= here->second)
        {
            // With the default 5000 ms, a connection made at 0 ms is closed by the first sweep at
            // or after 5000 ms.
            m_drops.add("no room joined in time",
                        "drop peer=" + here->first.ToString() + ": no room joined within " +
                            std::to_string(m_options.joinTimeoutMs) + " ms, closed",
                        nowMs());
            // here->first is still needed for this call, so the entry is erased after it.
            m_peer->CloseConnection(here->first, true);
            m_connections.erase(here);
        }
    }
}

void RelayServer::run(const std::atomic<bool>& stop)
{
    while (!stop)
    {
        poll(kRunWaitMs);
    }
}

void RelayServer::stop()
{
    m_peer->Shutdown(kStopBlockMs);
}
