#ifndef GAME_CLIENT_CLIENTLOGIC_H
#define GAME_CLIENT_CLIENTLOGIC_H

#include "CombatTypes.h"
#include "EventOperator.h"
#include "GameEvent.h"
#include "engine/base/Object.h"

#include <boost/shared_ptr.hpp>
#include <string>

class RSP_PlayerEnter;

namespace engine
{
class HttpResponse;
class Node;
} // namespace engine

// The player's session on this phone: who the player is for the battle
// server and for the web service, and the client's own dispatcher for
// notices that never cross a transport. Reached from anywhere through DC().
//
// It is the target of its own web calls; the HTTP client holds a reference
// to it until each answer has been delivered, so whoever owns it drops its
// reference with release() rather than deleting it.
class ClientLogic : public engine::Object
{
public:
    ClientLogic();
    virtual ~ClientLogic();

    virtual std::string getName() const { return "ClientLogic"; }
    // Sends a waiting login once the game service is known and the data
    // files are current.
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

    // The player's own hero; empty before a role has been read.
    RolePtr getLocalRole() const { return m_localRole; }

    // The data check: asks the game service for its list of data files,
    // downloads each file whose MD5 differs from the local copy and reloads
    // the game data after the last one. Needs s_myDomain.
    void dataCheck();
    void onGetDataCheckResult(engine::Node* node, engine::HttpResponse* response);
    void downLoadDataFile(const std::string& name);
    void downLoadDataFileResult(engine::Node* node, engine::HttpResponse* response);
    // Once every listed file is current: reloads the game data and marks
    // the check done.
    void updateCheckState();

    // Keeps a session id from the platform for the next tick that may send
    // it; a newer id replaces one still waiting.
    void loginBySid(const std::string& sid);
    // Sends the waiting session id, once.
    void realLoginBySid();
    void onLoginResult(engine::Node* node, engine::HttpResponse* response);

    EventOperator m_localOperator;
    // When on, server events for another player id are dropped.
    bool m_playerIdFilter;
    // A session id waiting to be sent.
    std::string m_loginSid;
    bool m_playerEntered;
    RolePtr m_localRole;
    // The player id the current battle server gave this client.
    int m_playerId;
    // The user id of the logged-in player at the web service.
    std::string m_uid;
    bool m_hostMissing;
    // A second player joined the battle that this phone hosts.
    bool m_pvpPeerJoined;
    // The player won the last battle.
    bool m_battleWon;
    // Levels gained by the hero's last experience gain.
    int m_levelsGained;

    // Host, with any path prefix, of the game web service; empty until known.
    static std::string s_myDomain;

private:
    ClientLogic(const ClientLogic&) = delete;
    ClientLogic& operator=(const ClientLogic&) = delete;
};

typedef boost::shared_ptr<ClientLogic> ClientLogicPtr;

#endif
