#pragma once

#include "peer/SystemAddress.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The relay server's rooms, without the network: what to send to whom for
// each message and each departure.
//
// The first member to join a room is its host, the second its guest (the host
// is told); anyone joining a full room is sent the no-host notice and stays
// out. Event messages go, unchanged, to the other member of the sender's own
// room. When a member leaves or is lost the other member is told; a room
// closes when its host goes (the guest is then no longer a member), and takes
// a new guest when its guest goes. Anything else is dropped.
class RelayRooms
{
public:
    struct Send
    {
        RakNet::SystemAddress to;
        std::vector<unsigned char> bytes;
    };
    typedef std::function<void(const std::string&)> LogSink;
    // A dropped message: its reason (a fixed text) and its log line.
    typedef std::function<void(const char*, const std::string&)> DropSink;

    // Largest event forwarded: four times the largest frame the game reads,
    // and well inside what the relay lets wait for one receiver, so a single
    // oversized event is dropped instead of cutting its receiver off.
    static const size_t kMaxEventBytes = 256 * 1024;

    // Drop lines go to drops when given, else to log like the others.
    explicit RelayRooms(LogSink log, DropSink drops = DropSink());

    // One message from a connected system; appends the sends it causes.
    void onMessage(const RakNet::SystemAddress& from, const unsigned char* data, size_t length,
                   std::vector<Send>& out);
    // A system closed its connection (lost false) or timed out (lost true).
    void onGone(const RakNet::SystemAddress& who, bool lost, std::vector<Send>& out);

    size_t roomCount() const { return m_rooms.size(); }
    size_t memberCount() const { return m_memberOf.size(); }
    bool isMember(const RakNet::SystemAddress& who) const { return m_memberOf.count(who) > 0; }

    // Room names in log lines: printable ASCII kept, other bytes as \xNN.
    static std::string printable(const std::string& text);

private:
    struct Room
    {
        RakNet::SystemAddress host;
        RakNet::SystemAddress guest;
        bool hasGuest = false;
    };

    void join(const RakNet::SystemAddress& from, const std::string& room, std::vector<Send>& out);
    void depart(const RakNet::SystemAddress& who, const char* how, std::vector<Send>& out);
    void drop(const RakNet::SystemAddress& from, const char* reason);

    LogSink m_log;
    DropSink m_drops;
    std::map<std::string, Room> m_rooms;
    std::map<RakNet::SystemAddress, std::string> m_memberOf;
};
