#include "AI.h"

#include "Role.h"
#include "ServerLogic.h"

AI::AI(ServerLogic* logic)
    : m_logic(logic)
{
}

void AI::notify(const boost::shared_ptr<GameEvent>& event)
{
    if (event)
    {
        m_operator.notify(event.get());
    }
}

void AI::controlRole(const RolePtr& role)
{
    m_role = role;
    if (role)
    {
        role->setControl(this);
    }
    install();
}

void AI::resetRole()
{
    m_role.reset();
}

void AI::install()
{
    m_operator.clear();
}
