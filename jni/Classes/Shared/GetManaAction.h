#pragma once

#include "SkillAction.h"
#include <string>

// Gives mana of one colour to the first role of the caster's side.
class GetManaAction : public SkillAction
{
public:
    GetManaAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "GetMana"; }
    SkillActionPtr create() const override;

    static bool flag_reg;

    int m_type;
    int m_value;
};
