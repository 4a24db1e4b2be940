#pragma once

#include "SkillAction.h"
#include <string>

// Records a random skill of the opposing first role as the caster's stolen skill.
class StealSkillAction : public SkillAction
{
public:
    StealSkillAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "StealSkill"; }
    SkillActionPtr create() const override;

    static bool flag_reg;
};
