#pragma once

#include "peer/Packet.h"
#include "peer/RakNetGUID.h"
#include "peer/SystemAddress.h"

namespace RakNet
{

// The target of a send: an address, or a remote system's id.
struct AddressOrGUID
{
    AddressOrGUID() {}
    AddressOrGUID(const SystemAddress& address)
        : systemAddress(address)
    {
    }
    AddressOrGUID(const RakNetGUID& guid)
        : rakNetGuid(guid)
    {
    }
    AddressOrGUID(const Packet* packet)
        : rakNetGuid(packet->guid)
        , systemAddress(packet->systemAddress)
    {
    }

    RakNetGUID rakNetGuid;
    SystemAddress systemAddress;
};

} // namespace RakNet
