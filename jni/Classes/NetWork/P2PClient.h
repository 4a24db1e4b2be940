#ifndef GAME_NETWORK_P2PCLIENT_H
#define GAME_NETWORK_P2PCLIENT_H

#include "commonP2PFrameWork.h"

#include <boost/shared_ptr.hpp>
#include <string>

class ClientLogic;
typedef boost::shared_ptr<ClientLogic> ClientLogicPtr;

// The transport of the phone that joins a battle between two players as the
// guest: no server runs here; every request goes to the host's server
// through the relay server and every server event comes back that way.
//
// Requests are held back while the relay server is not reached, and re-sent
// stamped with the new player id once the host's RSP_PlayerEnter has been
// handled by the client core.
class P2PClient : public commonP2PFrameWork
{
public:
    P2PClient();
    ~P2PClient() override;

    // Starts the peer, connects to the relay server and joins the room. 1
    // when the peer failed to start, else 0.
    int clientInit(const ClientLogicPtr& client, const std::string& room);

    int getNetWorkType() const override { return 2; }
    void sentToServer(const GameEventPtr& event) override;
    // No server runs on the guest: never to be called.
    void sentToClient(const GameEventPtr& event, int playerId) override;
    // Drains the peer's packets.
    void tick(unsigned long elapsed) override;
    // Whether the relay server has been reached and the room joined.
    bool isConnect() const override { return connected; }
    void onExit() override;

    // A relay notice.
    void netWorkMessage(RakNet::Packet* packet);

    ClientLogicPtr clientLogic;
    RakNet::RakPeerInterface* peer;
    std::string relayHost;
    unsigned short relayPort;
    bool connected;
    // Requests held back while not connected, in the order sent.
    GameEventPtrVr pendingEvents;

private:
    void handlePacket(RakNet::Packet* packet);
    void handleServerEvent(RakNet::Packet* packet);
    void relayLost();
};

typedef boost::shared_ptr<P2PClient> P2PClientPtr;

#endif
