#pragma once

#include "SkillAction.h"
#include <string>

// One hit on the recipient.
class DamageAction : public SkillAction
{
public:
    DamageAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "Damage"; }
    SkillActionPtr create() const override;

    // The hit before the victim's own rates, for that target (whose attack
    // counts) in that context (whose stacks multiply).
    int amountOn(Creature& caster, const SkillActionContex& ctx, Creature& target);

    static bool flag_reg;

    int m_value;
    int m_type;
    double m_apRate;
    double m_manaRate;
    double m_tAdRate;
    int m_ragion;
};
