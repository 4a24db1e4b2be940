#ifndef GAME_NETWORK_COMMONP2PFRAMEWORK_H
#define GAME_NETWORK_COMMONP2PFRAMEWORK_H

#include "GameEvent.h"
#include "INetWork.h"
#include "peer/RakPeerInterface.h"
#include "peer/RakString.h"

#include <string>
#include <vector>

namespace RakNet
{
class Router2;
}

// The relay server's host, a build setting (-DGAME_RELAY_HOST="..."): a host
// name or a numeric address.
#ifndef GAME_RELAY_HOST
#define GAME_RELAY_HOST "127.0.0.1"
#endif

// Shared base of the two relay transports: joins the room on the relay
// server, leaves it, and builds relay messages. The subclass owns the peer
// and passes it in, and implements the transport operations.
//
// Relay message: int32 tag 131, int32 kind (1 join, 2 event, 3 leave), the
// room name as a stream string, and for an event message the event's frame.
// Sent reliable and ordered on channel 0 to the relay server alone.
class commonP2PFrameWork : public INetWork
{
public:
    enum RelayKind
    {
        RELAY_JOIN = 1,
        RELAY_EVENT = 2,
        RELAY_LEAVE = 3,
    };
    // Notices from the relay server: int32 tag 131, int32 kind.
    enum RelayNoticeKind
    {
        NOTICE_GUEST_JOINED = 1,
        NOTICE_PEER_GONE = 2,
        NOTICE_NO_HOST = 3,
    };

    static const int kRelayTag = 131;
    static const unsigned kConnectAttempts = 12;
    static const unsigned kAttemptIntervalMs = 500;
    // Peer settings the transports start with.
    static const unsigned kMaxConnections = 32;
    static const RakNet::TimeMS kConnectionTimeoutMs = 3000000;

    commonP2PFrameWork();
    ~commonP2PFrameWork() override;

    // Connects the started peer to the relay server and joins the room. False
    // when the join message did not go out (relay unreachable, connection
    // refused, send failed).
    bool init(RakNet::RakPeerInterface* peer, std::string roomName);
    // Connects to the relay server and waits for the library's first answer:
    // true when it is the acceptance, which is consumed here. The wait pauses
    // between checks and ends at the latest shortly after the library's own
    // attempts have run out.
    bool connectToMasterServer(RakNet::RakPeerInterface* peer);
    // Leaves the room (when still connected) and shuts the peer down.
    void exit(RakNet::RakPeerInterface* peer);

    static std::vector<char> buildRelayMessage(int kind, const RakNet::RakString& room,
                                               const GameEventPtr& event = GameEventPtr());
    // Sends one relay message for this room to a system; false when nothing
    // went out.
    bool sendRelayMessage(RakNet::RakPeerInterface* peer, int kind, const RakNet::SystemAddress& to,
                          const GameEventPtr& event = GameEventPtr()) const;

    // The relay server: GAME_RELAY_HOST and port "61111" unless changed
    // before init.
    void setRelayServer(const std::string& host, unsigned short port);
    const std::string& relayServerHost() const { return m_relayHost; }
    unsigned short relayServerPort() const { return m_relayPort; }
    // The relay server as the peer knows it: the address that accepted the
    // connection, or the configured address when none has yet.
    RakNet::SystemAddress relayServerAddress() const;

    RakNet::RakString roomName;

private:
    commonP2PFrameWork(const commonP2PFrameWork&) = delete;
    commonP2PFrameWork& operator=(const commonP2PFrameWork&) = delete;

    RakNet::ConnectionAttemptResult connectRelay(RakNet::RakPeerInterface* peer) const;

    std::string m_relayHost;
    unsigned short m_relayPort;
    RakNet::SystemAddress m_relayAddress;
    RakNet::Router2* m_router;
};

#endif
