#pragma once

#include "SkillAction.h"
#include <string>

// Adds to a named property of the target; can be undone.
class AddPropertyAction : public SkillAction
{
public:
    AddPropertyAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "AddProperty"; }
    SkillActionPtr create() const override;

    static bool flag_reg;

    std::string m_name;
    std::string m_value;
    double m_apRate;
    double m_adRate;
};
