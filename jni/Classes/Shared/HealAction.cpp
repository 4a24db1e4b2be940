#include "HealAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

HealAction::HealAction()
    : m_value(0)
    , m_apRate(0)
    , m_hpRate(0)
    , m_ragion(0)
{
}

void HealAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool HealAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("value", &m_value);
    element->QueryDoubleAttribute("apRate", &m_apRate);
    element->QueryDoubleAttribute("hpRate", &m_hpRate);
    element->QueryIntAttribute("ragion", &m_ragion);
    return true;
}

SkillActionPtr HealAction::create() const
{
    return SkillActionPtr(new HealAction);
}
