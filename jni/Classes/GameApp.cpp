#include "GameApp.h"

#include "EntranceSetting.h"
#include "HostHandOff.h"
#include "LaunchLayer.h"
#include "LocalNetWork.h"
#include "LoginScene/LoginScene.h"
#include "P2PClient.h"
#include "P2PServer.h"
#include "RSP_PlayerEnter.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/http/HttpClient.h"
#include "engine/nodes/Scene.h"
#include "engine/textures/Texture2D.h"

#include <cassert>
#include <cstdio>

namespace
{
// Launch settings.
const float kDesignWidth = 960;
const float kDesignHeight = 640;
const char* const kResourceDirectoryFormat = "..\\Resources\\%s";
const char* const kResourceFolder = "iphonehd";
const double kFrameInterval = 1.0 / 60;
} // namespace

GameApp* GameApp::m_app = NULL;

GameApp::GameApp()
{
}

GameApp::~GameApp()
{
    if (m_app == this)
    {
        // The screens this application put up go with it, while the session
        // they refer to is still there.
        engine::Director::getInstance().reset();
        engine::AutoreleasePool::getInstance().drainAll();
    }
    engine::AudioEngine::getInstance().end();
    removeTickable(this);
    HostHandOff::getInstance().close();
    releaseSession();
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

ClientLogic* GameApp::DC_c()
{
    return m_app ? m_app->m_clientLogic.get() : NULL;
}

bool GameApp::applicationDidFinishLaunching()
{
    m_app = this;

    engine::Director& director = engine::Director::getInstance();
    engine::View& view = engine::View::getInstance();
    director.setView(&view);
    engine::Texture2D::setPVRImagesHavePremultipliedAlpha(true);

    view.setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::SHOW_ALL);
    director.setDisplayStats(false);
    char resourceDirectory[64];
    std::snprintf(resourceDirectory, sizeof(resourceDirectory), kResourceDirectoryFormat,
                  kResourceFolder);
    FileUtils::getInstance().setResourceDirectory(resourceDirectory);
    // Android also turns off the engine's notices about missing files; this
    // target has none.

    setAnimationInterval(kFrameInterval);

    // A host program may point the session at another entrance service.
    EntranceSetting::getInstance().readEnvironment();

    // Run again: the old session goes first.
    releaseSession();
    m_clientLogic.reset(new ClientLogic);
    // Web requests retain and release their target: the extra reference keeps
    // the engine's count from ever deleting the session.
    m_clientLogic->retain();
    m_clientLogic->init();
    HostHandOff::getInstance().open();

    // Registered once, also when run again.
    removeTickable(this);
    addTickable(this);

    useLocalNetWork();

    engine::Scene* first = LoginScene::scene();
    if (first == nullptr)
    {
        // Without its layout the login screen gives way to the launch layer.
        first = engine::Scene::create();
        first->addChild(LaunchLayer::create());
    }
    if (director.getRunningScene() == NULL && director.getSceneCount() == 0)
    {
        director.runWithScene(first);
    }
    else
    {
        director.replaceScene(first);
    }
    return true;
}

void GameApp::applicationDidEnterBackground()
{
    engine::Director::getInstance().pause();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
}

void GameApp::applicationWillEnterForeground()
{
    engine::Director::getInstance().resume();
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.resumeBackgroundMusic();
    audio.resumeAllEffects();
}

void GameApp::releaseSession()
{
    if (!m_clientLogic)
    {
        return;
    }
    m_clientLogic->uninstallHandlers();
    engine::HttpClient::getInstance().cancel(m_clientLogic.get());
    m_clientLogic.reset();
}

void GameApp::tick(unsigned long elapsed)
{
    // What the host's threads handed over since the last frame comes first.
    HostHandOff::getInstance().deliver(m_clientLogic.get());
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

RolePtr localRole()
{
    ClientLogicPtr session = GameApp::DC();
    return session ? session->getLocalRole() : RolePtr();
}

CardManagerPtr localCards()
{
    ClientLogicPtr session = GameApp::DC();
    return session ? session->GetCardManager() : CardManagerPtr();
}
