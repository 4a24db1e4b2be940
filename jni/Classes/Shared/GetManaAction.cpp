#include "GetManaAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

GetManaAction::GetManaAction()
    : m_type(0)
    , m_value(0)
{
}

void GetManaAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool GetManaAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("type", &m_type);
    element->QueryIntAttribute("value", &m_value);
    return true;
}

SkillActionPtr GetManaAction::create() const
{
    return SkillActionPtr(new GetManaAction);
}
