#pragma once

#include "SkillAction.h"
#include <string>

// Raises the target's attack to a computed level; can be undone.
class AddAttackToAction : public SkillAction
{
public:
    AddAttackToAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "AddAttackTo"; }
    SkillActionPtr create() const override;

    static bool flag_reg;

    int m_value;
    int m_increase;
    double m_apRate;
    double m_maxHpRate;
};
