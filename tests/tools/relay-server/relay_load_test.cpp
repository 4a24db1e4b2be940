/*
 * Starts the relay server binary as a child process and drives many two-phone rooms through it at
 * once, checking that event frames come out complete and in order. A frame's text names its room,
 * the sender's side and a sequence number, so a receiver can build the exact bytes it expects next
 * and compare. The test runs in stages that must keep their order: connect, hosts join, guests
 * join, flood, drain, then a last look for extras. The stages share one deadline, so time lost
 * early shortens the later waits.
 */
#include "peer/RelayMessage.h"
#include "peer/RelayRooms.h"
#include "support/PeerTestKit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace RakNet;
using peertest::ChildProcess;
using peertest::PeerHandle;

namespace
{

const int kRooms = 100;
const int kMessages = 300; // each way, per room
const auto kTimeLimit = std::chrono::seconds(90);

// The received count doubles as the sequence number expected next, so it must advance only on an
// exact match.
struct Phone
{
    PeerHandle peer;
    int room = 0;
    bool isHost = false;
    int received = 0;    // event frames taken, in order
    int notices = 0;     // guest-joined notices taken
    std::string failure; // first thing that went wrong
};

std::string roomName(int room)
{
    return "load-" + std::to_string(room);
}

// An event frame naming its room, its sender's side and its place in order.
std::string frame(int room, bool fromHost, int seq)
{
    // The explicit length keeps the zero byte; built from the bare literal, the string would end
    // after 0x8d.
    std::string f("\x8d\x00", 2);
    f += std::to_string(room) + (fromHost ? ":h:" : ":g:") + std::to_string(seq);
    f += std::string(40, 'p');
    return f;
}

bool send(Phone& p, const SystemAddress& relay, int kind, const std::string& body = "")
{
    std::vector<unsigned char> m = RelayMessage::build(
        kind, roomName(p.room), reinterpret_cast<const unsigned char*>(body.data()), body.size());
    return peertest::sendTo(p.peer.get(), m, relay);
}

// Takes whatever has arrived; checks each frame is the next one expected.
void drain(Phone& p)
{
    // Takes what is queued without waiting, so callers have to poll or wait themselves.
    while (Packet* pk = p.peer->Receive())
    {
        std::string got(reinterpret_cast<char*>(pk->data), pk->length);
        int kind = 0;
        if (pk->data[0] == ID_RELAY_MESSAGE &&
            RelayMessage::parseNotice(pk->data, pk->length, kind) &&
            kind == RelayMessage::GUEST_JOINED && p.isHost)
        {
            ++p.notices;
        }
        else if (got == frame(p.room, !p.isHost, p.received) && p.received < kMessages)
        {
            // A guest in room 7 that has taken 12 frames accepts only the one starting 7:h:12
            // after the two header bytes; a repeat, a gap or another room's frame falls through to
            // the failure branch.
            ++p.received;
        }
        else if (p.failure.empty())
        {
            p.failure = "room " + std::to_string(p.room) + (p.isHost ? " host" : " guest") +
                        " expected #" + std::to_string(p.received) + ", got " +
                        RelayRooms::printable(got);
        }
        p.peer->DeallocatePacket(pk);
    }
}

} // namespace

// 100 rooms of two phones each through the relay server at once; every
// event frame must arrive exactly once, in order, at the other member of its
// room.
TEST(RelayLoad, HundredRoomsAtOnce)
{
    ASSERT_EQ(0, access(peertest::relayServerPath().c_str(), X_OK));
    auto start = std::chrono::steady_clock::now();
    auto deadline = start + kTimeLimit;
    auto left = [&]
    {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
        // Clamped at 0, since a negative count cast to unsigned would become a very long wait.
        return static_cast<unsigned>(ms > 0 ? ms : 0);
    };

    ChildProcess relay({peertest::relayServerPath(), "--port", "0", "--max-connections", "400"});
    std::string line;
    ASSERT_TRUE(relay.waitForLine("listening ", line, 10000));
    // The port is the number after the last '|' in the listening line, as port 0 lets the system
    // choose it.
    unsigned short port =
        static_cast<unsigned short>(std::atoi(line.substr(line.rfind('|') + 1).c_str()));
    SystemAddress relayAddress = peertest::loopback(port);

    // Sized once and not resized afterwards, because the list below keeps pointers into both
    // vectors.
    std::vector<Phone> hosts(kRooms), guests(kRooms);
    std::vector<Phone*> all;
    for (int i = 0; i < kRooms; ++i)
    {
        hosts[i].room = guests[i].room = i;
        hosts[i].isHost = true;
        all.push_back(&hosts[i]);
        all.push_back(&guests[i]);
    }
    for (Phone* p : all)
    {
        p->peer = peertest::startPeer();
        ASSERT_TRUE(p->peer);
        ASSERT_EQ(CONNECTION_ATTEMPT_STARTED, p->peer->Connect("127.0.0.1", port, nullptr, 0));
    }
    for (Phone* p : all)
    {
        peertest::Received r;
        ASSERT_TRUE(peertest::next(p->peer.get(), r, left()));
        ASSERT_EQ(ID_CONNECTION_REQUEST_ACCEPTED, r.id);
    }

    // Hosts first; the relay's log tells when all of them are in.
    for (Phone& h : hosts)
    {
        ASSERT_TRUE(send(h, relayAddress, RelayMessage::JOIN));
    }
    // Joins travel on separate connections with no order between them, so a guest's could overtake
    // its host's; one log line is awaited per room before guests join.
    for (int i = 0; i < kRooms; ++i)
    {
        ASSERT_TRUE(relay.waitForLine(" as host", line, left())) << i;
    }
    for (Phone& g : guests)
    {
        ASSERT_TRUE(send(g, relayAddress, RelayMessage::JOIN));
    }
    for (Phone& h : hosts)
    {
        while (h.notices == 0 && h.failure.empty() && left() > 0)
        {
            h.peer->WaitForPacket(left());
            drain(h);
        }
        ASSERT_EQ(1, h.notices) << h.failure;
    }

    for (int seq = 0; seq < kMessages; ++seq)
    {
        for (int i = 0; i < kRooms; ++i)
        {
            // Nobody drains during this loop, so up to 60,000 frames (100 rooms, 300 each way) are
            // in flight or queued.
            ASSERT_TRUE(send(hosts[i], relayAddress, RelayMessage::EVENT, frame(i, true, seq)));
            ASSERT_TRUE(send(guests[i], relayAddress, RelayMessage::EVENT, frame(i, false, seq)));
        }
    }

    for (;;)
    {
        int done = 0;
        for (Phone* p : all)
        {
            drain(*p);
            done += p->received == kMessages ? 1 : 0;
            ASSERT_TRUE(p->failure.empty()) << p->failure;
        }
        if (done == int(all.size()))
        {
            break;
        }
        ASSERT_GT(left(), 0u) << done << " of " << all.size() << " phones got everything";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // Nothing more is on its way.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (Phone* p : all)
    {
        drain(*p);
        // A surplus frame leaves the count at 300 and sets the failure text instead, so the count
        // alone would not reveal it.
        EXPECT_TRUE(p->failure.empty()) << p->failure;
        EXPECT_EQ(kMessages, p->received);
    }
    EXPECT_LT(std::chrono::steady_clock::now(), deadline);
}
