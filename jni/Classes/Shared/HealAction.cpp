/*
 * Heals one creature by an amount made of a fixed value, a share of the context's ap and a share
 * of the target's maximum hp. exec first finds the target, then lets m_ragion decide who receives
 * the heal.
 */
#include "HealAction.h"

#include "ActionTargets.h"
#include "CombatMath.h"
#include "Creature.h"
#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

HealAction::HealAction()
    : m_value(0)
    , m_apRate(0)
    , m_hpRate(0)
    , m_ragion(0)
{
}

void HealAction::exec(Creature* caster, SkillActionContex& ctx, int, int targetId, bool)
{
    if (!caster)
        return;
    CreaturePtr target = ActionTargets::findTarget(caster, ctx, targetId, true);
    if (!target)
        return;
    CreaturePtr recipient = ActionTargets::chooseRecipient(caster, m_ragion, target);
    if (!recipient)
        return;

    // The target and the recipient can differ: the amount is measured on the target, but the
    // recipient gets it.
    recipient->heal(amountOn(ctx, *target), caster->m_oid, ctx.m_kind, ctx.getSkillIndex());
}

int HealAction::amountOn(const SkillActionContex& ctx, Creature& target)
{
    long long amount = static_cast<long long>(m_value) + CombatMath::trunc(ctx.getAp() * m_apRate) +
                       CombatMath::trunc(target.getMaxHp() * m_hpRate);
    // The sum is narrowed to int range before the stack factor multiplies it, which leaves room in
    // 64 bits. With 10 + 10 + 25 and a factor of 2, the heal is 90.
    amount = CombatMath::saturate(amount) * static_cast<long long>(ActionTargets::stackFactor(ctx));
    return CombatMath::saturate(amount);
}

bool HealAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("value", &m_value);
    element->QueryDoubleAttribute("apRate", &m_apRate);
    element->QueryDoubleAttribute("hpRate", &m_hpRate);
    element->QueryIntAttribute("ragion", &m_ragion);
    return true;
}

SkillActionPtr HealAction::create() const
{
    return SkillActionPtr(new HealAction);
}
