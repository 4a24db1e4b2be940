#pragma once

namespace RakNet
{

// First byte of a packet handed out by Receive. The library's own notices are
// one byte long; user messages carry whatever the sender put first.
enum DefaultMessageIDTypes : unsigned char
{
    ID_CONNECTION_REQUEST_ACCEPTED = 16,
    ID_CONNECTION_ATTEMPT_FAILED = 17,
    ID_NEW_INCOMING_CONNECTION = 19,
    ID_NO_FREE_INCOMING_CONNECTIONS = 20,
    ID_DISCONNECTION_NOTIFICATION = 21,
    ID_CONNECTION_LOST = 22,
    ID_REMOTE_DISCONNECTION_NOTIFICATION = 31,
    ID_REMOTE_CONNECTION_LOST = 32,
    ID_REMOTE_NEW_INCOMING_CONNECTION = 33,
    ID_USER_PACKET_ENUM = 130,
    // Relay messages and relay notices start with this byte.
    ID_RELAY_MESSAGE = ID_USER_PACKET_ENUM + 1,
};

} // namespace RakNet
