/*
 * Declares a skill action that takes a non-hero target out of its team, announced as a death, and
 * summons it into the first free slot beside the caster.
 */
#pragma once

#include "SkillAction.h"
#include <string>

// Moves the target creature over to the caster's side.
class ControlCreatureAction : public SkillAction
{
public:
    ControlCreatureAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "ControlCreature"; }
    SkillActionPtr create() const override;

    static bool flag_reg;
};
