#pragma once

#include "BattleCmd.h"

// A cast that waits for the player's target choice.
class UseSkillCmd : public BattleCmd
{
public:
    explicit UseSkillCmd(int value);

    std::string getType() override { return "skill"; }
    bool excute(Battle* battle, int targetKind, int targetId) override;

    int m_skillId;
    int m_roleId;
};
