#include "RadomCastSpellAction.h"

#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

RadomCastSpellAction::RadomCastSpellAction()
{
}

void RadomCastSpellAction::exec(Creature*, SkillActionContex&, int, int, bool)
{
    assert(false);
}

bool RadomCastSpellAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    return true;
}

SkillActionPtr RadomCastSpellAction::create() const
{
    return SkillActionPtr(new RadomCastSpellAction);
}
