#ifndef GAME_SERVER_ISUBSYSTEM_H
#define GAME_SERVER_ISUBSYSTEM_H

#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <string>

class ServerLogic;

// A service of the game server, installed under its name.
class ISubSystem
{
public:
    ISubSystem()
        : m_logic(NULL)
    {
    }
    virtual ~ISubSystem() {}

    virtual std::string getName() = 0;
    // Runs once when the service is installed; the service installs its
    // handlers here.
    virtual void onInstall() = 0;
    virtual void tick(unsigned long elapsed) = 0;

    void install(ServerLogic* logic)
    {
        m_logic = logic;
        onInstall();
    }
    ServerLogic* App() const { return m_logic; }

protected:
    ServerLogic* m_logic; // not owned
};

typedef boost::shared_ptr<ISubSystem> ISubSystemPtr;

#endif
