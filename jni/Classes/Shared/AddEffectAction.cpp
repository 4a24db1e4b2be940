/*
 * Picks one creature and adds the imported effect to it, with the caster passed along as its
 * source. The undo flag is not read.
 */
#include "AddEffectAction.h"

#include "ActionTargets.h"
#include "Creature.h"
#include "Role.h"
#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

AddEffectAction::AddEffectAction()
    : m_effectId(0)
    , m_ragion(0)
{
}

void AddEffectAction::exec(Creature* caster, SkillActionContex& ctx, int, int targetId, bool)
{
    if (!caster)
        return;
    CreaturePtr recipient;
    // Values 1 and 2 name a first role, so targetId is not used and no fallback target is needed.
    // Other values, the default 0 included, search by id and accept the dead.
    if (m_ragion == 1 || m_ragion == 2)
        recipient = ActionTargets::chooseRecipient(caster, m_ragion, CreaturePtr());
    else
        recipient = ActionTargets::findTarget(caster, ctx, targetId, true);
    if (!recipient)
        return;
    recipient->addEffect(m_effectId, caster, SkillEffectPtr());
}

bool AddEffectAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("effectId", &m_effectId);
    element->QueryIntAttribute("ragion", &m_ragion);
    return true;
}

SkillActionPtr AddEffectAction::create() const
{
    return SkillActionPtr(new AddEffectAction);
}
