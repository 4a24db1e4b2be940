#include "ExplodeStoneAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

ExplodeStoneAction::ExplodeStoneAction()
{
}

void ExplodeStoneAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool ExplodeStoneAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    return true;
}

SkillActionPtr ExplodeStoneAction::create() const
{
    return SkillActionPtr(new ExplodeStoneAction);
}
