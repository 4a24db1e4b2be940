/*
 * Lets a hero strike once with a power built from a fixed part, a share of its own damage and a
 * share of each creature on its side. exec checks that the caster is a role, and powerOf does the
 * sum.
 */
#include "GroupAttackAction.h"

#include "ActionTargets.h"
#include "CombatMath.h"
#include "Role.h"
#include "SkillActionContex.h"
#include "Team.h"
#include <cassert>
#include <tinyxml.h>

GroupAttackAction::GroupAttackAction()
    : m_damage(0)
    , m_creatureAD(0)
    , m_heroAttack(0)
{
}

void GroupAttackAction::exec(Creature* caster, SkillActionContex&, int, int, bool)
{
    if (!caster || !caster->isRole())
        return;
    // The cast relies on the isRole test above.
    Role* hero = static_cast<Role*>(caster);
    TeamPtr side = ActionTargets::ownSide(caster);
    if (!side)
        return;
    // The whole power travels as the extra damage. Percent 0 makes the scale 0, which cancels the
    // level and magic bonus inside Role::getDamage, and false aims at creatures before the hero.
    hero->attack(powerOf(*hero, *side), false, 0);
}

int GroupAttackAction::powerOf(Role& hero, Team& side)
{
    long long power = static_cast<long long>(m_damage) +
                      CombatMath::trunc(hero.getDamage(0, 1.0f) * m_heroAttack);
    // Every creature held in a slot counts, dead or alive.
    for (std::map<int, CreaturePtr>::iterator it = side.m_creatures.begin();
         it != side.m_creatures.end(); ++it)
    {
        // A slot may hold a null pointer. Each product is converted separately before it joins the
        // 64-bit sum.
        if (it->second)
            power += CombatMath::trunc(it->second->getDamage(0, 1.0f) * m_creatureAD);
    }
    return CombatMath::saturate(power);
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
