/*
 * Implements the peer interface on one ENet host, with the public methods handing over to Impl. A
 * service round, run under m_net, turns ENet's events into packets and notices on m_queue, from
 * which Receive takes them. Rounds run on the service thread and also on the caller's thread in
 * Receive and WaitForPacket; without a service thread the caller has to keep calling these.
 * Startup creates the host that Connect and Send need, and Shutdown destroys it along with packets
 * not yet received. m_queueLock may be taken while m_net is held, but not the other way round.
 */
#include "peer/RakPeerInterface.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <vector>

namespace RakNet
{

namespace
{

// Everything travels on ENet channel 0, reliable, behind a one-byte frame
// type. The welcome and the goodbye share the order of the user data, so the
// remote sees "accepted" before the first message and "closed" after the last.
const enet_uint8 kFrameData = 0;
const enet_uint8 kFrameWelcome = 1;
const enet_uint8 kFrameBye = 2;

// Disconnect codes carried by ENet's own disconnect.
const enet_uint32 kCodeLost = 0;
const enet_uint32 kCodeClosed = 1;
const enet_uint32 kCodeNoFreeSlot = 2;

const size_t kChannelCount = 1;
const TimeMS kDefaultTimeoutMs = 10000;
// The longest sleep of the service thread, and of one step of WaitForPacket without that thread.
// It bounds how late ENet's timers run and how late the thread sees m_stop.
const int kServiceWaitMs = 5;
// ENet slots beyond the connections of Startup, for handshakes that end in a
// refusal and for connections still closing.
const unsigned kSpareSlots = 32;
// A caller whose last service round is this recent counts as polling
// without pause; the service thread looks again after kBusyCallerWaitMs.
const std::chrono::milliseconds kBusyCaller(1);
const int kBusyCallerWaitMs = 1;
// Received bytes waiting for Receive beyond which the socket is not read.
const size_t kMaxQueuedBytes = 4 * 1024 * 1024;

struct EnetLibrary
{
    EnetLibrary()
        : ok(enet_initialize() == 0)
    {
    }
    ~EnetLibrary()
    {
        if (ok)
        {
            enet_deinitialize();
        }
    }
    bool ok;
};

// The local static initialises ENet once, on first use, and undoes it at program exit. A failure
// is kept, so later Startups fail too.
bool enetReady()
{
    static EnetLibrary library;
    return library.ok;
}

SystemAddress toSystemAddress(const ENetAddress& a)
{
    SystemAddress s;
    s.binaryAddress = a.host;
    s.port = a.port;
    return s;
}

RakNetGUID guidOf(const SystemAddress& a)
{
    // The address fills bits 16 to 47 and the port the lowest 16: address 0x0100007F with port
    // 0x1F90 gives 0x0100007F1F90. The top 16 bits stay 0, which addressOf checks.
    return RakNetGUID((uint64_t(a.binaryAddress) << 16) | a.port);
}

// The address a guid was made from; unassigned for any other guid.
SystemAddress addressOf(const RakNetGUID& guid)
{
    SystemAddress s;
    // The unassigned guid has all bits set, so it fails this test and gives an unassigned address.
    if (guid.g >> 48 == 0)
    {
        s.binaryAddress = uint32_t(guid.g >> 16);
        s.port = static_cast<unsigned short>(guid.g & 0xFFFF);
    }
    return s;
}

bool matches(const SystemAddress& address, const AddressOrGUID& target)
{
    // An assigned address decides alone; the guid counts only without one. A target with neither
    // matches no link, so a broadcast with such a target leaves nobody out.
    return target.systemAddress.IsAssigned() ? address == target.systemAddress
                                             : guidOf(address) == target.rakNetGuid;
}

Packet* makePacket(const SystemAddress& from, const unsigned char* data, size_t length)
{
    // One allocation: the packet, then its bytes.
    unsigned char* block = new unsigned char[sizeof(Packet) + length];
    // The Packet sits at the start of the block, so its pointer is also the pointer to free. data
    // points into the same block and must not be freed on its own.
    Packet* p = new (block) Packet;
    p->systemAddress = from;
    p->guid = guidOf(from);
    p->length = static_cast<unsigned int>(length);
    p->bitSize = p->length * 8;
    p->data = block + sizeof(Packet);
    std::memcpy(p->data, data, length);
    return p;
}

void freePacket(Packet* p)
{
    // Freeing the block as bytes runs no destructor, so a member that needs one must not be added
    // to Packet.
    static_assert(std::is_trivially_destructible<Packet>::value, "freed as bytes");
    delete[] reinterpret_cast<unsigned char*>(p);
}

// What Send has handed ENet for one slot and ENet has not yet freed (sent
// unreliably, or acknowledged).
struct Backlog
{
    size_t messages = 0;
    size_t bytes = 0;
};

// ENet calls this whenever it destroys a packet made by sendData, also when its peer is reset or
// the send was refused. The Backlog it points to must therefore outlive the packets.
void ENET_CALLBACK releaseBacklog(ENetPacket* packet)
{
    Backlog* b = static_cast<Backlog*>(packet->userData);
    --b->messages;
    b->bytes -= packet->dataLength;
}

} // namespace

class RakPeerInterface::Impl
{
public:
    // One connection or one attempt of ours. An incoming link is accepted from the start; an
    // outgoing one becomes accepted when the welcome frame arrives, and until then it is bound by
    // giveUp and not by timeout.
    struct Link
    {
        SystemAddress address;
        bool incoming;
        bool accepted;  // welcome sent (incoming) or received (outgoing)
        TimeMS timeout; // once accepted
        std::chrono::steady_clock::time_point giveUp; // our attempt, until accepted
    };

    ~Impl()
    {
        // Joins the service thread and frees the host before the members go. m_readyFd belongs to
        // the object and not to one run, so it is closed here and not in shutdown.
        shutdown(0);
        close(m_readyFd);
    }

    StartupResult startup(unsigned maxConnections, SocketDescriptor* sd, unsigned count)
    {
        std::lock_guard<std::mutex> lock(m_net);
        if (m_host)
        {
            return RAKNET_ALREADY_STARTED;
        }
        if (!sd || count == 0)
        {
            return INVALID_SOCKET_DESCRIPTORS;
        }
        if (maxConnections == 0 || maxConnections > ENET_PROTOCOL_MAXIMUM_PEER_ID)
        {
            return INVALID_MAX_CONNECTIONS;
        }
        if (!enetReady())
        {
            return SOCKET_FAILED_TO_BIND;
        }
        ENetAddress a;
        a.host = ENET_HOST_ANY;
        // Only the first descriptor is used. An empty hostAddress leaves the host bound to all
        // interfaces.
        a.port = sd[0].port;
        if (sd[0].hostAddress[0] != 0 && enet_address_set_host_ip(&a, sd[0].hostAddress) != 0)
        {
            return INVALID_SOCKET_DESCRIPTORS;
        }
        // 8 connections get 8 + 32 = 40 slots; the sum is capped at the highest number of peers
        // ENet can address.
        size_t slots =
            std::min<size_t>(maxConnections + kSpareSlots, ENET_PROTOCOL_MAXIMUM_PEER_ID);
        // Made before the host and the thread, since the thread polls it from its first round on.
        // The failure path below closes it again.
        m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_wakeFd < 0)
        {
            return SOCKET_FAILED_TO_BIND;
        }
        m_host = enet_host_create(&a, slots, kChannelCount, 0, 0);
        if (!m_host)
        {
            close(m_wakeFd);
            m_wakeFd = -1;
            return SOCKET_FAILED_TO_BIND;
        }
        // Sized once per run: packets keep pointers to these entries, so the vector must not grow
        // or move while the host exists.
        m_backlog.assign(slots, Backlog());
        m_maxConnections = maxConnections;
        applyPerAddressLimit();
        m_stop = false;
        m_wakePending = false;
        // Fixed for the whole run; setServiceThread changes nothing while a host exists.
        m_threaded = m_serviceThread;
        if (m_threaded)
        {
            // The socket is passed by value so that the loop can poll it without m_net. The
            // thread's first round waits until this method gives up the lock.
            m_thread = std::thread(&Impl::serviceLoop, this, m_host->socket);
        }
        return RAKNET_STARTED;
    }

    ConnectionAttemptResult connect(const char* host, unsigned short port, unsigned attempts,
                                    unsigned betweenMs, TimeMS timeout)
    {
        if (!host || !*host || port == 0 || attempts == 0 || betweenMs == 0)
        {
            return INVALID_PARAMETER;
        }
        std::lock_guard<std::mutex> lock(m_net);
        if (!m_host)
        {
            return INVALID_PARAMETER;
        }
        ENetAddress a;
        if (enet_address_set_host(&a, host) != 0)
        {
            return CANNOT_RESOLVE_DOMAIN_NAME;
        }
        a.port = port;
        SystemAddress target = toSystemAddress(a);
        // An incoming link from the same address and port counts as well, so connecting back to
        // such a remote reports that it is already connected.
        for (const auto& l : m_links)
        {
            if (l.second.address == target)
            {
                return l.second.accepted ? ALREADY_CONNECTED_TO_ENDPOINT
                                         : CONNECTION_ATTEMPT_ALREADY_IN_PROGRESS;
            }
        }
        // Attempts still under way take up places here, although NumberOfConnections leaves them
        // out.
        if (m_links.size() >= m_maxConnections)
        {
            return NO_FREE_CONNECTION_SLOTS;
        }
        ENetPeer* peer = enet_host_connect(m_host, &a, kChannelCount, 0);
        if (!peer)
        {
            return NO_FREE_CONNECTION_SLOTS;
        }
        // ENet repeats the request with growing pauses; the attempt ends when
        // the given attempts would have run out.
        uint64_t limitMs = std::min<uint64_t>(uint64_t(attempts) * betweenMs, 0x7FFFFFFFu);
        // 12 attempts 500 ms apart give a limit of 6000 ms; the product is taken in 64 bits so
        // that it cannot overflow. ENet's own time-out is pushed out of the way, which leaves
        // giveUpLateAttempts to end the attempt.
        enet_peer_timeout(peer, 0, 0x7FFFFFFFu, 0x7FFFFFFFu);
        addLink(peer, Link{target, false, false, timeout ? timeout : m_timeout,
                           std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs)});
        // Sends the connection request now and not in the next service round.
        enet_host_flush(m_host);
        return CONNECTION_ATTEMPT_STARTED;
    }

    void setTimeout(TimeMS ms, const SystemAddress& target)
    {
        std::lock_guard<std::mutex> lock(m_net);
        // The unassigned address means every link, and the value then also becomes the default for
        // later ones.
        bool all = target == UNASSIGNED_SYSTEM_ADDRESS;
        if (all)
        {
            m_timeout = ms;
        }
        for (auto& l : m_links)
        {
            if (all || l.second.address == target)
            {
                l.second.timeout = ms;
                // A pending attempt only stores the value. Giving it to ENet now would end the
                // attempt by the wrong limit; onReceive applies it with the welcome.
                if (l.second.accepted)
                {
                    enet_peer_timeout(l.first, 0, ms, ms);
                }
            }
        }
    }

    // Returns a number other than 0 when at least one receiver's queue took the message, and 0
    // when none did. Links not yet accepted are passed over.
    uint32_t send(const char* data, int length, PacketReliability reliability,
                  const AddressOrGUID& to, bool broadcast)
    {
        if (!data || length <= 0)
        {
            return 0;
        }
        std::lock_guard<std::mutex> lock(m_net);
        if (!m_host)
        {
            return 0;
        }
        bool reliable = reliability == RELIABLE || reliability == RELIABLE_ORDERED ||
                        reliability == RELIABLE_SEQUENCED;
        bool sent = false;
        if (broadcast)
        {
            // The receivers are collected first because sendData may drop a slow one, which erases
            // its entry from m_links and would break a loop over that map.
            std::vector<ENetPeer*> targets;
            for (const auto& l : m_links)
            {
                if (l.second.accepted && !matches(l.second.address, to))
                {
                    targets.push_back(l.first);
                }
            }
            for (ENetPeer* peer : targets)
            {
                // sendData stands left of the ||, so it runs for each receiver even after one has
                // succeeded.
                sent = sendData(peer, data, size_t(length), reliable) || sent;
            }
        }
        else
        {
            SystemAddress target = to.systemAddress;
            if (!target.IsAssigned())
            {
                // Turning the guid back into its address allows the lookup in m_byAddress in place
                // of a walk over all links.
                target = addressOf(to.rakNetGuid);
            }
            // A send may drop its receiver, which erases only that entry.
            auto range = m_byAddress.equal_range(target);
            for (auto a = range.first; a != range.second;)
            {
                ENetPeer* peer = (a++)->second;
                auto link = m_links.find(peer);
                if (link != m_links.end() && link->second.accepted)
                {
                    sent = sendData(peer, data, size_t(length), reliable) || sent;
                }
            }
        }
        if (!sent)
        {
            return 0;
        }
        if (m_threaded && !m_sendFlushed)
        {
            // The first send of a round goes out at once, without waking
            // the service thread; later ones wait for a round's one flush.
            m_sendFlushed = true;
            enet_host_flush(m_host);
        }
        else
        {
            m_unsent = true;
            // Without a service thread this does nothing, and the message waits for the next round
            // on a caller's thread.
            wake();
        }
        if (++m_sendNumber == 0)
        {
            // 0 means failure to the caller, so the counter goes from 0xFFFFFFFF to 1.
            ++m_sendNumber;
        }
        return m_sendNumber;
    }

    Packet* receive()
    {
        // While packets are queued they are handed out without touching the socket; only an empty
        // queue costs a service round.
        if (Packet* p = pop())
        {
            return p;
        }
        // The caller's round is over: one flush for what it sent, and what
        // the socket holds is taken in here rather than by a thread switch.
        serviceNow();
        return pop();
    }

    Packet* pop()
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (m_queue.empty())
        {
            return nullptr;
        }
        Packet* p = m_queue.front();
        m_queue.pop_front();
        // Makes room again for queueFull, which otherwise keeps the rounds from reading the
        // socket. The packet now belongs to the caller.
        m_queuedBytes -= p->length;
        return p;
    }

    // A service round on the caller's thread, unless the service thread is
    // in one (it then sends and takes in everything itself).
    void serviceNow()
    {
        std::unique_lock<std::mutex> lock(m_net, std::try_to_lock);
        if (lock.owns_lock() && m_host)
        {
            serviceRound();
            markCallerRound();
        }
    }

    void markCallerRound()
    {
        // Kept as a plain tick count so that it fits an atomic; serviceLoop compares it with
        // kBusyCaller without taking m_net.
        m_callerRound = std::chrono::steady_clock::now().time_since_epoch().count();
    }

    // Waits on the socket itself as well as on the queue, so that a message
    // for a waiting caller is taken in on its own thread.
    bool waitForPacket(TimeMS ms)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;)
        {
            // Stays -1 without a host or with a full queue; the poll below then watches m_readyFd
            // alone.
            int socket = -1;
            {
                std::lock_guard<std::mutex> lock(m_net);
                if (m_host && serviceRound())
                {
                    socket = m_host->socket;
                }
                markCallerRound();
            }
            if (!queueEmpty())
            {
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0)
            {
                return false;
            }
            // The count goes up before the queue is checked again, while enqueue adds its packet
            // before it reads the count. So either this check finds the packet or enqueue sees the
            // waiter and writes m_readyFd; in the other order a packet could go unnoticed until
            // the deadline.
            ++m_waiters;
            if (!queueEmpty())
            {
                --m_waiters;
                return true;
            }
            // Without a service thread ENet's timers (resends, pings,
            // time-outs) run in this loop's rounds.
            int waitMs = m_threaded ? static_cast<int>(left)
                                    : static_cast<int>(std::min<long long>(left, kServiceWaitMs));
            pollfd fds[2] = {{m_readyFd, POLLIN, 0}, {socket, POLLIN, 0}};
            ::poll(fds, socket >= 0 ? 2 : 1, waitMs);
            --m_waiters;
            uint64_t drained = 0;
            // Reading resets the counter, and the next read fails because the descriptor does not
            // block, which ends the loop. Left unread, it would make each later poll return at
            // once.
            while (read(m_readyFd, &drained, sizeof(drained)) > 0)
            {
            }
        }
    }

    bool queueEmpty()
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        return m_queue.empty();
    }

    // Works in three stages: goodbyes are sent if there is time to block, the links get until the
    // deadline to close, then the thread is stopped and everything freed. m_net is released
    // between the stages so that service rounds can go on.
    void shutdown(unsigned blockMs)
    {
        {
            std::lock_guard<std::mutex> lock(m_net);
            if (!m_host)
            {
                return;
            }
            // With a blocking time of 0 no goodbye is sent, and the remotes notice the loss only
            // by their own time-outs.
            if (blockMs > 0)
            {
                for (const auto& l : m_links)
                {
                    if (l.second.accepted)
                    {
                        sendFrame(l.first, kFrameBye);
                        // ENet first delivers what is queued for the peer, the goodbye included,
                        // and then disconnects. The link leaves m_links in onDisconnect, which is
                        // what the loop below waits for.
                        enet_peer_disconnect_later(l.first, kCodeClosed);
                    }
                }
                enet_host_flush(m_host);
            }
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(blockMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            {
                std::lock_guard<std::mutex> lock(m_net);
                if (m_links.empty())
                {
                    break;
                }
                if (!m_threaded)
                {
                    // Nobody else runs rounds in this mode, so the goodbyes and their answers
                    // depend on this call.
                    serviceRound();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_stop = true;
        // Joined without m_net, because the thread takes that lock in each round and would
        // otherwise never reach its end. It leaves its poll after kServiceWaitMs at the latest.
        if (m_thread.joinable())
        {
            m_thread.join();
        }
        std::lock_guard<std::mutex> lock(m_net);
        for (const auto& l : m_links)
        {
            enet_peer_reset(l.first);
        }
        m_links.clear();
        m_byAddress.clear();
        m_incoming = 0;
        m_attempts = 0;
        enet_host_destroy(m_host);
        m_host = nullptr;
        // Cleared only after the host is gone, since destroying leftover packets still calls
        // releaseBacklog on these entries.
        m_backlog.clear();
        close(m_wakeFd);
        m_wakeFd = -1;
        // Packets and notices not yet received are dropped. Those already handed out have their
        // own memory and are still given back with DeallocatePacket.
        std::lock_guard<std::mutex> queueLock(m_queueLock);
        for (Packet* p : m_queue)
        {
            freePacket(p);
        }
        m_queue.clear();
        m_queuedBytes = 0;
    }

    bool isActive() const
    {
        std::lock_guard<std::mutex> lock(m_net);
        return m_host != nullptr;
    }

    unsigned short connections() const
    {
        std::lock_guard<std::mutex> lock(m_net);
        unsigned short n = 0;
        for (const auto& l : m_links)
        {
            n += l.second.accepted ? 1 : 0;
        }
        return n;
    }

    SystemAddress boundAddress() const
    {
        std::lock_guard<std::mutex> lock(m_net);
        return m_host ? toSystemAddress(m_host->address) : UNASSIGNED_SYSTEM_ADDRESS;
    }

    void setMaxIncoming(unsigned short n)
    {
        std::lock_guard<std::mutex> lock(m_net);
        m_maxIncoming = n;
    }

    void setPerAddress(unsigned short n)
    {
        std::lock_guard<std::mutex> lock(m_net);
        m_perAddress = n;
        applyPerAddressLimit();
    }

    void setServiceThread(bool run)
    {
        std::lock_guard<std::mutex> lock(m_net);
        // Ignored while the peer is running; the choice counts from the next Startup.
        if (!m_host)
        {
            m_serviceThread = run;
        }
    }

    void setBacklogLimit(unsigned messages, size_t bytes)
    {
        std::lock_guard<std::mutex> lock(m_net);
        // 0 switches off the bound on messages or on bytes, each on its own.
        m_backlogMessages = messages;
        m_backlogBytes = bytes;
    }

    void closeConnection(const AddressOrGUID& target, bool notify)
    {
        std::lock_guard<std::mutex> lock(m_net);
        if (!m_host)
        {
            return;
        }
        for (auto it = m_links.begin(); it != m_links.end(); ++it)
        {
            bool match = target.systemAddress.IsAssigned()
                             ? it->second.address == target.systemAddress
                             : guidOf(it->second.address) == target.rakNetGuid;
            if (!match)
            {
                continue;
            }
            ENetPeer* peer = it->first;
            bool accepted = it->second.accepted;
            // Forgotten before ENet is told, so whatever still arrives from this peer finds no
            // link and the caller gets no notice about a close of its own.
            forget(it);
            if (notify && accepted)
            {
                // The slot comes back once the remote confirms, or soon anyway.
                sendFrame(peer, kFrameBye);
                enet_peer_timeout(peer, 0, kHandshakeLimitMs, kHandshakeLimitMs);
                enet_peer_disconnect_later(peer, kCodeClosed);
                wake();
            }
            else
            {
                // Frees the slot at once and sends the remote nothing.
                enet_peer_reset(peer);
            }
            return;
        }
    }

    unsigned short maxIncoming() const
    {
        std::lock_guard<std::mutex> lock(m_net);
        return m_maxIncoming;
    }

    void attach(PluginInterface2* plugin)
    {
        std::lock_guard<std::mutex> lock(m_net);
        if (plugin && std::find(m_plugins.begin(), m_plugins.end(), plugin) == m_plugins.end())
        {
            m_plugins.push_back(plugin);
        }
    }

    void detach(PluginInterface2* plugin)
    {
        std::lock_guard<std::mutex> lock(m_net);
        m_plugins.erase(std::remove(m_plugins.begin(), m_plugins.end(), plugin), m_plugins.end());
    }

private:
    // One round: take in what arrived, put on the wire what Send queued (ENet
    // does both in each service call), then wait for the socket or a send.
    void serviceLoop(ENetSocket socket)
    {
        pollfd fds[2] = {{socket, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        while (!m_stop)
        {
            // Cleared before the round, so all that was queued up to this point goes out in it.
            m_wakePending = false;
            uint64_t drained = 0;
            while (read(m_wakeFd, &drained, sizeof(drained)) > 0)
            {
            }
            bool taking = true;
            {
                std::lock_guard<std::mutex> lock(m_net);
                taking = serviceRound();
            }
            // With the queue full the socket is left alone until Receive
            // makes room; a reliable sender's messages then wait on its side.
            // A caller that polls without pause, or waits on the socket,
            // takes in its own packets: this thread then only sends (it is
            // woken by Send) and keeps ENet's timers, and wakes for no
            // datagram.
            int waitMs = kServiceWaitMs;
            auto sinceCaller = std::chrono::steady_clock::now().time_since_epoch() -
                               std::chrono::steady_clock::duration(m_callerRound.load());
            if (m_waiters > 0)
            {
                taking = false;
            }
            else if (sinceCaller < kBusyCaller)
            {
                taking = false;
                // A short sleep, so that the thread soon goes back to watching the socket once the
                // caller stops polling.
                waitMs = kBusyCallerWaitMs;
            }
            ::poll(taking ? fds : fds + 1, taking ? 2 : 1, waitMs);
        }
    }

    // A caller that has taken every packet has ended its round: what it sent
    // in that round goes out now, in one flush, without waiting for the
    // service thread to wake.
    void flushUnsent()
    {
        if (!m_unsent)
        {
            return;
        }
        std::lock_guard<std::mutex> lock(m_net);
        if (m_host && m_unsent)
        {
            m_unsent = false;
            enet_host_flush(m_host);
        }
    }

    // Under m_net. False when the queue is full: then only what waits to be
    // sent goes out, and nothing is taken from the socket.
    bool serviceRound()
    {
        // Reset first because this round sends all that is queued; the next Send may then flush at
        // once again.
        m_unsent = false;
        m_sendFlushed = false;
        if (queueFull())
        {
            enet_host_flush(m_host);
            giveUpLateAttempts();
            return false;
        }
        ENetEvent ev;
        // A wait of 0 takes in what is already there and returns. Each call gives one event at
        // most, so the loop runs until none is left.
        while (enet_host_service(m_host, &ev, 0) > 0)
        {
            handle(ev);
        }
        giveUpLateAttempts();
        limitHandshakes();
        return true;
    }

    bool queueFull()
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Checked once per round, before reading, so a single round may carry the queue past the
        // bound.
        return m_queuedBytes >= kMaxQueuedBytes;
    }

    void wake()
    {
        // Only the first call since the thread last cleared the flag writes, so a burst of sends
        // costs one system call.
        if (m_threaded && !m_wakePending.exchange(true))
        {
            uint64_t one = 1;
            ssize_t ignored = write(m_wakeFd, &one, sizeof(one));
            (void)ignored;
        }
    }

    // A handshake that a remote never completes would hold its slot for
    // ENet's own 30 s; it gets kHandshakeLimitMs.
    void limitHandshakes()
    {
        // A new handshake can only come with a datagram, so the walk over all slots is skipped
        // when none has arrived since the last look.
        if (m_host->totalReceivedPackets == m_seenPackets)
        {
            return;
        }
        m_seenPackets = m_host->totalReceivedPackets;
        for (size_t i = 0; i < m_host->peerCount; ++i)
        {
            ENetPeer* peer = &m_host->peers[i];
            // Comparing the present maximum avoids setting the same limit again in each round.
            // onConnect replaces it with the normal time-out once the handshake is complete.
            if (peer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT &&
                peer->timeoutMaximum != kHandshakeLimitMs)
            {
                enet_peer_timeout(peer, 0, kHandshakeLimitMs, kHandshakeLimitMs);
            }
        }
    }

    void applyPerAddressLimit()
    {
        if (m_host)
        {
            // ENet refuses further peers from one host address beyond this number. 0 stands for no
            // limit of our own, so it becomes ENet's largest peer count.
            m_host->duplicatePeers =
                m_perAddress ? size_t(m_perAddress) : size_t(ENET_PROTOCOL_MAXIMUM_PEER_ID);
        }
    }

    // Queues one message for a connected system; false when it was not taken.
    // A system past its backlog bound is dropped instead.
    bool sendData(ENetPeer* peer, const char* data, size_t length, bool reliable)
    {
        // The position in ENet's peer array is the slot number, which also indexes m_backlog.
        Backlog& backlog = m_backlog[size_t(peer - m_host->peers)];
        // The frame byte counts too: with a bound of 1000 bytes and 900 waiting, a message of 99
        // still fits and one of 100 drops the receiver.
        if ((m_backlogMessages && backlog.messages + 1 > m_backlogMessages) ||
            (m_backlogBytes && backlog.bytes + length + 1 > m_backlogBytes))
        {
            dropSlowReceiver(peer);
            return false;
        }
        ENetPacket* packet =
            enet_packet_create(nullptr, length + 1, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (!packet)
        {
            return false;
        }
        packet->data[0] = kFrameData;
        std::memcpy(packet->data + 1, data, length);
        packet->userData = &backlog;
        packet->freeCallback = releaseBacklog;
        // Counted before the send because ENet may free the packet from then on, and
        // releaseBacklog takes off exactly what is added here.
        ++backlog.messages;
        backlog.bytes += packet->dataLength;
        if (enet_peer_send(peer, 0, packet) != 0)
        {
            // A refused packet still belongs to us. Destroying it runs releaseBacklog, so the
            // counts need no correction here.
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    // The remote is told at once, ahead of everything it has not taken yet,
    // and its backlog is freed.
    void dropSlowReceiver(ENetPeer* peer)
    {
        auto it = m_links.find(peer);
        if (it == m_links.end())
        {
            return;
        }
        // Copied because forget erases the entry it is read from.
        SystemAddress who = it->second.address;
        forget(it);
        // ENet raises no event for this kind of disconnect, so the notice is queued by hand.
        enet_peer_disconnect_now(peer, kCodeClosed);
        notice(ID_CONNECTION_LOST, who);
    }

    void giveUpLateAttempts()
    {
        // Keeps the usual round from walking all links when no attempt is pending.
        if (m_attempts == 0)
        {
            return;
        }
        auto now = std::chrono::steady_clock::now();
        for (auto it = m_links.begin(); it != m_links.end();)
        {
            // Moved on before the entry can be erased, which would make its iterator invalid.
            auto here = it++;
            if (!here->second.incoming && !here->second.accepted && now >= here->second.giveUp)
            {
                SystemAddress to = here->second.address;
                ENetPeer* peer = here->first;
                forget(here);
                enet_peer_reset(peer);
                notice(ID_CONNECTION_ATTEMPT_FAILED, to);
            }
        }
    }

    void handle(const ENetEvent& ev)
    {
        switch (ev.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
            onConnect(ev.peer);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            onReceive(ev.peer, ev.packet);
            // onReceive has copied what it needs into a packet of its own, and a received ENet
            // packet is ours to destroy.
            enet_packet_destroy(ev.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            onDisconnect(ev.peer, ev.data);
            break;
        default:
            break;
        }
    }

    void onConnect(ENetPeer* peer)
    {
        auto it = m_links.find(peer);
        if (it != m_links.end())
        {
            // Our own attempt: accepted once the welcome arrives.
            return;
        }
        // m_maxIncoming starts at 0, so remotes are refused until SetMaximumIncomingConnections is
        // called. Our own attempts use up m_maxConnections as well.
        if (m_incoming >= m_maxIncoming || m_links.size() >= m_maxConnections)
        {
            // No link is made, so the disconnect event that follows for this peer is ignored and
            // the caller hears nothing of the refusal.
            enet_peer_disconnect(peer, kCodeNoFreeSlot);
            return;
        }
        SystemAddress from = toSystemAddress(peer->address);
        addLink(peer, Link{from, true, true, m_timeout, {}});
        enet_peer_timeout(peer, 0, m_timeout, m_timeout);
        sendFrame(peer, kFrameWelcome);
        notice(ID_NEW_INCOMING_CONNECTION, from);
    }

    void onReceive(ENetPeer* peer, const ENetPacket* packet)
    {
        auto it = m_links.find(peer);
        if (it == m_links.end() || packet->dataLength == 0)
        {
            return;
        }
        Link& link = it->second;
        enet_uint8 type = packet->data[0];
        // Counts only for an attempt of ours and only once; a second welcome would take m_attempts
        // down twice.
        if (type == kFrameWelcome && !link.incoming && !link.accepted)
        {
            link.accepted = true;
            --m_attempts;
            enet_peer_timeout(peer, 0, link.timeout, link.timeout);
            notice(ID_CONNECTION_REQUEST_ACCEPTED, link.address);
        }
        else if (type == kFrameData && link.accepted && packet->dataLength > 1)
        {
            enqueue(makePacket(link.address, packet->data + 1, packet->dataLength - 1));
        }
        else if (type == kFrameBye && link.accepted)
        {
            // link refers into m_links and is gone after forget, so the address is copied first.
            // As the link is gone too, no second notice can follow for it.
            SystemAddress from = link.address;
            forget(it);
            enet_peer_disconnect_now(peer, kCodeClosed);
            notice(ID_DISCONNECTION_NOTIFICATION, from);
        }
    }

    void onDisconnect(ENetPeer* peer, enet_uint32 code)
    {
        auto it = m_links.find(peer);
        if (it == m_links.end())
        {
            return;
        }
        Link link = it->second;
        forget(it);
        // Incoming links start out accepted, so this is an attempt of ours that was refused or
        // failed.
        if (!link.accepted)
        {
            notice(code == kCodeNoFreeSlot ? ID_NO_FREE_INCOMING_CONNECTIONS
                                           : ID_CONNECTION_ATTEMPT_FAILED,
                   link.address);
        }
        else
        {
            // ENet reports a time-out with the code 0, which is kCodeLost; another code means that
            // the remote closed on purpose.
            notice(code == kCodeLost ? ID_CONNECTION_LOST : ID_DISCONNECTION_NOTIFICATION,
                   link.address);
        }
    }

    void addLink(ENetPeer* peer, const Link& link)
    {
        // ENet uses its slots again, so an old entry under the same peer is removed through forget
        // to keep the counters and m_byAddress right.
        auto old = m_links.find(peer);
        if (old != m_links.end())
        {
            forget(old);
        }
        m_links[peer] = link;
        m_byAddress.emplace(link.address, peer);
        if (link.incoming)
        {
            ++m_incoming;
        }
        else if (!link.accepted)
        {
            ++m_attempts;
        }
    }

    // Takes one link out of both maps and the counters together, so single links must not be
    // erased in another way. The iterator is invalid afterwards. An accepted outgoing link is in
    // neither counter.
    void forget(std::map<ENetPeer*, Link>::iterator it)
    {
        if (it->second.incoming)
        {
            --m_incoming;
        }
        else if (!it->second.accepted)
        {
            --m_attempts;
        }
        auto range = m_byAddress.equal_range(it->second.address);
        for (auto a = range.first; a != range.second; ++a)
        {
            // One address can have two links, so the peer decides which entry goes.
            if (a->second == it->first)
            {
                m_byAddress.erase(a);
                break;
            }
        }
        m_links.erase(it);
    }

    // Sends a frame made of its type byte alone. It carries no backlog callback, so it does not
    // count towards a receiver's bound.
    void sendFrame(ENetPeer* peer, enet_uint8 type)
    {
        ENetPacket* packet = enet_packet_create(&type, 1, ENET_PACKET_FLAG_RELIABLE);
        if (packet && enet_peer_send(peer, 0, packet) != 0)
        {
            enet_packet_destroy(packet);
        }
    }

    // Notices go through the same queue as messages, so the caller sees them in the order in which
    // they came about.
    void notice(unsigned char id, const SystemAddress& from) { enqueue(makePacket(from, &id, 1)); }

    void enqueue(Packet* p)
    {
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            m_queue.push_back(p);
            m_queuedBytes += p->length;
        }
        // Read after the packet is in the queue, as waitForPacket relies on. With nobody waiting
        // the system call is saved.
        if (m_waiters > 0)
        {
            uint64_t one = 1;
            ssize_t ignored = write(m_readyFd, &one, sizeof(one));
            (void)ignored;
        }
    }

    mutable std::mutex m_net; // guards m_host and everything ENet touches
    // Null while not started; the other methods take this as the sign of a running peer.
    ENetHost* m_host = nullptr;
    // The keys point into the host's peer array and are valid only as long as the host.
    std::map<ENetPeer*, Link> m_links;
    // The same links by remote address (two when both sides connected).
    std::multimap<SystemAddress, ENetPeer*> m_byAddress;
    unsigned m_attempts = 0; // our attempts not yet accepted
    unsigned short m_maxIncoming = 0;
    // Incoming links now in m_links, kept by addLink and forget.
    unsigned m_incoming = 0;
    unsigned m_maxConnections = 0;
    unsigned short m_perAddress = 0;
    unsigned m_backlogMessages = 0;
    size_t m_backlogBytes = 0;
    std::vector<Backlog> m_backlog; // by ENet slot
    enet_uint32 m_seenPackets = 0;
    int m_wakeFd = -1;
    std::atomic<bool> m_wakePending{false};
    std::atomic<bool> m_unsent{false}; // queued by Send since the last flush
    bool m_sendFlushed = false;        // Send flushed since the last round
    std::atomic<std::chrono::steady_clock::rep> m_callerRound{0}; // a caller's last round
    TimeMS m_timeout = kDefaultTimeoutMs;
    uint32_t m_sendNumber = 0;
    std::vector<PluginInterface2*> m_plugins; // attached, not owned, never called
    bool m_serviceThread = true;              // for the next Startup
    std::atomic<bool> m_threaded{false};      // this run has a service thread
    std::thread m_thread;
    std::atomic<bool> m_stop{false};

    // Guards m_queue and m_queuedBytes, apart from m_net so that taking a packet need not wait for
    // a service round.
    std::mutex m_queueLock;
    int m_readyFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); // written when a waiter may sleep
    std::atomic<int> m_waiters{0};
    std::deque<Packet*> m_queue;
    size_t m_queuedBytes = 0;
};

RakPeerInterface::RakPeerInterface()
    : m_impl(new Impl)
{
}

RakPeerInterface::~RakPeerInterface()
{
}

RakPeerInterface* RakPeerInterface::GetInstance()
{
    // Each call makes a separate peer, which the caller gives back through DestroyInstance.
    return new RakPeerInterface;
}

void RakPeerInterface::DestroyInstance(RakPeerInterface* instance)
{
    delete instance;
}

StartupResult RakPeerInterface::Startup(unsigned int maxConnections,
                                        SocketDescriptor* socketDescriptors,
                                        unsigned socketDescriptorCount, int)
{
    return m_impl->startup(maxConnections, socketDescriptors, socketDescriptorCount);
}

ConnectionAttemptResult RakPeerInterface::Connect(const char* host, unsigned short remotePort,
                                                  const char*, int, PublicKey*,
                                                  unsigned connectionSocketIndex,
                                                  unsigned attemptCount, unsigned betweenMs,
                                                  TimeMS timeoutTime)
{
    // Startup opens a single socket, so 0 is the only valid index. The password and key arguments
    // are ignored.
    if (connectionSocketIndex != 0)
    {
        return INVALID_PARAMETER;
    }
    return m_impl->connect(host, remotePort, attemptCount, betweenMs, timeoutTime);
}

void RakPeerInterface::SetMaximumIncomingConnections(unsigned short numberAllowed)
{
    m_impl->setMaxIncoming(numberAllowed);
}

unsigned short RakPeerInterface::GetMaximumIncomingConnections() const
{
    return m_impl->maxIncoming();
}

void RakPeerInterface::SetMaximumConnectionsPerAddress(unsigned short numberAllowed)
{
    m_impl->setPerAddress(numberAllowed);
}

void RakPeerInterface::SetServiceThread(bool run)
{
    m_impl->setServiceThread(run);
}

void RakPeerInterface::SetSendBacklogLimit(unsigned messages, size_t bytes)
{
    m_impl->setBacklogLimit(messages, bytes);
}

void RakPeerInterface::CloseConnection(const AddressOrGUID target,
                                       bool sendDisconnectionNotification, unsigned char,
                                       PacketPriority)
{
    m_impl->closeConnection(target, sendDisconnectionNotification);
}

void RakPeerInterface::SetTimeoutTime(TimeMS timeMS, const SystemAddress& target)
{
    m_impl->setTimeout(timeMS, target);
}

uint32_t RakPeerInterface::Send(const char* data, const int length, PacketPriority,
                                PacketReliability reliability, char,
                                const AddressOrGUID systemIdentifier, bool broadcast, uint32_t)
{
    // Priority, ordering channel and receipt number have no effect; the reliability only decides
    // whether ENet resends the message.
    return m_impl->send(data, length, reliability, systemIdentifier, broadcast);
}

Packet* RakPeerInterface::Receive()
{
    return m_impl->receive();
}

void RakPeerInterface::DeallocatePacket(Packet* packet)
{
    if (packet)
    {
        freePacket(packet);
    }
}

bool RakPeerInterface::WaitForPacket(TimeMS timeMS)
{
    return m_impl->waitForPacket(timeMS);
}

void RakPeerInterface::Shutdown(unsigned int blockDuration, unsigned char, PacketPriority)
{
    m_impl->shutdown(blockDuration);
}

bool RakPeerInterface::IsActive() const
{
    return m_impl->isActive();
}

unsigned short RakPeerInterface::NumberOfConnections() const
{
    return m_impl->connections();
}

SystemAddress RakPeerInterface::GetMyBoundAddress() const
{
    return m_impl->boundAddress();
}

void RakPeerInterface::AttachPlugin(PluginInterface2* plugin)
{
    m_impl->attach(plugin);
}

void RakPeerInterface::DetachPlugin(PluginInterface2* plugin)
{
    m_impl->detach(plugin);
}

} // namespace RakNet
