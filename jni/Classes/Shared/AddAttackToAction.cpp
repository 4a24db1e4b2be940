#include "AddAttackToAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

AddAttackToAction::AddAttackToAction()
    : m_value(0)
    , m_increase(0)
    , m_apRate(0)
    , m_maxHpRate(0)
{
}

void AddAttackToAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool AddAttackToAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("value", &m_value);
    element->QueryDoubleAttribute("apRate", &m_apRate);
    element->QueryDoubleAttribute("maxHpRate", &m_maxHpRate);
    return true;
}

SkillActionPtr AddAttackToAction::create() const
{
    return SkillActionPtr(new AddAttackToAction);
}
