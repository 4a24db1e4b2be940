#include "DamageAllAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

DamageAllAction::DamageAllAction()
    : m_value(0)
    , m_type(0)
    , m_apRate(0)
    , m_targetMaxhpRate(0)
    , m_ragion(3)
    , m_creatureOnly(0)
{
}

void DamageAllAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool DamageAllAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("value", &m_value);
    element->QueryIntAttribute("type", &m_type);
    element->QueryDoubleAttribute("apRate", &m_apRate);
    element->QueryDoubleAttribute("targetMaxhpRate", &m_targetMaxhpRate);
    element->QueryIntAttribute("ragion", &m_ragion);
    element->QueryIntAttribute("creatureOnly", &m_creatureOnly);
    return true;
}

SkillActionPtr DamageAllAction::create() const
{
    return SkillActionPtr(new DamageAllAction);
}
