#include "SommonAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

SommonAction::SommonAction()
    : m_type(0)
{
}

void SommonAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool SommonAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("type", &m_type);
    return true;
}

SkillActionPtr SommonAction::create() const
{
    return SkillActionPtr(new SommonAction);
}
