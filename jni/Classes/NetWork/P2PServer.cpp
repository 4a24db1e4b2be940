/*
 * Runs the server logic in this process and carries its traffic to a local and a remote player.
 * The players map, filled by serverInit and newConnection, tells sentToClient whether an event
 * goes straight to clientLogic or out through the relay. Incoming packets are drained by tick, and
 * handlePacket turns them into server requests, arrivals and departures. serverInit has to run
 * first, since it creates the peer and gives the server logic its transport.
 */
#include "P2PServer.h"

#include "ClientLogic.h"
#include "LocalNetWork.h"
#include "RelayPacket.h"
#include "RelaySetting.h"
#include "engine/base/Logger.h"

using namespace RakNet;

namespace
{

std::string addressText(const SystemAddress& address)
{
    return address.ToString(true, '|');
}

// Whether the player is a remote one reached at the given address.
bool isAt(const RakNetPlayer& player, const SystemAddress& address)
{
    // The stored text is parsed back with the separator addressText wrote. The local player is
    // ruled out first, and text that does not parse matches nothing.
    SystemAddress at;
    return !player.isLocal && at.FromString(player.address.c_str(), '|') && at == address;
}

} // namespace

P2PServer::P2PServer()
    : serverLogic(new ServerLogic)
    , peer(NULL)
{
}

P2PServer::~P2PServer()
{
    // The server may still send while it goes; the map and the peer stay
    // until it is gone.
    serverLogic.reset();
    if (peer)
    {
        RakPeerInterface::DestroyInstance(peer);
        peer = NULL;
    }
}

int P2PServer::serverInit(const ClientLogicPtr& client, const std::string& room)
{
    if (peer)
    {
        return 0;
    }
    peer = RakPeerInterface::GetInstance();
    SocketDescriptor socket;
    if (peer->Startup(kMaxConnections, &socket, 1, -99999) != RAKNET_STARTED)
    {
        RakPeerInterface::DestroyInstance(peer);
        peer = NULL;
        return 1;
    }
    // The guest arrives through the relay server, never by connecting here.
    peer->SetMaximumIncomingConnections(0);
    peer->SetTimeoutTime(kConnectionTimeoutMs, UNASSIGNED_SYSTEM_ADDRESS);
    setRelayServer(RelaySetting::getInstance().host(), RelaySetting::getInstance().port());
    init(peer, room);

    serverLogic->init(this);
    clientLogic = client;

    // The client and the map entry are both in place before playerEnter, because sentToClient
    // drops an event whose id is not in the map, and a local one while there is no client.
    const int id = ServerLogic::nextPID();
    players[id] = RakNetPlayer("", true);
    serverLogic->playerEnter(id);
    return 0;
}

void P2PServer::sentToServer(const GameEventPtr& event)
{
    GameEventPtr copy = LocalNetWork::copyEvent(event);
    // The call takes a bare pointer; copy keeps the event alive while it runs.
    serverLogic->receiveClientEvent(copy.get());
}

void P2PServer::sentToClient(const GameEventPtr& event, int playerId)
{
    PlayerMap::const_iterator it = players.find(playerId);
    // An event for a guest that lostConnection has already erased ends here too.
    if (it == players.end() || !event)
    {
        engine::logDebug("host transport: event for player %d dropped: no such player", playerId);
        return;
    }
    if (it->second.isLocal)
    {
        // The local client gets what copyEvent returns, not the server's own event, just as
        // sentToServer does in the other direction.
        GameEventPtr copy = LocalNetWork::copyEvent(event);
        if (copy && clientLogic)
        {
            clientLogic->receiveServerEvent(copy);
        }
        return;
    }
    if (!peer)
    {
        return;
    }
    SystemAddress to;
    if (!to.FromString(it->second.address.c_str(), '|'))
    {
        return;
    }
    sendRelayMessage(peer, RELAY_EVENT, to, event);
}

void P2PServer::tick(unsigned long elapsed)
{
    if (!peer)
    {
        return;
    }
    // Waiting packets go in before the server ticks, so a guest's request counts in this tick and
    // not the next.
    while (Packet* packet = peer->Receive())
    {
        handlePacket(packet);
        peer->DeallocatePacket(packet);
    }
    if (serverLogic)
    {
        serverLogic->tick(elapsed);
    }
}

bool P2PServer::fromRelay(const Packet* packet) const
{
    return packet->systemAddress == relayServerAddress();
}

void P2PServer::handlePacket(Packet* packet)
{
    if (!packet->data || packet->length == 0 || !fromRelay(packet))
    {
        engine::logDebug("host transport: packet from %s refused: %s",
                         addressText(packet->systemAddress).c_str(),
                         fromRelay(packet) ? "empty" : "not from the relay server");
        return;
    }
    switch (packet->data[0])
    {
    // None of these changes who is playing: a guest arrives by relay notice, not by connecting.
    // Without these cases they would be treated as event frames below.
    case ID_CONNECTION_REQUEST_ACCEPTED:
    case ID_NEW_INCOMING_CONNECTION:
    case ID_NO_FREE_INCOMING_CONNECTIONS:
    case ID_REMOTE_DISCONNECTION_NOTIFICATION:
    case ID_REMOTE_CONNECTION_LOST:
    case ID_REMOTE_NEW_INCOMING_CONNECTION:
        break;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        // Without the relay server the guest is gone as surely as when the
        // relay says so.
        if (clientLogic)
        {
            clientLogic->enemyLostConnect();
        }
        lostConnection(packet);
        break;
    case ID_RELAY_MESSAGE:
        netWorkMessage(packet);
        break;
    default:
    {
        // The sender is settled before the frame is parsed, so a frame with no admitted player
        // behind it is never read as an event.
        const int sender = admittedPlayer(packet->systemAddress);
        if (sender < 0)
        {
            engine::logDebug("host transport: event from %s refused: not an admitted guest",
                             addressText(packet->systemAddress).c_str());
            break;
        }
        GameEventPtr event = RelayPacket::readEvent(packet);
        if (!event)
        {
            engine::logDebug("host transport: event from player %d refused: not readable", sender);
        }
        if (event && serverLogic)
        {
            // A frame that says player 1 but comes from the guest admitted as 5 reaches the server
            // as 5.
            event->m_playerId = sender;
            serverLogic->receiveClientEvent(event.get());
        }
        break;
    }
    }
}

void P2PServer::newConnection(Packet* packet)
{
    const int id = ServerLogic::nextPID();
    // Filed before playerEnter, as in serverInit, so that events sent to the guest while it enters
    // find its id.
    players[id] = RakNetPlayer(addressText(packet->systemAddress), false);
    serverLogic->playerEnter(id);
}

void P2PServer::lostConnection(Packet* packet)
{
    // The map runs in ascending id order and guests share the relay's address, so of guests 4 and
    // 7 this removes 4, while admittedPlayer still answers 7. Returning right after the erase
    // matters, as the iterator is no longer valid.
    for (PlayerMap::iterator it = players.begin(); it != players.end(); ++it)
    {
        if (isAt(it->second, packet->systemAddress))
        {
            players.erase(it);
            return;
        }
    }
}

void P2PServer::netWorkMessage(Packet* packet)
{
    switch (RelayPacket::noticeKind(packet))
    {
    case NOTICE_GUEST_JOINED:
        newConnection(packet);
        break;
    case NOTICE_PEER_GONE:
        if (clientLogic)
        {
            clientLogic->enemyLostConnect();
        }
        lostConnection(packet);
        break;
    // A kind of 0, meaning an unreadable notice, and NOTICE_NO_HOST are both ignored by the host.
    default:
        break;
    }
}

int P2PServer::admittedPlayer(const SystemAddress& from) const
{
    // Walking backwards meets the highest id first, so a guest that joined again under a higher id
    // is the one that counts.
    for (PlayerMap::const_reverse_iterator it = players.rbegin(); it != players.rend(); ++it)
    {
        if (isAt(it->second, from))
        {
            return it->first;
        }
    }
    return -1;
}

void P2PServer::onExit()
{
    exit(peer);
}
