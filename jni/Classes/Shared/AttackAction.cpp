/*
 * Makes the caster attack at once with the imported extra power; the context, target and undo flag
 * play no part.
 */
#include "AttackAction.h"

#include "Role.h"
#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

AttackAction::AttackAction()
    : m_addPower(0)
    , m_fAD(100)
{
}

void AttackAction::exec(Creature* caster, SkillActionContex&, int, int, bool)
{
    // This test is what makes the cast to Role below valid; other creatures do nothing.
    if (!caster || !caster->isRole())
        return;
    static_cast<Role*>(caster)->attack(m_addPower, false, m_fAD);
}

bool AttackAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("addPower", &m_addPower);
    element->QueryIntAttribute("fAD", &m_fAD);
    return true;
}

SkillActionPtr AttackAction::create() const
{
    return SkillActionPtr(new AttackAction);
}
