/*
 * Runs a relay server in the test process and drives it with real peers. Each test opens a Room,
 * which joins one phone as host and a second as guest, then sends messages and checks what the
 * other side receives and what the relay logs. The log also serves to synchronise: a test waits
 * for a line before it checks that a phone stays quiet, so that silence means the relay has dealt
 * with the message rather than not yet read it.
 */
#include "peer/RelayMessage.h"
#include "support/RelayTestServer.h"

#include <gtest/gtest.h>

using namespace RakNet;
using peertest::Received;
using peertest::RelayTestServer;
using peertest::TestPhone;

namespace
{

// The length 2 is passed because the second byte is zero and would otherwise end the string early.
// frame(7) is 8D 00 followed by "body-7", 8 bytes in all.
std::string frame(int n)
{
    // Looks like an event frame: a 16-bit id that is neither 131 nor a
    // library id, then a body.
    return std::string("\x8d\x00", 2) + "body-" + std::to_string(n);
}

std::string text(const Received& r)
{
    return std::string(r.bytes.begin(), r.bytes.end());
}

// A room with both members in it.
struct Room
{
    TestPhone host;
    TestPhone guest;

    bool open(RelayTestServer& relay, const std::string& name)
    {
        // Counted before the join, so that host lines from earlier rooms on the same relay don't
        // satisfy the wait. For the second room of a test the count is 1 and the wait is for 2.
        size_t hosts = relay.logCount(" as host");
        if (!host.connect(relay.port()) || !host.send(RelayMessage::JOIN, name) ||
            !relay.waitForLog(" as host", hosts + 1))
        {
            return false;
        }
        // The guest joins only after the relay has logged the host; otherwise the two joins could
        // race and swap roles.
        return guest.connect(relay.port()) && guest.send(RelayMessage::JOIN, name) &&
               host.expectNotice(RelayMessage::GUEST_JOINED);
    }
};

} // namespace

TEST(RelayServerTest, JoinExchangeBothWaysAndLeave)
{
    RelayTestServer relay;
    ASSERT_TRUE(relay.started());
    Room room;
    ASSERT_TRUE(room.open(relay, "r1"));
    EXPECT_TRUE(peertest::quiet(room.guest.peer.get(), 100)); // the guest is not told

    // The two directions use separate ranges, 0 to 19 and 100 to 119, so a frame echoed to its
    // sender, lost or out of order fails the comparison.
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_TRUE(room.host.send(RelayMessage::EVENT, "r1", frame(i)));
        ASSERT_TRUE(room.guest.send(RelayMessage::EVENT, "r1", frame(100 + i)));
    }
    for (int i = 0; i < 20; ++i)
    {
        Received r;
        ASSERT_TRUE(room.guest.next(r));
        EXPECT_EQ(frame(i), text(r));
        ASSERT_TRUE(room.host.next(r));
        EXPECT_EQ(frame(100 + i), text(r));
    }

    ASSERT_TRUE(room.guest.send(RelayMessage::LEAVE, "r1"));
    EXPECT_TRUE(room.host.expectNotice(RelayMessage::PEER_GONE));
    EXPECT_TRUE(relay.waitForLog("leave room=r1"));
}

TEST(RelayServerTest, ThirdJoinerGetsTheNoHostNotice)
{
    RelayTestServer relay;
    Room room;
    ASSERT_TRUE(room.open(relay, "r1"));
    TestPhone late;
    ASSERT_TRUE(late.connect(relay.port()));
    ASSERT_TRUE(late.send(RelayMessage::JOIN, "r1"));
    EXPECT_TRUE(late.expectNotice(RelayMessage::NO_HOST));
    ASSERT_TRUE(late.send(RelayMessage::EVENT, "r1", frame(1)));
    // Wait for the drop first; the quiet checks below would prove little if the relay had not yet
    // handled the event.
    EXPECT_TRUE(relay.waitForLog("drop peer="));
    EXPECT_TRUE(peertest::quiet(room.host.peer.get(), 100));
    EXPECT_TRUE(peertest::quiet(room.guest.peer.get(), 100));
}

TEST(RelayServerTest, LostMemberIsReportedToTheOther)
{
    RelayTestServer relay(1500);
    Room room;
    ASSERT_TRUE(room.open(relay, "r1"));
    room.guest.peer->Shutdown(0); // vanishes without a word
    EXPECT_TRUE(room.host.expectNotice(RelayMessage::PEER_GONE, 10000));
    EXPECT_TRUE(relay.waitForLog("(lost)"));
}

TEST(RelayServerTest, HostClosingItsConnectionIsReportedToTheGuest)
{
    RelayTestServer relay;
    Room room;
    ASSERT_TRUE(room.open(relay, "r1"));
    // A non-zero duration lets RakNet send its disconnection notification before the peer stops,
    // so the relay logs a disconnect and not a loss.
    room.host.peer->Shutdown(100);
    EXPECT_TRUE(room.guest.expectNotice(RelayMessage::PEER_GONE));
    EXPECT_TRUE(relay.waitForLog("(disconnect)"));
}

TEST(RelayServerTest, MalformedAndForeignMessagesAreDropped)
{
    RelayTestServer relay;
    Room a;
    ASSERT_TRUE(a.open(relay, "a"));
    Room b;
    ASSERT_TRUE(b.open(relay, "b"));

    // Entries three to six vary one 14-byte layout: a wrong first number, an unknown second
    // number, a name length of 9 with two bytes left, and no byte after the name. The last entry
    // is well built but names room b, which its sender has not joined.
    std::vector<std::vector<unsigned char>> bad = {
        {0x01, 0x02},
        {131, 0, 0, 0},
        {132, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 'a', 1},
        {131, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 'a', 1},
        {131, 0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0, 'a', 1},
        {131, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 'a'},
        {ID_DISCONNECTION_NOTIFICATION, 0},
        RelayMessage::build(RelayMessage::EVENT, "b",
                            reinterpret_cast<const unsigned char*>("\x01x"), 2),
    };
    for (const auto& m : bad)
    {
        ASSERT_TRUE(a.guest.sendRaw(m));
    }
    ASSERT_TRUE(a.guest.send(RelayMessage::EVENT, "a", frame(7)));
    Received r;
    ASSERT_TRUE(a.host.next(r));
    EXPECT_EQ(frame(7), text(r));
    // One drop line is needed for each of the eight bad messages before the silence of the phones
    // means anything.
    EXPECT_TRUE(relay.waitForLog("drop peer=", bad.size()));
    EXPECT_TRUE(peertest::quiet(b.host.peer.get(), 100));
    EXPECT_TRUE(peertest::quiet(b.guest.peer.get(), 100));
    EXPECT_TRUE(peertest::quiet(a.host.peer.get(), 100));
}
