#include "CleanDebuffAction.h"

#include "Creature.h"
#include "SkillActionContex.h"
#include "SkillEffect.h"
#include <cassert>
#include <tinyxml.h>

CleanDebuffAction::CleanDebuffAction()
{
}

void CleanDebuffAction::exec(Creature* caster, SkillActionContex&, int, int, bool)
{
    if (!caster)
        return;
    Creature::EffectMap& effects = caster->m_effects;
    // Ascending ids; the next one is looked up afresh after each removal, as
    // a remove hook may change the map.
    Creature::EffectMap::iterator it = effects.begin();
    while (it != effects.end())
    {
        int id = it->first;
        if (it->second && (it->second->isBuff & 2))
            caster->removeEffect(id, true);
        it = effects.upper_bound(id);
    }
}

bool CleanDebuffAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    return true;
}

SkillActionPtr CleanDebuffAction::create() const
{
    return SkillActionPtr(new CleanDebuffAction);
}
