#ifndef GAME_SERVER_LOCALNETWORK_H
#define GAME_SERVER_LOCALNETWORK_H

#include "INetWork.h"
#include "ServerLogic.h"

#include <boost/shared_ptr.hpp>

class ClientLogic;
typedef boost::shared_ptr<ClientLogic> ClientLogicPtr;

// The in-process transport: owns its game server and hands every event
// across as a copy read back from a fresh memory pipe, synchronously. Calls
// may nest (a handler on either side sends again); each call has its own
// pipe and the transport keeps no state between calls.
class LocalNetWork : public INetWork
{
public:
    // Creates the server and enters the local player into it: the client's
    // handlers for server events must be installed before.
    explicit LocalNetWork(const ClientLogicPtr& client);
    ~LocalNetWork() override;

    int getNetWorkType() const override { return 0; }
    void sentToServer(const GameEventPtr& event) override;
    // Every event reaches the one local client, whatever player it is for.
    void sentToClient(const GameEventPtr& event, int playerId) override;
    void tick(unsigned long elapsed) override;
    bool isConnect() const override { return true; }
    void onExit() override {}

    // A copy of the event made by writing it as a frame and reading it back;
    // empty for an event whose id has no registered prototype.
    static GameEventPtr copyEvent(const GameEventPtr& event);

    ServerLogicPtr serverLogic;
    ClientLogicPtr clientLogic;

private:
    LocalNetWork(const LocalNetWork&) = delete;
    LocalNetWork& operator=(const LocalNetWork&) = delete;
};

typedef boost::shared_ptr<LocalNetWork> LocalNetWorkPtr;

#endif
