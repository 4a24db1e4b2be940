/*
 * Checks a Creature on its own, without a battle: access to its fields by name, the growth of life
 * and attack, the simple state checks, the import from XML data rows and the round trip through a
 * stream. One table of names, member pointers and defaults drives the first property tests, which
 * compare access by string with the field itself. The import and stream tests that look up game
 * data keep a ScopedGameData alive for the whole test.
 */
#include "Creature.h"
#include "GameRes.h"
#include "MemoryFactory.h"
#include "Skill.h"
#include "support/RecordingAction.h"
#include "support/ScopedGameData.h"

#include <gtest/gtest.h>

namespace
{

// Pairs a property name with a pointer to the member it must reach, so a test can write through
// the string and read the field directly, or the other way round.
struct NamedProperty
{
    const char* name;
    int Creature::*member;
    int defaultValue;
};

// The names are the exact strings the code accepts, unusual spellings included; correcting one
// here would make its lookup fail. Most defaults are 0, while life and the percentage rates start
// at 100.
const NamedProperty kProperties[] = {
    {"m_hp", &Creature::m_hp, 100},
    {"m_addHp", &Creature::m_addHp, 0},
    {"m_maxHpAdd", &Creature::m_maxHpAdd, 0},
    {"m_attackAdd", &Creature::m_attackAdd, 0},
    {"m_damage_rate", &Creature::m_damage_rate, 100},
    {"m_hpReg", &Creature::m_hpReg, 0},
    {"m_tramp", &Creature::m_tramp, 0},
    {"m_attackable", &Creature::m_attackable, 0},
    {"m_isStun", &Creature::m_isStun, 0},
    {"m_firstStrick", &Creature::m_firstStrick, 0},
    {"m_damage_take_rate", &Creature::m_damage_take_rate, 100},
    {"m_magic_risist", &Creature::m_magic_risist, 0},
    {"m_hast", &Creature::m_hast, 0},
    {"m_physicalDamageRate", &Creature::m_physicalDamageRate, 100},
    {"m_fireDamageRate", &Creature::m_fireDamageRate, 100},
    {"m_fireArmor", &Creature::m_fireArmor, 0},
    {"m_swardStome", &Creature::m_swardStome, 0},
    {"m_unBreakAble", &Creature::m_unBreakAble, 0},
    {"m_mutipleAttack", &Creature::m_mutipleAttack, 0},
    {"m_stealEffect", &Creature::m_stealEffect, 0},
    {"m_manaMass", &Creature::m_manaMass, 0},
    {"m_attackCostMastBlood", &Creature::m_attackCostMastBlood, 0},
    {"m_lifeDraw", &Creature::m_lifeDraw, 0},
    {"m_lifeLink", &Creature::m_lifeLink, 0},
    {"m_soulLink", &Creature::m_soulLink, 0},
    {"m_deathTouch", &Creature::m_deathTouch, 0},
    {"m_apAdd", &Creature::m_apAdd, 0},
    {"m_healRate", &Creature::m_healRate, 100},
    {"m_aloneDamageRate", &Creature::m_aloneDamageRate, 0},
    {"m_painReflex", &Creature::m_painReflex, 0},
    {"m_doubleStrick", &Creature::m_doubleStrick, 0},
    {"m_skillSteal", &Creature::m_skillSteal, 0},
};

// The count is fixed so that a row dropped from the table is noticed and does not silently shrink
// the tests that loop over it.
TEST(CreatureProperties, ThereAre32AndEachHasItsDefault)
{
    ASSERT_EQ(32u, sizeof kProperties / sizeof kProperties[0]);
    Creature creature;
    for (const NamedProperty& p : kProperties)
    {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.defaultValue, creature.*p.member);
        EXPECT_EQ(std::to_string(p.defaultValue), creature.getProperty(p.name));
    }
}

// Gives each property a different value, 1000, 1001 and so on, and reads them back only after all
// are written. If two names led to the same field, the later write would overwrite the earlier one
// and show up as a wrong number.
TEST(CreatureProperties, EachNameReachesItsOwnField)
{
    Creature creature;
    int value = 1000;
    for (const NamedProperty& p : kProperties)
        creature.setProperty(p.name, std::to_string(value++));
    value = 1000;
    for (const NamedProperty& p : kProperties)
    {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(value, creature.*p.member);
        EXPECT_EQ(std::to_string(value), creature.getProperty(p.name));
        ++value;
    }
    // Adding 5 to every field must move each one by exactly 5, which also shows that adding goes
    // to the same field as setting.
    for (const NamedProperty& p : kProperties)
        creature.addProperty(p.name, "5");
    value = 1005;
    for (const NamedProperty& p : kProperties)
        EXPECT_EQ(value++, creature.*p.member) << p.name;
}

// An unknown name reads as an empty string, and writing to it changes nothing. The base values
// m_maxHp and m_ad are real fields but are not reachable by name; their bonuses m_maxHpAdd and
// m_attackAdd are.
TEST(CreatureProperties, UnknownNamesAreIgnored)
{
    Creature creature;
    EXPECT_EQ("", creature.getProperty("hp"));
    EXPECT_EQ("", creature.getProperty("m_maxHp")) << "the base values are no named properties";
    EXPECT_EQ("", creature.getProperty(""));
    creature.setProperty("m_maxHp", "7");
    creature.addProperty("m_ad", "7");
    EXPECT_EQ(100, creature.m_maxHp);
    EXPECT_EQ(0, creature.m_ad);
}

// Leading blanks and a sign are accepted, reading stops at the first character that is no digit,
// and text without a number gives 0 instead of an error.
TEST(CreatureProperties, ValuesAreReadAsAtoiReadsThem)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"42", 42}, {" -5", -5}, {"+8", 8}, {"12abc", 12}, {"abc", 0}, {"", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A fresh creature for each text, so that an expected 0 is not hidden by the value of the
        // row before.
        Creature creature;
        creature.setProperty("m_hpReg", c.text);
        EXPECT_EQ(c.value, creature.m_hpReg);
        EXPECT_EQ(c.value, Creature::pTo_int(c.text));
    }
    EXPECT_EQ("-17", Creature::int_Top(-17));
}

// The shield is clamped in addProperty and not in setProperty. 20 - 50 ends at 0, while a directly
// set -50 stays until the next addition, even one to another property.
TEST(CreatureProperties, AddingNeverLeavesANegativeShield)
{
    Creature creature;
    creature.setProperty("m_addHp", "20");
    creature.addProperty("m_addHp", "-50");
    EXPECT_EQ(0, creature.m_addHp);

    creature.setProperty("m_addHp", "-50");
    EXPECT_EQ(-50, creature.m_addHp) << "setting keeps the value";
    creature.addProperty("m_hpReg", "3");
    EXPECT_EQ(0, creature.m_addHp) << "any addition clears a negative shield";
    // The second addition starts from a shield of 0 and must still add normally, 3 + 3.
    creature.addProperty("m_hpReg", "3");
    EXPECT_EQ(6, creature.m_hpReg);
}

// The rows fit a growth of (star - rank) + (power - 1) / 10 on the base life. For rank 2, star 3,
// power 5 that is 1 + 0.4, so 200 gains 280 and becomes 480. The bonus m_maxHpAdd is added
// afterwards and does not grow: 480 + 15 is 495.
TEST(CreatureGrowth, MaximumHitPoints)
{
    const struct
    {
        int maxHp, maxHpAdd, rank, star, power, expected;
    } cases[] = {
        {200, 0, 2, 3, 5, 480},                          // 200 + trunc(200 x 1.4)
        {200, 15, 2, 3, 5, 495}, {200, 0, 0, 3, 5, 200}, // no rank: no growth
        {200, 7, 2, 3, 0, 207},                          // no power: no growth
        {100, 0, 1, 1, 1, 100},                          // base values at power 1, star = rank
        {100, 0, 1, 1, 11, 200}, {90, 0, 1, 2, 1, 180},
    };
    for (const auto& c : cases)
    {
        Creature creature;
        creature.m_maxHp = c.maxHp;
        creature.m_maxHpAdd = c.maxHpAdd;
        creature.m_rank = c.rank;
        creature.m_star = c.star;
        creature.m_power = c.power;
        EXPECT_EQ(c.expected, creature.getMaxHp())
            << c.maxHp << " rank " << c.rank << " star " << c.star << " power " << c.power;
    }
}

// Attack grows by the same factor as life: 20 at rank 2, star 3, power 5 gains 28 and becomes 48.
// The percentage rate is applied to the grown value, so 48 at 150 % is 72, and fractions are cut
// off, as 16.5 becomes 16.
TEST(CreatureGrowth, Attack)
{
    const struct
    {
        // The field extra is a flat addition and scale a factor on the attack; both are arguments
        // of getDamage and not state of the creature.
        int ad, attackAdd, rate, rank, star, power, extra;
        float scale;
        int expected;
    } cases[] = {
        {40, 0, 100, 1, 1, 1, 0, 1.0f, 40},
        {40, 0, 100, 1, 1, 3, 0, 1.0f, 48},  // +20 % of the base
        {40, 0, 150, 1, 1, 3, 0, 1.0f, 72},  // rate applies after growth
        {40, 5, 100, 0, 1, 3, 0, 1.0f, 45},  // no rank: base and bonus only
        {33, 0, 50, 0, 1, 0, 0, 1.0f, 16},   // trunc(33 x 50 / 100)
        {40, 0, 100, 0, 1, 0, 10, 1.5f, 70}, // 10 + trunc(40 x 1.5)
        {40, 0, 100, 1, 1, 1, 10, 1.0f, 60}, // with growth the extra counts twice
        {20, 0, 100, 2, 3, 5, 0, 1.0f, 48},
    };
    for (const auto& c : cases)
    {
        Creature creature;
        creature.m_ad = c.ad;
        creature.m_attackAdd = c.attackAdd;
        creature.m_damage_rate = c.rate;
        creature.m_rank = c.rank;
        creature.m_star = c.star;
        creature.m_power = c.power;
        EXPECT_EQ(c.expected, creature.getDamage(c.extra, c.scale))
            << c.ad << " rate " << c.rate << " power " << c.power << " extra " << c.extra;
    }
}

// A nonzero m_attackable forbids attacking, contrary to what the name suggests. A stun counts only
// above zero, so 2 stuns and -1 does not.
TEST(Creature, ChecksReadTheirProperties)
{
    Creature creature;
    EXPECT_TRUE(creature.canAttack());
    creature.m_attackable = 1;
    EXPECT_FALSE(creature.canAttack());
    creature.m_attackable = 0;
    creature.m_isStun = 2;
    EXPECT_FALSE(creature.canAttack());
    EXPECT_TRUE(creature.isStun());
    creature.m_isStun = -1;
    EXPECT_TRUE(creature.canAttack());
    EXPECT_FALSE(creature.isDie());
    // A life of exactly 0 already counts as dead.
    creature.m_hp = 0;
    EXPECT_TRUE(creature.isDie());
    // getHp reports life and shield together, here 0 + 30, so it cannot stand in for isDie.
    creature.m_addHp = 30;
    EXPECT_EQ(30, creature.getHp());
    creature.m_apAdd = 4;
    creature.m_ap = 3;
    EXPECT_EQ(7, creature.getAp());
}

// The argument is a mode and not an amount: 0 changes nothing, and -1 fills the life to the
// maximum including the bonus, 150 + 10.
TEST(Creature, RecoverOnlyWithMinusOne)
{
    Creature creature;
    creature.m_maxHp = 150;
    creature.m_maxHpAdd = 10;
    creature.m_hp = 3;
    creature.recover(0);
    EXPECT_EQ(3, creature.m_hp);
    creature.recover(-1);
    EXPECT_EQ(160, creature.m_hp);
}

// Reads three rows that differ in what they fill: the wolf has a skill and an ability, the wall
// cannot attack, and the skeleton has a death ability.
TEST(CreatureImport, ReadsARowOfTheCreatureData)
{
    // Provides the rows that resFindCreatureData looks up, so it has to exist before the first
    // import.
    ScopedGameData data;
    Creature wolf;
    wolf.import(GameRes::resFindCreatureData(1002));
    EXPECT_EQ(1002, wolf.m_dataId);
    EXPECT_EQ("Grey Wolf", wolf.m_name);
    EXPECT_EQ(90, wolf.m_maxHp);
    // The row's maximum also becomes the current life, so an imported creature starts unhurt.
    EXPECT_EQ(90, wolf.m_hp);
    EXPECT_EQ(1, wolf.m_rank);
    EXPECT_EQ(25, wolf.m_ad);
    EXPECT_EQ(0, wolf.m_ap);
    EXPECT_EQ(2, wolf.m_type);
    EXPECT_EQ(0, wolf.m_special);
    EXPECT_EQ("creature/wolf.png", wolf.m_pic);
    EXPECT_EQ(0, wolf.m_attackable);
    // The only skill sits under key 1, not 0; the size is checked before the entry is used.
    ASSERT_EQ(1u, wolf.m_skills.size());
    ASSERT_TRUE(wolf.m_skills[1]);
    EXPECT_EQ(901, wolf.m_skills[1]->id);
    ASSERT_EQ(1u, wolf.m_ability.size());
    EXPECT_EQ("AddProperty", wolf.m_ability[0]->getName());
    EXPECT_TRUE(wolf.m_rageAbility.empty());

    Creature wall;
    wall.import(GameRes::resFindCreatureData(1004));
    EXPECT_EQ(1, wall.m_attackable);
    EXPECT_FALSE(wall.canAttack());

    Creature skeleton;
    skeleton.import(GameRes::resFindCreatureData(1003));
    EXPECT_EQ(1, skeleton.m_special);
    EXPECT_EQ(1u, skeleton.m_deathAbility.size());
}

// A missing attribute leaves the field as it was, whether set by the test (5) or by default
// ("Monster"). Life is the exception: it is set to the maximum on every import of a row, so 40
// becomes 100.
TEST(CreatureImport, AbsentAttributesKeepTheirFields)
{
    TiXmlDocument doc;
    Creature creature;
    creature.m_dataId = 5;
    creature.m_hp = 40;
    creature.import(parseElement(doc, "<creature ad='9'><rageAbility><TestRecord/><TestRecord/>"
                                      "</rageAbility></creature>"));
    EXPECT_EQ(5, creature.m_dataId);
    EXPECT_EQ("Monster", creature.m_name);
    EXPECT_EQ(100, creature.m_maxHp);
    EXPECT_EQ(100, creature.m_hp) << "hit points follow the maximum";
    EXPECT_EQ(9, creature.m_ad);
    EXPECT_EQ(1, creature.m_type);
    EXPECT_EQ("", creature.m_pic);
    // Two equal elements become two separate actions; they are not merged.
    EXPECT_EQ(2u, creature.m_rageAbility.size());

    Creature untouched;
    untouched.m_hp = 12;
    // A null row, as from a lookup that finds nothing, leaves the creature alone, and even the
    // life is not reset.
    untouched.import(0);
    EXPECT_EQ(12, untouched.m_hp);
}

// An element no action is registered for stops the program through an assertion, whose text
// contains "false"; the test therefore needs a build with assertions enabled. The DeathTest suffix
// makes GoogleTest run this suite ahead of the ordinary ones.
TEST(CreatureImportDeathTest, UnknownAbilityElementFails)
{
    TiXmlDocument doc;
    TiXmlElement* row =
        parseElement(doc, "<creature id='1'><ability><Bogus/></ability></creature>");
    Creature creature;
    EXPECT_DEATH(creature.import(row), "false");
}

// Writes a creature and reads it back as a new object. The fields are given values away from their
// defaults, so that a transmitted field which got lost, or a local one which slipped into the
// stream, would both be noticed.
TEST(CreatureStream, KeepsTheTransmittedValuesAndResetsTheRest)
{
    ScopedGameData data;
    CreaturePtr creature(new Creature);
    creature->m_oid = 7;
    creature->m_side = 2;
    creature->m_level = 4;
    creature->m_power = 4;
    creature->m_name = "Wolf";
    creature->m_type = 2;
    creature->m_rank = 1;
    creature->m_star = 3;
    creature->m_hp = 55;
    creature->m_addHp = 6;
    creature->m_maxHp = 90;
    creature->m_maxHpAdd = 11;
    creature->m_ad = 25;
    creature->m_attackAdd = 3;
    creature->m_ap = 8;
    creature->m_apAdd = 2;
    creature->m_damage_rate = 120;
    creature->m_pic = "wolf.png";
    creature->m_dataId = 1002;
    creature->m_special = 1;
    // From here to the attack effects the values are not transmitted; the reader must come out
    // with the defaults.
    creature->m_slot = 2;
    creature->m_tramp = 1;
    creature->m_hpReg = 4;
    creature->m_healRate = 50;
    creature->m_attackEffects[3] = 1;
    SkillPtr bite(new Skill);
    ASSERT_TRUE(bite->import(GameRes::resFindSkillData(901)));
    // The call returns 1, the key under which the skill is found again after reading.
    ASSERT_EQ(1, creature->equipSkill(bite, 0));

    // Both streams share one memory buffer, so what os writes is what is reads.
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    InputStream is(io);
    os << creature;
    CreaturePtr back;
    is >> back;
    ASSERT_TRUE(back);
    // Nothing may be left over: a field written but never read would keep bytes here and shift
    // whatever follows it in a longer message.
    EXPECT_EQ(0, io->available());
    EXPECT_FALSE(back->isRole());
    EXPECT_EQ(7, back->m_oid);
    EXPECT_EQ(2, back->m_side);
    EXPECT_EQ(4, back->m_level);
    EXPECT_EQ(4, back->m_power);
    EXPECT_EQ("Wolf", back->m_name);
    EXPECT_EQ(2, back->m_type);
    EXPECT_EQ(1, back->m_rank);
    EXPECT_EQ(3, back->m_star);
    EXPECT_EQ(55, back->m_hp);
    EXPECT_EQ(6, back->m_addHp);
    EXPECT_EQ(90, back->m_maxHp);
    EXPECT_EQ(11, back->m_maxHpAdd);
    EXPECT_EQ(25, back->m_ad);
    EXPECT_EQ(3, back->m_attackAdd);
    EXPECT_EQ(8, back->m_ap);
    EXPECT_EQ(2, back->m_apAdd);
    EXPECT_EQ(120, back->m_damage_rate);
    EXPECT_EQ("wolf.png", back->m_pic);
    ASSERT_EQ(1u, back->m_skills.size());
    EXPECT_EQ(901, back->m_skills[1]->id);
    EXPECT_EQ("Bite", back->m_skills[1]->m_name);

    // The remaining fields hold the values of a new creature, not those of the sender, so the
    // receiver cannot rely on them. A slot of -1 and a null battle mean it belongs to no place
    // yet.
    EXPECT_EQ(0, back->m_dataId);
    EXPECT_EQ(0, back->m_special);
    EXPECT_EQ(-1, back->m_slot);
    EXPECT_EQ(0, back->m_tramp);
    EXPECT_EQ(0, back->m_hpReg);
    EXPECT_EQ(100, back->m_healRate);
    EXPECT_TRUE(back->m_attackEffects.empty());
    EXPECT_EQ(0, back->m_battle);
}

// A round trip would still pass if the writer and the reader both swapped the two fields, so this
// test reads the raw integers to pin down the order.
TEST(CreatureStream, RankTravelsBeforeStar)
{
    Creature creature;
    // Two different, easily recognised values, so that a swap cannot go unnoticed.
    creature.m_rank = 0x11;
    creature.m_star = 0x22;
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    InputStream is(io);
    creature.writeTo(os);
    int skip = 0;
    // Steps over the four integers ahead of the name; one more follows the name before the rank. A
    // field added to the front of the format requires changing these skips.
    for (int i = 0; i < 4; ++i)
        is >> skip;
    std::string name;
    is >> name >> skip;
    int first = 0, second = 0;
    is >> first >> second;
    EXPECT_EQ(0x11, first);
    EXPECT_EQ(0x22, second);
}

} // namespace
