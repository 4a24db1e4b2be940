#pragma once

#include "SkillAction.h"
#include <string>

// The caster casts a random skill it can cast now.
class RadomCastSpellAction : public SkillAction
{
public:
    RadomCastSpellAction();

    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override;
    bool import(TiXmlElement* element) override;
    std::string getName() const override { return "RadomCastSpell"; }
    SkillActionPtr create() const override;

    static bool flag_reg;

    // How deep this action's casts may nest inside one another. A chain that
    // picks another skill ends long before; a free skill whose only castable
    // choice is itself would otherwise cast itself without end.
    static const int MAX_DEPTH = 32;

    // Casts of this action running now, one inside the other.
    int m_depth;
};
