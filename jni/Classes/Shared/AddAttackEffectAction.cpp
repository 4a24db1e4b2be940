#include "AddAttackEffectAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

AddAttackEffectAction::AddAttackEffectAction()
    : m_effectId(0)
{
}

void AddAttackEffectAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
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
