/*
 * Passes events between client and server within one process, writing each to its own memory pipe
 * and delivering the object read back, so the receiver never works on the sender's instance.
 */
#include "LocalNetWork.h"

#include "ClientLogic.h"
#include "InputStream.h"
#include "MemoryFactory.h"
#include "OutputStream.h"
#include "engine/base/Logger.h"

LocalNetWork::LocalNetWork(const ClientLogicPtr& client)
    : clientLogic(client)
{
    serverLogic.reset(new ServerLogic);
    serverLogic->init(this);
    // clientLogic is already set and init has received this transport, so events sent while the
    // player enters can reach the client.
    serverLogic->playerEnter(ServerLogic::nextPID());
}

LocalNetWork::~LocalNetWork()
{
}

GameEventPtr LocalNetWork::copyEvent(const GameEventPtr& event)
{
    if (!event)
    {
        return GameEventPtr();
    }
    IOPtr pipe = MemoryFactory::createMemory();
    OutputStream os(pipe);
    InputStream is(pipe);
    os << event;
    GameEventPtr copy;
    is >> copy;
    return copy;
}

void LocalNetWork::sentToServer(const GameEventPtr& event)
{
    GameEventPtr copy = copyEvent(event);
    if (!copy)
    {
        engine::logDebug("in-process transport: request refused: no readable event");
        return;
    }
    // The raw pointer is backed by the local copy, which gives up its hold when this function
    // returns.
    serverLogic->receiveClientEvent(copy.get());
}

void LocalNetWork::sentToClient(const GameEventPtr& event, int /*playerId*/)
{
    GameEventPtr copy = copyEvent(event);
    if (copy && clientLogic)
    {
        clientLogic->receiveServerEvent(copy);
    }
}

void LocalNetWork::tick(unsigned long elapsed)
{
    serverLogic->tick(elapsed);
}
