/*
 * Adds a number, imported as text and enlarged by AP and AD shares, to a named property of the
 * target, then posts the property's new value. Undo works the amount out again from the context it
 * is given and adds it with the sign turned.
 */
#include "AddPropertyAction.h"

#include "ActionTargets.h"
#include "CombatMath.h"
#include "Creature.h"
#include "EV_PropertyChange.h"
#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

AddPropertyAction::AddPropertyAction()
    : m_apRate(0)
    , m_adRate(0)
{
}

void AddPropertyAction::exec(Creature* caster, SkillActionContex& ctx, int, int targetId, bool undo)
{
    // Without a property name or a value there is nothing to add.
    if (m_name.empty() || m_value.empty())
        return;
    CreaturePtr target = ActionTargets::findTarget(caster, ctx, targetId, false);
    if (!target)
        return;

    // Each share is cut to a whole number before they are summed: AP 5 and AD 3, both at rate 0.5,
    // give 2 + 1 = 3, not 4.
    long long bonus = 0;
    if (m_apRate > 0)
        bonus = CombatMath::trunc(ctx.getAp() * m_apRate);
    if (m_adRate > 0)
        bonus += CombatMath::trunc(ctx.getAd() * m_adRate);
    long long amount = CombatMath::saturate(Creature::pTo_int(m_value) + bonus);
    // Negated as long long and limited again, because the negative of the lowest int does not fit
    // an int.
    int change = CombatMath::saturate(undo ? -amount : amount);

    target->addProperty(m_name, Creature::int_Top(change));

    EV_PropertyChangePtr notice(new EV_PropertyChange);
    notice->oid = target->m_oid;
    notice->name = m_name;
    notice->value = target->getProperty(m_name);
    target->postEvent(notice);
}

bool AddPropertyAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    if (const char* text = element->Attribute("name"))
        m_name = text;
    if (const char* text = element->Attribute("value"))
        m_value = text;
    element->QueryDoubleAttribute("apRate", &m_apRate);
    element->QueryDoubleAttribute("adRate", &m_adRate);
    return true;
}

SkillActionPtr AddPropertyAction::create() const
{
    return SkillActionPtr(new AddPropertyAction);
}
