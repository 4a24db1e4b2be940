/*
 * Links a player id with the role it plays and hands the role's events to the server logic;
 * without a logic they are dropped.
 */
#include "Player.h"

#include "Role.h"
#include "ServerLogic.h"

Player::Player(int pid, ServerLogic* logic)
    : m_logic(logic)
    , m_pid(pid)
{
}

void Player::notify(const boost::shared_ptr<GameEvent>& event)
{
    if (m_logic)
    {
        m_logic->send2Client(event, m_pid);
    }
}

void Player::controlRole(const RolePtr& role)
{
    m_currentRole = role;
    if (role)
    {
        role->setControl(this);
    }
}

void Player::backcontrolRole(const RolePtr& role)
{
    controlRole(role);
}

// Drops only the player's own reference; the role's controller pointer is left alone.
void Player::resetRole()
{
    m_currentRole.reset();
}
