/*
 * Drives the relay's room logic without any network. Each helper hands over one event, a message
 * with its sender or a system that is gone, and returns the list of sends the rooms ask for. The
 * tests compare that list and the log lines, which arrive through a callback. The rooms remember
 * their members between calls, so within a test the order of joins decides who is host and who is
 * guest.
 */
#include "peer/RelayMessage.h"
#include "peer/RelayRooms.h"

#include <gtest/gtest.h>

using RakNet::SystemAddress;

namespace
{

// Built anew for each test, so every test starts with no rooms and an empty log.
class RelayRoomsTest : public ::testing::Test
{
protected:
    // The callback writes to log through this. log is declared before rooms, so it is built
    // earlier and destroyed later, and a line from rooms always finds it alive.
    RelayRoomsTest()
        : rooms([this](const std::string& line) { log.push_back(line); })
    {
    }

    // Builds a well-formed message, so that only the room rules are under test. A frame with a
    // zero byte in it must be passed as a std::string with its length.
    std::vector<RelayRooms::Send> message(const SystemAddress& from, int kind,
                                          const std::string& room, const std::string& frame = "")
    {
        std::vector<unsigned char> bytes = RelayMessage::build(
            kind, room, reinterpret_cast<const unsigned char*>(frame.data()), frame.size());
        return raw(from, bytes);
    }

    // For input that is broken on purpose, which message() is not meant to produce.
    std::vector<RelayRooms::Send> raw(const SystemAddress& from,
                                      const std::vector<unsigned char>& bytes)
    {
        std::vector<RelayRooms::Send> out;
        rooms.onMessage(from, bytes.data(), bytes.size(), out);
        return out;
    }

    std::vector<RelayRooms::Send> gone(const SystemAddress& who, bool lost)
    {
        std::vector<RelayRooms::Send> out;
        rooms.onGone(who, lost, out);
        return out;
    }

    // The ASSERT on the size leaves this helper before out[0] is touched in an empty list, but the
    // calling test still runs on.
    static void expectNotice(const std::vector<RelayRooms::Send>& out, const SystemAddress& to,
                             int kind)
    {
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(to, out[0].to);
        EXPECT_EQ(RelayMessage::notice(kind), out[0].bytes);
    }

    // What is passed on is the bare frame: the tag, kind and room name in front of it are gone.
    static void expectForward(const std::vector<RelayRooms::Send>& out, const SystemAddress& to,
                              const std::string& frame)
    {
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(to, out[0].to);
        EXPECT_EQ(std::vector<unsigned char>(frame.begin(), frame.end()), out[0].bytes);
    }

    // back() on an empty vector is undefined, so no log reads as an empty line, and a search in it
    // finds nothing.
    std::string lastLog() const { return log.empty() ? "" : log.back(); }

    std::vector<std::string> log;
    RelayRooms rooms;
    SystemAddress host{"127.0.0.1", 1001};
    SystemAddress guest{"127.0.0.1", 1002};
    SystemAddress third{"127.0.0.1", 1003};
};

} // namespace

TEST_F(RelayRoomsTest, FirstJoinerHostsSecondIsGuestOthersAreTurnedAway)
{
    // The host gets no answer to its join. The first thing it hears is the notice that a guest has
    // come.
    EXPECT_TRUE(message(host, RelayMessage::JOIN, "r1").empty());
    EXPECT_NE(std::string::npos, lastLog().find("as host"));
    expectNotice(message(guest, RelayMessage::JOIN, "r1"), host, RelayMessage::GUEST_JOINED);
    EXPECT_NE(std::string::npos, lastLog().find("as guest"));
    // A room holds two. The third is told so itself, and the members hear nothing of it.
    expectNotice(message(third, RelayMessage::JOIN, "r1"), third, RelayMessage::NO_HOST);
    EXPECT_NE(std::string::npos, lastLog().find("no-host"));
    EXPECT_EQ(3u, log.size());
    EXPECT_EQ(2u, rooms.memberCount());

    // The turned-away system is in no room: its events go nowhere.
    EXPECT_TRUE(message(third, RelayMessage::EVENT, "r1", "\x01x").empty());
    EXPECT_NE(std::string::npos, lastLog().find("drop"));
}

TEST_F(RelayRoomsTest, EventsGoUnchangedToTheOtherMemberOnly)
{
    message(host, RelayMessage::JOIN, "r1");
    EXPECT_TRUE(message(host, RelayMessage::EVENT, "r1", "\x8d\x00early").empty());
    EXPECT_NE(std::string::npos, lastLog().find("nobody"));
    message(guest, RelayMessage::JOIN, "r1");
    message(third, RelayMessage::JOIN, "r2");

    // The explicit length of 4 matters: as a plain literal this frame would end after its first
    // byte.
    expectForward(message(host, RelayMessage::EVENT, "r1", std::string("\x8d\x00\x83\x00", 4)),
                  guest, std::string("\x8d\x00\x83\x00", 4));
    expectForward(message(guest, RelayMessage::EVENT, "r1", "\x01g"), host, "\x01g");

    size_t before = log.size();
    // Naming a room one did not join reaches nobody.
    EXPECT_TRUE(message(third, RelayMessage::EVENT, "r1", "\x01x").empty());
    // Room r2 does exist, with third in it, but membership counts and not the name in the message.
    EXPECT_TRUE(message(guest, RelayMessage::EVENT, "r2", "\x01x").empty());
    SystemAddress stranger("127.0.0.1", 2000);
    EXPECT_TRUE(message(stranger, RelayMessage::EVENT, "r1", "\x01x").empty());
    // Each of the three refused events leaves exactly one line.
    EXPECT_EQ(before + 3, log.size());
}

TEST_F(RelayRoomsTest, GuestLeavingTellsTheHostAndFreesTheSeat)
{
    message(host, RelayMessage::JOIN, "r1");
    message(guest, RelayMessage::JOIN, "r1");
    expectNotice(message(guest, RelayMessage::LEAVE, "r1"), host, RelayMessage::PEER_GONE);
    EXPECT_NE(std::string::npos, lastLog().find("leave room=r1"));
    // The disconnect that follows the leave changes nothing.
    EXPECT_TRUE(gone(guest, false).empty());
    // The room stayed open with its host, so the next joiner becomes the guest and not a new host.
    expectNotice(message(third, RelayMessage::JOIN, "r1"), host, RelayMessage::GUEST_JOINED);
    expectForward(message(third, RelayMessage::EVENT, "r1", "\x01z"), host, "\x01z");
}

TEST_F(RelayRoomsTest, HostGoingClosesTheRoom)
{
    message(host, RelayMessage::JOIN, "r1");
    message(guest, RelayMessage::JOIN, "r1");
    expectNotice(gone(host, true), guest, RelayMessage::PEER_GONE);
    EXPECT_NE(std::string::npos, lastLog().find("(lost)"));
    // The guest is taken out along with the room, although it is still connected, and would have
    // to join again to send events.
    EXPECT_EQ(0u, rooms.roomCount());
    EXPECT_EQ(0u, rooms.memberCount());
    EXPECT_TRUE(message(guest, RelayMessage::EVENT, "r1", "\x01x").empty());
    // The name is free again: the next joiner hosts.
    EXPECT_TRUE(message(third, RelayMessage::JOIN, "r1").empty());
    EXPECT_NE(std::string::npos, lastLog().find("as host"));
}

TEST_F(RelayRoomsTest, LoneHostLeaving)
{
    message(host, RelayMessage::JOIN, "r1");
    EXPECT_TRUE(message(host, RelayMessage::LEAVE, "r1").empty());
    EXPECT_EQ(0u, rooms.roomCount());
    EXPECT_TRUE(gone(host, false).empty());
    // One line for the join and one for the leave; the disconnect of a system that is in no room
    // logs nothing.
    EXPECT_EQ(2u, log.size());
}

TEST_F(RelayRoomsTest, DropsWhatDoesNotFit)
{
    message(host, RelayMessage::JOIN, "r1");
    message(guest, RelayMessage::JOIN, "r1");
    size_t before = log.size();
    // Six inputs that must each be dropped: one too short, one of unknown kind, and four that are
    // well formed but don't fit the sender's state.
    std::vector<std::vector<RelayRooms::Send>> outs = {
        raw(host, {21}),
        raw(host, {131, 0, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0, 'r', '1'}),
        message(host, RelayMessage::JOIN, "r1"),   // already in a room
        message(host, RelayMessage::JOIN, "r9"),   // already in a room
        message(guest, RelayMessage::LEAVE, "r9"), // not its room
        message(third, RelayMessage::LEAVE, "r1"), // not a member
    };
    for (const auto& out : outs)
    {
        EXPECT_TRUE(out.empty());
    }
    EXPECT_EQ(before + outs.size(), log.size());
    for (size_t i = before; i < log.size(); ++i)
    {
        // Position 0 means that the line begins with this text, not merely that it contains it.
        EXPECT_EQ(0u, log[i].find("drop peer=")) << log[i];
    }
    // None of the drops may have cost a member its seat: the guest's next event still reaches the
    // host.
    EXPECT_EQ(2u, rooms.memberCount());
    expectForward(message(guest, RelayMessage::EVENT, "r1", "\x01ok"), host, "\x01ok");
}

TEST_F(RelayRoomsTest, AnEventAboveTheBoundIsDroppedAndTheRoomGoesOn)
{
    message(host, RelayMessage::JOIN, "r1");
    message(guest, RelayMessage::JOIN, "r1");
    // The bound is on the frame alone, without header and name. A frame of exactly this size
    // passes, and one byte more is dropped without closing the room.
    const std::string largest(RelayRooms::kMaxEventBytes, 'x');
    expectForward(message(guest, RelayMessage::EVENT, "r1", largest), host, largest);
    EXPECT_TRUE(message(guest, RelayMessage::EVENT, "r1", largest + "x").empty());
    EXPECT_NE(std::string::npos, lastLog().find("event too large"));
    EXPECT_EQ(2u, rooms.memberCount());
    expectForward(message(guest, RelayMessage::EVENT, "r1", "\x01ok"), host, "\x01ok");
}

TEST_F(RelayRoomsTest, RoomNamesAreLoggedPrintably)
{
    // The five bytes are a, a line feed, b, a backslash and 0x01. The backslash is escaped too, so
    // a name that contains the text \x0a can't be mistaken for one with a line feed.
    message(host, RelayMessage::JOIN, std::string("a\nb\\\x01", 5));
    EXPECT_NE(std::string::npos, lastLog().find("room=a\\x0ab\\x5c\\x01 "));
    EXPECT_EQ(std::string::npos, lastLog().find('\n'));
}
