/*
 * Makes the caster strike the role at index 0 of its own side, with damage that getDamage works
 * out from the "ad" setting import stored in m_ad.
 */
#include "DamageMasterAction.h"

#include "ActionTargets.h"
#include "Creature.h"
#include "Role.h"
#include "SkillActionContex.h"
#include "Team.h"
#include <cassert>
#include <tinyxml.h>

DamageMasterAction::DamageMasterAction()
    : m_ad(0)
{
}

void DamageMasterAction::exec(Creature* caster, SkillActionContex& ctx, int, int, bool)
{
    if (!caster)
        return;
    TeamPtr side = ActionTargets::ownSide(caster);
    RolePtr master = side ? side->getRoleByIndex(0) : RolePtr();
    if (!master)
        return;
    int amount = caster->getDamage(0, static_cast<float>(m_ad));
    master->beAttack(caster->m_oid, amount, ctx.m_kind, ctx.getSkillIndex(), 0, false);
}

bool DamageMasterAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    // A missing or malformed "ad" leaves m_ad at its earlier value, 0 after construction, and
    // import still succeeds.
    element->QueryDoubleAttribute("ad", &m_ad);
    return true;
}

SkillActionPtr DamageMasterAction::create() const
{
    return SkillActionPtr(new DamageMasterAction);
}
