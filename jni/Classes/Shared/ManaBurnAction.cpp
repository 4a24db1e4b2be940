/*
 * Drains the same amount of each colour from the first enemy role, then broadcasts what that role
 * has left.
 */
#include "ManaBurnAction.h"

#include "ActionTargets.h"
#include "Battle.h"
#include "EV_ManaChange.h"
#include "Role.h"
#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

ManaBurnAction::ManaBurnAction()
    : m_value(0)
{
}

void ManaBurnAction::exec(Creature* caster, SkillActionContex&, int, int, bool)
{
    if (!caster || !caster->m_battle)
        return;
    RolePtr victim = ActionTargets::enemyFirstRole(caster);
    if (!victim)
        return;
    // useMana takes no more than is held: with 2 held and a value of 5, it takes 2. It may also
    // hurt the victim through m_manaMass.
    for (int colour : ActionTargets::kManaColours)
        victim->useMana(colour, m_value);

    // Built after the loop, so one event carries the final state.
    EV_ManaChangePtr change(new EV_ManaChange);
    change->roleOid = victim->m_oid;
    change->mana = ActionTargets::manaOf(*victim);
    caster->m_battle->broadcast(change);
}

bool ManaBurnAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("value", &m_value);
    return true;
}

SkillActionPtr ManaBurnAction::create() const
{
    return SkillActionPtr(new ManaBurnAction);
}
