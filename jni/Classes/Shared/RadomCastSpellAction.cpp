/*
 * Makes the caster cast a randomly chosen castable skill, after picking a target that suits it.
 * exec may be entered again from inside the cast it starts, so m_depth counts the casts in
 * progress on this object.
 */
#include "RadomCastSpellAction.h"

#include "ActionTargets.h"
#include "Battle.h"
#include "Creature.h"
#include "Role.h"
#include "Skill.h"
#include "SkillActionContex.h"
#include "Team.h"
#include <cassert>
#include <tinyxml.h>

RadomCastSpellAction::RadomCastSpellAction()
    : m_depth(0)
{
}

void RadomCastSpellAction::exec(Creature* caster, SkillActionContex&, int targetKind, int, bool)
{
    if (!caster || !caster->m_battle || m_depth >= MAX_DEPTH)
        return;
    Battle* battle = caster->m_battle;
    SkillPtr skill = caster->getCanCastSkillRand();
    CreaturePtr self = battle->findCreature(caster->m_oid, false);
    if (!skill || !self)
        return;

    // A non-zero ragion_type aims at the enemy team, zero at the caster's own.
    TeamPtr side = skill->ragion_type != 0 ? battle->getEnemyTeam(caster->m_oid)
                                           : battle->getTeam(caster->m_side);
    RolePtr first = side ? side->getRoleByIndex(0) : RolePtr();
    if (!first)
        return;

    int kind = targetKind;
    int id = first->m_oid;
    // With cast_type 0 the incoming kind is kept with the first role's id. Otherwise a random
    // creature is kind 1, and the first role stands in as kind 2 when there is none.
    if (skill->cast_type != 0)
    {
        kind = 2;
        if (CreaturePtr creature = side->getRandomCreature())
        {
            kind = 1;
            id = creature->m_oid;
        }
    }
    ++m_depth;
    skill->cast(self, kind, id);
    --m_depth;
}

bool RadomCastSpellAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    return true;
}

SkillActionPtr RadomCastSpellAction::create() const
{
    return SkillActionPtr(new RadomCastSpellAction);
}
