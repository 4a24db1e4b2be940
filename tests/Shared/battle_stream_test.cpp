/*
 * Round-trips a team and a battle through an in-memory stream to fix what is written and what
 * comes back at its default. Both streams wrap the same buffer: writing fills it and reading
 * empties it, so an available() of 0 afterwards shows that the reader took just what the writer
 * put in.
 */
#include "Battle.h"
#include "Creature.h"
#include "MemoryFactory.h"
#include "Role.h"
#include "SkillEffect.h"
#include "Team.h"

#include <gtest/gtest.h>

namespace
{

TEST(TeamStream, KeepsSideRolesAndSlotsButNoEffects)
{
    TeamPtr team(new Team(2));
    RolePtr hero(new Role);
    hero->m_oid = 1;
    team->addRole(hero);
    CreaturePtr wolf(new Creature);
    wolf->m_oid = 4;
    wolf->m_name = "Wolf";
    team->m_creatures[2] = wolf;
    // Present only to show that it is not carried over.
    team->m_teamEffects[100].reset(new SkillEffect);

    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    InputStream is(io);
    os << team;
    TeamPtr back;
    is >> back;
    ASSERT_TRUE(back);
    EXPECT_EQ(0, io->available());
    EXPECT_EQ(2, back->m_side);
    ASSERT_EQ(1, back->getRoleCount());
    RolePtr role = back->getRoleByIndex(0);
    ASSERT_TRUE(role);
    EXPECT_EQ(1, role->m_oid);
    // The test sets no side on hero; the 2 comes from the team.
    EXPECT_EQ(2, role->m_side);
    ASSERT_EQ(1u, back->m_creatures.size());
    ASSERT_TRUE(back->m_creatures[2]);
    EXPECT_EQ("Wolf", back->m_creatures[2]->m_name);
    EXPECT_FALSE(back->m_creatures[2]->isRole());
    EXPECT_TRUE(back->m_teamEffects.empty());
}

TEST(BattleStream, KeepsIdCreatorSidesAndModeOnly)
{
    BattlePtr battle(new Battle(9, 4));
    battle->m_team1.reset(new Team(1));
    battle->m_team2.reset(new Team(2));
    RolePtr hero(new Role);
    hero->m_oid = 1;
    battle->m_team1->addRole(hero);
    battle->m_mode = 2;
    // None of these four matches what the battle read back shows: 7 turns into 1, 2 into 1, 2 into
    // 0 and 3 into 35.
    battle->m_round = 7;
    battle->m_curSide = 2;
    battle->m_firstSide = 2;
    battle->m_timer = 3.0f;

    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    InputStream is(io);
    os << battle;
    BattlePtr back;
    is >> back;
    ASSERT_TRUE(back);
    EXPECT_EQ(0, io->available());
    EXPECT_EQ(9, back->m_id);
    EXPECT_EQ(4, back->m_creatorPid);
    EXPECT_EQ(2, back->m_mode);
    ASSERT_TRUE(back->m_team1);
    ASSERT_TRUE(back->m_team2);
    EXPECT_EQ(1, back->m_team1->getRoleCount());
    EXPECT_EQ(0, back->m_team2->getRoleCount());
    EXPECT_EQ(1, back->m_round);
    EXPECT_EQ(1, back->m_curSide);
    EXPECT_EQ(0, back->m_firstSide);
    EXPECT_FLOAT_EQ(35.0f, back->m_timer);
    EXPECT_EQ(0, back->m_listener);
    EXPECT_FALSE(back->m_running);
}

TEST(BattleStream, BattleWithoutSidesWritesThemAbsent)
{
    Battle battle(3, 1);
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    // Called directly and not through <<, so the count covers the body alone. Three four-byte
    // values and one byte for each absent side give 14.
    battle.writeTo(os);
    EXPECT_EQ(4 + 4 + 1 + 1 + 4, io->available());
}

} // namespace
