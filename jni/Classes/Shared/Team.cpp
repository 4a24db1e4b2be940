#include "Team.h"

#include "Creature.h"
#include "Role.h"
#include "SerializableObjFactory.h"
#include "StreamOperators.h"
#include <cassert>

bool Team::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new Team);
}

bool Team::m_initCreator_ = Team::registerCreator();

Team::Team()
    : m_side(0)
{
    initTeam();
}

Team::Team(int side)
    : m_side(side)
{
    initTeam();
}

void Team::writeTo(OutputStream& os) const
{
    os << m_side << m_roles << m_creatures;
}
void Team::readFrom(InputStream& is)
{
    is >> m_side >> m_roles >> m_creatures;
}
bool Team::addRole(const RolePtr& role)
{
    if (!role)
        return false;
    role->m_side = m_side;
    m_roles.push_back(role);
    return true;
}
RolePtr Team::getRoleByIndex(int index)
{
    if (index < 0)
        return RolePtr();
    for (std::list<RolePtr>::iterator it = m_roles.begin(); it != m_roles.end(); ++it, --index)
    {
        if (index == 0)
            return *it;
    }
    return RolePtr();
}
int Team::getRoleCount() const
{
    return static_cast<int>(m_roles.size());
}
RolePtr Team::findRole(int)
{
    assert(false);
    return RolePtr();
}
RolePtr Team::findRoleByPID(int)
{
    assert(false);
    return RolePtr();
}
int Team::getNextAvalableRoleIndex()
{
    assert(false);
    return -1;
}
CreaturePtr Team::findCreature(int, bool)
{
    assert(false);
    return CreaturePtr();
}
CreaturePtr Team::getCreatureByIndex(int)
{
    assert(false);
    return CreaturePtr();
}
int Team::getCreatureCount()
{
    assert(false);
    return 0;
}
CreaturePtr Team::getFirstCreature()
{
    assert(false);
    return CreaturePtr();
}
CreaturePtr Team::getRandomCreature()
{
    assert(false);
    return CreaturePtr();
}
bool Team::sommon(const CreaturePtr&, Role*, int)
{
    assert(false);
    return false;
}
void Team::removeCreature(int slot)
{
    m_creatures.erase(slot);
}
void Team::cleanupDieCreature()
{
    assert(false);
}
void Team::broadcast(const GameEventPtr& event)
{
    for (std::list<RolePtr>::iterator it = m_roles.begin(); it != m_roles.end(); ++it)
    {
        if (*it)
            (*it)->notify(event);
    }
}
void Team::resetRound()
{
    assert(false);
}
void Team::onEndTurn()
{
    assert(false);
}
void Team::effectNextRound()
{
    assert(false);
}
void Team::addTeamEffect(int, Creature*, bool, int, int)
{
    assert(false);
}
void Team::addAuraEffect(const CreaturePtr&)
{
    assert(false);
}
void Team::rebindBattle(Battle*)
{
    assert(false);
}
void Team::initTeam()
{
}
