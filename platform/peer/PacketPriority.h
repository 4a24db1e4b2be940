#pragma once

namespace RakNet
{

// Accepted for the shape of Send; every message goes out at once, so the
// priority changes nothing.
enum PacketPriority
{
    IMMEDIATE_PRIORITY,
    HIGH_PRIORITY,
    MEDIUM_PRIORITY,
    LOW_PRIORITY,
};

// RELIABLE and RELIABLE_ORDERED are delivered reliably and in order; the
// unreliable kinds may be lost but never overtake each other.
enum PacketReliability
{
    UNRELIABLE,
    UNRELIABLE_SEQUENCED,
    RELIABLE,
    RELIABLE_ORDERED,
    RELIABLE_SEQUENCED,
};

} // namespace RakNet
