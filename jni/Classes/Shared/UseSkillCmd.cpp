#include "UseSkillCmd.h"

#include <cassert>

UseSkillCmd::UseSkillCmd(int value)
    : BattleCmd(value)
    , m_skillId(0)
    , m_roleId(0)
{
}

bool UseSkillCmd::excute(Battle*, int, int)
{
    assert(false);
    return false;
}
