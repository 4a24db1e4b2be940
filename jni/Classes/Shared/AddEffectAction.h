/*
 * Pairs an effect id with a choice of recipient, both read by import and used by exec each time
 * the action runs.
 */
#pragma once

#include "SkillAction.h"
#include <string>

// Puts a lasting effect on the recipient.
class AddEffectAction : public SkillAction
{
public:
    AddEffectAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "AddEffect"; }
    SkillActionPtr create() const override;

    static bool flag_reg;

    int m_effectId;
    // 0 unless the XML sets it, which means the target itself.
    int m_ragion;
};
