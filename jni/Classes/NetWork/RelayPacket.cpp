/*
 * Copies a packet's bytes into a memory pipe and reads them back through InputStream. A missing or
 * empty packet gives an empty pipe, so the readers need no null checks of their own.
 */
#include "RelayPacket.h"

#include "InputStream.h"
#include "MemoryFactory.h"
#include "peer/MessageIdentifiers.h"

namespace
{

IOPtr pipeOf(const RakNet::Packet* packet)
{
    IOPtr pipe = MemoryFactory::createMemory();
    if (packet && packet->data && packet->length > 0)
    {
        pipe->write(packet->data, static_cast<int>(packet->length));
    }
    return pipe;
}

} // namespace

int RelayPacket::messageId(const RakNet::Packet* packet)
{
    if (!packet || !packet->data || packet->length == 0)
    {
        return kEventFrame;
    }
    const unsigned char first = packet->data[0];
    // A lone byte 19 gives 19, but ten bytes starting with 19 give kEventFrame.
    if (packet->length == 1 || first == RakNet::ID_RELAY_MESSAGE)
    {
        return first;
    }
    return kEventFrame;
}

int RelayPacket::noticeKind(const RakNet::Packet* packet)
{
    IOPtr pipe = pipeOf(packet);
    InputStream is(pipe);
    // Read only to step past it to the kind.
    int tag = 0;
    int kind = 0;
    is >> tag >> kind;
    return is.failed() ? 0 : kind;
}

GameEventPtr RelayPacket::readEvent(const RakNet::Packet* packet)
{
    IOPtr pipe = pipeOf(packet);
    InputStream is(pipe);
    GameEventPtr event;
    is >> event;
    return event;
}
