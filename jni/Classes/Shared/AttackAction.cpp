#include "AttackAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

AttackAction::AttackAction()
    : m_addPower(0)
    , m_fAD(100)
{
}

void AttackAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool AttackAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("addPower", &m_addPower);
    element->QueryIntAttribute("fAD", &m_fAD);
    return true;
}

SkillActionPtr AttackAction::create() const
{
    return SkillActionPtr(new AttackAction);
}
