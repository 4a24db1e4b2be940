#include "UseSkillCmd.h"

#include "Battle.h"
#include "Role.h"
#include "Skill.h"

UseSkillCmd::UseSkillCmd(int value)
    : BattleCmd(value)
    , m_skillId(0)
    , m_roleId(0)
{
}

bool UseSkillCmd::excute(Battle* battle, int targetKind, int targetId)
{
    // The hero or its skill may be gone by the time the target arrives: then
    // nothing is cast.
    if (!battle)
        return false;
    RolePtr role = battle->findRole(m_roleId);
    if (!role)
        return false;
    SkillPtr skill = role->findSkill(m_skillId, false);
    if (!skill)
        return false;
    skill->cast(role, targetKind, targetId);
    return true;
}
