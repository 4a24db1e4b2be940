#pragma once

#include <cstring>

namespace RakNet
{

// Where a peer's socket is bound: a port (0 picks any free port) and an
// optional numeric IPv4 address (empty binds every interface).
struct SocketDescriptor
{
    SocketDescriptor()
        : port(0)
    {
        hostAddress[0] = 0;
    }
    SocketDescriptor(unsigned short localPort, const char* localAddress)
        : port(localPort)
    {
        hostAddress[0] = 0;
        if (localAddress)
        {
            std::strncpy(hostAddress, localAddress, sizeof(hostAddress) - 1);
            hostAddress[sizeof(hostAddress) - 1] = 0;
        }
    }

    unsigned short port;
    char hostAddress[32];
};

} // namespace RakNet
