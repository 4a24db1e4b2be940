#pragma once

#include "SkillAction.h"
#include <string>

// Takes mana of every colour from the opposing first role.
class ManaBurnAction : public SkillAction
{
public:
    ManaBurnAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "ManaBurn"; }
    SkillActionPtr create() const override;

    static bool flag_reg;

    int m_value;
};
