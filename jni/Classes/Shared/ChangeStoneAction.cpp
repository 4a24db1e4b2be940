#include "ChangeStoneAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

ChangeStoneAction::ChangeStoneAction()
    : m_type(0)
    , m_num(0)
{
}

void ChangeStoneAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool ChangeStoneAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("type", &m_type);
    element->QueryIntAttribute("num", &m_num);
    return true;
}

SkillActionPtr ChangeStoneAction::create() const
{
    return SkillActionPtr(new ChangeStoneAction);
}
