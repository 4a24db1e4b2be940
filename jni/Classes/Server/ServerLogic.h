#ifndef GAME_SERVER_SERVERLOGIC_H
#define GAME_SERVER_SERVERLOGIC_H

#include "ComputerTurns.h"
#include "EventCallback.h"
#include "EventOperator.h"
#include "GameEvent.h"
#include "ISubSystem.h"
#include "Player.h"

#include <boost/shared_ptr.hpp>
#include <map>
#include <string>
#include <vector>

class INetWork;
class REQ_SelectRole;
class BattleSvr;
class SceneSvr;

typedef boost::shared_ptr<BattleSvr> BattleSvrPtr;
typedef boost::shared_ptr<SceneSvr> SceneSvrPtr;

// The game server. Every client request comes in through receiveClientEvent
// and every answer leaves through send2Client or broadcast, all synchronously
// on the caller's thread: a request is fully handled, with its answers
// delivered, before the call that brought it returns; only computer turns
// beyond ComputerTurns::turnsPerCall() wait for the next ticks.
class ServerLogic
{
public:
    typedef std::map<int, PlayerPtr> PlayerMap;
    typedef std::map<std::string, ISubSystemPtr> SubSystemMap;

    ServerLogic();
    virtual ~ServerLogic();

    // Takes the network that answers go through and installs the services.
    void init(INetWork* netWork);
    // Plays the computer turns left waiting, then ticks every service, in
    // name order.
    virtual void tick(unsigned long elapsed);

    // The one entry for client requests.
    void receiveClientEvent(GameEvent* event);

    // The next player id of the process; the first is 1. The count goes on
    // across servers.
    static int nextPID();
    // Adds a player (replacing one with the same id) and announces it.
    void playerEnter(int playerId);
    // Announces EV_PlayerLeave to every player, ends the player's battles
    // (a running one is won by the other side) and removes the player. An id
    // that is not present changes nothing.
    void playerLeave(int playerId);

    // Stamps the event with the player id and sends it to that player.
    void send2Client(const GameEventPtr& event, int playerId);
    // Sends the event, as it is, to every player in id order.
    void broadcast(const GameEventPtr& event);
    // The same, leaving out one player.
    void broadcast(const GameEventPtr& event, int exceptPlayerId);

    // A service whose name is taken already is dropped.
    void installSubSystem(const ISubSystemPtr& subSystem);
    void installRemoteEventHandle(const EventCallback& e);
    void installLocalEventHandle(const EventCallback& e);
    void postLocalEvent(const GameEventPtr& event);

    PlayerPtr findPlayer(int playerId) const;
    RolePtr findPlayerRole(int playerId) const;
    const PlayerMap& getPlayers() const { return m_players; }
    // The battle service; empty before init.
    const BattleSvrPtr& getBattleSvr() const { return m_battleSvr; }

    // The computer turns waiting for the one being played.
    ComputerTurns& getComputerTurns() { return m_computerTurns; }

    // An empty network leaves the old one in place.
    void OnChangeNetWork(INetWork* netWork);

    void handelReqSelectRole(REQ_SelectRole* e);

private:
    ServerLogic(const ServerLogic&) = delete;
    ServerLogic& operator=(const ServerLogic&) = delete;

    void insallstdSubSystem();
    void registAllRemoteEvent();
    // Sends to every player in ascending id order but `except` (when `skip`).
    void sendToEveryPlayer(const GameEventPtr& event, bool skip, int except);

    EventOperator m_remoteOperator;
    BattleSvrPtr m_battleSvr;
    SceneSvrPtr m_sceneSvr;
    EventOperator m_localOperator;
    INetWork* m_netWork; // not owned
    PlayerMap m_players;
    // The ids of m_players, ascending: a broadcast walks them in one run of
    // memory instead of the map's nodes.
    std::vector<int> m_playerIds;
    // Bumped whenever a player enters or leaves.
    unsigned long m_playersChanged;
    SubSystemMap m_subSystems;
    ComputerTurns m_computerTurns;
};

typedef boost::shared_ptr<ServerLogic> ServerLogicPtr;

#endif
