#include "CleanDebuffAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

CleanDebuffAction::CleanDebuffAction()
{
}

void CleanDebuffAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool CleanDebuffAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    return true;
}

SkillActionPtr CleanDebuffAction::create() const
{
    return SkillActionPtr(new CleanDebuffAction);
}
