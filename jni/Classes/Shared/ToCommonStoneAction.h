/*
 * Declares an action that takes its target from exec alone; import reads no attributes and only
 * rejects a null element, so no setting is stored.
 */
#pragma once

#include "SkillAction.h"
#include <string>

// Turns the target stone into the wildcard stone.
class ToCommonStoneAction : public SkillAction
{
public:
    ToCommonStoneAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "ToCommonStone"; }
    SkillActionPtr create() const override;

    static bool flag_reg;
};
