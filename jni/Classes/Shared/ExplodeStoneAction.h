/*
 * Declares a skill action that posts an explosion event for a target stone and whose import needs
 * an element but reads no settings from it.
 */
#pragma once

#include "SkillAction.h"
#include <string>

// Makes the target stone explode.
class ExplodeStoneAction : public SkillAction
{
public:
    ExplodeStoneAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "ExplodeStone"; }
    SkillActionPtr create() const override;

    static bool flag_reg;
};
