/*
 * Helpers with which skill actions find whom they act on, starting from the caster and its battle.
 * Lookups go through the battle, and a missing caster or battle gives an empty pointer, which
 * callers must test.
 */
#include "ActionTargets.h"

#include "Battle.h"
#include "Creature.h"
#include "Role.h"
#include "SkillActionContex.h"
#include "SkillEffect.h"
#include "Team.h"

namespace ActionTargets
{

namespace
{

// A deleter that leaves the object alone: the caster belongs to its owner.
struct NoDelete
{
    void operator()(Creature*) const {}
};

} // namespace

const int kManaColours[5] = {Role::MANA_WHITE, Role::MANA_RED, Role::MANA_BLUE, Role::MANA_GREEN,
                             Role::MANA_BLACK};

CreaturePtr findFighter(Creature* caster, int oid, bool includeDead)
{
    if (!caster || !caster->m_battle)
        return CreaturePtr();
    return caster->m_battle->findCreature(oid, includeDead);
}

CreaturePtr shareCaster(Creature* caster)
{
    if (!caster)
        return CreaturePtr();
    // Dead fighters are included so that a dead caster still yields the battle's own shared
    // pointer.
    CreaturePtr own = findFighter(caster, caster->m_oid, true);
    if (own.get() == caster)
        return own;
    // This pointer does not keep the caster alive, so it must not be held longer than the caster
    // exists.
    return CreaturePtr(caster, NoDelete());
}

CreaturePtr findTarget(Creature* caster, const SkillActionContex& ctx, int targetId,
                       bool includeDead)
{
    if (!caster)
        return CreaturePtr();
    // An action run by an effect acts on the caster itself; targetId and includeDead are ignored.
    if (ctx.m_kind == SkillActionContex::KIND_EFFECT)
        return shareCaster(caster);
    return findFighter(caster, targetId, includeDead);
}

TeamPtr ownSide(Creature* caster)
{
    if (!caster || !caster->m_battle)
        return TeamPtr();
    return caster->m_battle->getTeam(caster->m_side);
}

TeamPtr enemySide(Creature* caster)
{
    if (!caster || !caster->m_battle)
        return TeamPtr();
    return caster->m_battle->getEnemyTeam(caster->m_oid);
}

RolePtr ownFirstRole(Creature* caster)
{
    TeamPtr side = ownSide(caster);
    return side ? side->getRoleByIndex(0) : RolePtr();
}

RolePtr enemyFirstRole(Creature* caster)
{
    TeamPtr side = enemySide(caster);
    return side ? side->getRoleByIndex(0) : RolePtr();
}

CreaturePtr chooseRecipient(Creature* caster, int ragion, const CreaturePtr& target)
{
    // The target is no fallback: with ragion 1 or 2 and no such role, the result is empty.
    if (ragion == 1)
        return ownFirstRole(caster);
    if (ragion == 2)
        return enemyFirstRole(caster);
    return target;
}

int stackFactor(const SkillActionContex& ctx)
{
    // An effect with an m_count of 3 gives 3; an effect context without an effect gives 1.
    if (ctx.m_kind == SkillActionContex::KIND_EFFECT && ctx.m_effect)
        return ctx.m_effect->m_count;
    return 1;
}

std::map<int, int> manaOf(Role& role)
{
    std::map<int, int> mana;
    for (int colour : kManaColours)
        mana[colour] = role.getCurrentMana(colour);
    return mana;
}

} // namespace ActionTargets
