#include "ControlCreatureAction.h"

#include "ActionTargets.h"
#include "Battle.h"
#include "Creature.h"
#include "EV_CreatureDie.h"
#include "Role.h"
#include "SkillActionContex.h"
#include "Team.h"
#include <cassert>
#include <tinyxml.h>

ControlCreatureAction::ControlCreatureAction()
{
}

void ControlCreatureAction::exec(Creature* caster, SkillActionContex&, int, int targetId, bool)
{
    if (!caster || !caster->m_battle)
        return;
    Battle* battle = caster->m_battle;
    CreaturePtr target = battle->findCreature(targetId, false);
    // Only creatures change sides; a hero stays where it is.
    if (!target || target->isRole())
        return;
    TeamPtr from = battle->getTeam(target->m_side);
    TeamPtr to = ActionTargets::ownSide(caster);
    // The creature is placed for a hero: the caster, or the first hero of
    // the caster's side when a creature casts.
    RolePtr ownFirst = ActionTargets::ownFirstRole(caster);
    Role* owner = caster->isRole() ? static_cast<Role*>(caster) : ownFirst.get();
    if (!from || !to || !owner)
        return;

    EV_CreatureDiePtr gone(new EV_CreatureDie);
    gone->oid = target->m_oid;
    battle->broadcast(gone);
    from->removeCreature(target->m_slot);

    for (int slot = 0; slot < 4; ++slot)
    {
        if (to->getCreatureByIndex(slot))
            continue;
        target->m_oid = battle->m_idge.nextInt();
        battle->sommon(target, owner, slot);
        return;
    }
    // Every slot of the caster's side is held: the creature leaves the fight.
}

bool ControlCreatureAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    return true;
}

SkillActionPtr ControlCreatureAction::create() const
{
    return SkillActionPtr(new ControlCreatureAction);
}
