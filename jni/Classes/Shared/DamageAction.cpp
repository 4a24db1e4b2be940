/*
 * Deals a single configured hit. import reads the numbers from XML, exec picks the target and the
 * recipient and passes the result of amountOn to beAttack. A null caster, target or recipient ends
 * exec with no hit.
 */
#include "DamageAction.h"

#include "ActionTargets.h"
#include "CombatMath.h"
#include "Creature.h"
#include "Role.h"
#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

DamageAction::DamageAction()
    : m_value(0)
    , m_type(0)
    , m_apRate(0)
    , m_manaRate(0)
    , m_tAdRate(0)
    , m_ragion(0)
{
}

void DamageAction::exec(Creature* caster, SkillActionContex& ctx, int, int targetId, bool)
{
    if (!caster)
        return;
    CreaturePtr target = ActionTargets::findTarget(caster, ctx, targetId, true);
    if (!target)
        return;
    CreaturePtr recipient = ActionTargets::chooseRecipient(caster, m_ragion, target);
    if (!recipient)
        return;

    // The amount is measured on target, even when m_ragion sends the blow to a different
    // recipient.
    recipient->beAttack(caster->m_oid, amountOn(*caster, ctx, *target), ctx.m_kind,
                        ctx.getSkillIndex(), m_type, false);
}

int DamageAction::amountOn(Creature& caster, const SkillActionContex& ctx, Creature& target)
{
    long long manaSum = 0;
    if (m_manaRate > 0 && caster.isRole())
    {
        // The cast relies on the isRole() check above; other casters add no mana part.
        Role& hero = static_cast<Role&>(caster);
        for (int colour : ActionTargets::kManaColours)
            manaSum += hero.getCurrentMana(colour);
    }
    // Each rated part is truncated separately: value 10, ability power 5 and m_apRate 0.5 give 10
    // + 2 = 12 when the other rates are 0.
    long long amount = static_cast<long long>(m_value) + CombatMath::trunc(ctx.getAp() * m_apRate) +
                       CombatMath::trunc(target.getDamage(0, 1.0f) * m_tAdRate) +
                       CombatMath::trunc(static_cast<double>(manaSum) * m_manaRate);
    // Clamping before the multiplication keeps the 64-bit product from overflowing.
    amount = CombatMath::saturate(amount) * static_cast<long long>(ActionTargets::stackFactor(ctx));
    return CombatMath::saturate(amount);
}

bool DamageAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    // A missing attribute leaves its field unchanged.
    element->QueryIntAttribute("value", &m_value);
    element->QueryIntAttribute("type", &m_type);
    element->QueryDoubleAttribute("apRate", &m_apRate);
    element->QueryDoubleAttribute("manaRate", &m_manaRate);
    element->QueryDoubleAttribute("tAdRate", &m_tAdRate);
    element->QueryIntAttribute("ragion", &m_ragion);
    return true;
}

SkillActionPtr DamageAction::create() const
{
    return SkillActionPtr(new DamageAction);
}
