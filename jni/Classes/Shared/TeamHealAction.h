/*
 * Declares a heal whose amount has a fixed part and a part scaled by ap; both are 0 until import
 * reads them.
 */
#pragma once

#include "SkillAction.h"
#include <string>

// Heals every fighter of the caster's side.
class TeamHealAction : public SkillAction
{
public:
    TeamHealAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "TeamHeal"; }
    SkillActionPtr create() const override;

    static bool flag_reg;

    int m_value;
    // Multiplies the context's ap.
    double m_apRate;
};
