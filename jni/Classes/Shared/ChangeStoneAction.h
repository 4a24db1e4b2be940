#pragma once

#include "SkillAction.h"
#include <string>

// Changes random stones of the board to a stone type.
class ChangeStoneAction : public SkillAction
{
public:
    ChangeStoneAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "ChangeStone"; }
    SkillActionPtr create() const override;

    static bool flag_reg;

    int m_type;
    int m_num;
};
