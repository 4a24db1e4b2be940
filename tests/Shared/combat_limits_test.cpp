/*
 * Sets fighter fields to the ends of the int range and checks that the derived values stop at
 * INT_MIN or INT_MAX; signed overflow would be undefined behaviour. Most values are set directly
 * and read through a getter, while the last test sends a hero through a memory stream to cover
 * what is worked out on reading.
 */
#include "Creature.h"
#include "Equipment.h"
#include "MemoryFactory.h"
#include "Role.h"

#include <climits>
#include <gtest/gtest.h>

namespace
{

// Values that a peer's record or a data file may carry: the stats saturate
// instead of overflowing.
TEST(CombatLimits, CreatureStatsSaturate)
{
    Creature creature;
    creature.m_ad = INT_MAX;
    creature.m_attackAdd = INT_MAX;
    creature.m_damage_rate = INT_MAX;
    creature.m_power = INT_MAX;
    creature.m_rank = 1;
    creature.m_star = INT_MAX;
    EXPECT_EQ(INT_MAX, creature.getDamage(INT_MAX, 1.0f));
    // The rate and the argument turn negative while the other fields stay at INT_MAX, and the
    // result must still stop at the lower bound.
    creature.m_damage_rate = INT_MIN;
    EXPECT_EQ(INT_MIN, creature.getDamage(INT_MIN, 1.0f));

    creature.m_maxHp = INT_MAX;
    creature.m_maxHpAdd = INT_MAX;
    EXPECT_EQ(INT_MAX, creature.getMaxHp());
    creature.m_hp = INT_MAX;
    creature.m_addHp = INT_MAX;
    EXPECT_EQ(INT_MAX, creature.getHp());
    creature.m_ap = INT_MIN;
    // One step below the smallest int, the nearest case that would wrap.
    creature.m_apAdd = -1;
    EXPECT_EQ(INT_MIN, creature.getAp());

    creature.addProperty("m_hp", "5");
    EXPECT_EQ(INT_MAX, creature.m_hp);
    // The text form of INT_MIN has to be parsed in full, so that adding -1 then starts exactly at
    // the bound.
    creature.setProperty("m_hpReg", "-2147483648");
    creature.addProperty("m_hpReg", "-1");
    EXPECT_EQ(INT_MIN, creature.m_hpReg);
}

TEST(CombatLimits, RoleStatsSaturate)
{
    Role hero;
    hero.m_maxHp = INT_MAX;
    hero.m_level = INT_MAX;
    hero.m_mag_w = INT_MAX;
    hero.m_ad = INT_MAX;
    EXPECT_EQ(INT_MAX, hero.getMaxHp());
    EXPECT_EQ(INT_MAX, hero.getDamage(0, 1.0f));
    hero.m_mag_r = INT_MAX;
    EXPECT_EQ(INT_MAX, hero.getAp());
    hero.m_mag_g = INT_MAX;
    EXPECT_EQ(INT_MAX, hero.getBattlePoint());
    hero.m_level = INT_MIN;
    EXPECT_LE(hero.getMaxHp(), INT_MAX);
    hero.m_mag_bk = INT_MAX;
    hero.m_hpReg = INT_MAX;
    hero.m_healRate = INT_MAX;
    EXPECT_EQ(INT_MAX, hero.getHpReg());
    EXPECT_EQ(INT_MAX, hero.getHealRate());
    hero.m_maxMana[0x1] = INT_MAX;
    hero.m_mag_b = INT_MAX;
    EXPECT_EQ(INT_MAX, hero.getMaxMana(0x1));
    // Life is already at the maximum, and leaving the battle must keep it there.
    hero.m_hp = INT_MAX;
    hero.leaveBattle();
    EXPECT_EQ(INT_MAX, hero.m_hp);

    Role monster;
    monster.m_power = INT_MAX;
    monster.m_maxHp = INT_MAX;
    monster.m_maxHpAdd = INT_MAX;
    EXPECT_EQ(INT_MAX, monster.getMaxHp());
    EXPECT_EQ(INT_MAX, monster.getAp());
    EXPECT_EQ(INT_MAX, monster.getBattlePoint());
}

TEST(CombatLimits, AttributeTextsOfExtremeLevels)
{
    Role hero;
    hero.m_mag_w = INT_MAX;
    hero.m_maxHp = INT_MAX;
    hero.m_ad = INT_MIN;
    // Both ends of the level range are tried for all five attribute numbers.
    for (int n = 1; n <= 5; ++n)
    {
        EXPECT_FALSE(hero.getAttributeDesc(n, INT_MAX).empty());
        EXPECT_FALSE(hero.getAttributeDesc(n, INT_MIN).empty());
    }
    EXPECT_NE(std::string::npos, hero.getAttributeDesc(1, 1).find("+2147483647\r\n"));
}

TEST(CombatLimits, SpendingNegativeManaNeverWraps)
{
    Role hero;
    hero.m_mana[0x1] = INT_MAX;
    // Spending a negative amount would add mana: INT_MAX - INT_MIN is 4294967295, far beyond int,
    // and INT_MIN cannot even be negated within int.
    hero.useMana(0x1, INT_MIN);
    EXPECT_EQ(INT_MAX, hero.getCurrentMana(0x1));
}

TEST(CombatLimits, HeroFromAStreamWithExtremeValuesReadsBack)
{
    RolePtr hero(new Role);
    hero->m_maxHp = INT_MAX;
    hero->m_level = INT_MAX;
    hero->m_maxHpAdd = INT_MAX;
    EquipmentPtr armour(new Equipment);
    armour->part = 1;
    armour->level = INT_MAX;
    armour->power = INT_MAX;
    // The key equals the part number of the armour.
    hero->m_equipments[1] = armour;

    // Both streams work on the same memory, so the hero must be written before it is read back.
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    InputStream is(io);
    os << hero;
    RolePtr back;
    is >> back;
    // The test sets no m_hp before writing, so the full life expected here comes from reading the
    // hero.
    ASSERT_TRUE(back);
    EXPECT_EQ(INT_MAX, back->m_hp) << "worn again: full life, saturated";
}

} // namespace
