#include "DamageAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

DamageAction::DamageAction()
    : m_value(0)
    , m_type(0)
    , m_apRate(0)
    , m_manaRate(0)
    , m_tAdRate(0)
    , m_ragion(0)
{
}

void DamageAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool DamageAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("value", &m_value);
    element->QueryIntAttribute("type", &m_type);
    element->QueryDoubleAttribute("apRate", &m_apRate);
    element->QueryDoubleAttribute("manaRate", &m_manaRate);
    element->QueryDoubleAttribute("tAdRate", &m_tAdRate);
    element->QueryIntAttribute("ragion", &m_ragion);
    return true;
}

SkillActionPtr DamageAction::create() const
{
    return SkillActionPtr(new DamageAction);
}
