#include "AddEffectAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

AddEffectAction::AddEffectAction()
    : m_effectId(0)
    , m_ragion(0)
{
}

void AddEffectAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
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
