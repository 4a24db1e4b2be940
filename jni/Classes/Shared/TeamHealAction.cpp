/*
 * Works out one heal amount, a fixed value plus a share of the context's ap, and gives it to up to
 * five fighters: the side's first role and the living creatures in its four slots.
 */
#include "TeamHealAction.h"

#include "ActionTargets.h"
#include "CombatMath.h"
#include "Creature.h"
#include "Role.h"
#include "SkillActionContex.h"
#include "Team.h"
#include <cassert>
#include <tinyxml.h>

TeamHealAction::TeamHealAction()
    : m_value(0)
    , m_apRate(0)
{
}

void TeamHealAction::exec(Creature* caster, SkillActionContex& ctx, int, int, bool)
{
    if (!caster)
        return;
    TeamPtr side = ActionTargets::ownSide(caster);
    if (!side)
        return;

    // A value of 10 with ap 40 and rate 0.5 gives 10 + 20 = 30. Adding as long long keeps the sum
    // from overflowing int before saturate.
    int amount = CombatMath::saturate(static_cast<long long>(m_value) +
                                      CombatMath::trunc(ctx.getAp() * m_apRate));
    // Places without a fighter stay null and are skipped below.
    CreaturePtr fighters[5] = {side->getRoleByIndex(0)};
    for (int slot = 0; slot < 4; ++slot)
        fighters[slot + 1] = side->getCreatureByIndex(slot);
    for (const CreaturePtr& fighter : fighters)
    {
        if (fighter)
            fighter->heal(amount, caster->m_oid, ctx.m_kind, ctx.getSkillIndex());
    }
}

bool TeamHealAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("value", &m_value);
    element->QueryDoubleAttribute("apRate", &m_apRate);
    return true;
}

SkillActionPtr TeamHealAction::create() const
{
    return SkillActionPtr(new TeamHealAction);
}
