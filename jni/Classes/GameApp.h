#ifndef GAME_GAMEAPP_H
#define GAME_GAMEAPP_H

#include "ClientLogic.h"
#include "EventCallback.h"
#include "EventOperator.h"
#include "GameEvent.h"
#include "INetWork.h"

#include <string>

// The application object: owns the session and the current transport, and
// is the one path between the screens and the battle server in both
// directions.
class GameApp
{
public:
    GameApp();
    virtual ~GameApp();

    // The running application; null until it is launched.
    static GameApp* App();
    // The running application's session; empty before launch.
    static ClientLogicPtr DC();

    // Makes this the running application, creates the session and selects
    // the in-process transport, whose server enters the local player at once.
    bool launch();

    std::string getName() const { return "App"; }
    // Ticks the transport, then the session.
    void tick(unsigned long elapsed);

    // Stamps the request with the session's player id and sends it.
    void sentToServer(const GameEventPtr& event);
    // Every server event arrives here; with the session's player-id filter on,
    // events for another player id are dropped.
    void receiveServerEvent(GameEvent* event);

    void installRemoteEventHandle(const EventCallback& e);
    void uninstallRemoteEventHandle(const EventCallback& e);

    // Ends the current transport and selects a new in-process one.
    void useLocalNetWork();
    // Ends the current transport and hosts a battle between players in the
    // room: this phone runs the server, the guest plays through the relay.
    void useP2PServer(const std::string& roomName);
    // Ends the current transport and joins the room's host as its guest; the
    // session counts as entered again only once the host admits it.
    void useP2PClient(const std::string& roomName);

    const INetWorkPtr& getNetWork() const { return m_network; }

private:
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    EventOperator m_remoteOperator;
    INetWorkPtr m_network;
    ClientLogicPtr m_clientLogic;

    static GameApp* m_app;
};

GameApp* App();
ClientLogicPtr DC();

#endif
