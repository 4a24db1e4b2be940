/*
 * Adds a configured amount of mana to the first role on the caster's side and then reports that
 * role's mana to the battle. import fills the two settings, and exec picks the colour, adds the
 * amount, limits the result and broadcasts it.
 */
#include "GetManaAction.h"

#include "ActionTargets.h"
#include "Battle.h"
#include "BoardRandom.h"
#include "CombatMath.h"
#include "EV_ManaChange.h"
#include "Role.h"
#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

GetManaAction::GetManaAction()
    : m_type(0)
    , m_value(0)
{
}

void GetManaAction::exec(Creature* caster, SkillActionContex&, int, int, bool)
{
    // Type 0 asks for a random colour. The draw comes before the caster checks, so it is used up
    // even when exec then stops.
    int colour = m_type;
    if (colour == 0)
    {
        // White, red, blue, green or black with the same chance.
        colour = ActionTargets::kManaColours[BoardRandom::getInstance().draw() % 5];
    }
    if (!caster || !caster->m_battle)
        return;
    RolePtr role = ActionTargets::ownFirstRole(caster);
    if (!role)
        return;

    int& mana = role->m_mana[colour];
    mana = CombatMath::saturate(static_cast<long long>(mana) + m_value);
    // The limit is the stored maximum, without the bonus of Role::getMaxMana. With 5 held, 3 given
    // and 6 stored, the result is 6; a colour with no stored maximum ends at 0.
    std::map<int, int>::const_iterator cap = role->m_maxMana.find(colour);
    int stored = cap == role->m_maxMana.end() ? 0 : cap->second;
    if (mana > stored)
        mana = stored;

    caster->trigerEffect(16);

    EV_ManaChangePtr change(new EV_ManaChange);
    change->roleOid = role->m_oid;
    change->mana = ActionTargets::manaOf(*role);
    caster->m_battle->broadcast(change);
}

bool GetManaAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("type", &m_type);
    element->QueryIntAttribute("value", &m_value);
    return true;
}

SkillActionPtr GetManaAction::create() const
{
    return SkillActionPtr(new GetManaAction);
}
