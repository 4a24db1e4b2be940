#ifndef GAME_GAMEAPP_H
#define GAME_GAMEAPP_H

#include "ClientLogic.h"
#include "EventCallback.h"
#include "EventOperator.h"
#include "GameEvent.h"
#include "INetWork.h"
#include "engine/app/Application.h"
#include "engine/app/Tickable.h"

#include <string>

// The application object that the engine runs: launches the game, is ticked
// once per rendered frame, owns the session and the current transport, and
// is the one path between the screens and the battle server in both
// directions.
class GameApp : private engine::Application, public engine::Tickable
{
public:
    GameApp();
    // Ends the audio engine and leaves the per-frame hook; the session goes
    // only once no web request or answer holds it any more.
    virtual ~GameApp();

    // The running application; null until it is launched.
    static GameApp* App();
    // The running application's session; empty before launch.
    static ClientLogicPtr DC();
    // The same session as a plain pointer, for the host's entries.
    static ClientLogic* DC_c();

    // The engine's side that hosts and tests use: run() calls the launch.
    using engine::Application::enterBackground;
    using engine::Application::enterForeground;
    using engine::Application::getTickables;
    using engine::Application::run;

    std::string getName() const override { return "App"; }
    // Hands the host's session calls over, then ticks the transport, then
    // the session.
    void tick(unsigned long elapsed) override;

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

protected:
    // Makes this the running application, sets up the view, creates the
    // session, selects the in-process transport (whose server enters the
    // local player at once) and runs the first scene.
    bool applicationDidFinishLaunching() override;
    // Pauses the director and the music.
    void applicationDidEnterBackground() override;
    // Resumes the director, the music and the sound effects.
    void applicationWillEnterForeground() override;

private:
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Takes the session's handlers away and drops its web requests and
    // answers, then lets go of it.
    void releaseSession();

    EventOperator m_remoteOperator;
    INetWorkPtr m_network;
    ClientLogicPtr m_clientLogic;

    static GameApp* m_app;
};

GameApp* App();
ClientLogicPtr DC();
// The session's own hero and card collection; empty without a session.
RolePtr localRole();
CardManagerPtr localCards();

#endif
