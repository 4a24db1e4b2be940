#include "TeamHealAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

TeamHealAction::TeamHealAction()
    : m_value(0)
    , m_apRate(0)
{
}

void TeamHealAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool TeamHealAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("value", &m_value);
    element->QueryDoubleAttribute("apRate", &m_apRate);
    return true;
}

SkillActionPtr TeamHealAction::create() const
{
    return SkillActionPtr(new TeamHealAction);
}
