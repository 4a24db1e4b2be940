#include "AddTeamEffectAction.h"

#include "SkillActionContex.h"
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

void AddTeamEffectAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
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
