/*
 * Holds the players and services of one server and routes events between them and the network.
 * Client requests reach the handlers through m_remoteOperator, local events go through
 * m_localOperator, and answers leave by send2Client or broadcast. Handlers and deliveries can call
 * back into this object while it is still working, so players may come or go in the middle of a
 * call; several steps below look things up again for that reason. m_players and m_playerIds must
 * hold the same ids, and m_playersChanged tells a running broadcast that they have changed.
 */
#include "ServerLogic.h"

#include "AI.h"
#include "BattleSvr.h"
#include "EV_PlayerEnter.h"
#include "EV_PlayerLeave.h"
#include "GameRes.h"
#include "INetWork.h"
#include "REQ_SelectRole.h"
#include "RSP_PlayerEnter.h"
#include "Role.h"
#include "SEV_PvPRoleJoin.h"
#include "SceneSvr.h"

#include <algorithm>
#include <cassert>

namespace
{
// Player ids of the whole process; zero when the program starts.
int s_playerIdCounter = 0;
} // namespace

ServerLogic::ServerLogic()
    : m_netWork(NULL)
    , m_playersChanged(0)
{
}

ServerLogic::~ServerLogic()
{
}

// The network is set before the services are installed. A null one leaves m_netWork empty, and
// sends are then dropped until OnChangeNetWork supplies one.
void ServerLogic::init(INetWork* netWork)
{
    OnChangeNetWork(netWork);
    insallstdSubSystem();
    registAllRemoteEvent();
    GameRes::loadRes(false);
}

void ServerLogic::insallstdSubSystem()
{
    m_battleSvr = BattleSvrPtr(new BattleSvr);
    installSubSystem(m_battleSvr);
    m_sceneSvr = SceneSvrPtr(new SceneSvr);
    installSubSystem(m_sceneSvr);
}

void ServerLogic::registAllRemoteEvent()
{
    installRemoteEventHandle(EventCallback(this, &ServerLogic::handelReqSelectRole));
}

void ServerLogic::tick(unsigned long elapsed)
{
    // The computer turns an earlier call left come first, as they would
    // have come within that call.
    AI::playQueuedTurns(this);
    for (SubSystemMap::iterator it = m_subSystems.begin(); it != m_subSystems.end(); ++it)
    {
        if (it->second)
        {
            it->second->tick(elapsed);
        }
    }
}

void ServerLogic::receiveClientEvent(GameEvent* event)
{
    m_remoteOperator.notify(event);
}

int ServerLogic::nextPID()
{
    return ++s_playerIdCounter;
}

void ServerLogic::playerEnter(int playerId)
{
    boost::shared_ptr<EV_PlayerEnter> notice(new EV_PlayerEnter);
    notice->playerId = playerId;
    // For a new id this inserts an empty pointer, which the next test tells apart from a player
    // being replaced. The reference stays valid because map nodes do not move.
    PlayerPtr& entry = m_players[playerId];
    if (entry)
    {
        // The replaced player goes; its role must not keep pointing at it.
        RolePtr old = entry->getCurrentRole();
        // The role may have been given another controller since, and that one must not be cleared.
        if (old && old->m_controller == entry.get())
        {
            old->setControl(NULL);
        }
    }
    entry = PlayerPtr(new Player(playerId, this));
    // Keeps the ids sorted, and the test avoids a second entry when a player is replaced.
    std::vector<int>::iterator at = std::lower_bound(m_playerIds.begin(), m_playerIds.end(), playerId);
    if (at == m_playerIds.end() || *at != playerId)
    {
        m_playerIds.insert(at, playerId);
    }
    ++m_playersChanged;
    // The player is already listed, so the newcomer gets the notice too, ahead of its own answer.
    broadcast(notice);

    boost::shared_ptr<RSP_PlayerEnter> answer(new RSP_PlayerEnter);
    answer->playerId = playerId;
    send2Client(answer, playerId);
}

void ServerLogic::playerLeave(int playerId)
{
    if (!findPlayer(playerId))
    {
        return;
    }
    boost::shared_ptr<EV_PlayerLeave> notice(new EV_PlayerLeave);
    notice->playerId = playerId;
    // Sent while the player is still listed, so the one leaving is told as well. The battle
    // service also runs before the removal and can still find the player.
    broadcast(notice);
    if (m_battleSvr)
    {
        m_battleSvr->playerLeave(playerId);
    }
    // Looked up only now, because the broadcast or the battle service may already have removed the
    // player.
    PlayerMap::iterator it = m_players.find(playerId);
    if (it == m_players.end())
    {
        return;
    }
    // The hero may outlive the player; it must not keep pointing at it.
    RolePtr role = it->second ? it->second->getCurrentRole() : RolePtr();
    if (role && role->m_controller == it->second.get())
    {
        role->setControl(NULL);
    }
    m_players.erase(it);
    std::vector<int>::iterator at = std::lower_bound(m_playerIds.begin(), m_playerIds.end(), playerId);
    if (at != m_playerIds.end() && *at == playerId)
    {
        m_playerIds.erase(at);
    }
    ++m_playersChanged;
}

void ServerLogic::send2Client(const GameEventPtr& event, int playerId)
{
    if (!m_netWork)
    {
        return;
    }
    // The stamp is written into the shared event itself, so an event sent to several players in
    // turn carries the id of the last one.
    event->m_playerId = playerId;
    m_netWork->sentToClient(event, playerId);
}

void ServerLogic::broadcast(const GameEventPtr& event)
{
    if (!m_netWork)
    {
        return;
    }
    sendToEveryPlayer(event, false, 0);
}

void ServerLogic::broadcast(const GameEventPtr& event, int exceptPlayerId)
{
    if (!m_netWork)
    {
        assert(false);
        return;
    }
    sendToEveryPlayer(event, true, exceptPlayerId);
}

void ServerLogic::sendToEveryPlayer(const GameEventPtr& event, bool skip, int except)
{
    // A delivery may let players enter or leave: the walk then goes on
    // from the next id above the last one served, as a walk of the map would.
    unsigned long changed = m_playersChanged;
    size_t i = 0;
    while (i < m_playerIds.size())
    {
        // Copied, since a delivery may change the vector and the id is needed afterwards to find
        // the place again.
        const int id = m_playerIds[i];
        if (!skip || id != except)
        {
            m_netWork->sentToClient(event, id);
        }
        ++i;
        if (m_playersChanged != changed)
        {
            changed = m_playersChanged;
            // Example: with ids 1, 3, 5, player 1 leaves while 3 is served. The list is now 3, 5
            // and the old index 2 would miss player 5, but the search for the first id above 3
            // gives index 1.
            i = std::upper_bound(m_playerIds.begin(), m_playerIds.end(), id) - m_playerIds.begin();
        }
    }
}

void ServerLogic::installSubSystem(const ISubSystemPtr& subSystem)
{
    if (!subSystem)
    {
        return;
    }
    const std::string name = subSystem->getName();
    if (m_subSystems.find(name) != m_subSystems.end())
    {
        return;
    }
    // Installed before it enters the map, so tick cannot reach a service that is not set up yet.
    subSystem->install(this);
    m_subSystems[name] = subSystem;
}

void ServerLogic::installRemoteEventHandle(const EventCallback& e)
{
    m_remoteOperator.install(e);
}

void ServerLogic::installLocalEventHandle(const EventCallback& e)
{
    m_localOperator.install(e);
}

void ServerLogic::postLocalEvent(const GameEventPtr& event)
{
    m_localOperator.notify(event.get());
}

PlayerPtr ServerLogic::findPlayer(int playerId) const
{
    PlayerMap::const_iterator it = m_players.find(playerId);
    if (it == m_players.end())
    {
        return PlayerPtr();
    }
    return it->second;
}

// An unknown player and a player without a role both give an empty pointer, so callers need a
// single test.
RolePtr ServerLogic::findPlayerRole(int playerId) const
{
    PlayerPtr player = findPlayer(playerId);
    if (!player)
    {
        return RolePtr();
    }
    return player->getCurrentRole();
}

void ServerLogic::OnChangeNetWork(INetWork* netWork)
{
    if (netWork)
    {
        m_netWork = netWork;
    }
}

void ServerLogic::handelReqSelectRole(REQ_SelectRole* e)
{
    // A missing role or an object of another type ends the request here, before anything has
    // changed.
    RolePtr role = boost::dynamic_pointer_cast<Role>(e->role);
    if (!role)
    {
        return;
    }
    PlayerPtr player = findPlayer(e->m_playerId);
    if (player)
    {
        if (RolePtr old = player->getCurrentRole())
        {
            // The old role lets go first, so that two roles never point at the same player.
            // Choosing the same role again is fine: controlRole sets the controller back.
            old->setControl(NULL);
        }
        player->controlRole(role);
        // The computer stands by to play the hero when the player hands it
        // over; the hero owns its back-up.
        AI* backup = dynamic_cast<AI*>(role->m_backController);
        if (!backup)
        {
            backup = new AI(this);
        }
        backup->backcontrolRole(role);
    }

    // Example: with players 4 and 7 present, a choice by 7 tells 4. With one player or three,
    // nobody is told.
    if (m_players.size() == 2)
    {
        for (PlayerMap::iterator it = m_players.begin(); it != m_players.end(); ++it)
        {
            if (it->first != e->m_playerId)
            {
                send2Client(GameEventPtr(new SEV_PvPRoleJoin), it->first);
            }
        }
    }
}
