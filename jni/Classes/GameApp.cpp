#include "GameApp.h"

#include "LocalNetWork.h"
#include "P2PClient.h"
#include "P2PServer.h"
#include "RSP_PlayerEnter.h"

#include <cassert>

GameApp* GameApp::m_app = NULL;

GameApp::GameApp()
{
}

GameApp::~GameApp()
{
    if (m_app == this)
    {
        m_app = NULL;
    }
}

GameApp* GameApp::App()
{
    return m_app;
}

ClientLogicPtr GameApp::DC()
{
    return m_app ? m_app->m_clientLogic : ClientLogicPtr();
}

bool GameApp::launch()
{
    m_app = this;
    if (m_clientLogic)
    {
        // Launched again: the old session goes, and its handler with it.
        uninstallRemoteEventHandle(
            EventCallback(m_clientLogic.get(), &ClientLogic::handelRSPPlayerEnter));
    }
    // The HTTP client may still hold the session for an answer under way.
    m_clientLogic.reset(new ClientLogic, [](ClientLogic* c) { c->release(); });
    m_clientLogic->init();
    useLocalNetWork();
    return true;
}

void GameApp::tick(unsigned long elapsed)
{
    // A handler may select another transport while this one is running: it
    // stays alive until its call returns.
    if (INetWorkPtr network = m_network)
    {
        network->tick(elapsed);
    }
    if (m_clientLogic)
    {
        m_clientLogic->tick(elapsed);
    }
}

void GameApp::sentToServer(const GameEventPtr& event)
{
    assert(m_network);
    event->m_playerId = m_clientLogic ? m_clientLogic->m_playerId : 0;
    INetWorkPtr network = m_network;
    network->sentToServer(event);
}

void GameApp::receiveServerEvent(GameEvent* event)
{
    if (!event)
    {
        return;
    }
    if (m_clientLogic && m_clientLogic->m_playerIdFilter &&
        event->m_playerId != m_clientLogic->m_playerId)
    {
        return;
    }
    m_remoteOperator.notify(event);
}

void GameApp::installRemoteEventHandle(const EventCallback& e)
{
    m_remoteOperator.install(e);
}

void GameApp::uninstallRemoteEventHandle(const EventCallback& e)
{
    m_remoteOperator.uninstall(e);
}

void GameApp::useLocalNetWork()
{
    if (m_network)
    {
        m_network->onExit();
    }
    LocalNetWorkPtr local(new LocalNetWork(m_clientLogic));
    m_network = local;
}

void GameApp::useP2PServer(const std::string& roomName)
{
    if (m_network)
    {
        m_network->onExit();
    }
    // Current before its start-up: the session's answer to the local
    // player's admission already sends through it.
    P2PServerPtr server(new P2PServer);
    m_network = server;
    server->serverInit(m_clientLogic, roomName);
}

void GameApp::useP2PClient(const std::string& roomName)
{
    if (m_network)
    {
        m_network->onExit();
    }
    if (m_clientLogic)
    {
        m_clientLogic->m_playerEntered = false;
    }
    P2PClientPtr client(new P2PClient);
    m_network = client;
    client->clientInit(m_clientLogic, roomName);
}

GameApp* App()
{
    return GameApp::App();
}

ClientLogicPtr DC()
{
    return GameApp::DC();
}
