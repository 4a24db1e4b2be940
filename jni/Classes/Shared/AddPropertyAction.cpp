#include "AddPropertyAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

AddPropertyAction::AddPropertyAction()
    : m_apRate(0)
    , m_adRate(0)
{
}

void AddPropertyAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool AddPropertyAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    if (const char* text = element->Attribute("name"))
        m_name = text;
    if (const char* text = element->Attribute("value"))
        m_value = text;
    element->QueryDoubleAttribute("apRate", &m_apRate);
    element->QueryDoubleAttribute("adRate", &m_adRate);
    return true;
}

SkillActionPtr AddPropertyAction::create() const
{
    return SkillActionPtr(new AddPropertyAction);
}
