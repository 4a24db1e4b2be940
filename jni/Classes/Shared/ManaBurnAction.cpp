#include "ManaBurnAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

ManaBurnAction::ManaBurnAction()
    : m_value(0)
{
}

void ManaBurnAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool ManaBurnAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("value", &m_value);
    return true;
}

SkillActionPtr ManaBurnAction::create() const
{
    return SkillActionPtr(new ManaBurnAction);
}
