#include "GroupAttackAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

GroupAttackAction::GroupAttackAction()
    : m_damage(0)
    , m_creatureAD(0)
    , m_heroAttack(0)
{
}

void GroupAttackAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool GroupAttackAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("damage", &m_damage);
    element->QueryDoubleAttribute("creatureAD", &m_creatureAD);
    element->QueryDoubleAttribute("heroAttack", &m_heroAttack);
    return true;
}

SkillActionPtr GroupAttackAction::create() const
{
    return SkillActionPtr(new GroupAttackAction);
}
