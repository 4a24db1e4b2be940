/*
 * Counts how many times the imported effect id has been granted to the caster's attacks: a normal
 * run adds one to its entry, an undo takes one away.
 */
#include "AddAttackEffectAction.h"

#include "Creature.h"
#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

AddAttackEffectAction::AddAttackEffectAction()
    : m_effectId(0)
{
}

void AddAttackEffectAction::exec(Creature* caster, SkillActionContex&, int, int, bool undo)
{
    if (!caster)
        return;
    std::map<int, int>& table = caster->m_attackEffects;
    if (!undo)
    {
        ++table[m_effectId];
        return;
    }
    std::map<int, int>::iterator it = table.find(m_effectId);
    if (it == table.end())
        return;
    // Two runs need two undos: the count goes 2, 1, and the entry is erased at 0.
    if (--it->second < 1)
        table.erase(it);
}

bool AddAttackEffectAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("effectId", &m_effectId);
    return true;
}

SkillActionPtr AddAttackEffectAction::create() const
{
    return SkillActionPtr(new AddAttackEffectAction);
}
