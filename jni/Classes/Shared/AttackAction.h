/*
 * Stores the two numbers that import reads and exec passes on to the hero's attack.
 */
#pragma once

#include "SkillAction.h"
#include <string>

// The hero makes a normal attack with extra power.
class AttackAction : public SkillAction
{
public:
    AttackAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "Attack"; }
    SkillActionPtr create() const override;

    static bool flag_reg;

    int m_addPower;
    // Stays at 100 when the XML gives no "fAD".
    int m_fAD;
};
