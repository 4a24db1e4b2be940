/*
 * Turns relay messages and notices into bytes and back. Both directions go through readLe32 and
 * writeLe32, so the layout does not depend on the host's byte order. parse checks the whole
 * message before it fills a member, and its payload pointer stays inside the caller's buffer,
 * which must outlive its use.
 */
#include "peer/RelayMessage.h"

namespace
{

uint32_t readLe32(const unsigned char* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more shifted by
    // 24 would not fit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void writeLe32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}

} // namespace

bool RelayMessage::parse(const unsigned char* data, size_t length)
{
    *this = RelayMessage();
    if (!data || length < kHeaderSize || readLe32(data) != uint32_t(kTag))
    {
        return false;
    }
    uint32_t kind = readLe32(data + 4);
    if (kind != JOIN && kind != EVENT && kind != LEAVE)
    {
        return false;
    }
    uint32_t n = readLe32(data + 8);
    // length is at least kHeaderSize here, so the subtraction cannot wrap. Example: 20 bytes with
    // n 6 leave a rest of 2, which an event may have and a join may not.
    if (n == 0 || n > kMaxRoomName || n > length - kHeaderSize)
    {
        return false;
    }
    size_t rest = length - kHeaderSize - n;
    if ((kind == EVENT) != (rest > 0))
    {
        return false;
    }
    // The receiving phone reads a packet's first byte as its message id, so
    // a forwarded frame must not pass for a relay notice (first byte the
    // tag) or for a one-byte library notice. No event frame looks like either.
    if (kind == EVENT)
    {
        const unsigned char* frame = data + kHeaderSize + n;
        if (rest < 2 || frame[0] == static_cast<unsigned char>(kTag))
        {
            return false;
        }
    }
    m_kind = static_cast<int>(kind);
    m_room.assign(reinterpret_cast<const char*>(data + kHeaderSize), n);
    if (rest > 0)
    {
        m_payload = data + kHeaderSize + n;
        m_payloadLength = rest;
    }
    return true;
}

std::vector<unsigned char> RelayMessage::build(int kind, const std::string& room,
                                               const unsigned char* payload, size_t payloadLength)
{
    std::vector<unsigned char> out;
    out.reserve(kHeaderSize + room.size() + payloadLength);
    writeLe32(out, uint32_t(kTag));
    writeLe32(out, uint32_t(kind));
    writeLe32(out, uint32_t(room.size()));
    out.insert(out.end(), room.begin(), room.end());
    // A null payload adds nothing, whatever payloadLength says.
    if (payload)
    {
        out.insert(out.end(), payload, payload + payloadLength);
    }
    return out;
}

std::vector<unsigned char> RelayMessage::notice(int noticeKind)
{
    std::vector<unsigned char> out;
    writeLe32(out, uint32_t(kTag));
    writeLe32(out, uint32_t(noticeKind));
    return out;
}

// On false the caller's noticeKind keeps its old value.
bool RelayMessage::parseNotice(const unsigned char* data, size_t length, int& noticeKind)
{
    if (!data || length < kNoticeSize || readLe32(data) != uint32_t(kTag))
    {
        return false;
    }
    noticeKind = static_cast<int>(readLe32(data + 4));
    return true;
}
