#pragma once

#include "peer/AddressOrGUID.h"
#include "peer/MessageIdentifiers.h"
#include "peer/Packet.h"
#include "peer/PacketPriority.h"
#include "peer/PluginInterface2.h"
#include "peer/SocketDescriptor.h"
#include "peer/SystemAddress.h"

#include <cstdint>
#include <memory>

namespace RakNet
{

typedef uint32_t TimeMS;
struct PublicKey;

enum StartupResult
{
    RAKNET_STARTED,
    RAKNET_ALREADY_STARTED,
    INVALID_SOCKET_DESCRIPTORS,
    INVALID_MAX_CONNECTIONS,
    SOCKET_FAILED_TO_BIND,
};

enum ConnectionAttemptResult
{
    CONNECTION_ATTEMPT_STARTED,
    INVALID_PARAMETER,
    CANNOT_RESOLVE_DOMAIN_NAME,
    ALREADY_CONNECTED_TO_ENDPOINT,
    CONNECTION_ATTEMPT_ALREADY_IN_PROGRESS,
    NO_FREE_CONNECTION_SLOTS,
};

// A network peer on ENet (IPv4, UDP): reliable, ordered messages between
// systems that connected to each other.
//
// Threading: Startup starts one service thread per peer (unless
// SetServiceThread(false) was called). It reads the socket, answers
// acknowledgements, detects time-outs and puts every received message and
// library notice into a locked queue, in arrival order. Receive takes from
// that queue; when it is empty, Receive does one service round itself if no
// other thread is in one, so it never blocks and packets are consumed at the
// caller's pace (for a game, once per frame). WaitForPacket services and
// waits on the socket itself, so a waiting caller takes its packets without a
// thread switch. While a caller waits, or has done a round within the last
// millisecond (it polls without pause), the service thread does not wake for
// datagrams; it keeps sending and ENet's timers. While 4 MB wait in the queue
// nothing more is read from the socket: a caller that falls behind holds its
// senders back (their reliable messages wait on their side) rather than
// growing the queue. Every call may be made from any thread; calls into ENet
// are serialised by one lock. Sending: the first send after a service round
// goes on the wire at once; later ones are queued and go out in one flush,
// when the caller next finds the queue empty or waits, or in the service
// thread's round, which they start. Without a service thread every send is
// queued that way.
//
// What Receive hands out:
// - a library notice is a one-byte packet (ID_...) whose systemAddress is the
//   remote system: 16 our connection was accepted, 17 our attempt failed, 19 a
//   system connected to us, 20 the remote had no free slot for us, 21 the remote
//   closed the connection (Shutdown with a block duration), 22 the connection
//   timed out;
// - user data arrives exactly as sent, one message per packet, in the order
//   sent (all ordering channels share one order).
//
// A send to a system that is not connected is dropped (Send returns 0).
//
// Incoming connections: a handshake that is not completed within
// kHandshakeLimitMs is dropped silently. Beside the slots of Startup a few
// spare ones are kept, so that a system refused because every slot is taken
// hears ID_NO_FREE_INCOMING_CONNECTIONS rather than nothing.
// Passwords, public keys and priorities are accepted and not used; only the
// first socket descriptor is used.
class RakPeerInterface
{
public:
    static RakPeerInterface* GetInstance();
    static void DestroyInstance(RakPeerInterface* instance);

    // Binds the socket and starts the service thread. maxConnections counts
    // outgoing and incoming connections together. threadPriority is ignored.
    StartupResult Startup(unsigned int maxConnections, SocketDescriptor* socketDescriptors,
                          unsigned socketDescriptorCount, int threadPriority = -99999);

    // Starts connecting to host:port (numeric address or host name). The
    // attempt gives up with ID_CONNECTION_ATTEMPT_FAILED after about
    // attemptCount * timeBetweenAttemptsMs; ENet repeats the request within
    // that time. timeoutTime is the connection's time-out once accepted (0: the
    // one set with SetTimeoutTime).
    ConnectionAttemptResult Connect(const char* host, unsigned short remotePort,
                                    const char* passwordData, int passwordDataLength,
                                    PublicKey* publicKey = 0, unsigned connectionSocketIndex = 0,
                                    unsigned sendConnectionAttemptCount = 12,
                                    unsigned timeBetweenSendConnectionAttemptsMS = 500,
                                    TimeMS timeoutTime = 0);

    static const TimeMS kHandshakeLimitMs = 3000;

    // Incoming connections beyond this count are refused (the remote gets
    // ID_NO_FREE_INCOMING_CONNECTIONS). 0 at start.
    void SetMaximumIncomingConnections(unsigned short numberAllowed);
    unsigned short GetMaximumIncomingConnections() const;

    // No more than this many systems of one IP address (handshakes, open and
    // closing connections together); further requests from it go unanswered.
    // 0 (the start value): no limit of its own.
    void SetMaximumConnectionsPerAddress(unsigned short numberAllowed);

    // Before Startup: with false the next Startup starts no service thread,
    // and the peer is serviced (socket read, queued sends flushed, ENet's
    // timers run) only in Receive when the queue is empty, in WaitForPacket
    // (at least every 5 ms while it waits) and in Shutdown. For a server
    // whose one thread polls without pause; a game keeps the thread (the
    // start value: true).
    void SetServiceThread(bool run);

    // What Send may hold for one system that has not acknowledged it yet.
    // A send past either bound drops that system at once (it is told) and
    // queues ID_CONNECTION_LOST for it here. 0 for both (the start values):
    // no bound.
    void SetSendBacklogLimit(unsigned messages, size_t bytes);

    // Time without any answer after which a connection counts as lost.
    // UNASSIGNED_SYSTEM_ADDRESS sets it for every present and future system.
    void SetTimeoutTime(TimeMS timeMS, const SystemAddress& target);

    // Sends one message. Returns 0 when nothing was sent (empty message, peer
    // not started, target not connected), otherwise a nonzero send number.
    // With broadcast, goes to every connected system except the one given.
    uint32_t Send(const char* data, const int length, PacketPriority priority,
                  PacketReliability reliability, char orderingChannel,
                  const AddressOrGUID systemIdentifier, bool broadcast,
                  uint32_t forceReceiptNumber = 0);

    // Closes one connection. With the notification the remote receives
    // ID_DISCONNECTION_NOTIFICATION after what was sent before; without it the
    // remote sees a time-out. Nothing is queued here for it.
    void CloseConnection(const AddressOrGUID target, bool sendDisconnectionNotification,
                         unsigned char orderingChannel = 0,
                         PacketPriority disconnectionNotificationPriority = LOW_PRIORITY);

    // The next queued packet, or null. Give it back with DeallocatePacket.
    Packet* Receive();
    void DeallocatePacket(Packet* packet);

    // Waits up to timeMS for a packet to be queued; true when one is waiting.
    // Lets callers wait without spinning.
    bool WaitForPacket(TimeMS timeMS);

    // Closes every connection and stops the peer. With a block duration the
    // remote systems are told (they receive ID_DISCONNECTION_NOTIFICATION) and
    // the peer waits up to that long for them to confirm; with 0 the
    // connections are dropped silently and the remotes see a time-out. Queued
    // packets are discarded. The peer can be started again.
    void Shutdown(unsigned int blockDuration, unsigned char orderingChannel = 0,
                  PacketPriority disconnectionNotificationPriority = LOW_PRIORITY);

    bool IsActive() const;
    // Connections that are accepted and not closed.
    unsigned short NumberOfConnections() const;
    // The bound socket's address (the port actually taken when 0 was asked).
    SystemAddress GetMyBoundAddress() const;

    void AttachPlugin(PluginInterface2* plugin);
    void DetachPlugin(PluginInterface2* plugin);

    class Impl;

private:
    RakPeerInterface();
    ~RakPeerInterface();
    RakPeerInterface(const RakPeerInterface&) = delete;
    RakPeerInterface& operator=(const RakPeerInterface&) = delete;

    std::unique_ptr<Impl> m_impl;
};

} // namespace RakNet
