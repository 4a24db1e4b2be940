/*
 * Decides which bytes go to which member, keeping two maps in step: m_rooms by raw room name, and
 * m_memberOf from an address to that name. An address in m_memberOf is the host or guest of an
 * existing room and is in one room at most. onMessage checks a message, then joins, departs or
 * forwards; onGone leads into the same depart. Nothing is sent here: results are appended to out
 * for the caller to send.
 */
#include "peer/RelayRooms.h"

#include "peer/RelayMessage.h"

#include <cstdio>

using RakNet::SystemAddress;

RelayRooms::RelayRooms(LogSink log, DropSink drops)
    : m_log(log)
    , m_drops(drops)
{
}

std::string RelayRooms::printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
    {
        // The backslash is escaped too, so an escape in the output stands for one byte: a typed
        // \x41 prints as \x5cx41. A line feed prints as \x0a and cannot start a new log line.
        if (c >= 0x20 && c < 0x7F && c != '\\')
        {
            out += static_cast<char>(c);
        }
        else
        {
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

void RelayRooms::onMessage(const SystemAddress& from, const unsigned char* data, size_t length,
                           std::vector<Send>& out)
{
    RelayMessage msg;
    if (!msg.parse(data, length))
    {
        drop(from, "malformed message");
        return;
    }
    auto member = m_memberOf.find(from);
    switch (msg.kind())
    {
    case RelayMessage::JOIN:
        if (member != m_memberOf.end())
        {
            drop(from, "join while in a room");
            return;
        }
        join(from, msg.room(), out);
        return;
    case RelayMessage::LEAVE:
        if (member == m_memberOf.end() || member->second != msg.room())
        {
            drop(from, "leave for a room not joined");
            return;
        }
        depart(from, "leave", out);
        return;
    // parse lets three kinds through, so what remains here is an event.
    default:
        break;
    }
    if (member == m_memberOf.end() || member->second != msg.room())
    {
        drop(from, "event for a room not joined");
        return;
    }
    // Membership was just checked, so operator[] finds the room and does not add an empty one.
    const Room& room = m_rooms[msg.room()];
    if (!room.hasGuest)
    {
        drop(from, "event with nobody to receive it");
        return;
    }
    if (msg.payloadLength() > kMaxEventBytes)
    {
        drop(from, "event too large");
        return;
    }
    Send s;
    s.to = room.host == from ? room.guest : room.host;
    // Copied, because the payload points into data, which the caller may release before it sends.
    s.bytes.assign(msg.payload(), msg.payload() + msg.payloadLength());
    out.push_back(s);
}

void RelayRooms::join(const SystemAddress& from, const std::string& name, std::vector<Send>& out)
{
    std::string who = from.ToString();
    std::string room = printable(name);
    auto it = m_rooms.find(name);
    if (it == m_rooms.end())
    {
        Room r;
        r.host = from;
        m_rooms[name] = r;
        m_memberOf[from] = name;
        m_log("join room=" + room + " peer=" + who + " as host");
        return;
    }
    if (it->second.hasGuest)
    {
        out.push_back(Send{from, RelayMessage::notice(RelayMessage::NO_HOST)});
        m_log("join room=" + room + " peer=" + who + " refused: room full, sent no-host");
        return;
    }
    it->second.guest = from;
    it->second.hasGuest = true;
    m_memberOf[from] = name;
    out.push_back(Send{it->second.host, RelayMessage::notice(RelayMessage::GUEST_JOINED)});
    m_log("join room=" + room + " peer=" + who + " as guest");
}

void RelayRooms::onGone(const SystemAddress& who, bool lost, std::vector<Send>& out)
{
    // depart looks the address up with operator[], which would create entries for a stranger.
    if (m_memberOf.count(who))
    {
        depart(who, lost ? "lost" : "disconnect", out);
    }
}

void RelayRooms::depart(const SystemAddress& who, const char* how, std::vector<Send>& out)
{
    // A copy, since the next line erases the entry that holds the name.
    std::string name = m_memberOf[who];
    m_memberOf.erase(who);
    Room& room = m_rooms[name];
    std::string line =
        std::string("leave room=") + printable(name) + " peer=" + who.ToString() + " (" + how + ")";
    if (room.host == who)
    {
        if (room.hasGuest)
        {
            out.push_back(Send{room.guest, RelayMessage::notice(RelayMessage::PEER_GONE)});
            // Without a membership the former guest can join a room again on the same connection.
            m_memberOf.erase(room.guest);
            line += ", guest told, room closed";
        }
        else
        {
            line += ", room closed";
        }
        m_rooms.erase(name);
    }
    else
    {
        out.push_back(Send{room.host, RelayMessage::notice(RelayMessage::PEER_GONE)});
        room.hasGuest = false;
        room.guest = SystemAddress();
        line += ", host told";
    }
    m_log(line);
}

void RelayRooms::drop(const SystemAddress& from, const char* reason)
{
    std::string line = std::string("drop peer=") + from.ToString() + ": " + reason;
    if (m_drops)
    {
        m_drops(reason, line);
    }
    else
    {
        m_log(line);
    }
}
