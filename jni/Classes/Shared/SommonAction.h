#pragma once

#include "SkillAction.h"
#include <string>

// A hero summons a creature of a creature.xml kind into the target slot.
class SommonAction : public SkillAction
{
public:
    SommonAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "Sommon"; }
    SkillActionPtr create() const override;

    static bool flag_reg;

    int m_type;
};
