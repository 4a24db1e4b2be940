/*
 * Holds the effect id, the choice of sides and the filters that import reads and exec passes to
 * each chosen side.
 */
#pragma once

#include "SkillAction.h"
#include <string>

// Puts a lasting effect on whole sides, counted from the anchor.
class AddTeamEffectAction : public SkillAction
{
public:
    AddTeamEffectAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "AddTeamEffect"; }
    SkillActionPtr create() const override;

    static bool flag_reg;

    int m_effectId;
    int m_creatureOnly;
    // Bit flags, unlike the single choice in AddEffectAction; 1 by default.
    int m_ragion;
    int m_raceOnly;
    int m_raceExcept;
};
