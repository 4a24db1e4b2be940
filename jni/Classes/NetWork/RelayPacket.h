#ifndef GAME_NETWORK_RELAYPACKET_H
#define GAME_NETWORK_RELAYPACKET_H

#include "GameEvent.h"
#include "peer/Packet.h"

// Reading what the relay server hands a phone: a relay notice (first byte
// 131) or one forwarded event frame.
class RelayPacket
{
public:
    // What the packet is, by its first byte; kEventFrame for a forwarded
    // frame. The library's own notices are that one byte alone, so a longer
    // packet that merely begins with one of their ids is a frame.
    static const int kEventFrame = -1;
    static int messageId(const RakNet::Packet* packet);
    // The notice's kind; 0 when the packet is too short to hold one.
    static int noticeKind(const RakNet::Packet* packet);
    // The event of a forwarded frame; empty for an unknown id or a frame that
    // does not read whole.
    static GameEventPtr readEvent(const RakNet::Packet* packet);
};

#endif
