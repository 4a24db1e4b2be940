#ifndef GAME_CLIENT_CLIENTLOGIC_H
#define GAME_CLIENT_CLIENTLOGIC_H

#include "EventOperator.h"
#include "GameEvent.h"

#include <boost/shared_ptr.hpp>
#include <string>

class RSP_PlayerEnter;

// The player's session on this phone: who the player is for the battle
// server, and the client's own dispatcher for notices that never cross a
// transport. Reached from anywhere through DC().
class ClientLogic
{
public:
    ClientLogic();
    virtual ~ClientLogic();

    virtual std::string getName() const { return "ClientLogic"; }
    virtual void tick(unsigned long elapsed);

    // Installs the session's handlers; the application object must exist.
    void init();

    // Hands a client-local notice to the handlers on m_localOperator.
    void notify(const GameEventPtr& event);
    // The entry of every server event that a transport delivers; dropped
    // while there is no application object.
    void receiveServerEvent(const GameEventPtr& event);
    // The relay reported that the room to join has no host.
    void hostNotExist();
    // The other phone of a battle between players is gone: a battle under
    // way is won by this player.
    void enemyLostConnect();

    void handelRSPPlayerEnter(RSP_PlayerEnter* e);

    EventOperator m_localOperator;
    // When on, server events for another player id are dropped.
    bool m_playerIdFilter;
    bool m_playerEntered;
    // The player id the current battle server gave this client.
    int m_playerId;
    bool m_hostMissing;
    // A second player joined the battle that this phone hosts.
    bool m_pvpPeerJoined;
    // The player won the last battle.
    bool m_battleWon;
    // Levels gained by the hero's last experience gain.
    int m_levelsGained;

private:
    ClientLogic(const ClientLogic&) = delete;
    ClientLogic& operator=(const ClientLogic&) = delete;
};

typedef boost::shared_ptr<ClientLogic> ClientLogicPtr;

#endif
