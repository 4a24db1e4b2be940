/*
 * Builds a creature from the data row that import chose, gives it an id and a power, and asks the
 * battle to place it. The entry effects run only once the placement succeeds.
 */
#include "SommonAction.h"

#include "Battle.h"
#include "Creature.h"
#include "GameRes.h"
#include "Role.h"
#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

SommonAction::SommonAction()
    : m_type(0)
{
}

void SommonAction::exec(Creature* caster, SkillActionContex&, int, int targetId, bool)
{
    // The name check is what makes the static_cast to Role below valid.
    if (!caster || caster->getName() != "Role" || !caster->m_battle)
        return;
    // The slot comes from the client: one outside the four places nothing.
    if (targetId < 0 || targetId > 3)
        return;
    TiXmlElement* row = GameRes::resFindCreatureData(m_type);
    if (!row)
        return;
    Role* hero = static_cast<Role*>(caster);
    Battle* battle = hero->m_battle;

    CreaturePtr creature(new Creature);
    creature->import(row);
    creature->m_oid = battle->m_idge.nextInt();
    // A power below 1 falls back to the level: power 0 at level 5 gives 5.
    creature->m_power = hero->m_power >= 1 ? hero->m_power : hero->m_level;
    if (!battle->sommon(creature, hero, targetId))
        return;

    creature->onSommon();
    if (!creature->canHast())
        creature->addEffect(4, hero, SkillEffectPtr());
    else
        creature->trigerEffect(2);
}

bool SommonAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    // Without a "type" attribute m_type keeps its value, 0 on a new action.
    element->QueryIntAttribute("type", &m_type);
    return true;
}

SkillActionPtr SommonAction::create() const
{
    return SkillActionPtr(new SommonAction);
}
