#include "StealSkillAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

StealSkillAction::StealSkillAction()
{
}

void StealSkillAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool StealSkillAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    return true;
}

SkillActionPtr StealSkillAction::create() const
{
    return SkillActionPtr(new StealSkillAction);
}
