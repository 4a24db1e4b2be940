/*
 * Runs real peers against each other on the loopback interface and checks what their calls return
 * and which packets come out, after short tests of the address and string types. Most connected
 * tests go through Pair, which starts two peers, joins them and takes the connection notices off
 * the queues, so that the first packet a test reads is one it caused itself. From there a test
 * sends from one side, reads on the other, and compares both the bytes and the sender's address.
 * Library notices are one-byte packets carrying only their id, so they are compared in the same
 * way as messages. Where nothing may arrive, the test listens for 200 ms.
 */
#include "peer/RakPeerInterface.h"
#include "peer/RakString.h"
#include "peer/Router2.h"
#include "support/PeerTestKit.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace RakNet;
using peertest::PeerHandle;
using peertest::Received;

namespace
{

// Takes ints so that message ids, loop counters and plain numbers can stand in one braced list
// without narrowing errors. Each keeps its low eight bits only, so values should stay within 0 to
// 255.
std::vector<unsigned char> bytes(std::initializer_list<int> v)
{
    std::vector<unsigned char> out;
    for (int b : v)
    {
        out.push_back(static_cast<unsigned char>(b));
    }
    return out;
}

// A server and a client that are started at once but joined only by connect(). That gap lets a
// test set a time-out or attach a plugin before there is a connection. The two addresses mean
// something only after connect() has returned true.
struct Pair
{
    PeerHandle server = peertest::startPeer(4);
    PeerHandle client = peertest::startPeer();
    SystemAddress serverAddress;
    SystemAddress clientAddress;

    // Returns false instead of asserting, so the calling test has to wrap it in ASSERT_TRUE, or it
    // would go on with unset addresses.
    bool connect()
    {
        if (!server || !client)
        {
            return false;
        }
        serverAddress = peertest::loopback(server->GetMyBoundAddress().GetPort());
        if (!peertest::connectLoopback(client.get(), serverAddress.GetPort()))
        {
            return false;
        }
        // The server's notice has to be read here. Left in the queue, it would be the first packet
        // the test finds in place of its own message.
        Received r;
        if (!peertest::next(server.get(), r) || r.bytes != bytes({ID_NEW_INCOMING_CONNECTION}))
        {
            return false;
        }
        clientAddress = r.from;
        // The address the server saw must be the one the client is bound to, since tests use
        // clientAddress both as a target for sends and as the expected sender.
        return clientAddress == peertest::loopback(client->GetMyBoundAddress().GetPort());
    }
};

} // namespace

TEST(SystemAddressTest, TextForms)
{
    // The port may be left out and then reads as 0, but a separator with no digits after it is an
    // error. 65535 is the highest port taken, and 65536 must fail rather than wrap round to 0.
    // Host names are not looked up, so localhost fails too.
    struct Case
    {
        const char* text;
        bool ok;
        const char* back;
    } cases[] = {
        {"127.0.0.1|61111", true, "127.0.0.1|61111"},
        {"10.1.2.3|0", true, "10.1.2.3|0"},
        {"127.0.0.1", true, "127.0.0.1|0"},
        {"127.0.0.1|65535", true, "127.0.0.1|65535"},
        {"127.0.0.1|65536", false, nullptr},
        {"127.0.0.1|", false, nullptr},
        {"127.0.0.1|12x", false, nullptr},
        {"127.0.0.1|-1", false, nullptr},
        {"localhost|80", false, nullptr},
        {"", false, nullptr},
        {"1.2.3.4.5|80", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SystemAddress a;
        EXPECT_EQ(c.ok, a.FromString(c.text, '|')) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(c.back, a.ToString(true, '|')) << c.text;
        }
        else
        {
            // A refused text must not leave half an address behind, for instance the host of one
            // whose port was bad.
            EXPECT_EQ(UNASSIGNED_SYSTEM_ADDRESS, a) << c.text;
        }
    }
    SystemAddress a("192.168.0.7", 5000);
    EXPECT_EQ("192.168.0.7", a.ToString(false));
    EXPECT_EQ("192.168.0.7:5000", a.ToString(true, ':'));
    SystemAddress b;
    // Both calls use their default separator here, so this holds only as long as the two defaults
    // agree.
    ASSERT_TRUE(b.FromString(a.ToString().c_str()));
    EXPECT_EQ(a, b);
    EXPECT_FALSE(UNASSIGNED_SYSTEM_ADDRESS.IsAssigned());
}

TEST(RakStringTest, HoldsBytes)
{
    RakString s;
    EXPECT_TRUE(s.IsEmpty());
    s = "r1";
    EXPECT_EQ(2u, s.GetLength());
    EXPECT_TRUE(s == "r1");
    EXPECT_EQ(RakString("r1"), s);
    EXPECT_STREQ("r1", s.C_String());
}

// The refused calls come first and on the same peer, which shows that a failed Startup leaves it
// able to start later.
TEST(RakPeerTest, StartupResults)
{
    PeerHandle p(RakPeerInterface::GetInstance());
    // Port 0 lets the system pick a free port, so tests can run side by side. The port really in
    // use has to be asked for with GetMyBoundAddress.
    SocketDescriptor sd(0, "127.0.0.1");
    EXPECT_EQ(INVALID_SOCKET_DESCRIPTORS, p->Startup(4, nullptr, 0));
    EXPECT_EQ(INVALID_MAX_CONNECTIONS, p->Startup(0, &sd, 1));
    SocketDescriptor bad(0, "not-an-address");
    EXPECT_EQ(INVALID_SOCKET_DESCRIPTORS, p->Startup(4, &bad, 1));
    ASSERT_EQ(RAKNET_STARTED, p->Startup(4, &sd, 1));
    EXPECT_TRUE(p->IsActive());
    EXPECT_EQ(RAKNET_ALREADY_STARTED, p->Startup(4, &sd, 1));

    PeerHandle other(RakPeerInterface::GetInstance());
    // Asks for the port that p holds at this moment, so p must still be running when the second
    // peer tries to bind.
    SocketDescriptor taken(p->GetMyBoundAddress().GetPort(), "127.0.0.1");
    EXPECT_EQ(SOCKET_FAILED_TO_BIND, other->Startup(4, &taken, 1));

    // Shutdown must give back the socket and the state: the same object starts again with the same
    // descriptor.
    p->Shutdown(0);
    EXPECT_FALSE(p->IsActive());
    EXPECT_EQ(RAKNET_STARTED, p->Startup(4, &sd, 1));
}

TEST(RakPeerTest, ConnectAndExchangeInOrder)
{
    Pair pair;
    ASSERT_TRUE(pair.connect());
    EXPECT_EQ(1, pair.client->NumberOfConnections());
    EXPECT_EQ(1, pair.server->NumberOfConnections());

    // Messages arrive as sent, one per packet, even when they look like
    // library notices.
    std::vector<std::vector<unsigned char>> msgs = {
        bytes({131, 0, 0, 0, 1, 0, 0, 0}), bytes({ID_CONNECTION_LOST}), bytes({0}),
        bytes({ID_CONNECTION_REQUEST_ACCEPTED, 1, 2}), std::vector<unsigned char>(100000, 0xAB)};
    // All messages go out in both directions before any is read, so the queues have to keep both
    // order and packet borders. The last one, at 100000 bytes, is larger than an IPv4 packet can
    // be (65535), so it has to travel in pieces and come out whole.
    for (const auto& m : msgs)
    {
        ASSERT_TRUE(peertest::sendTo(pair.client.get(), m, pair.serverAddress));
        ASSERT_TRUE(peertest::sendTo(pair.server.get(), m, pair.clientAddress));
    }
    for (const auto& m : msgs)
    {
        Received r;
        ASSERT_TRUE(peertest::next(pair.server.get(), r));
        EXPECT_EQ(m, r.bytes);
        EXPECT_EQ(pair.clientAddress, r.from);
        ASSERT_TRUE(peertest::next(pair.client.get(), r));
        EXPECT_EQ(m, r.bytes);
        EXPECT_EQ(pair.serverAddress, r.from);
    }
}

TEST(RakPeerTest, ConnectResultsForKnownEndpoints)
{
    Pair pair;
    ASSERT_TRUE(pair.connect());
    unsigned short port = pair.serverAddress.GetPort();
    EXPECT_EQ(ALREADY_CONNECTED_TO_ENDPOINT, pair.client->Connect("127.0.0.1", port, nullptr, 0));
    EXPECT_EQ(INVALID_PARAMETER, pair.client->Connect("127.0.0.1", 0, nullptr, 0));
    EXPECT_EQ(INVALID_PARAMETER, pair.client->Connect(nullptr, port, nullptr, 0));

    // The attempt to this port gets no answer and stays pending, which is what the second call to
    // the same port needs in order to find it in progress.
    peertest::SilentPort silent;
    const unsigned short silentPort = silent.port();
    ASSERT_NE(0, silentPort);
    EXPECT_EQ(CONNECTION_ATTEMPT_STARTED,
              pair.client->Connect("127.0.0.1", silentPort, nullptr, 0));
    EXPECT_EQ(CONNECTION_ATTEMPT_ALREADY_IN_PROGRESS,
              pair.client->Connect("127.0.0.1", silentPort, nullptr, 0));

    // The arguments are good ones; the call is refused because this peer was never started.
    PeerHandle idle(RakPeerInterface::GetInstance());
    EXPECT_EQ(INVALID_PARAMETER, idle->Connect("127.0.0.1", port, nullptr, 0));
}

TEST(RakPeerTest, UnreachableGivesUpAfterTheAttempts)
{
    PeerHandle client = peertest::startPeer();
    peertest::SilentPort silent;
    const unsigned short port = silent.port();
    ASSERT_NE(0, port);

    // The clock is read before Connect, so the measured time can't come out shorter than the
    // attempts took.
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(CONNECTION_ATTEMPT_STARTED,
              client->Connect("127.0.0.1", port, nullptr, 0, nullptr, 0, 4, 100));
    Received r;
    // Giving up is reported as a packet, not by Connect, which has long returned. The packet's
    // sender is the address that was called, which tells the caller which attempt failed.
    ASSERT_TRUE(peertest::next(client.get(), r, 5000));
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(bytes({ID_CONNECTION_ATTEMPT_FAILED}), r.bytes);
    EXPECT_EQ(peertest::loopback(port), r.from);
    // Four attempts 100 ms apart make about 400 ms. The bound of 350 leaves 50 ms for coarse
    // timers and still fails if the last attempt isn't waited out.
    EXPECT_GE(took, std::chrono::milliseconds(350));
    EXPECT_EQ(0, client->NumberOfConnections());
}

TEST(RakPeerTest, RefusedWithoutFreeIncomingSlot)
{
    PeerHandle server = peertest::startPeer(0); // accepts nobody
    PeerHandle client = peertest::startPeer();
    unsigned short port = server->GetMyBoundAddress().GetPort();
    ASSERT_EQ(CONNECTION_ATTEMPT_STARTED, client->Connect("127.0.0.1", port, nullptr, 0));
    Received r;
    ASSERT_TRUE(peertest::next(client.get(), r));
    EXPECT_EQ(bytes({ID_NO_FREE_INCOMING_CONNECTIONS}), r.bytes);
    // The refusal concerns the caller alone: the server's owner hears nothing of it.
    EXPECT_TRUE(peertest::quiet(server.get(), 200));
}

TEST(RakPeerTest, GracefulCloseComesAfterTheLastMessage)
{
    Pair pair;
    ASSERT_TRUE(pair.connect());
    for (int i = 0; i < 50; ++i)
    {
        ASSERT_TRUE(peertest::sendTo(pair.client.get(), bytes({1, i}), pair.serverAddress));
    }
    // A wait above zero makes this a graceful close: what is queued goes out first, then the
    // notification. Shutdown(0) would tell the server nothing and could lose messages.
    pair.client->Shutdown(1);
    for (int i = 0; i < 50; ++i)
    {
        Received r;
        ASSERT_TRUE(peertest::next(pair.server.get(), r));
        EXPECT_EQ(bytes({1, i}), r.bytes);
    }
    Received r;
    ASSERT_TRUE(peertest::next(pair.server.get(), r));
    EXPECT_EQ(bytes({ID_DISCONNECTION_NOTIFICATION}), r.bytes);
    EXPECT_EQ(pair.clientAddress, r.from);
    // The connection is already off the count when its notice is read, and no second notice for
    // the same connection may follow.
    EXPECT_EQ(0, pair.server->NumberOfConnections());
    EXPECT_TRUE(peertest::quiet(pair.server.get(), 200));
}

TEST(RakPeerTest, SilentDropIsATimeOut)
{
    Pair pair;
    // Set before any connection exists, with the unassigned address naming no single system, so it
    // has to hold for connections made later.
    pair.server->SetTimeoutTime(1500, UNASSIGNED_SYSTEM_ADDRESS);
    ASSERT_TRUE(pair.connect());
    // Ends the client without a word to the server, which can notice only by the silence. The wait
    // below is 10 s, well above the 1.5 s time-out.
    pair.client->Shutdown(0);
    Received r;
    ASSERT_TRUE(peertest::next(pair.server.get(), r, 10000));
    EXPECT_EQ(bytes({ID_CONNECTION_LOST}), r.bytes);
    EXPECT_EQ(pair.clientAddress, r.from);
}

TEST(RakPeerTest, SendsThatCannotGoAreDropped)
{
    Pair pair;
    ASSERT_TRUE(pair.connect());
    const char one = 1;
    // An address the client has no connection to.
    SystemAddress nobody = peertest::loopback(1);
    // Send reports a message it did not take by returning 0. The three calls fail for an unknown
    // target, a zero length and null data, in that order.
    EXPECT_EQ(0u, pair.client->Send(&one, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, nobody, false));
    EXPECT_EQ(0u, pair.client->Send(&one, 0, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.serverAddress,
                                    false));
    EXPECT_EQ(0u, pair.client->Send(nullptr, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                                    pair.serverAddress, false));
    EXPECT_TRUE(peertest::quiet(pair.server.get(), 200));

    PeerHandle idle(RakPeerInterface::GetInstance());
    EXPECT_EQ(0u,
              idle->Send(&one, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, pair.serverAddress, false));
    // Receive may be called on a peer that was never started; it has nothing to give and returns
    // null.
    EXPECT_EQ(nullptr, idle->Receive());
}

TEST(RakPeerTest, BroadcastSkipsTheGivenSystem)
{
    PeerHandle server = peertest::startPeer(4);
    PeerHandle a = peertest::startPeer();
    PeerHandle b = peertest::startPeer();
    unsigned short port = server->GetMyBoundAddress().GetPort();
    ASSERT_TRUE(peertest::connectLoopback(a.get(), port));
    ASSERT_TRUE(peertest::connectLoopback(b.get(), port));
    Received r;
    ASSERT_TRUE(peertest::next(server.get(), r));
    SystemAddress first = r.from;
    ASSERT_TRUE(peertest::next(server.get(), r));
    const char msg[] = {7, 7};
    // With the broadcast flag set, the address changes its meaning from the one receiver to the
    // one left out.
    EXPECT_NE(0u, server->Send(msg, 2, HIGH_PRIORITY, RELIABLE_ORDERED, 0, first, true));
    // Which client connected first is read from the port the server saw. These are references to
    // the handles, so a and b go on owning their peers.
    PeerHandle& skipped = first.GetPort() == a->GetMyBoundAddress().GetPort() ? a : b;
    PeerHandle& reached = &skipped == &a ? b : a;
    ASSERT_TRUE(peertest::next(reached.get(), r));
    EXPECT_EQ(bytes({7, 7}), r.bytes);
    EXPECT_TRUE(peertest::quiet(skipped.get(), 200));

    // A system's id, as a packet of it carries it, reaches that system
    // alone; an id of no system, nobody.
    ASSERT_TRUE(peertest::sendTo(skipped.get(), bytes({9}), peertest::loopback(port)));
    Packet* p = nullptr;
    // Reads the packet itself, because its guid is needed below. The loop ends at the first packet
    // or after 100 waits of 50 ms, about 5 s.
    for (int i = 0; i < 100 && !p; ++i)
    {
        server->WaitForPacket(50);
        p = server->Receive();
    }
    ASSERT_NE(nullptr, p);
    // The id is copied out first, since the packet must not be touched once it has been given
    // back.
    RakNetGUID id = p->guid;
    server->DeallocatePacket(p);
    const char byId[] = {8, 8};
    EXPECT_NE(0u, server->Send(byId, 2, HIGH_PRIORITY, RELIABLE_ORDERED, 0, id, false));
    EXPECT_EQ(0u, server->Send(byId, 2, HIGH_PRIORITY, RELIABLE_ORDERED, 0, RakNetGUID(~0ull >> 1),
                               false));
    ASSERT_TRUE(peertest::next(skipped.get(), r));
    EXPECT_EQ(bytes({8, 8}), r.bytes);
    EXPECT_TRUE(peertest::quiet(reached.get(), 200));
}

TEST(RakPeerTest, ShutdownDiscardsQueuedPacketsAndPluginsStayOwned)
{
    Pair pair;
    // The peer only borrows the plugin, so the test has to destroy it.
    Router2* router = Router2::GetInstance();
    pair.client->AttachPlugin(router);
    ASSERT_TRUE(pair.connect());
    ASSERT_TRUE(peertest::sendTo(pair.server.get(), bytes({5}), pair.clientAddress));
    // Waits until the message is in the client's queue without taking it out. Otherwise the null
    // from Receive below could merely mean that it had not arrived yet.
    ASSERT_TRUE(pair.client->WaitForPacket(5000));
    pair.client->Shutdown(0);
    EXPECT_EQ(nullptr, pair.client->Receive());
    // Detached before it is destroyed, so the peer is not left with a pointer to a dead plugin.
    // This has to work on a peer that is already shut down.
    pair.client->DetachPlugin(router);
    Router2::DestroyInstance(router);
}

TEST(RakPeerTest, EverySlotTakenIsAnsweredWithNoFreeSlot)
{
    // One slot in all: the second caller is refused, not left to time out.
    PeerHandle server = peertest::startPeer(1, 1);
    PeerHandle first = peertest::startPeer();
    PeerHandle second = peertest::startPeer();
    ASSERT_TRUE(server && first && second);
    unsigned short port = server->GetMyBoundAddress().GetPort();
    // Takes the server's only slot and has to stay connected while the second peer calls.
    ASSERT_TRUE(peertest::connectLoopback(first.get(), port));
    ASSERT_EQ(CONNECTION_ATTEMPT_STARTED, second->Connect("127.0.0.1", port, nullptr, 0));
    Received r;
    ASSERT_TRUE(peertest::next(second.get(), r, 3000));
    EXPECT_EQ(bytes({ID_NO_FREE_INCOMING_CONNECTIONS}), r.bytes);
    // Nor can the full peer start a connection of its own.
    EXPECT_EQ(NO_FREE_CONNECTION_SLOTS,
              server->Connect("127.0.0.1", second->GetMyBoundAddress().GetPort(), nullptr, 0));
}

TEST(RakPeerTest, CloseConnectionTellsTheRemoteOnly)
{
    Pair pair;
    ASSERT_TRUE(pair.connect());
    ASSERT_TRUE(peertest::sendTo(pair.server.get(), bytes({1, 7}), pair.clientAddress));
    // The message sent just before must still arrive ahead of the notification, so closing may not
    // throw away what is queued.
    pair.server->CloseConnection(pair.clientAddress, true);
    EXPECT_EQ(0, pair.server->NumberOfConnections());
    Received r;
    ASSERT_TRUE(peertest::next(pair.client.get(), r));
    EXPECT_EQ(bytes({1, 7}), r.bytes);
    ASSERT_TRUE(peertest::next(pair.client.get(), r));
    EXPECT_EQ(bytes({ID_DISCONNECTION_NOTIFICATION}), r.bytes);
    // The side that closes gets no packet about it; its count has already dropped when
    // CloseConnection returns.
    EXPECT_TRUE(peertest::quiet(pair.server.get(), 200));
}

TEST(RakPeerTest, ReceiverPastItsBacklogIsDropped)
{
    Pair pair;
    ASSERT_TRUE(pair.connect());
    // The first bound counts messages, the second bytes. Five messages of two bytes come nowhere
    // near 1000 bytes, so here it is the count that strikes.
    pair.server->SetSendBacklogLimit(4, 1000);
    pair.client->Shutdown(0); // acknowledges nothing from now on
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(peertest::sendTo(pair.server.get(), bytes({1, i}), pair.clientAddress)) << i;
    }
    // The fifth message finds four unacknowledged ones. It is refused and the connection is given
    // up, which the server's owner learns from a lost-connection packet.
    EXPECT_FALSE(peertest::sendTo(pair.server.get(), bytes({1, 4}), pair.clientAddress));
    Received r;
    ASSERT_TRUE(peertest::next(pair.server.get(), r));
    EXPECT_EQ(bytes({ID_CONNECTION_LOST}), r.bytes);
    EXPECT_EQ(pair.clientAddress, r.from);
    EXPECT_EQ(0, pair.server->NumberOfConnections());
}

TEST(RakPeerTest, BacklogBoundCountsBytes)
{
    Pair pair;
    ASSERT_TRUE(pair.connect());
    // A bound of 0 is no bound, so only bytes count. Two messages make 2800 and fit in 3000; the
    // third would make 4200.
    pair.server->SetSendBacklogLimit(0, 3000);
    pair.client->Shutdown(0);
    std::vector<unsigned char> big(1400, 1);
    EXPECT_TRUE(peertest::sendTo(pair.server.get(), big, pair.clientAddress));
    EXPECT_TRUE(peertest::sendTo(pair.server.get(), big, pair.clientAddress));
    EXPECT_FALSE(peertest::sendTo(pair.server.get(), big, pair.clientAddress));
    Received r;
    ASSERT_TRUE(peertest::next(pair.server.get(), r));
    EXPECT_EQ(bytes({ID_CONNECTION_LOST}), r.bytes);
}

TEST(RakPeerTest, AcknowledgedMessagesLeaveTheBacklog)
{
    Pair pair;
    ASSERT_TRUE(pair.connect());
    // At most four messages may be waiting for acknowledgement. The five rounds send 20, so the
    // sends pass only if acknowledged ones are taken off the count; otherwise the second round
    // would fail on its first send.
    pair.server->SetSendBacklogLimit(4, 0);
    for (int round = 0; round < 5; ++round)
    {
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_TRUE(peertest::sendTo(pair.server.get(), bytes({1, i}), pair.clientAddress));
        }
        for (int i = 0; i < 4; ++i)
        {
            Received r;
            ASSERT_TRUE(peertest::next(pair.client.get(), r));
        }
        // Acknowledged once the next round trip is through.
        ASSERT_TRUE(peertest::sendTo(pair.client.get(), bytes({2, round}), pair.serverAddress));
        Received r;
        ASSERT_TRUE(peertest::next(pair.server.get(), r));
        ASSERT_EQ(bytes({2, round}), r.bytes);
    }
}

TEST(RakPeerTest, AFullQueueHoldsTheSenderBackAndLosesNothing)
{
    // More than the queue holds, sent before the receiver takes anything.
    const int kMessages = 6000;
    Pair pair;
    ASSERT_TRUE(pair.connect());
    std::vector<unsigned char> m(1000, 7);
    for (int i = 0; i < kMessages; ++i)
    {
        // The message number goes into the first two bytes, low byte first: 5999 is 0x176F, stored
        // as 0x6F, 0x17.
        m[0] = static_cast<unsigned char>(i);
        m[1] = static_cast<unsigned char>(i >> 8);
        // Sending and reading share this one thread, so a send that waited for the receiver's
        // owner to read would hang the test.
        ASSERT_TRUE(peertest::sendTo(pair.client.get(), m, pair.serverAddress));
    }
    for (int i = 0; i < kMessages; ++i)
    {
        Received r;
        ASSERT_TRUE(peertest::next(pair.server.get(), r, 10000)) << i;
        ASSERT_EQ(m.size(), r.bytes.size());
        // Puts the number together again, 111 | (23 << 8) = 5999. A message lost, doubled or out
        // of order would show up as a wrong number.
        ASSERT_EQ(i, r.bytes[0] | (r.bytes[1] << 8));
    }
}

TEST(RakPeerTest, WithoutServiceThreadTheOwnersCallsDoTheWork)
{
    // Connection, time-out and closing all run in Receive and WaitForPacket.
    PeerHandle server(RakPeerInterface::GetInstance());
    // Set before Startup, which is why this server is put together by hand and not with startPeer.
    server->SetServiceThread(false);
    SocketDescriptor sd(0, "127.0.0.1");
    ASSERT_EQ(RAKNET_STARTED, server->Startup(4, &sd, 1));
    server->SetMaximumIncomingConnections(4);
    server->SetTimeoutTime(1500, UNASSIGNED_SYSTEM_ADDRESS);
    unsigned short port = server->GetMyBoundAddress().GetPort();
    SystemAddress serverAddress = peertest::loopback(port);

    PeerHandle lost = peertest::startPeer();
    PeerHandle closed = peertest::startPeer();
    // connectLoopback is no use here: it is given only the client, and nobody would be running the
    // server meanwhile. The server is read first, because that call is what carries the handshake
    // through.
    for (PeerHandle* c : {&lost, &closed})
    {
        ASSERT_TRUE(*c);
        ASSERT_EQ(CONNECTION_ATTEMPT_STARTED, (*c)->Connect("127.0.0.1", port, nullptr, 0));
        Received r;
        ASSERT_TRUE(peertest::next(server.get(), r));
        EXPECT_EQ(bytes({ID_NEW_INCOMING_CONNECTION}), r.bytes);
        ASSERT_TRUE(peertest::next(c->get(), r));
        EXPECT_EQ(bytes({ID_CONNECTION_REQUEST_ACCEPTED}), r.bytes);
    }
    SystemAddress closedAddress = peertest::loopback(closed->GetMyBoundAddress().GetPort());
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_TRUE(peertest::sendTo(closed.get(), bytes({1, i}), serverAddress));
    }
    for (int i = 0; i < 20; ++i)
    {
        Received r;
        ASSERT_TRUE(peertest::next(server.get(), r));
        EXPECT_EQ(bytes({1, i}), r.bytes);
        // These answers are sent in between the server's reads, and no thread of its own is there
        // to push them out.
        ASSERT_TRUE(peertest::sendTo(server.get(), bytes({2, i}), closedAddress));
    }
    // The owner's round ends when it finds nothing more: the answers go out.
    EXPECT_EQ(nullptr, server->Receive());
    for (int i = 0; i < 20; ++i)
    {
        Received r;
        ASSERT_TRUE(peertest::next(closed.get(), r));
        EXPECT_EQ(bytes({2, i}), r.bytes);
    }

    // Goes silently, so the server has to find the time-out itself while it waits in the next
    // call. The other client keeps its connection, hence the count of 1.
    lost->Shutdown(0);
    Received r;
    ASSERT_TRUE(peertest::next(server.get(), r, 10000));
    EXPECT_EQ(bytes({ID_CONNECTION_LOST}), r.bytes);
    EXPECT_EQ(1, server->NumberOfConnections());

    // Nobody calls the server after this, so the notification has to leave within Shutdown itself.
    server->Shutdown(500);
    ASSERT_TRUE(peertest::next(closed.get(), r));
    EXPECT_EQ(bytes({ID_DISCONNECTION_NOTIFICATION}), r.bytes);
    EXPECT_EQ(serverAddress, r.from);
}
