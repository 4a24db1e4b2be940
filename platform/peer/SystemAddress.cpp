/*
 * Converts IPv4 addresses and ports to and from text and gives them an order, so they can be map
 * keys. Both readers first reset the object to unassigned and store a result after all parts have
 * been read, so a failure leaves no half-filled address. The int parameter of both is ignored.
 */
#include "peer/SystemAddress.h"

#include <arpa/inet.h>

#include <cstdlib>

namespace RakNet
{

namespace
{
const uint32_t kUnassignedAddress = 0xFFFFFFFFu;
const unsigned short kUnassignedPort = 0xFFFF;

// Accepts dotted numeric text and leaves out untouched on failure. The value stays in network byte
// order, as inet_pton wrote it.
bool parseIp(const std::string& text, uint32_t& out)
{
    in_addr a;
    if (text.empty() || inet_pton(AF_INET, text.c_str(), &a) != 1)
    {
        return false;
    }
    out = a.s_addr;
    return true;
}

bool parsePort(const std::string& text, unsigned short& out)
{
    // Five digits keep v at 99999 or less, so it cannot overflow; "70000" passes here and fails
    // the range test below. "00080" reads as 80, while signs and spaces are refused.
    if (text.empty() || text.size() > 5)
    {
        return false;
    }
    unsigned long v = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
        {
            return false;
        }
        v = v * 10 + static_cast<unsigned long>(c - '0');
    }
    if (v > 65535)
    {
        return false;
    }
    out = static_cast<unsigned short>(v);
    return true;
}
} // namespace

SystemAddress::SystemAddress()
    : binaryAddress(kUnassignedAddress)
    , port(kUnassignedPort)
{
}

SystemAddress::SystemAddress(const char* ip, unsigned short p)
    : SystemAddress()
{
    FromStringExplicitPort(ip, p);
}

std::string SystemAddress::ToString(bool writePort, char portDelimiter) const
{
    in_addr a;
    a.s_addr = binaryAddress;
    char buf[INET_ADDRSTRLEN] = {0};
    inet_ntop(AF_INET, &a, buf, sizeof(buf));
    std::string s(buf);
    if (writePort)
    {
        s += portDelimiter;
        s += std::to_string(port);
    }
    return s;
}

bool SystemAddress::FromString(const char* str, char portDelimiter, int)
{
    *this = SystemAddress();
    if (!str)
    {
        return false;
    }
    std::string text(str);
    std::string ipText = text;
    unsigned short p = 0;
    std::string::size_type d = text.rfind(portDelimiter);
    if (d != std::string::npos)
    {
        ipText = text.substr(0, d);
        if (!parsePort(text.substr(d + 1), p))
        {
            return false;
        }
    }
    uint32_t ip = 0;
    if (!parseIp(ipText, ip))
    {
        return false;
    }
    binaryAddress = ip;
    port = p;
    return true;
}

bool SystemAddress::FromStringExplicitPort(const char* str, unsigned short p, int)
{
    *this = SystemAddress();
    uint32_t ip = 0;
    if (!str || !parseIp(str, ip))
    {
        return false;
    }
    binaryAddress = ip;
    port = p;
    return true;
}

bool SystemAddress::IsAssigned() const
{
    return !(binaryAddress == kUnassignedAddress && port == kUnassignedPort);
}

bool SystemAddress::operator==(const SystemAddress& o) const
{
    return binaryAddress == o.binaryAddress && port == o.port;
}

bool SystemAddress::operator<(const SystemAddress& o) const
{
    if (binaryAddress != o.binaryAddress)
    {
        // Compares the raw network-order values, so on a little-endian machine the order is not
        // the numeric one; a map needs just a consistent order.
        return binaryAddress < o.binaryAddress;
    }
    return port < o.port;
}

} // namespace RakNet
