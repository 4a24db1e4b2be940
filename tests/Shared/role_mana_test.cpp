/*
 * Checks how a hero turns removed stones into mana and further moves, and which events report it.
 * A test queues the random draws first, then calls eliminateBall, combinBall or explorBall, and
 * finally compares the hero's mana with what the controller recorded. The order of the queued
 * numbers matters: the draw for a lucky move comes before the draws for the stones, and it is
 * skipped once that move has been used. Mana is kept per colour key, with key 0 as a separate
 * store for runs made of wildcards alone.
 */
#include "Battle.h"
#include "CBejeweledTableMap.h"
#include "EV_Eliminate.h"
#include "EV_ManaChange.h"
#include "Role.h"
#include "Team.h"
#include "support/RecordingController.h"
#include "support/ScriptedBoardRandom.h"

#include <gtest/gtest.h>

namespace
{

// Each colour is a single bit, so several can be combined in one mask. These values are also the
// keys of the mana tables, and their numeric order decides the order in which explosions are
// reported.
const int RED = 0x1, BLUE = 0x100, GREEN = 0x1000, WHITE = 0x1000000, BLACK = 0x10000000;
const int kColours[] = {RED, BLUE, GREEN, WHITE, BLACK};

// Type ids of the stone table.
const int kPlainRed = 8, kPlainBlue = 10, kPlainGreen = 11, kWildcard = 14, kSquareRed = 1;

TEST(RoleMana, NewHeroHasEmptyManaAndStoredMaxima)
{
    Role hero;
    for (int colour : kColours)
    {
        EXPECT_EQ(0, hero.getCurrentMana(colour));
        EXPECT_EQ(6, hero.m_maxMana[colour]);
        EXPECT_EQ(6, hero.getMaxMana(colour));
    }
    // Key 0 is no colour. It has its own much larger maximum and makes up the sixth entry of the
    // table.
    EXPECT_EQ(0, hero.getCurrentMana(0));
    EXPECT_EQ(100, hero.getMaxMana(0));
    EXPECT_EQ(6u, hero.m_mana.size());
}

TEST(RoleMana, MaximaGrowWithMagic)
{
    Role hero;
    // Blue magic raises the maximum of every key checked here, key 0 included, by one for each
    // full five points: 20 / 5 = 4, so 6 becomes 10 and 100 becomes 104. White magic 10 then adds
    // 2 to white alone.
    hero.m_mag_b = 20;
    for (int colour : kColours)
        EXPECT_EQ(10, hero.getMaxMana(colour)) << colour;
    EXPECT_EQ(104, hero.getMaxMana(0));
    hero.m_mag_w = 10;
    EXPECT_EQ(12, hero.getMaxMana(WHITE));
    EXPECT_EQ(10, hero.getMaxMana(RED));

    Role own;
    // The division drops the remainder: 9 gives 1, 14 gives 2 and 5 gives 1. Blue stays at 6
    // because the magic of other colours does not help it.
    own.m_mag_r = 9;
    own.m_mag_g = 14;
    own.m_mag_bk = 5;
    EXPECT_EQ(7, own.getMaxMana(RED));
    EXPECT_EQ(8, own.getMaxMana(GREEN));
    EXPECT_EQ(7, own.getMaxMana(BLACK));
    EXPECT_EQ(6, own.getMaxMana(BLUE));

    Role monster;
    // A power above zero turns the hero into a monster, whose maxima depend on that power. The 50
    // points of magic must leave the 8 unchanged.
    monster.m_power = 12;
    monster.m_mag_b = 50;
    monster.m_mag_w = 50;
    for (int colour : kColours)
        EXPECT_EQ(8, monster.getMaxMana(colour)) << colour;
}

TEST(RoleMana, SpendingStopsAtZero)
{
    Role hero;
    hero.m_mana[RED] = 3;
    hero.useMana(RED, 5);
    EXPECT_EQ(0, hero.getCurrentMana(RED));
    hero.m_mana[BLUE] = 6;
    hero.useMana(BLUE, 2);
    EXPECT_EQ(4, hero.getCurrentMana(BLUE));
}

struct ManaBattle : ::testing::Test
{
    // The members are built in the order of their declarations, so the scripted random source
    // exists before the battle, and the controller is ready when its address is passed on here.
    // Only the first hero gets a controller, so the recorded events are those sent to him.
    ManaBattle()
        : battle(1, 1)
        , hero(new Role)
        , enemy(new Role)
    {
        battle.m_team1.reset(new Team(1));
        battle.m_team2.reset(new Team(2));
        hero->m_oid = 1;
        enemy->m_oid = 2;
        hero->m_battle = enemy->m_battle = &battle;
        battle.m_team1->addRole(hero);
        battle.m_team2->addRole(enemy);
        hero->setControl(&controller);
    }

    // Every draw fails: no lucky move, no doubled stone.
    void noLuck(int draws) { random->m_script.insert(random->m_script.end(), draws, 99); }

    static CCXYZTOPtrVr stones(std::initializer_list<int> types)
    {
        CCXYZTOPtrVr list;
        // The first number counts up from 0 within one list and starts over in the next, so stones
        // from two lists can share a position.
        int x = 0;
        for (int t : types)
            list.push_back(CCXYZTOPtr(new CCXYZTO(x++, 0, 0, t, 0)));
        return list;
    }

    std::vector<EV_EliminatePtr> eliminated() const { return controller.eventsOf<EV_Eliminate>(); }

    ScopedBoardRandom random;
    Battle battle;
    RolePtr hero;
    RolePtr enemy;
    RecordingController controller{1};
};

TEST_F(ManaBattle, ThreeStonesGiveThreeManaAndBothEvents)
{
    noLuck(4);
    hero->eliminateBall(RED, 3, 0);
    EXPECT_EQ(3, hero->getCurrentMana(RED));
    std::vector<int> order = {EV_Eliminate::ID, EV_ManaChange::ID};
    EXPECT_EQ(order, controller.ids());
    EV_EliminatePtr e = eliminated().at(0);
    EXPECT_EQ(1, e->roleOid);
    EXPECT_EQ(RED, e->colour);
    EXPECT_EQ(3, e->mana);
    EXPECT_EQ(3, e->count);
    // The event carries key 0 and the colour that changed, not the whole table.
    std::map<int, int> mana = {{0, 0}, {RED, 3}};
    EXPECT_EQ(mana, controller.eventsOf<EV_ManaChange>().at(0)->mana);
    EXPECT_TRUE(random->m_script.empty()) << "one move draw and one draw per stone";
}

TEST_F(ManaBattle, ADrawAtOrBelowBlueMagicDoublesAStone)
{
    // With no blue magic the limit is 0, and a draw of exactly 0 still doubles: 2 + 1 + 1 = 4.
    random->m_script = {99, 0, 99, 99}; // no extra move; the first stone doubles
    hero->eliminateBall(RED, 3, 0);
    EXPECT_EQ(4, hero->getCurrentMana(RED));

    hero->m_mag_b = 30;
    random->m_script = {30, 31, 130};
    // Marks the lucky move as used, so no move draw is made and the three numbers above all go to
    // stones: 2 + 1 + 2 = 5.
    hero->m_agiActionUsed = true;
    hero->eliminateBall(BLUE, 3, 0);
    EXPECT_EQ(5, hero->getCurrentMana(BLUE)) << "30 doubles, 31 does not, 130 % 100 does";
}

TEST_F(ManaBattle, ManaStopsAtTheMaximumButTheGainIsReported)
{
    hero->m_mana[RED] = 6;
    noLuck(4);
    hero->eliminateBall(RED, 3, 0);
    EXPECT_EQ(6, hero->getCurrentMana(RED));
    // The two events answer different questions: this one tells what the stones were worth, the
    // next one what the hero holds after the limit.
    EXPECT_EQ(3, eliminated().at(0)->mana);
    EXPECT_EQ(6, controller.eventsOf<EV_ManaChange>().at(0)->mana[RED]);
}

TEST_F(ManaBattle, ComboMultipliesTheGain)
{
    noLuck(4);
    hero->m_mag_b = 0;
    // The gain is 3 x (2 + 1) = 9, which the usual maximum of 6 would cut off.
    hero->m_maxMana[RED] = 50;
    hero->eliminateBall(RED, 3, 2);
    EXPECT_EQ(9, hero->getCurrentMana(RED));
}

TEST_F(ManaBattle, LongRunsAlwaysGiveAnotherMove)
{
    hero->m_moved = true;
    noLuck(5);
    hero->eliminateBall(GREEN, 4, 0);
    EXPECT_FALSE(hero->m_moved);
    // Four stones earn the move by their number alone, so the lucky move of the round is still
    // available.
    EXPECT_FALSE(hero->m_agiActionUsed);

    hero->m_moved = true;
    noLuck(4);
    hero->eliminateBall(GREEN, 3, 0);
    EXPECT_TRUE(hero->m_moved);
}

TEST_F(ManaBattle, GreenMagicGivesOneLuckyMoveARound)
{
    hero->m_mag_g = 20; // below 10 in a hundred
    hero->m_moved = true;
    // Half of 20 is 10, and 9 lies below it. The 10 used for the unlucky hero further down is the
    // first draw that fails.
    random->m_script = {9, 99, 99, 99};
    hero->eliminateBall(RED, 3, 0);
    EXPECT_FALSE(hero->m_moved);
    EXPECT_TRUE(hero->m_agiActionUsed);

    hero->m_moved = true;
    random->m_script = {99, 99, 99}; // only the stone draws are made now
    hero->eliminateBall(RED, 3, 0);
    EXPECT_TRUE(hero->m_moved);
    EXPECT_TRUE(random->m_script.empty());

    Role unlucky;
    unlucky.m_mag_g = 20;
    unlucky.m_moved = true;
    random->m_script = {10, 99, 99, 99};
    unlucky.eliminateBall(RED, 3, 0);
    EXPECT_TRUE(unlucky.m_moved) << "the draw must stay below half the magic";
}

TEST_F(ManaBattle, DeadHeroGainsNothing)
{
    hero->m_hp = 0;
    hero->m_moved = true;
    // Five stones would normally give another move, so the flag staying set shows that a dead hero
    // leaves the method before that rule and before any draw.
    hero->eliminateBall(RED, 5, 0);
    EXPECT_EQ(0, hero->getCurrentMana(RED));
    EXPECT_TRUE(hero->m_moved);
    EXPECT_TRUE(controller.m_events.empty());
    EXPECT_EQ(0, random->m_draws);
}

TEST(RoleManaDeathTest, EmptyBatchFails)
{
    Role hero;
    // The death check runs the call in a child process and looks for "false" in its error output,
    // so the test program itself survives the failed assertion.
    EXPECT_DEATH(hero.eliminateBall(RED, 0, 0), "false");
}

TEST_F(ManaBattle, RunsTakeTheColourOfTheirFirstOrdinaryStone)
{
    noLuck(20);
    CCXYZTOPtrVrVr runs = {stones({kWildcard, kPlainBlue, kPlainBlue}),
                           stones({kPlainGreen, kPlainGreen, kPlainGreen, kPlainGreen}),
                           stones({kWildcard, kWildcard, kWildcard})};
    hero->eliminateBall(runs);
    std::vector<EV_EliminatePtr> e = eliminated();
    ASSERT_EQ(3u, e.size());
    EXPECT_EQ(BLUE, e[0]->colour);
    EXPECT_EQ(3, e[0]->count);
    EXPECT_EQ(GREEN, e[1]->colour);
    EXPECT_EQ(4, e[1]->count);
    EXPECT_EQ(0, e[2]->colour) << "wildcards alone have no colour";
    // Gains of 3, 4 and 3 match the stone counts, so a run's place in the list does not act as a
    // combo.
    EXPECT_EQ(3, hero->getCurrentMana(BLUE));
    EXPECT_EQ(4, hero->getCurrentMana(GREEN));
    EXPECT_EQ(3, hero->getCurrentMana(0));
}

TEST_F(ManaBattle, CombinationTakesTheColourOfTheStoneItMakes)
{
    noLuck(20);
    CCXYZTOPtrVr combination = stones({kPlainRed, kPlainRed, kPlainRed, kPlainRed});
    // The third stone is made the head, so the code has to search for it instead of taking the
    // first one.
    combination[2]->z = 5;
    combination[2]->t = kSquareRed;
    CCXYZTOPtrVrVr combinations = {combination};
    hero->combinBall(combinations);
    EV_EliminatePtr e = eliminated().at(0);
    EXPECT_EQ(RED, e->colour);
    EXPECT_EQ(4, e->count) << "the head's cell counts among the stones";
}

TEST(RoleManaDeathTest, CombinationWithoutHeadFails)
{
    Role hero;
    CCXYZTOPtrVrVr combinations = {{CCXYZTOPtr(new CCXYZTO(0, 0, 0, kPlainRed, 0))}};
    EXPECT_DEATH(hero.combinBall(combinations), "false");
}

TEST_F(ManaBattle, ExplosionsCountByColourInAscendingOrder)
{
    noLuck(20);
    // Stones are added up over both lists: blue 2 + 1 and red 1 + 1. Red is reported first
    // although a blue stone comes first, because its key is lower.
    CCXYZTOPtrVrVr explosions = {stones({kPlainBlue, kPlainRed, kPlainBlue}),
                                 stones({kPlainBlue, kPlainRed})};
    hero->explorBall(explosions);
    std::vector<EV_EliminatePtr> e = eliminated();
    ASSERT_EQ(2u, e.size());
    EXPECT_EQ(RED, e[0]->colour);
    EXPECT_EQ(2, e[0]->count);
    EXPECT_EQ(BLUE, e[1]->colour);
    EXPECT_EQ(3, e[1]->count);
}

TEST_F(ManaBattle, ExplodedWildcardsCountUnderTheirWholeMaskUpToItsBonus)
{
    // All five colour bits together. An exploded wildcard is counted under this mask as a key of
    // its own, not under each colour.
    const int WILD = 0x11001101;
    noLuck(20);
    // Leaves room for two more points below the maximum of 100, so mana wrongly added to key 0
    // would show.
    hero->m_mana[0] = 98;
    CCXYZTOPtrVrVr explosions = {stones({kWildcard, kWildcard, kWildcard})};
    hero->explorBall(explosions);
    EV_EliminatePtr e = eliminated().at(0);
    EXPECT_EQ(WILD, e->colour);
    EXPECT_EQ(3, e->mana);
    EXPECT_EQ(0, hero->getCurrentMana(WILD)) << "no stored maximum and no bonus";
    EXPECT_EQ(98, hero->getCurrentMana(0)) << "key 0 fills only from runs of wildcards";
    std::map<int, int> mana = {{0, 98}, {WILD, 0}};
    EXPECT_EQ(mana, controller.eventsOf<EV_ManaChange>().at(0)->mana);

    // The mask has no stored maximum, so its limit is 0 + 20 / 5 = 4. The next explosion brings 3,
    // and the one after it stops at 4 instead of 6.
    hero->m_mag_b = 20; // every key's maximum grows by 4
    hero->explorBall(explosions);
    EXPECT_EQ(3, hero->getCurrentMana(WILD));
    hero->explorBall(explosions);
    EXPECT_EQ(4, hero->getCurrentMana(WILD));
    mana = {{0, 98}, {WILD, 4}};
    EXPECT_EQ(mana, controller.eventsOf<EV_ManaChange>().back()->mana);
}

TEST(RoleManaDeathTest, ExplosionWithAnEmptyOrUnknownStoneFails)
{
    Role hero;
    CCXYZTOPtrVrVr withNull = {{CCXYZTOPtr()}};
    EXPECT_DEATH(hero.explorBall(withNull), "false");
    CCXYZTOPtrVr unknown = {CCXYZTOPtr(new CCXYZTO(0, 0, 0, 99, 0))};
    EXPECT_DEATH(getUseColour(unknown, 1), "false");
}

TEST(RoleMana, UseColourNeedsEveryUseBit)
{
    CCXYZTOPtrVr list = {CCXYZTOPtr(new CCXYZTO(0, 0, 0, kWildcard, 0)),
                         CCXYZTOPtr(new CCXYZTO(1, 0, 0, kPlainGreen, 0))};
    // The use bits select the stone: 0x1 passes over the wildcard and finds green, 0x2 matches the
    // wildcard and returns its whole mask, and 0x10 matches neither and gives 0.
    EXPECT_EQ(GREEN, getUseColour(list, 0x1));
    EXPECT_EQ(0x11001101, getUseColour(list, 0x2));
    EXPECT_EQ(0, getUseColour(list, 0x10));
    CCXYZTOPtrVr empty;
    EXPECT_EQ(0, getUseColour(empty, 0x1));
}

} // namespace
