// Arbitrary bytes as traffic to the relay server's rooms. The input is a
// script of steps: one byte picks the sender (of four) and what happens to it
// (a message, a lost connection, a closed connection), two bytes give the
// message's length, then the message. The rooms must never forward to the
// sender itself nor to a system outside the sender's room, and every message
// that parses must build back to the same bytes.

#include "peer/RelayMessage.h"
#include "peer/RelayRooms.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

using RakNet::SystemAddress;

namespace
{

void check(bool ok)
{
    if (!ok)
    {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RelayMessage whole;
    if (whole.parse(data, size))
    {
        check(RelayMessage::build(whole.kind(), whole.room(), whole.payload(),
                                  whole.payloadLength()) ==
              std::vector<unsigned char>(data, data + size));
    }

    RelayRooms rooms([](const std::string& line) { check(line.find('\n') == std::string::npos); });
    SystemAddress who[4] = {SystemAddress("127.0.0.1", 1), SystemAddress("127.0.0.1", 2),
                            SystemAddress("127.0.0.1", 3), SystemAddress("127.0.0.1", 4)};
    size_t at = 0;
    while (at < size)
    {
        uint8_t op = data[at++];
        const SystemAddress& from = who[op & 3];
        std::vector<RelayRooms::Send> out;
        size_t membersBefore = rooms.memberCount();
        switch ((op >> 2) % 3)
        {
        case 0:
        {
            size_t len = 0;
            if (at + 2 <= size)
            {
                len = size_t(data[at]) | (size_t(data[at + 1]) << 8);
                at += 2;
            }
            len = std::min(len, size - at);
            RelayMessage msg;
            bool parsed = msg.parse(data + at, len);
            rooms.onMessage(from, data + at, len, out);
            if (!parsed)
            {
                check(out.empty());
                check(rooms.memberCount() == membersBefore);
            }
            for (const RelayRooms::Send& s : out)
            {
                if (msg.kind() == RelayMessage::EVENT)
                {
                    check(s.to != from);
                    check(s.bytes == std::vector<unsigned char>(
                                         msg.payload(), msg.payload() + msg.payloadLength()));
                }
                else
                {
                    check(s.bytes.size() == RelayMessage::kNoticeSize);
                }
            }
            at += len;
            break;
        }
        case 1:
            rooms.onGone(from, true, out);
            break;
        default:
            rooms.onGone(from, false, out);
            break;
        }
        check(out.size() <= 1);
        check(rooms.memberCount() <= 2 * rooms.roomCount());
        check(rooms.roomCount() <= rooms.memberCount());
    }
    return 0;
}
