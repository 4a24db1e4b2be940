#include "ControlCreatureAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

ControlCreatureAction::ControlCreatureAction()
{
}

void ControlCreatureAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool ControlCreatureAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    return true;
}

SkillActionPtr ControlCreatureAction::create() const
{
    return SkillActionPtr(new ControlCreatureAction);
}
