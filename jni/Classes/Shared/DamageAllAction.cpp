/*
 * Strikes one or both sides, fighter by fighter. exec finds the teams and works out the
 * ability-power part, hitSide walks the fighters of a side, and hitOne sends each one's amount to
 * beAttack.
 */
#include "DamageAllAction.h"

#include "ActionTargets.h"
#include "Battle.h"
#include "CombatMath.h"
#include "Creature.h"
#include "Role.h"
#include "SkillActionContex.h"
#include "Team.h"
#include <cassert>
#include <tinyxml.h>

DamageAllAction::DamageAllAction()
    : m_value(0)
    , m_type(0)
    , m_apRate(0)
    , m_targetMaxhpRate(0)
    , m_ragion(3)
    , m_creatureOnly(0)
{
}

void DamageAllAction::hitSide(Creature* caster, SkillActionContex& ctx, Team& side, int apPart)
{
    if (m_creatureOnly == 0)
    {
        if (RolePtr role = side.getRoleByIndex(0))
            hitOne(caster, ctx, *role, apPart);
    }
    // Slots are looked up one at a time, between hits, and a slot that yields null is skipped.
    for (int slot = 0; slot < 4; ++slot)
    {
        if (CreaturePtr creature = side.getCreatureByIndex(slot))
            hitOne(caster, ctx, *creature, apPart);
    }
}

void DamageAllAction::hitOne(Creature* caster, SkillActionContex& ctx, Creature& fighter,
                             int apPart)
{
    fighter.beAttack(caster->m_oid, amountOn(fighter, apPart), ctx.m_kind, ctx.getSkillIndex(),
                     m_type, false);
}

int DamageAllAction::amountOn(Creature& fighter, int apPart)
{
    // With value 10, apPart 5, max health 200 and rate 0.25 the hit is 10 + 5 + 50 = 65.
    long long amount = static_cast<long long>(m_value) + apPart +
                       CombatMath::trunc(fighter.getMaxHp() * m_targetMaxhpRate);
    return CombatMath::saturate(amount);
}

void DamageAllAction::exec(Creature* caster, SkillActionContex& ctx, int, int, bool)
{
    if (!caster || !caster->m_battle)
        return;
    TeamPtr own = ActionTargets::ownSide(caster);
    // The enemy is found through the id of the own side's first role, so without that role nothing
    // is hit, even when only the own side is chosen.
    RolePtr ownFirst = own ? own->getRoleByIndex(0) : RolePtr();
    TeamPtr enemy = ownFirst ? caster->m_battle->getEnemyTeam(ownFirst->m_oid) : TeamPtr();
    if (!own || !enemy)
        return;

    // Computed once before any blow, so every fighter faces the same part whatever the hits
    // change.
    int apPart = CombatMath::trunc(ctx.getAp() * m_apRate);
    // m_ragion is a bit mask: 1 is the own side, 2 the enemy, 3 both, own side first.
    if (m_ragion & 1)
        hitSide(caster, ctx, *own, apPart);
    if (m_ragion & 2)
        hitSide(caster, ctx, *enemy, apPart);
}

bool DamageAllAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    // Without a ragion attribute the constructor's 3 stays, which hits both sides.
    element->QueryIntAttribute("value", &m_value);
    element->QueryIntAttribute("type", &m_type);
    element->QueryDoubleAttribute("apRate", &m_apRate);
    element->QueryDoubleAttribute("targetMaxhpRate", &m_targetMaxhpRate);
    element->QueryIntAttribute("ragion", &m_ragion);
    element->QueryIntAttribute("creatureOnly", &m_creatureOnly);
    return true;
}

SkillActionPtr DamageAllAction::create() const
{
    return SkillActionPtr(new DamageAllAction);
}
