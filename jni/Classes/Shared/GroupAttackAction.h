#pragma once

#include "SkillAction.h"
#include <string>

// The hero attacks with the summed attack of its side.
class GroupAttackAction : public SkillAction
{
public:
    GroupAttackAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "GroupAttack"; }
    SkillActionPtr create() const override;

    // The power of the hero's blow: its own part and that of every creature
    // its side holds.
    int powerOf(Role& hero, Team& side);

    static bool flag_reg;

    int m_damage;
    double m_creatureAD;
    double m_heroAttack;
};
