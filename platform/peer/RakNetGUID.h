#pragma once

#include <cstdint>

namespace RakNet
{

// Identifies a remote system; derived from its address by this layer.
struct RakNetGUID
{
    RakNetGUID()
        : g(~uint64_t(0))
    {
    }
    explicit RakNetGUID(uint64_t value)
        : g(value)
    {
    }
    bool operator==(const RakNetGUID& o) const { return g == o.g; }
    bool operator!=(const RakNetGUID& o) const { return g != o.g; }

    uint64_t g;
};

inline const RakNetGUID UNASSIGNED_RAKNET_GUID;

} // namespace RakNet
