#pragma once

#include "SkillAction.h"
#include <string>

// The caster casts a random skill it can cast now.
class RadomCastSpellAction : public SkillAction
{
public:
    RadomCastSpellAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "RadomCastSpell"; }
    SkillActionPtr create() const override;

    static bool flag_reg;

    // Set while this action's cast runs: a skill that casts itself again
    // through this action (a free skill whose only castable choice is
    // itself) stops there instead of recursing without end.
    bool m_casting;
};
