#pragma once

#include "SkillAction.h"
#include <string>

// The caster hits the first role of its own side.
class DamageMasterAction : public SkillAction
{
public:
    DamageMasterAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "DamageMaster"; }
    SkillActionPtr create() const override;

    static bool flag_reg;

    double m_ad;
};
