#pragma once

#include "SkillAction.h"
#include <string>

// Adds an effect to those the caster's attacks inflict; can be undone.
class AddAttackEffectAction : public SkillAction
{
public:
    AddAttackEffectAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "AddAttackEffect"; }
    SkillActionPtr create() const override;

    static bool flag_reg;

    int m_effectId;
};
