#include "ToCommonStoneAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

ToCommonStoneAction::ToCommonStoneAction()
{
}

void ToCommonStoneAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool ToCommonStoneAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    return true;
}

SkillActionPtr ToCommonStoneAction::create() const
{
    return SkillActionPtr(new ToCommonStoneAction);
}
