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
};
