#include "ClientLogic.h"

#include "EventCallback.h"
#include "GameApp.h"
#include "GameRes.h"
#include "RSP_PlayerEnter.h"

#include <cassert>

ClientLogic::ClientLogic()
    : m_playerIdFilter(false)
    , m_playerEntered(false)
    , m_playerId(0)
    , m_hostMissing(false)
    , m_pvpPeerJoined(false)
    , m_battleWon(false)
    , m_levelsGained(0)
{
}

ClientLogic::~ClientLogic()
{
}

void ClientLogic::init()
{
    GameApp* app = GameApp::App();
    assert(app != NULL);
    app->installRemoteEventHandle(EventCallback(this, &ClientLogic::handelRSPPlayerEnter));
    GameRes::loadRes(false);
    m_levelsGained = 0;
}

void ClientLogic::tick(unsigned long /*elapsed*/)
{
}

void ClientLogic::notify(const GameEventPtr& event)
{
    m_localOperator.notify(event.get());
}

void ClientLogic::receiveServerEvent(const GameEventPtr& event)
{
    GameApp* app = GameApp::App();
    if (app)
    {
        app->receiveServerEvent(event.get());
    }
}

void ClientLogic::hostNotExist()
{
    m_hostMissing = true;
}

void ClientLogic::enemyLostConnect()
{
    // TODO(client): a battle the session holds counts as under way too.
    if (!m_pvpPeerJoined)
    {
        // TODO(pvp): restart matchmaking on the open matchmaking box.
        return;
    }
    m_pvpPeerJoined = false;
    m_battleWon = true;
    // TODO(pvp): the result popup with a gold and an experience reward of 0.
}

void ClientLogic::handelRSPPlayerEnter(RSP_PlayerEnter* e)
{
    m_playerId = e->playerId;
    m_playerEntered = true;
}
