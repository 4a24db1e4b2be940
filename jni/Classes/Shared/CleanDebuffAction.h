/*
 * Declares a skill action that force-removes the effects whose isBuff has the bit of value 2; the
 * target and undo arguments play no part.
 */
#pragma once

#include "SkillAction.h"
#include <string>

// Removes every debuff the caster carries.
class CleanDebuffAction : public SkillAction
{
public:
    CleanDebuffAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "CleanDebuff"; }
    SkillActionPtr create() const override;

    static bool flag_reg;
};
