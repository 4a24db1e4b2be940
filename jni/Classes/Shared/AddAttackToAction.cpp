/*
 * Raises the target's "m_attackAdd" property by just enough to bring its damage up to a goal made
 * of a fixed value, an AP share and a share of its maximum HP. The amount given is kept in
 * m_increase, so an undo takes back that number and not a new calculation.
 */
#include "AddAttackToAction.h"

#include "ActionTargets.h"
#include "CombatMath.h"
#include "Creature.h"
#include "EV_PropertyChange.h"
#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

AddAttackToAction::AddAttackToAction()
    : m_value(0)
    , m_increase(0)
    , m_apRate(0)
    , m_maxHpRate(0)
{
}

void AddAttackToAction::exec(Creature* caster, SkillActionContex& ctx, int, int targetId, bool undo)
{
    CreaturePtr target = ActionTargets::findTarget(caster, ctx, targetId, false);
    if (!target)
        return;

    int apBonus = m_apRate > 0 ? CombatMath::trunc(ctx.getAp() * m_apRate) : 0;
    // With m_value 3, apBonus 2 and maximum HP 20 at rate 0.5 the goal is 15; a target dealing 11
    // gets 4, one dealing 15 or more gets nothing.
    double goal = (static_cast<double>(m_value) + apBonus) + target->getMaxHp() * m_maxHpRate;
    int increase = CombatMath::trunc(goal - target->getDamage(0, 1.0f));
    if (increase < 0)
        increase = 0;

    int change = 0;
    if (undo)
    {
        change = -m_increase;
        // Cleared so that a second undo changes the property by 0.
        m_increase = 0;
    }
    else
    {
        if (increase < 1)
            return;
        m_increase = increase;
        change = increase;
    }

    const std::string name = "m_attackAdd";
    target->addProperty(name, Creature::int_Top(change));

    EV_PropertyChangePtr notice(new EV_PropertyChange);
    notice->oid = target->m_oid;
    notice->name = name;
    notice->value = target->getProperty(name);
    target->postEvent(notice);
}

bool AddAttackToAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("value", &m_value);
    element->QueryDoubleAttribute("apRate", &m_apRate);
    element->QueryDoubleAttribute("maxHpRate", &m_maxHpRate);
    return true;
}

SkillActionPtr AddAttackToAction::create() const
{
    return SkillActionPtr(new AddAttackToAction);
}
