/*
 * Finds an anchor creature and puts the effect on its side, the opposing side or both. Sides are
 * counted from the anchor, which may stand opposite the caster. The creature and race filters are
 * handed to the team, which gets the caster as the source.
 */
#include "AddTeamEffectAction.h"

#include "ActionTargets.h"
#include "Battle.h"
#include "Creature.h"
#include "SkillActionContex.h"
#include "Team.h"
#include <cassert>
#include <tinyxml.h>

AddTeamEffectAction::AddTeamEffectAction()
    : m_effectId(0)
    , m_creatureOnly(0)
    , m_ragion(1)
    , m_raceOnly(0)
    , m_raceExcept(0)
{
}

void AddTeamEffectAction::exec(Creature* caster, SkillActionContex& ctx, int, int targetId, bool)
{
    if (!caster)
        return;
    CreaturePtr anchor = ActionTargets::findTarget(caster, ctx, targetId, false);
    if (!anchor || !anchor->m_battle)
        return;
    Battle* battle = anchor->m_battle;
    // m_ragion is read as two bits: 1 is the anchor's side, 2 the opposing one, 3 both and 0
    // neither.
    if (m_ragion & 1)
    {
        TeamPtr side = battle->getTeam(anchor->m_side);
        if (!side)
            return;
        side->addTeamEffect(m_effectId, caster, m_creatureOnly > 0, m_raceOnly, m_raceExcept);
    }
    if (m_ragion & 2)
    {
        // The opposing side is looked up by the anchor's object id, and is skipped when none is
        // found.
        if (TeamPtr side = battle->getEnemyTeam(anchor->m_oid))
            side->addTeamEffect(m_effectId, caster, m_creatureOnly > 0, m_raceOnly, m_raceExcept);
    }
}

bool AddTeamEffectAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("effectId", &m_effectId);
    element->QueryIntAttribute("creatureOnly", &m_creatureOnly);
    element->QueryIntAttribute("ragion", &m_ragion);
    element->QueryIntAttribute("raceOnly", &m_raceOnly);
    element->QueryIntAttribute("raceExcept", &m_raceExcept);
    return true;
}

SkillActionPtr AddTeamEffectAction::create() const
{
    return SkillActionPtr(new AddTeamEffectAction);
}
