#include "DamageMasterAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

DamageMasterAction::DamageMasterAction()
    : m_ad(0)
{
}

void DamageMasterAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool DamageMasterAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryDoubleAttribute("ad", &m_ad);
    return true;
}

SkillActionPtr DamageMasterAction::create() const
{
    return SkillActionPtr(new DamageMasterAction);
}
