/*
 * Exercises commonP2PFrameWork with real RakNet peers on loopback, against a relay server run
 * inside the test. The first tests compare the bytes of its messages with fixed values and with
 * RelayMessage's own encoder. The others go through the life of a connection: a peer is started,
 * the relay address is set, init connects and joins a room, events pass through the relay, and
 * exit leaves and shuts the peer down. The helpers turn events into frames and back, so that
 * received packets can be compared byte for byte.
 */
#include "commonP2PFrameWork.h"

#include "InputStream.h"
#include "MemoryFactory.h"
#include "OutputStream.h"
#include "RSP_PlayerEnter.h"
#include "peer/RelayMessage.h"
#include "support/RelayTestServer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>

using namespace RakNet;
using peertest::PeerHandle;
using peertest::Received;
using peertest::RelayTestServer;
using peertest::TestPhone;

namespace
{

// The transport operations are the subclasses'; the tests need none of them.
class TestFrameWork : public commonP2PFrameWork
{
public:
    int getNetWorkType() const override { return 2; }
    void sentToServer(const GameEventPtr&) override {}
    void sentToClient(const GameEventPtr&, int) override {}
    void tick(unsigned long) override {}
    bool isConnect() const override { return false; }
    void onExit() override {}
};

// Takes ints because a value such as 0x83 in a braced list of char would be a narrowing error
// where char is signed.
std::vector<char> chars(std::initializer_list<int> v)
{
    std::vector<char> out;
    for (int b : v)
    {
        out.push_back(static_cast<char>(b));
    }
    return out;
}

// Sets both id fields, since the round-trip check reads playerId back from the decoded event.
GameEventPtr admission(int playerId)
{
    boost::shared_ptr<RSP_PlayerEnter> e(new RSP_PlayerEnter);
    e->m_playerId = playerId;
    e->playerId = playerId;
    return e;
}

// Once the event is written to the memory pipe, available() is the exact frame length. The result
// is the bare frame, without a relay header.
std::vector<unsigned char> frameOf(const GameEventPtr& e)
{
    IOPtr pipe = MemoryFactory::createMemory();
    OutputStream os(pipe);
    os << e;
    std::vector<unsigned char> out(pipe->available());
    pipe->read(out.data(), static_cast<int>(out.size()));
    return out;
}

GameEventPtr eventOf(const std::vector<unsigned char>& frame)
{
    IOPtr pipe = MemoryFactory::createMemory();
    pipe->write(frame.data(), static_cast<int>(frame.size()));
    InputStream is(pipe);
    GameEventPtr e;
    is >> e;
    return e;
}

// A peer started the way the transports start theirs.
PeerHandle startTransportPeer(unsigned short incoming)
{
    // Port 0 lets the system choose a free port, so tests can run side by side; a test that needs
    // the number asks the peer for its bound address.
    PeerHandle p(RakPeerInterface::GetInstance());
    SocketDescriptor sd(0, "127.0.0.1");
    if (p->Startup(commonP2PFrameWork::kMaxConnections, &sd, 1, -99999) != RAKNET_STARTED)
    {
        return PeerHandle();
    }
    // The unassigned address makes the timeout apply to all of the peer's connections.
    p->SetMaximumIncomingConnections(incoming);
    p->SetTimeoutTime(commonP2PFrameWork::kConnectionTimeoutMs, UNASSIGNED_SYSTEM_ADDRESS);
    return p;
}

// User plus system time of the calling thread only, so work on RakNet's own threads does not
// count. RUSAGE_THREAD exists only on Linux.
double threadCpuSeconds()
{
    rusage u;
    getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

TEST(commonP2PFrameWorkTest, JoinAndLeaveMessagesByteForByte)
{
    // The second group of four bytes is the operation (1 joins, 3 leaves) and the third is the
    // length of the name, low byte first: 2 for "r1", which is 0x72 0x31. No terminator follows.
    EXPECT_EQ(chars({0x83, 0, 0, 0, 0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x72, 0x31}),
              commonP2PFrameWork::buildRelayMessage(commonP2PFrameWork::RELAY_JOIN, "r1"));
    EXPECT_EQ(chars({0x83, 0, 0, 0, 0x03, 0, 0, 0, 0x02, 0, 0, 0, 0x72, 0x31}),
              commonP2PFrameWork::buildRelayMessage(commonP2PFrameWork::RELAY_LEAVE, "r1"));
}

TEST(commonP2PFrameWorkTest, EventMessageCarriesTheEventFrame)
{
    GameEventPtr e = admission(7);
    std::vector<unsigned char> frame = frameOf(e);
    ASSERT_GE(frame.size(), 6u);
    EXPECT_EQ(RSP_PlayerEnter::ID, frame[0] | (frame[1] << 8));
    // Built by the encoder of the relay's side, so the two implementations have to agree on the
    // layout.
    std::vector<unsigned char> expected =
        RelayMessage::build(RelayMessage::EVENT, "room-7", frame.data(), frame.size());
    std::vector<char> built =
        commonP2PFrameWork::buildRelayMessage(commonP2PFrameWork::RELAY_EVENT, "room-7", e);
    EXPECT_EQ(std::vector<char>(expected.begin(), expected.end()), built);
    // The relay server reads it back as an event for that room.
    RelayMessage m;
    ASSERT_TRUE(m.parse(reinterpret_cast<const unsigned char*>(built.data()), built.size()));
    EXPECT_EQ("room-7", m.room());
    EXPECT_EQ(frame.size(), m.payloadLength());
}

TEST(commonP2PFrameWorkTest, InitJoinsAndEventsFlowBothWays)
{
    RelayTestServer relay;
    ASSERT_TRUE(relay.started());
    PeerHandle peer = startTransportPeer(32);
    TestFrameWork host;
    // Has to come before init, which otherwise would use the built-in relay host and port.
    host.setRelayServer("127.0.0.1", relay.port());
    ASSERT_TRUE(host.init(peer.get(), "r1"));
    EXPECT_TRUE(host.roomName == "r1");
    EXPECT_EQ(relay.address(), host.relayServerAddress());
    ASSERT_TRUE(relay.waitForLog("join room=r1 peer=127.0.0.1|" +
                                 std::to_string(peer->GetMyBoundAddress().GetPort()) + " as host"));

    // The guest joins only after the log shows the first peer as host, because the order of
    // joining decides the roles.
    TestPhone guest;
    ASSERT_TRUE(guest.connect(relay.port()));
    ASSERT_TRUE(guest.send(RelayMessage::JOIN, "r1"));

    // The acceptance was consumed by init: the first packet is the notice.
    Received r;
    ASSERT_TRUE(peertest::next(peer.get(), r));
    EXPECT_EQ(std::vector<unsigned char>(RelayMessage::notice(RelayMessage::GUEST_JOINED)),
              r.bytes);
    EXPECT_EQ(ID_RELAY_MESSAGE, r.id);

    ASSERT_TRUE(host.sendRelayMessage(peer.get(), commonP2PFrameWork::RELAY_EVENT,
                                      host.relayServerAddress(), admission(9)));
    ASSERT_TRUE(guest.next(r));
    // The relay strips its own header: the guest gets the same bytes as the frame that went in.
    EXPECT_EQ(frameOf(admission(9)), r.bytes);
    GameEventPtr back = eventOf(r.bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(9, boost::dynamic_pointer_cast<RSP_PlayerEnter>(back)->playerId);

    std::vector<unsigned char> guestFrame = frameOf(admission(3));
    ASSERT_TRUE(
        guest.send(RelayMessage::EVENT, "r1", std::string(guestFrame.begin(), guestFrame.end())));
    ASSERT_TRUE(peertest::next(peer.get(), r));
    EXPECT_EQ(guestFrame, r.bytes);
    EXPECT_NE(ID_RELAY_MESSAGE, r.id);

    // Leaving: the leave message goes first, so the guest hears of it.
    host.exit(peer.get());
    EXPECT_FALSE(peer->IsActive());
    EXPECT_TRUE(guest.expectNotice(RelayMessage::PEER_GONE));
    EXPECT_TRUE(relay.waitForLog("leave room=r1"));
    // One logged leave and no drop show that the relay read the message before the connection
    // closed.
    EXPECT_EQ(1u, relay.logCount("(leave)"));
    EXPECT_EQ(0u, relay.logCount("drop"));
}

TEST(commonP2PFrameWorkTest, GuestSideJoinGetsTheAnswersItExpects)
{
    RelayTestServer relay;
    TestPhone host;
    ASSERT_TRUE(host.connect(relay.port()));
    ASSERT_TRUE(host.send(RelayMessage::JOIN, "r2"));
    // Without this wait the framework's join could arrive first and take the host's role.
    ASSERT_TRUE(relay.waitForLog(" as host"));

    PeerHandle peer = startTransportPeer(0);
    TestFrameWork guest;
    guest.setRelayServer("127.0.0.1", relay.port());
    ASSERT_TRUE(guest.init(peer.get(), "r2"));
    EXPECT_TRUE(host.expectNotice(RelayMessage::GUEST_JOINED));

    PeerHandle late = startTransportPeer(0);
    TestFrameWork third;
    third.setRelayServer("127.0.0.1", relay.port());
    // The room already has its guest. init still returns true, so its result tells that the join
    // went out, not that the room accepted it; the refusal comes later as a notice.
    ASSERT_TRUE(third.init(late.get(), "r2"));
    Received r;
    ASSERT_TRUE(peertest::next(late.get(), r));
    EXPECT_EQ(RelayMessage::notice(RelayMessage::NO_HOST), r.bytes);

    // The host goes without a leave message, and the guest must still be told.
    host.peer->Shutdown(100);
    ASSERT_TRUE(peertest::next(peer.get(), r));
    EXPECT_EQ(RelayMessage::notice(RelayMessage::PEER_GONE), r.bytes);
}

TEST(commonP2PFrameWorkTest, UnreachableRelayGivesUpWithoutSpinning)
{
    peertest::SilentPort silent;
    const unsigned short port = silent.port();
    ASSERT_NE(0, port);

    PeerHandle peer = startTransportPeer(0);
    TestFrameWork fw;
    fw.setRelayServer("127.0.0.1", port);
    double cpuBefore = threadCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(fw.init(peer.get(), "r1"));
    auto took = std::chrono::steady_clock::now() - start;
    double cpu = threadCpuSeconds() - cpuBefore;

    const auto attempts = std::chrono::milliseconds(commonP2PFrameWork::kConnectAttempts *
                                                    commonP2PFrameWork::kAttemptIntervalMs);
    // It gives up only once the attempts have run out, and then ends; the
    // upper bounds are loose because the machine may be busy: polling would
    // burn the whole wait on this thread.
    EXPECT_GE(took, attempts - std::chrono::milliseconds(500));
    EXPECT_LE(took, attempts + std::chrono::seconds(30));
    // At most half the wait may be CPU time: a wait of 10 seconds would allow 5, while a polling
    // loop would use close to 10.
    EXPECT_LT(cpu, 0.5 * std::chrono::duration<double>(attempts).count())
        << "the wait must pause, not poll";
    // The room name is kept even when init fails.
    EXPECT_TRUE(fw.roomName == "r1");
    EXPECT_EQ(0, peer->NumberOfConnections());
    // Leaving without a connection sends nothing and still shuts the peer down.
    fw.exit(peer.get());
    EXPECT_FALSE(peer->IsActive());
}

TEST(commonP2PFrameWorkTest, NoPeerOrStoppedPeer)
{
    TestFrameWork fw;
    EXPECT_FALSE(fw.init(nullptr, "r1"));
    fw.exit(nullptr);
    // Created but never started, so connecting must fail cleanly instead of waiting for the
    // attempts to run out.
    PeerHandle idle(RakPeerInterface::GetInstance());
    EXPECT_FALSE(fw.connectToMasterServer(idle.get()));
    EXPECT_FALSE(fw.init(idle.get(), "r1"));
    EXPECT_EQ(std::string(GAME_RELAY_HOST), TestFrameWork().relayServerHost());
    EXPECT_EQ(61111, TestFrameWork().relayServerPort());
}
