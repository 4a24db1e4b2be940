#ifndef GAME_SERVER_AI_H
#define GAME_SERVER_AI_H

#include "EventOperator.h"
#include "IRoleController.h"

#include <boost/shared_ptr.hpp>

class ServerLogic;
class Role;
typedef boost::shared_ptr<Role> RolePtr;

// The computer opponent: a controller of a hero that lives inside the game
// server. It hears about the battle through the events its hero passes on
// and answers by feeding requests into the server.
class AI : public IRoleController
{
public:
    explicit AI(ServerLogic* logic);

    int getType() override { return 1; }
    int getPID() override { return -1; }
    // Hands the event to the opponent's own dispatcher; events it has no
    // handler for are ignored.
    void notify(const boost::shared_ptr<GameEvent>& event) override;
    // Becomes the hero's main controller.
    void controlRole(const RolePtr& role) override;
    // Lets go of the hero; the handlers stay but find no hero.
    void resetRole() override;

    // Installs the opponent's handlers afresh.
    void install();

    const RolePtr& getRole() const { return m_role; }

protected:
    ServerLogic* m_logic; // not owned
    EventOperator m_operator;
    RolePtr m_role;
};

typedef boost::shared_ptr<AI> AIPtr;

#endif
