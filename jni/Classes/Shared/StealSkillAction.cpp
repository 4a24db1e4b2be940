/*
 * Picks a random skill from the first enemy role, stores its id as text in a caster property and
 * posts the stored value as an event. Without an enemy role or a skill it neither writes nor
 * posts.
 */
#include "StealSkillAction.h"

#include "ActionTargets.h"
#include "Creature.h"
#include "EV_PropertyChange.h"
#include "Role.h"
#include "Skill.h"
#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

StealSkillAction::StealSkillAction()
{
}

void StealSkillAction::exec(Creature* caster, SkillActionContex&, int, int, bool undo)
{
    if (!caster)
        return;
    RolePtr victim = ActionTargets::enemyFirstRole(caster);
    if (!victim)
        return;
    SkillPtr skill = victim->getSkillRand();
    if (!skill)
        return;

    const std::string name = "m_skillSteal";
    // An undo writes "0" in place of the skill id.
    caster->setProperty(name, undo ? "0" : Creature::int_Top(skill->id));

    EV_PropertyChangePtr notice(new EV_PropertyChange);
    notice->oid = caster->m_oid;
    notice->name = name;
    // Read after the write, so the event carries the new value.
    notice->value = caster->getProperty(name);
    caster->postEvent(notice);
}

bool StealSkillAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    return true;
}

SkillActionPtr StealSkillAction::create() const
{
    return SkillActionPtr(new StealSkillAction);
}
