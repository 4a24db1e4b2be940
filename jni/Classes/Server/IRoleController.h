#pragma once

#include <boost/shared_ptr.hpp>

class GameEvent;
class Role;

// Whoever controls a hero: a player behind a transport or the computer.
class IRoleController
{
public:
    virtual ~IRoleController() {}

    // 0 for a player, 1 for the computer.
    virtual int getType() = 0;
    // The player id; the computer answers -1.
    virtual int getPID() = 0;
    virtual void notify(const boost::shared_ptr<GameEvent>& event) = 0;
    virtual void controlRole(const boost::shared_ptr<Role>& role) = 0;
    virtual void resetRole() = 0;
};
