#ifndef GAME_SERVER_INETWORK_H
#define GAME_SERVER_INETWORK_H

#include "GameEvent.h"

#include <boost/shared_ptr.hpp>

// The one path between the client side and the game server. Requests go
// client to server through sentToServer, answers and notifications server to
// client through sentToClient.
class INetWork
{
public:
    // Transports are held through this interface, so they are destroyed
    // through it as well.
    virtual ~INetWork() {}

    // 0 for the in-process transport, 2 for both relay transports.
    virtual int getNetWorkType() const = 0;
    virtual void sentToServer(const GameEventPtr& event) = 0;
    virtual void sentToClient(const GameEventPtr& event, int playerId) = 0;
    virtual void tick(unsigned long elapsed) = 0;
    virtual bool isConnect() const = 0;
    // Called on the outgoing transport when another one is selected.
    virtual void onExit() = 0;
};

typedef boost::shared_ptr<INetWork> INetWorkPtr;

#endif
