/*
 * Checks how a piece of equipment turns its part, level and power into a hero bonus, and how it is
 * streamed, imported and given gems. The bonus tests build a piece, hand it a fake hero and read
 * back the property strings and life restores the hero recorded. Equipping adds the bonus as text,
 * unequipping adds its negative, and a change of grade does one after the other. The later tests
 * work on the gem slots, which streaming, XML import and insertion reach by different routes.
 */
#include "Equipment.h"

#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SerializableObjFactory.h"
#include "support/RecordBytes.h"

namespace
{
// A hero reduced to what equipment touches: base values, the named
// properties added to, and the full-life restores.
class FakeHero : public IEquipmentHolder
{
public:
    FakeHero(int ad, int maxHp)
        : m_ad(ad)
        , m_maxHp(maxHp)
    {
    }
    int getBaseAd() const override { return m_ad; }
    int getBaseMaxHp() const override { return m_maxHp; }
    // Keeps the exact text and order of the calls in m_added and the running sum in m_props, so a
    // test can check the steps or the net effect. After "47" and "-47" the list holds two entries
    // and the sum is 0.
    void addProperty(const std::string& name, const std::string& value) override
    {
        m_added.push_back(name + " " + value);
        m_props[name] += std::atoi(value.c_str());
    }
    void recover(int value) override { m_recovers.push_back(value); }

    int m_ad;
    int m_maxHp;
    std::vector<std::string> m_added;
    std::map<std::string, int> m_props;
    std::vector<int> m_recovers;
};

EquipmentPtr piece(int part, int level, int power)
{
    EquipmentPtr e(new Equipment);
    e->part = part;
    e->level = level;
    e->power = power;
    return e;
}

ItemPtr gem(int index)
{
    ItemPtr g(new Item);
    g->itemIndex = index;
    g->num = 1;
    return g;
}
} // namespace

TEST(Equipment, NewPieceDefaults)
{
    Equipment e;
    EXPECT_EQ("Equipment", e.getName());
    EXPECT_EQ(0, e.part);
    EXPECT_EQ(1, e.level);
    EXPECT_EQ(1, e.power);
    for (int i = 0; i < Equipment::GEM_SLOTS; ++i)
    {
        EXPECT_FALSE(e.m_gems[i]);
        EXPECT_EQ(i != 0, e.m_slotFlags[i]);
    }
    // Creation goes by name, so this fails if the factory does not know "Equipment" or builds
    // another type for it.
    EXPECT_TRUE(boost::dynamic_pointer_cast<Equipment>(
        SerializableObjFactory::getInstance().createObj("Equipment")));
}

// The expected amounts fit one rule: parts 0 and 1 take 0.4 of their base value for each power
// above 1 and 0.04 for each level above 1, part 0 from attack and part 1 from life. Part 2 ignores
// the base values and counts 20 and 2 instead, so level 5 with power 3 gives 40 + 8 = 48. Parts
// outside 0 to 2 give 0.
TEST(Equipment, BonusFollowsTheMixedPrecisionFormula)
{
    const struct
    {
        int part, level, power, ad, hp;
        int amount;
    } cases[] = {
        {0, 1, 1, 100, 300, 0},  {1, 1, 1, 100, 300, 0},  {2, 1, 1, 100, 300, 0},
        {0, 3, 2, 100, 300, 47}, // single-precision 0.08 lies just below 0.08
        {1, 3, 2, 100, 100, 47}, {0, 2, 1, 100, 300, 3},  {0, 1, 2, 100, 300, 40},
        {1, 6, 3, 50, 300, 300}, {0, 11, 1, 250, 0, 100}, {2, 5, 3, 100, 300, 48},
        {2, 1, 4, 0, 0, 60},     {3, 9, 9, 100, 300, 0},  {-1, 9, 9, 100, 300, 0},
    };
    for (const auto& c : cases)
    {
        // Names the row in a failure message, since each row fails at the same source line.
        SCOPED_TRACE(testing::Message()
                     << "part " << c.part << " level " << c.level << " power " << c.power);
        EXPECT_EQ(c.amount, piece(c.part, c.level, c.power)->bonusAmount(c.ad, c.hp));
    }
}

TEST(Equipment, EquipAndUnequipAddTheBonusToThePartsProperty)
{
    FakeHero hero(100, 300);
    EquipmentPtr sword = piece(0, 3, 2);
    sword->onEquip(&hero);
    sword->onUnEquip(&hero);
    EXPECT_EQ((std::vector<std::string>{"m_attackAdd 47", "m_attackAdd -47"}), hero.m_added);
    EXPECT_TRUE(hero.m_recovers.empty());

    FakeHero hero2(100, 300);
    piece(2, 5, 3)->onEquip(&hero2);
    EXPECT_EQ((std::vector<std::string>{"m_apAdd 48"}), hero2.m_added);

    // An unknown part adds nothing at all, while a known part with a zero bonus still sends an
    // entry such as "m_attackAdd 0".
    FakeHero hero3(100, 300);
    piece(7, 5, 3)->onEquip(&hero3);
    piece(7, 5, 3)->onUnEquip(&hero3);
    EXPECT_TRUE(hero3.m_added.empty());
}

TEST(Equipment, LifePieceRestoresLifeOnlyWhenEquipped)
{
    FakeHero hero(30, 300);
    EquipmentPtr armour = piece(1, 1, 2);
    armour->onEquip(&hero);
    EXPECT_EQ((std::vector<std::string>{"m_maxHpAdd 120"}), hero.m_added);
    // The restore is requested with -1, not with the 120 points gained (300 * 0.4).
    EXPECT_EQ((std::vector<int>{-1}), hero.m_recovers);
    armour->onUnEquip(&hero);
    EXPECT_EQ(0, hero.m_props["m_maxHpAdd"]);
    EXPECT_EQ(1u, hero.m_recovers.size());
}

// The bonus is worked out afresh on each call and not remembered from the time of equipping. With
// attack 100 equipping adds 40; after attack rises to 200, unequipping takes off 80 and the sum
// ends at -40.
TEST(Equipment, UnequipUsesTheCurrentBaseValues)
{
    FakeHero hero(100, 300);
    EquipmentPtr sword = piece(0, 1, 2);
    sword->onEquip(&hero);
    hero.m_ad = 200;
    sword->onUnEquip(&hero);
    EXPECT_EQ(40 - 80, hero.m_props["m_attackAdd"]);
}

TEST(Equipment, UpgradeAndSmithingSwapTheBonus)
{
    FakeHero hero(100, 300);
    EquipmentPtr sword = piece(0, 1, 1);
    sword->onEquip(&hero);
    sword->upgrade(&hero, 3);
    EXPECT_EQ(3, sword->level);
    sword->smithing(&hero, 2);
    EXPECT_EQ(2, sword->power);
    // The first entry comes from onEquip. Each grade change then removes the bonus of the old
    // grade before adding that of the new one: 0 and 7 for level 3, then -7 and 47 for power 2.
    EXPECT_EQ((std::vector<std::string>{"m_attackAdd 0", "m_attackAdd 0", "m_attackAdd 7",
                                        "m_attackAdd -7", "m_attackAdd 47"}),
              hero.m_added);
    EXPECT_EQ(47, hero.m_props["m_attackAdd"]);

    // A piece that was never equipped can be smithed too: its old bonus is 0 at level 1 and power
    // 1, so the hero just gains 500 * 0.8 = 400. The life restore comes once, from the adding
    // half.
    FakeHero hero2(10, 500);
    EquipmentPtr armour = piece(1, 1, 1);
    armour->smithing(&hero2, 3);
    EXPECT_EQ(400, hero2.m_props["m_maxHpAdd"]);
    EXPECT_EQ((std::vector<int>{-1}), hero2.m_recovers);
}

// Results beyond the int range must stop at INT_MAX or INT_MIN, whichever side they pass, because
// converting an oversized floating value to int is undefined.
TEST(Equipment, OutOfRangeGradesSaturateInsteadOfOverflowing)
{
    EXPECT_EQ(INT_MAX, piece(0, INT_MAX, INT_MAX)->bonusAmount(INT_MAX, 0));
    EXPECT_EQ(INT_MIN, piece(1, 1, INT_MIN)->bonusAmount(0, INT_MAX));
    EXPECT_EQ(INT_MAX, piece(2, INT_MAX, INT_MAX)->bonusAmount(0, 0));
    EXPECT_EQ(INT_MIN, piece(2, INT_MIN, INT_MIN)->bonusAmount(0, 0));
}

TEST(Equipment, StreamsPartLevelPowerAndSixSharedGemSlots)
{
    EquipmentPtr e = piece(2, 4, 3);
    e->m_gems[1] = gem(201);
    e->m_gems[1]->m_gemEffects[1] = 10;
    e->m_gems[5] = gem(203);

    RecordBytes body = bodyOf(*e);
    RecordBytes head;
    appendInt(head, 2);
    appendInt(head, 4);
    appendInt(head, 3);
    // Three four-byte ints come first, then at least one byte for each of the six slots. The size
    // is asserted here so that the indexing below stays inside the body.
    ASSERT_GE(body.size(), head.size() + 6);
    EXPECT_EQ(head, RecordBytes(body.begin(), body.begin() + 12));
    EXPECT_EQ(0, body[12]); // slot 0 absent

    EquipmentPtr back;
    // Starts at -1 so that the 0 checked below must come from the reader, showing that the whole
    // record was consumed.
    int left = -1;
    readBytes(bytesOf(e), back, &left);
    ASSERT_TRUE(back);
    EXPECT_EQ(0, left);
    EXPECT_EQ(2, back->part);
    EXPECT_EQ(4, back->level);
    EXPECT_EQ(3, back->power);
    for (int i : {0, 2, 3, 4})
    {
        EXPECT_FALSE(back->m_gems[i]) << i;
    }
    ASSERT_TRUE(back->m_gems[1]);
    EXPECT_EQ(201, back->m_gems[1]->itemIndex);
    EXPECT_EQ(10, back->m_gems[1]->m_gemEffects[1]);
    ASSERT_TRUE(back->m_gems[5]);
    EXPECT_EQ(203, back->m_gems[5]->itemIndex);
}

// Slots 7 and -1 and a gem without a slot are dropped without failing the import. Slot 0 lists two
// items and ends with the second.
TEST(Equipment, ImportSetsGemsOfValidSlotsKeepingTheLastItem)
{
    TiXmlDocument doc;
    doc.Parse("<Equipment part=\"1\" power=\"2\"><gems>"
              "<gem slot=\"0\"><Item itemIndex=\"201\" num=\"1\"/><Item itemIndex=\"202\"/></gem>"
              "<gem slot=\"7\"><Item itemIndex=\"203\"/></gem>"
              "<gem slot=\"-1\"><Item itemIndex=\"203\"/></gem>"
              "<gem><Item itemIndex=\"203\"/></gem>"
              "<gem slot=\"5\"><Item itemIndex=\"203\" num=\"1\">"
              "<gemEffects><gemEffect gemEffectId=\"3\" gemEffectAttr=\"20\"/></gemEffects>"
              "</Item></gem>"
              "</gems></Equipment>");
    Equipment e;
    // The XML has no level attribute, so this value has to survive the import.
    e.level = 4;
    EXPECT_TRUE(e.import(doc.RootElement()));
    EXPECT_EQ(1, e.part);
    EXPECT_EQ(4, e.level);
    EXPECT_EQ(2, e.power);
    ASSERT_TRUE(e.m_gems[0]);
    EXPECT_EQ(202, e.m_gems[0]->itemIndex);
    EXPECT_EQ(0, e.m_gems[0]->num); // a fresh item for every "Item"
    for (int i : {1, 2, 3, 4})
    {
        EXPECT_FALSE(e.m_gems[i]) << i;
    }
    ASSERT_TRUE(e.m_gems[5]);
    EXPECT_EQ(20, e.m_gems[5]->m_gemEffects[3]);
}

// EXPECT_DEATH runs the call in a child process and looks for "false" in its error output, so an
// import that merely returned an error would fail here.
TEST(EquipmentDeathTest, ImportOfNullIsAnInvariantFailure)
{
    Equipment e;
    EXPECT_DEATH(e.import(nullptr), "false");
}

TEST(Equipment, InsertGemIgnoresEmptyGemsAndExtractKeepsThem)
{
    Equipment e;
    ItemPtr g = gem(201);
    e.insertGem(g, 2);
    e.insertGem(ItemPtr(), 2);
    e.insertGem(gem(202), 6);
    e.insertGem(gem(202), -1);
    EXPECT_EQ(g, e.m_gems[2]);
    // Extracting leaves the slot as it was: the same shared gem is still there afterwards.
    e.extractGem(2);
    EXPECT_EQ(g, e.m_gems[2]);
}
