/*
 * Checks how one side of a battle keeps its roles, its summoned creatures and its lasting effects.
 * Roles sit in a list, while creatures and effects sit in maps keyed by slot and by effect id;
 * each of these may hold empty pointers, which the tests plant directly to see them skipped. A
 * creature with no hit points left stays in its slot until it is cleaned up or replaced, so
 * lookups must tell the living from the dead. Effects age once per call of effectNextRound, and
 * random picks are made repeatable by a scripted generator.
 */
#include "Battle.h"
#include "Creature.h"
#include "GameRes.h"
#include "NTF_ChangeTurn.h"
#include "Role.h"
#include "SkillEffect.h"
#include "Team.h"
#include "support/RecordingController.h"
#include "support/ScopedGameData.h"
#include "support/ScriptedBoardRandom.h"

#include <gtest/gtest.h>

namespace
{

// Hit points decide whether a creature counts as living, so passing 0 makes a dead one.
CreaturePtr creature(int oid, int hp = 10)
{
    CreaturePtr c(new Creature);
    c->m_oid = oid;
    c->m_hp = hp;
    return c;
}

RolePtr role(int oid)
{
    RolePtr r(new Role);
    r->m_oid = oid;
    return r;
}

TEST(Team, AddRoleTakesTheSideAndRefusesAnEmptyRole)
{
    Team team(2);
    RolePtr hero = role(1);
    EXPECT_TRUE(team.addRole(hero));
    EXPECT_FALSE(team.addRole(RolePtr()));
    // Joining a team overwrites the role's side with the team's own.
    EXPECT_EQ(2, hero->m_side);
    EXPECT_EQ(1, team.getRoleCount());
    EXPECT_EQ(hero, team.getRoleByIndex(0));
    // An index past the end or below zero gives an empty pointer, so callers can probe without
    // checking the count.
    EXPECT_FALSE(team.getRoleByIndex(1));
    EXPECT_FALSE(team.getRoleByIndex(-1));
}

TEST(Team, FindsRolesByObjectIdAndByPlayerId)
{
    Team team(1);
    RolePtr a = role(1);
    RolePtr b = role(2);
    a->m_playerId = 7;
    b->m_playerId = 8;
    team.addRole(a);
    team.addRole(b);
    EXPECT_EQ(b, team.findRole(2));
    EXPECT_FALSE(team.findRole(3));
    EXPECT_EQ(b, team.findRoleByPID(8));
    // Looking for -1 must not match a role; both here were given real player ids.
    EXPECT_FALSE(team.findRoleByPID(-1));
}

TEST(Team, NextAvailableRoleIsTheFirstThatHasNotMoved)
{
    Team team(1);
    RolePtr a = role(1);
    RolePtr b = role(2);
    team.addRole(a);
    // Put into the list directly because addRole refuses an empty role.
    team.m_roles.push_back(RolePtr());
    team.addRole(b);
    EXPECT_EQ(0, team.getNextAvalableRoleIndex());
    a->m_moved = true;
    // The result is a position in the list, gap included: the empty entry at 1 is skipped but
    // still counted, so the second role is 2 and not 1.
    EXPECT_EQ(2, team.getNextAvalableRoleIndex());
    b->m_moved = true;
    EXPECT_EQ(-1, team.getNextAvalableRoleIndex());
}

TEST(Team, SummonFillsAFreeOrDeadSlotOnly)
{
    Team team(2);
    CreaturePtr wolf = creature(5);
    EXPECT_TRUE(team.sommon(wolf, 0, 1));
    EXPECT_EQ(2, wolf->m_side);
    EXPECT_EQ(1, wolf->m_slot);
    EXPECT_EQ(wolf, team.getCreatureByIndex(1));

    CreaturePtr bear = creature(6);
    EXPECT_FALSE(team.sommon(bear, 0, 1));
    EXPECT_EQ(wolf, team.m_creatures[1]);
    // A refused creature is left untouched, so its slot still says it has not been placed.
    EXPECT_EQ(-1, bear->m_slot);

    // The dead wolf still occupies slot 1, but a dead occupant does not block a summon and is
    // replaced at once, without a cleanup first.
    wolf->m_hp = 0;
    EXPECT_TRUE(team.sommon(bear, 0, 1));
    EXPECT_EQ(bear, team.m_creatures[1]);
}

TEST(Team, SummonIntoASlotOutsideTheFourIsRefused)
{
    Team team(1);
    // Slots run from 0 to 3, so these are the nearest values on either side and one far off.
    for (int slot : {-1, 4, 100000})
    {
        EXPECT_FALSE(team.sommon(creature(3), 0, slot)) << slot;
    }
    EXPECT_FALSE(team.sommon(CreaturePtr(), 0, 0));
    // The refusal must come before the map is indexed, since indexing alone would leave an empty
    // entry behind.
    EXPECT_TRUE(team.m_creatures.empty());
}

TEST(Team, CreatureLookupsSkipEmptyAndDeadSlots)
{
    Team team(1);
    // One dead, one empty and two living slots. Just the last two count, so the first creature is
    // the one in slot 2.
    team.m_creatures[0] = creature(10, 0);
    team.m_creatures[1] = CreaturePtr();
    team.m_creatures[2] = creature(12);
    team.m_creatures[3] = creature(13);

    EXPECT_FALSE(team.getCreatureByIndex(0));
    EXPECT_FALSE(team.getCreatureByIndex(1));
    EXPECT_EQ(12, team.getCreatureByIndex(2)->m_oid);
    EXPECT_FALSE(team.getCreatureByIndex(4));
    EXPECT_EQ(2, team.getCreatureCount());
    EXPECT_EQ(12, team.getFirstCreature()->m_oid);

    team.cleanupDieCreature();
    EXPECT_EQ(2u, team.m_creatures.size());
    // Uses count because the index operator would create the very entry whose absence is tested.
    EXPECT_EQ(0u, team.m_creatures.count(0));
    EXPECT_EQ(0u, team.m_creatures.count(1));

    team.removeCreature(2);
    team.removeCreature(3);
    EXPECT_EQ(0, team.getCreatureCount());
    EXPECT_FALSE(team.getFirstCreature());
}

TEST(Team, FindCreatureFindsADeadRoleButADeadCreatureOnlyWhenAsked)
{
    Team team(1);
    RolePtr hero = role(1);
    hero->m_hp = 0;
    team.addRole(hero);
    team.m_creatures[0] = creature(2, 0);
    team.m_creatures[1] = creature(3);

    // The flag governs creatures and not roles: a role with no hit points is found even when the
    // dead are not asked for.
    EXPECT_EQ(hero, team.findCreature(1, false));
    EXPECT_FALSE(team.findCreature(2, false));
    EXPECT_EQ(team.m_creatures[0], team.findCreature(2, true));
    EXPECT_EQ(team.m_creatures[1], team.findCreature(3, false));
    EXPECT_FALSE(team.findCreature(4, true));
}

TEST(Team, RandomCreatureIsDrawnAmongTheLivingInSlotOrder)
{
    ScopedBoardRandom random;
    Team team(1);
    EXPECT_FALSE(team.getRandomCreature());
    // With nobody to choose from no number is drawn, which keeps the random sequence unchanged.
    EXPECT_EQ(0, random->m_draws);

    team.m_creatures[0] = creature(10);
    team.m_creatures[1] = creature(11, 0);
    team.m_creatures[3] = creature(13);
    // The living are 10 and 13, so a draw is taken modulo 2: 0 and 2 pick the first, 1 and 5 the
    // second. The dead creature in slot 1 takes no share of the draws.
    random->m_script = {0, 1, 2, 5};
    EXPECT_EQ(10, team.getRandomCreature()->m_oid);
    EXPECT_EQ(13, team.getRandomCreature()->m_oid);
    EXPECT_EQ(10, team.getRandomCreature()->m_oid);
    EXPECT_EQ(13, team.getRandomCreature()->m_oid);

    team.m_creatures.erase(0);
    // With a single candidate left any draw picks it, as 7 modulo 1 is 0.
    random->m_script = {7};
    EXPECT_EQ(13, team.getRandomCreature()->m_oid);
}

TEST(Team, BroadcastReachesEveryRolesController)
{
    Team team(1);
    RecordingController first(1);
    RecordingController second(2);
    RolePtr a = role(1);
    RolePtr b = role(2);
    a->setControl(&first);
    b->setControl(&second);
    team.addRole(a);
    // An empty entry between the two roles: the broadcast must pass over it and still reach the
    // second.
    team.m_roles.push_back(RolePtr());
    team.addRole(b);

    GameEventPtr turn(new NTF_ChangeTurn);
    team.broadcast(turn);
    ASSERT_EQ(1u, first.m_events.size());
    ASSERT_EQ(1u, second.m_events.size());
    // The very same event object is handed on, not a copy.
    EXPECT_EQ(turn, first.m_events[0]);
}

TEST(Team, RebindPointsRolesAndCreaturesAtTheBattleAndSkipsEmptyEntries)
{
    Team team(1);
    RolePtr hero = role(1);
    team.addRole(hero);
    team.m_roles.push_back(RolePtr());
    team.m_creatures[0] = creature(2);
    // Goes straight into the map, so rebinding meets an empty entry among the creatures as well as
    // among the roles.
    team.m_creatures[1] = CreaturePtr();
    Battle battle;
    team.rebindBattle(&battle);
    EXPECT_EQ(&battle, hero->m_battle);
    EXPECT_EQ(&battle, team.m_creatures[0]->m_battle);
}

TEST(Team, ResetRoundClearsTheRoundFlagsOfTheRoles)
{
    Team team(1);
    RolePtr hero = role(1);
    hero->m_moved = true;
    hero->m_agiActionUsed = true;
    team.addRole(hero);
    team.resetRound();
    EXPECT_FALSE(hero->m_moved);
    EXPECT_FALSE(hero->m_agiActionUsed);
}

// Side effects age by one round; an effect goes only once every stack ran out.
TEST(Team, SideEffectsAgeAndGoWhenEveryStackRanOut)
{
    Team team(1);
    SkillEffectPtr effect(new SkillEffect);
    effect->m_duration = 2;
    effect->max_count = 3;
    team.m_teamEffects[7] = effect;
    effect->onActive(0, SkillEffectPtr());
    // The first stack goes from 2 rounds to 1 before a second one starts with 2, so the two are
    // one round apart.
    team.effectNextRound();
    effect->onActive(0, SkillEffectPtr());
    EXPECT_EQ(2, effect->m_count);

    // The first stack is now at 0 and the second at 1. Both are still counted, because stacks are
    // not dropped one at a time; the next round ends the second and the effect leaves with it.
    team.effectNextRound();
    ASSERT_EQ(1u, team.m_teamEffects.count(7));
    EXPECT_EQ(2, effect->m_count);
    team.effectNextRound();
    EXPECT_EQ(0u, team.m_teamEffects.count(7));
    EXPECT_EQ(0, effect->m_count);

    SkillEffectPtr lasting(new SkillEffect);
    // A duration of -1 does not run down, so the effect outlasts the five rounds below. The empty
    // entry next to it checks that ageing skips such slots.
    lasting->m_duration = -1;
    lasting->onActive(0, SkillEffectPtr());
    team.m_teamEffects[8] = lasting;
    team.m_teamEffects[9] = SkillEffectPtr();
    for (int round = 0; round < 5; ++round)
        team.effectNextRound();
    EXPECT_EQ(1u, team.m_teamEffects.count(8));
}

struct TeamEffects : ::testing::Test
{
    ScopedGameData data;
};

// Effect 100 (the banner aura) lasts two rounds and stacks up to three.
TEST_F(TeamEffects, TeamEffectKeepsOneSideInstanceThatStacksToItsMaximum)
{
    ASSERT_TRUE(GameRes::resFindEffectData(100));
    Team team(1);
    RolePtr hero = role(4);
    hero->m_ad = 20;
    hero->m_ap = 6;
    // One more than the maximum of three: the fourth call finds the effect full and leaves the
    // count and the stacks at 3.
    for (int n = 0; n < 4; ++n)
        team.addTeamEffect(100, hero.get(), true, 0, 0);
    ASSERT_EQ(1u, team.m_teamEffects.size());
    SkillEffectPtr side = team.m_teamEffects[100];
    ASSERT_TRUE(side);
    EXPECT_EQ(100, side->id);
    EXPECT_EQ(3, side->m_count);
    EXPECT_EQ(3u, side->m_stacks.size());
    EXPECT_EQ(4, side->m_casterId);
    // The caster's damage and power are stored in the effect when it is applied, so it has them
    // without asking the caster again.
    EXPECT_EQ(hero->getDamage(0, 1.0f), side->m_casterAd);
    EXPECT_EQ(hero->getAp(), side->m_casterAp);
    // The effect belongs to the side, so no single creature is its owner.
    EXPECT_EQ(nullptr, side->m_owner);

    // The stacks were added in the same round and so end together: one round leaves the effect in
    // place, the second removes it.
    team.effectNextRound();
    EXPECT_EQ(1u, team.m_teamEffects.size());
    team.effectNextRound();
    EXPECT_TRUE(team.m_teamEffects.empty());
}

TEST_F(TeamEffects, AnEffectWithoutARowIsAnInvariantFailure)
{
    Team team(1);
    RolePtr hero = role(1);
    // The effect id must exist in the loaded data. The call ends in a child process, so the test
    // itself carries on.
    EXPECT_DEATH(team.addTeamEffect(99999, hero.get(), false, 0, 0), "false");
}

} // namespace
