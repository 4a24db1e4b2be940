#pragma once

#include "SkillAction.h"
#include <string>

// One hit on every fighter of the chosen sides.
class DamageAllAction : public SkillAction
{
public:
    DamageAllAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "DamageAll"; }
    SkillActionPtr create() const override;

    // The hit on one fighter, given the ability-power part of the run.
    int amountOn(Creature& fighter, int apPart);

    static bool flag_reg;

    int m_value;
    int m_type;
    double m_apRate;
    double m_targetMaxhpRate;
    int m_ragion;
    int m_creatureOnly;

private:
    // One hit on the side's first role (unless creatures only) and on each
    // living creature in slot order.
    void hitSide(Creature* caster, SkillActionContex& ctx, Team& side, int apPart);
    void hitOne(Creature* caster, SkillActionContex& ctx, Creature& fighter, int apPart);
};
