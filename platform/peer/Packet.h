#pragma once

#include "peer/RakNetGUID.h"
#include "peer/SystemAddress.h"

namespace RakNet
{

// One received message or library notice. Handed out by Receive and given
// back with DeallocatePacket.
struct Packet
{
    SystemAddress systemAddress; // the remote system
    RakNetGUID guid;             // the remote system's id
    unsigned int length;         // bytes in data
    unsigned int bitSize;        // length * 8
    unsigned char* data;
};

} // namespace RakNet
