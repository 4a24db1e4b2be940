#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The relay protocol, as the relay server reads it. A message to the relay:
//   int32 tag 131, int32 kind, int32 n, n bytes of room name, and for an
//   event message the event frame (the rest of the message);
// a notice from the relay: int32 tag 131, int32 notice kind.
// All integers little-endian.
class RelayMessage
{
public:
    enum Kind
    {
        JOIN = 1,
        EVENT = 2,
        LEAVE = 3,
    };
    enum Notice
    {
        GUEST_JOINED = 1,
        PEER_GONE = 2,
        NO_HOST = 3,
    };

    static const int32_t kTag = 131;
    static const size_t kHeaderSize = 12;
    static const size_t kNoticeSize = 8;
    // Longest room name the relay accepts.
    static const size_t kMaxRoomName = 256;

    // Reads one message. False (and nothing kept) unless it is well formed:
    // the tag, a known kind, a non-empty room name that fits the message and
    // kMaxRoomName, an event frame for an event message and nothing after the
    // name for join and leave.
    bool parse(const unsigned char* data, size_t length);

    int kind() const { return m_kind; }
    const std::string& room() const { return m_room; }
    // The event frame of an event message; points into the parsed bytes.
    const unsigned char* payload() const { return m_payload; }
    size_t payloadLength() const { return m_payloadLength; }

    static std::vector<unsigned char> build(int kind, const std::string& room,
                                            const unsigned char* payload = nullptr,
                                            size_t payloadLength = 0);
    static std::vector<unsigned char> notice(int noticeKind);
    // Reads a notice's kind; false unless at least 8 bytes starting with the tag.
    static bool parseNotice(const unsigned char* data, size_t length, int& noticeKind);

private:
    int m_kind = 0;
    std::string m_room;
    const unsigned char* m_payload = nullptr;
    size_t m_payloadLength = 0;
};
