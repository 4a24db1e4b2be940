/*
 * Pins down the byte layout of relay messages in both directions, building and parsing. A message
 * is three 32-bit little-endian words (the tag 131, the kind, the length of the room name), then
 * the name and, for events, a frame that fills the rest. A notice needs only the tag and the kind.
 * The parser is run over a table of good and bad inputs.
 */
#include "peer/RelayMessage.h"

#include <gtest/gtest.h>

namespace
{

// Writes each word low byte first, so 131 becomes 83 00 00 00, and then adds the tail as it is. A
// tail with zero bytes needs a std::string made with an explicit length, since a plain literal
// would end at the first zero.
std::vector<unsigned char> le(std::initializer_list<uint32_t> words, const std::string& tail = "")
{
    std::vector<unsigned char> out;
    for (uint32_t w : words)
    {
        for (int i = 0; i < 4; ++i)
        {
            out.push_back(static_cast<unsigned char>(w >> (8 * i)));
        }
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

} // namespace

TEST(RelayMessageTest, BuildsTheWireForm)
{
    // Spelled out byte by byte and not through le, so that a wrong byte order in the helper can't
    // hide one in build.
    std::vector<unsigned char> join = {0x83, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0x72, 0x31};
    EXPECT_EQ(join, RelayMessage::build(RelayMessage::JOIN, "r1"));
    const unsigned char frame[] = {0x8D, 0x00, 0x8D, 0x00, 7, 0, 0, 0};
    std::vector<unsigned char> event = le({131, 2, 2}, "r1");
    // The frame has no length field of its own: it is whatever follows the name.
    event.insert(event.end(), frame, frame + sizeof(frame));
    EXPECT_EQ(event, RelayMessage::build(RelayMessage::EVENT, "r1", frame, sizeof(frame)));
    EXPECT_EQ(le({131, 2}), RelayMessage::notice(RelayMessage::PEER_GONE));
}

TEST(RelayMessageTest, AcceptsOnlyWellFormedMessages)
{
    std::string longName(RelayMessage::kMaxRoomName, 'x');
    // For refused inputs the last three fields give what the message must hold afterwards: kind 0,
    // no room, no payload.
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
        bool ok;
        int kind;
        std::string room;
        size_t payload;
    } cases[] = {
        {"join", le({131, 1, 2}, "r1"), true, 1, "r1", 0},
        {"leave", le({131, 3, 2}, "r1"), true, 3, "r1", 0},
        {"event", le({131, 2, 2}, std::string("r1\x01\x00\x01", 5)), true, 2, "r1", 3},
        {"longest name", le({131, 1, uint32_t(longName.size())}, longName), true, 1, longName, 0},
        {"name with zero byte", le({131, 1, 3}, std::string("a\0b", 3)), true, 1,
         std::string("a\0b", 3), 0},
        {"empty", {}, false, 0, "", 0},
        {"short header", le({131, 1}), false, 0, "", 0},
        {"wrong tag", le({130, 1, 2}, "r1"), false, 0, "", 0},
        {"tag in high byte", le({131u << 24, 1, 2}, "r1"), false, 0, "", 0},
        {"kind 0", le({131, 0, 2}, "r1"), false, 0, "", 0},
        {"kind 4", le({131, 4, 2}, "r1"), false, 0, "", 0},
        {"empty name", le({131, 1, 0}), false, 0, "", 0},
        {"name past the end", le({131, 1, 3}, "r1"), false, 0, "", 0},
        {"negative length", le({131, 1, 0xFFFFFFFFu}, "r1"), false, 0, "", 0},
        {"name too long", le({131, 1, uint32_t(longName.size() + 1)}, longName + "y"), false, 0, "",
         0},
        {"join with extra bytes", le({131, 1, 2}, "r1!"), false, 0, "", 0},
        {"leave with extra bytes", le({131, 3, 2}, "r1!"), false, 0, "", 0},
        {"event without frame", le({131, 2, 2}, "r1"), false, 0, "", 0},
        {"event that reads as a relay notice",
         le({131, 2, 2}, std::string("r1\x83\x00\x00\x00\x01\x00\x00\x00", 10)), false, 0, "", 0},
        {"one-byte event", le({131, 2, 2}, std::string("r1\x15", 3)), false, 0, "", 0},
    };
    for (const Case& c : cases)
    {
        RelayMessage m;
        EXPECT_EQ(c.ok, m.parse(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ(c.kind, m.kind()) << c.what;
        EXPECT_EQ(c.room, m.room()) << c.what;
        EXPECT_EQ(c.payload, m.payloadLength()) << c.what;
        if (c.payload)
        {
            // The payload points into the caller's buffer and is not a copy, so the buffer must
            // outlive its use. For the 17 bytes of the event case it starts at 12 + 2 = 14.
            EXPECT_EQ(c.bytes.data() + c.bytes.size() - c.payload, m.payload()) << c.what;
        }
    }
}

TEST(RelayMessageTest, ReadsNotices)
{
    int kind = 0;
    // The extra word 99 is ignored: a notice may be longer than its two words, but not shorter,
    // and its tag must match.
    std::vector<unsigned char> n = le({131, 3, 99});
    EXPECT_TRUE(RelayMessage::parseNotice(n.data(), n.size(), kind));
    EXPECT_EQ(3, kind);
    n = le({131});
    EXPECT_FALSE(RelayMessage::parseNotice(n.data(), n.size(), kind));
    n = le({132, 1});
    EXPECT_FALSE(RelayMessage::parseNotice(n.data(), n.size(), kind));
}
