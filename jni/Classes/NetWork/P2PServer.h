#ifndef GAME_NETWORK_P2PSERVER_H
#define GAME_NETWORK_P2PSERVER_H

#include "RakNetPlayer.h"
#include "ServerLogic.h"
#include "commonP2PFrameWork.h"

#include <boost/shared_ptr.hpp>
#include <map>
#include <string>

class ClientLogic;
typedef boost::shared_ptr<ClientLogic> ClientLogicPtr;

// The transport of the phone that hosts a battle between two players: runs
// the game server here for the local player, whose events stay in the
// process, and for the guest, whose events travel through the relay server.
//
// The guest is outside input. Only the relay server is talked to (incoming
// connections are refused, packets from any other system are dropped), and
// every frame from the guest is stamped with the player id admitted for it
// before the server sees it, whatever id the frame carries.
class P2PServer : public commonP2PFrameWork
{
public:
    typedef std::map<int, RakNetPlayer> PlayerMap;

    P2PServer();
    ~P2PServer() override;

    // Starts the peer, joins the room, initialises the server and enters the
    // local player. 1 when the peer failed to start, else 0; a second call
    // does nothing.
    int serverInit(const ClientLogicPtr& client, const std::string& room);

    int getNetWorkType() const override { return 2; }
    // The local player's requests, handed to the server synchronously.
    void sentToServer(const GameEventPtr& event) override;
    // To the local client here, or to a guest through the relay server; an
    // id that entered through no connection is dropped.
    void sentToClient(const GameEventPtr& event, int playerId) override;
    // Drains the peer's packets, then ticks the server.
    void tick(unsigned long elapsed) override;
    bool isConnect() const override { return true; }
    // Leaves the room and shuts the peer down.
    void onExit() override;

    // A guest announced by the packet's sender becomes a player.
    void newConnection(RakNet::Packet* packet);
    // The first player (by id) behind the packet's sender leaves the map and
    // the server.
    void lostConnection(RakNet::Packet* packet);
    // A relay notice.
    void netWorkMessage(RakNet::Packet* packet);

    // The player id a frame from that system is taken as: the newest remote
    // player behind it; -1 when it has none.
    int admittedPlayer(const RakNet::SystemAddress& from) const;

    PlayerMap players;
    ServerLogicPtr serverLogic;
    ClientLogicPtr clientLogic;
    RakNet::RakPeerInterface* peer;

private:
    void handlePacket(RakNet::Packet* packet);
    bool fromRelay(const RakNet::Packet* packet) const;
};

typedef boost::shared_ptr<P2PServer> P2PServerPtr;

#endif
