#pragma once

#include "CombatTypes.h"

class SkillActionContex;

// How the actions find what they work on. Every lookup gives an empty
// pointer when the caster is outside a battle or nothing matches.
namespace ActionTargets
{

// The target of a run: the carrier itself in an effect context, otherwise
// the role (alive or not) or the creature with the target id, searched on
// side 1 and then side 2. Dead creatures count only with includeDead.
CreaturePtr findTarget(Creature* caster, const SkillActionContex& ctx, int targetId,
                       bool includeDead);
// The fighter of that object id, roles first, without the effect rule.
CreaturePtr findFighter(Creature* caster, int oid, bool includeDead);

// The side whose number the caster carries, and the side opposing it.
TeamPtr ownSide(Creature* caster);
TeamPtr enemySide(Creature* caster);
// The role at index 0 of either side.
RolePtr ownFirstRole(Creature* caster);
RolePtr enemyFirstRole(Creature* caster);

// The recipient chosen by a "ragion" value: 1 the caster's first role, 2
// the opposing first role, anything else the target itself.
CreaturePtr chooseRecipient(Creature* caster, int ragion, const CreaturePtr& target);

// The stack count that multiplies an amount: the effect's count in an
// effect context, 1 otherwise.
int stackFactor(const SkillActionContex& ctx);

// The caster as a shared pointer, for the calls that take one. The battle's
// own pointer when the caster is in it; otherwise one that does not own it.
CreaturePtr shareCaster(Creature* caster);

// The five mana colours, in the order the heroes' mana is listed.
extern const int kManaColours[5];
// A role's current mana of the five colours, keyed by colour.
std::map<int, int> manaOf(Role& role);

} // namespace ActionTargets
