#ifndef GAME_SERVER_PLAYER_H
#define GAME_SERVER_PLAYER_H

#include "IRoleController.h"

#include <boost/shared_ptr.hpp>

class ServerLogic;
class Player;

typedef boost::shared_ptr<Role> RolePtr;
typedef boost::shared_ptr<Player> PlayerPtr;

// A human player on the server, behind a transport.
class Player : public IRoleController
{
public:
    Player(int pid, ServerLogic* logic);

    int getType() override { return 0; }
    int getPID() override { return m_pid; }
    // Sends the event to this player's client, stamped with its player id.
    void notify(const boost::shared_ptr<GameEvent>& event) override;
    void controlRole(const RolePtr& role) override;
    void resetRole() override;
    virtual void backcontrolRole(const RolePtr& role);

    const RolePtr& getCurrentRole() const { return m_currentRole; }

private:
    ServerLogic* m_logic; // not owned
    int m_pid;
    RolePtr m_currentRole;
};

#endif
