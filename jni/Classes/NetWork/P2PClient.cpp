/*
 * Carries a guest's requests to the relay server and feeds what comes back into the client core.
 * clientInit starts the peer and joins the room; tick then drains the packets, and handlePacket
 * sorts them by first byte into library notices, relay notices and event frames. The connected
 * flag decides whether a request is sent at once or kept in pendingEvents, which is emptied when
 * an RSP_PlayerEnter arrives.
 */
#include "P2PClient.h"

#include "ClientLogic.h"
#include "RSP_PlayerEnter.h"
#include "RelayPacket.h"
#include "RelaySetting.h"
#include "engine/base/Logger.h"

#include <cassert>

using namespace RakNet;

P2PClient::P2PClient()
    : peer(NULL)
    , relayPort(0)
    , connected(false)
{
}

P2PClient::~P2PClient()
{
    if (peer)
    {
        RakPeerInterface::DestroyInstance(peer);
        peer = NULL;
    }
}

int P2PClient::clientInit(const ClientLogicPtr& client, const std::string& room)
{
    if (peer)
    {
        return 0;
    }
    peer = RakPeerInterface::GetInstance();
    connected = false;
    SocketDescriptor socket;
    if (peer->Startup(kMaxConnections, &socket, 1, -99999) != RAKNET_STARTED)
    {
        engine::logError("guest transport: the peer layer did not start");
        RakPeerInterface::DestroyInstance(peer);
        // Back to NULL, so that a later clientInit starts afresh instead of taking the early
        // return above.
        peer = NULL;
        return 1;
    }
    peer->SetTimeoutTime(kConnectionTimeoutMs, UNASSIGNED_SYSTEM_ADDRESS);
    relayHost = RelaySetting::getInstance().host();
    relayPort = RelaySetting::getInstance().port();
    // Has to come before init, which connects to the host and port set at that moment.
    setRelayServer(relayHost, relayPort);
    // Connected only when the join really went out to the relay server.
    connected = init(peer, room);
    clientLogic = client;
    return 0;
}

void P2PClient::sentToServer(const GameEventPtr& event)
{
    if (!event)
    {
        return;
    }
    if (!connected)
    {
        // Becoming connected does not release these by itself; handleServerEvent does, on the
        // admission.
        pendingEvents.push_back(event);
        return;
    }
    if (peer)
    {
        sendRelayMessage(peer, RELAY_EVENT, relayServerAddress(), event);
    }
}

void P2PClient::sentToClient(const GameEventPtr&, int)
{
    assert(false);
}

void P2PClient::tick(unsigned long)
{
    if (!peer)
    {
        return;
    }
    while (Packet* packet = peer->Receive())
    {
        handlePacket(packet);
        // The packet's memory goes back to the peer here, so the handlers must not keep the
        // pointer.
        peer->DeallocatePacket(packet);
    }
}

void P2PClient::handlePacket(Packet* packet)
{
    // The relay server is the guest's one connection; nothing else is heard.
    if (!packet->data || packet->length == 0 || packet->systemAddress != relayServerAddress())
    {
        engine::logDebug("guest transport: packet from %s refused: %s",
                         packet->systemAddress.ToString(true, '|').c_str(),
                         packet->systemAddress != relayServerAddress() ? "not from the relay server"
                                                                       : "empty");
        return;
    }
    switch (packet->data[0])
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
        connected = true;
        break;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        relayLost();
        break;
    // These change nothing for a guest. Listing them keeps them out of the default branch, where
    // they would be parsed as event frames.
    case ID_NEW_INCOMING_CONNECTION:
    case ID_NO_FREE_INCOMING_CONNECTIONS:
    case ID_REMOTE_DISCONNECTION_NOTIFICATION:
    case ID_REMOTE_CONNECTION_LOST:
    case ID_REMOTE_NEW_INCOMING_CONNECTION:
        break;
    case ID_RELAY_MESSAGE:
        netWorkMessage(packet);
        break;
    default:
        handleServerEvent(packet);
        break;
    }
}

void P2PClient::relayLost()
{
    // The earlier state is kept so that the client hears of one loss once: a second notice finds
    // connected already false.
    const bool wasConnected = connected;
    connected = false;
    // Without the relay server the host is out of reach, as when it leaves.
    if (wasConnected && clientLogic)
    {
        clientLogic->enemyLostConnect();
    }
}

void P2PClient::handleServerEvent(Packet* packet)
{
    GameEventPtr event = RelayPacket::readEvent(packet);
    if (!event || !clientLogic)
    {
        engine::logDebug("guest transport: event from the host dropped: %s",
                         event ? "no client" : "not readable");
        return;
    }
    clientLogic->receiveServerEvent(event);
    if (event->getId() != RSP_PlayerEnter::ID)
    {
        return;
    }
    // The client core has taken its new id from the admission by now.
    GameEventPtrVr held;
    // Emptying the member first matters because sentToServer may append to pendingEvents again
    // when not connected, which would upset a loop running over that same container.
    held.swap(pendingEvents);
    for (GameEventPtrVr::iterator it = held.begin(); it != held.end(); ++it)
    {
        (*it)->m_playerId = clientLogic->m_playerId;
        sentToServer(*it);
    }
}

void P2PClient::netWorkMessage(Packet* packet)
{
    if (!clientLogic)
    {
        return;
    }
    // An unreadable notice has kind 0 and ends in the default branch.
    switch (RelayPacket::noticeKind(packet))
    {
    case NOTICE_PEER_GONE:
        clientLogic->enemyLostConnect();
        break;
    case NOTICE_NO_HOST:
        clientLogic->hostNotExist();
        break;
    default:
        break;
    }
}

void P2PClient::onExit()
{
    // Shuts the peer down but leaves it allocated; the destructor destroys it.
    exit(peer);
}
