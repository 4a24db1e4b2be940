#pragma once

#include "SkillAction.h"
#include <string>

// Heals the recipient.
class HealAction : public SkillAction
{
public:
    HealAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "Heal"; }
    SkillActionPtr create() const override;

    // The heal before the recipient's heal rate, for that target (whose
    // maximum hp counts) in that context (whose stacks multiply).
    int amountOn(const SkillActionContex& ctx, Creature& target);

    static bool flag_reg;

    int m_value;
    double m_apRate;
    double m_hpRate;
    int m_ragion;
};
