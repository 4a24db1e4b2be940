#pragma once

#include <cstdint>
#include <string>

namespace RakNet
{

// An IPv4 address and port. Its text form is "a.b.c.d|port" (the delimiter
// can be chosen); a default-constructed address is unassigned.
struct SystemAddress
{
    SystemAddress();
    // Numeric address text and port; an unreadable text leaves it unassigned.
    SystemAddress(const char* ip, unsigned short port);

    // "127.0.0.1|61111", or only the address when writePort is false.
    std::string ToString(bool writePort = true, char portDelimiter = '|') const;
    // Reads "a.b.c.d" or "a.b.c.d<delimiter>port" (numeric only, no name
    // lookup). On failure returns false and the address becomes unassigned.
    bool FromString(const char* str, char portDelimiter = '|', int ipVersion = 0);
    bool FromStringExplicitPort(const char* str, unsigned short port, int ipVersion = 0);

    unsigned short GetPort() const { return port; }
    void SetPortHostOrder(unsigned short p) { port = p; }
    bool IsAssigned() const;

    bool operator==(const SystemAddress& o) const;
    bool operator!=(const SystemAddress& o) const { return !(*this == o); }
    bool operator<(const SystemAddress& o) const;

    uint32_t binaryAddress; // network byte order
    unsigned short port;    // host byte order
};

inline const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;

} // namespace RakNet
