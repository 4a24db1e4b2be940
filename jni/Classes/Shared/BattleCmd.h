#pragma once

#include "CombatTypes.h"
#include <string>

// An action of a role that waits in the battle for its target.
class BattleCmd
{
public:
    explicit BattleCmd(int value)
        : m_value(value)
    {
    }
    virtual ~BattleCmd() {}

    virtual std::string getType() = 0;
    virtual bool excute(Battle* battle, int targetKind, int targetId) = 0;

    int m_value;
};
