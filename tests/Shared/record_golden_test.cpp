// Game records byte for byte: every expected body below is spelled out value
// by value, never produced by the writers under test. Each record is also
// read back from those bytes and written again.

#include "Battle.h"
#include "CardData.h"
#include "Creature.h"
#include "Equipment.h"
#include "Item.h"
#include "Role.h"
#include "Skill.h"
#include "Team.h"
#include "support/FrameBytes.h"
#include "support/RecordBytes.h"
#include "support/ScopedGameData.h"
#include "support/WireBytes.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace
{

// The record as a shared record is the expected bytes, and those bytes read
// back into a record that writes them again, with nothing left over.
template <class T>
boost::shared_ptr<T> expectRecord(const Bytes& expected, const boost::shared_ptr<T>& record)
{
    // Comparing hex text rather than raw bytes makes a failing test print both records, so the
    // first differing value can be found by eye.
    EXPECT_EQ(hex(expected), hex(bytesOf(record)));
    boost::shared_ptr<T> back;
    // Starts at -1 so that the zero checked below has to come from readBytes, where it means that
    // the reader consumed the whole record.
    int left = -1;
    readBytes(expected, back, &left);
    EXPECT_TRUE(back);
    EXPECT_EQ(0, left);
    // A failed read has already been reported, and without this guard the second write would be
    // handed an empty pointer.
    if (back)
    {
        EXPECT_NE(record, back);
        EXPECT_EQ(hex(expected), hex(bytesOf(back)));
    }
    // May be empty after a failed read, which is why callers assert the pointer before they look
    // at its fields.
    return back;
}

} // namespace

TEST(RecordGolden, CardSendsIndexStarAndLevelOnly)
{
    CardDataPtr card(new CardData);
    card->slot = 9;
    card->cardIndex = 1002;
    card->start = 3;
    card->level = 25;
    card->exp = 40;
    // A shared record opens with a 1, then the length of its type name as a four-byte
    // little-endian number, then the name without a terminator. The body follows in the same
    // number format: 0xea, 3 is 3 x 256 + 234 = 1002. Slot 9 and experience 40 have no bytes here,
    // so the copy must come back with zeros for both.
    const unsigned char golden[] = {1,    8, 0, 0, 0, 'C', 'a', 'r', 'd', 'D', 'a', 't', 'a',
                                    0xea, 3, 0, 0, 3, 0,   0,   0,   25,  0,   0,   0};
    CardDataPtr back = expectRecord(Bytes(golden, golden + sizeof golden), card);
    ASSERT_TRUE(back);
    EXPECT_EQ(0, back->slot);
    EXPECT_EQ(0, back->exp);
}

TEST(RecordGolden, ItemWithoutGemEffects)
{
    ItemPtr item(new Item);
    item->itemIndex = 7;
    item->num = 2;
    // The third number is the item's extra value and the last is the count of gem effects. A count
    // of zero ends the record, with no pairs after it.
    expectRecord(WireBytes().rec("Item").i({7, 2, 0, 0}), item);
}

TEST(RecordGolden, EquipmentSendsItsSixSlotsInOrder)
{
    EquipmentPtr piece(new Equipment);
    piece->part = 1;
    piece->level = 2;
    piece->power = 3;
    piece->m_gems[2].reset(new Item);
    piece->m_gems[2]->itemIndex = 201;
    piece->m_gems[2]->num = 1;
    piece->m_gems[2]->m_extra = 4;
    // The effects are added with key 3 before key 1, yet the expected bytes list 1, 9 and then 3,
    // 7. The order on the wire follows the keys and not the order of insertion.
    piece->m_gems[2]->m_gemEffects[3] = 7;
    piece->m_gems[2]->m_gemEffects[1] = 9;
    piece->m_gems[5].reset(new Item);
    piece->m_gems[5]->itemIndex = 202;
    piece->m_slotFlags[0] = true; // not sent

    WireBytes w;
    w.rec("Equipment").i({1, 2, 3});
    // Empty slots are written as well. No slot number or count is sent, so a gem's place is known
    // only from how many entries come before it, and leaving out an empty one would move the gem
    // at 2 to the front.
    w.none().none();
    w.rec("Item").i({201, 1, 4}).i(2).i({1, 9, 3, 7});
    w.none().none();
    w.rec("Item").i({202, 0, 0, 0});
    EquipmentPtr back = expectRecord(w, piece);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->m_slotFlags[0]);
    ASSERT_TRUE(back->m_gems[2]);
    EXPECT_EQ(4, back->m_gems[2]->m_extra);
}

TEST(RecordGolden, SkillSendsItsIdAlone)
{
    ScopedGameData data;
    SkillPtr skill(new Skill);
    ASSERT_TRUE(skill->import(GameRes::resFindSkillData(201)));
    skill->m_castAd = 12;
    skill->m_castAp = 34;
    // The id 201 still fits in one unsigned byte, so the other three bytes of the number are zero.
    // The cast values 12 and 34 set above appear nowhere in the record.
    const unsigned char golden[] = {1, 5, 0, 0, 0, 'S', 'k', 'i', 'l', 'l', 201, 0, 0, 0};
    SkillPtr back = expectRecord(Bytes(golden, golden + sizeof golden), skill);
    ASSERT_TRUE(back);
    EXPECT_EQ(0, back->m_castAd);
}

TEST(RecordGolden, CreatureBodyInItsOwnOrder)
{
    ScopedGameData data;
    CreaturePtr wolf(new Creature);
    // The numbers sent run from 1 to 16 without a repeat, so two fields swapped in the writer
    // cannot cancel out. The fields that stay behind get values different from their defaults,
    // which lets the checks at the end tell a default from a value that leaked through.
    wolf->m_oid = 1;
    wolf->m_side = 2;
    wolf->m_level = 3;
    wolf->m_power = 4;
    wolf->m_name = "Wolf";
    wolf->m_type = 5;
    wolf->m_rank = 6;
    wolf->m_star = 7;
    wolf->m_hp = 8;
    wolf->m_addHp = 9;
    wolf->m_maxHp = 10;
    wolf->m_maxHpAdd = 11;
    wolf->m_ad = 12;
    wolf->m_attackAdd = 13;
    wolf->m_ap = 14;
    wolf->m_apAdd = 15;
    wolf->m_damage_rate = 16;
    wolf->m_pic = "wolf.png";
    wolf->m_skills[4].reset(new Skill);
    wolf->m_skills[4]->id = 201;
    wolf->m_skills[2].reset(new Skill);
    wolf->m_skills[2]->id = 901;
    // Not sent.
    wolf->m_dataId = 1002;
    wolf->m_special = 1;
    wolf->m_slot = 3;
    wolf->m_hpReg = 17;
    wolf->m_healRate = 18;
    wolf->m_skillSteal = 1;

    WireBytes w;
    w.rec("Creature").i({1, 2, 3, 4}).s("Wolf");
    w.i({5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}).s("wolf.png");
    // The first 2 is the number of skills and the second is the key of the first skill. Skill 901
    // under key 2 goes out before 201 under key 4, although they were added the other way round.
    w.i(2).i(2).rec("Skill").i(901).i(4).rec("Skill").i(201);
    CreaturePtr back = expectRecord(w, wolf);
    ASSERT_TRUE(back);
    EXPECT_EQ(0, back->m_dataId);
    EXPECT_EQ(-1, back->m_slot);
    EXPECT_EQ(0, back->m_hpReg);
    EXPECT_EQ(100, back->m_healRate);
    EXPECT_EQ(0, back->m_skillSteal);
}

TEST(RecordGolden, RoleBodyFollowsTheCreatureBody)
{
    RolePtr hero(new Role);
    hero->m_oid = 3;
    hero->m_side = 1;
    hero->m_level = 5;
    hero->m_name = "Hero";
    hero->m_ad = 100;
    hero->m_playerId = 12;
    hero->m_exp = 77;
    hero->m_skillPoint = 4;
    hero->m_party = 2;
    hero->m_mag_w = 1;
    hero->m_mag_b = 2;
    hero->m_mag_g = 3;
    hero->m_mag_r = 4;
    hero->m_mag_bk = 5;
    hero->m_mana[0x1] = 3;
    hero->m_maxMana[0x100] = 9;
    EquipmentPtr ring(new Equipment);
    ring->part = 2;
    ring->level = 5;
    ring->power = 3;
    // Puts the piece on through the real method, so the bonus is already part of the ability power
    // when the hero is written. The record then carries both the 48 and the ring, and a reader
    // that applied the ring again would end at 96.
    hero->changeEquipment(ring); // ability power +48
    CardDataPtr card(new CardData);
    card->cardIndex = 1002;
    card->start = 2;
    card->level = 6;
    hero->SetEquipCard(1, card);
    // Not sent.
    hero->m_enegy = 40;
    hero->m_money = 500;
    hero->m_diamond = 8;
    hero->m_glory = 3;
    hero->m_leader = 9;
    hero->m_hosting = true;
    hero->m_moved = true;

    WireBytes w;
    w.rec("Role").i({3, 1, 5, 0}).s("Hero");
    w.i({1, 0, 1, 300, 0, 300, 0, 100, 0, 0, 48, 100}).s("").i(0);
    w.i({12, 77, 4, 2, 1, 2, 3, 4, 5});
    // Both mana tables are sent as a count and then key and value pairs in ascending key order,
    // maxima first. Only 0x100 differs from the default maximum of 6, and in the next table only
    // 0x1 holds mana.
    w.i(6).i({0, 100, 0x1, 6, 0x100, 9, 0x1000, 6, 0x1000000, 6, 0x10000000, 6});
    w.i(6).i({0, 0, 0x1, 3, 0x100, 0, 0x1000, 0, 0x1000000, 0, 0x10000000, 0});
    // One piece, stored under key 2, which is its part number. Its six empty gem slots follow
    // before the count of cards.
    w.i(1).i(2).rec("Equipment").i({2, 5, 3}).none().none().none().none().none().none();
    w.i(1).i(1).rec("CardData").i({1002, 2, 6});
    RolePtr back = expectRecord(w, hero);
    ASSERT_TRUE(back);
    EXPECT_EQ(48, back->m_apAdd) << "worn again without a second bonus";
    EXPECT_EQ(0, back->m_enegy);
    EXPECT_EQ(0, back->m_money);
    EXPECT_EQ(-1, back->m_glory);
    EXPECT_FALSE(back->m_hosting);
    EXPECT_FALSE(back->m_moved);
}

TEST(RecordGolden, TeamSendsSideRolesThenSlotsInOrder)
{
    TeamPtr team(new Team(2));
    RolePtr hero(new Role);
    hero->m_name = "H";
    hero->m_oid = 1;
    team->addRole(hero);
    // Slot 3 is filled before slot 0, while the expected record starts with slot 0. Object ids 10
    // and 13 show which creature landed where.
    for (int slot : {3, 0})
    {
        CreaturePtr c(new Creature);
        c->m_oid = 10 + slot;
        c->m_name = "C";
        ASSERT_TRUE(team->sommon(c, NULL, slot));
    }

    WireBytes w;
    w.rec("Team").i(2);
    // Roles follow their count with no key in front, unlike the creatures further down, which are
    // each preceded by a slot number. The second number of the role is side 2, which the test
    // never sets on the hero: it comes from joining the team.
    w.i(1).rec("Role").i({1, 2, 1, 0}).s("H").i({1, 0, 1, 300, 0, 300, 0, 0, 0, 0, 0, 100});
    w.s("").i(0).i({-1, 0, 0, 0, 0, 0, 0, 0, 0});
    w.i(6).i({0, 100, 0x1, 6, 0x100, 6, 0x1000, 6, 0x1000000, 6, 0x10000000, 6});
    w.i(6).i({0, 0, 0x1, 0, 0x100, 0, 0x1000, 0, 0x1000000, 0, 0x10000000, 0});
    w.i({0, 0});
    w.i(2);
    w.i(0).rec("Creature").i({10, 2, 1, 0}).s("C").i({1, 0, 1, 100, 0, 100, 0, 0, 0, 0, 0, 100});
    w.s("").i(0);
    w.i(3).rec("Creature").i({13, 2, 1, 0}).s("C").i({1, 0, 1, 100, 0, 100, 0, 0, 0, 0, 0, 100});
    w.s("").i(0);
    TeamPtr back = expectRecord(w, team);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->m_teamEffects.empty());
    ASSERT_TRUE(back->m_creatures[3]);
    EXPECT_EQ(13, back->m_creatures[3]->m_oid);
}

TEST(RecordGolden, BattleSendsIdCreatorSidesAndMode)
{
    BattlePtr battle(new Battle(9, 4));
    battle->m_team1.reset(new Team(1));
    battle->m_mode = 2;
    battle->m_round = 6;
    battle->m_curSide = 2;
    // After id 9 and creator 4 comes a complete Team record with side 1 and two zero counts. The
    // missing second team is a single zero byte, and the mode closes the record. Round 6 and side
    // 2 are not sent, so the copy starts again at 1 for both.
    const unsigned char golden[] = {1, 6, 0, 0, 0, 'B', 'a', 't', 't', 'l', 'e', 9,   0,   0, 0,
                                    4, 0, 0, 0, 1, 4,   0,   0,   0,   'T', 'e', 'a', 'm', 1, 0,
                                    0, 0, 0, 0, 0, 0,   0,   0,   0,   0,   0,   2,   0,   0, 0};
    BattlePtr back = expectRecord(Bytes(golden, golden + sizeof golden), battle);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->m_team1);
    EXPECT_FALSE(back->m_team2);
    EXPECT_EQ(1, back->m_round);
    EXPECT_EQ(1, back->m_curSide);
}

TEST(RecordGolden, NewFightersSendTheirDefaults)
{
    // The hero's default name goes out as its UTF-8 bytes.
    const std::string heroName = "\xe9\x9d\x92\xe8\x97\xa4\xe5\xa7\xac";
    // Spells out the constructor defaults as they appear on the wire, so changing a default
    // changes the record of a fresh object and fails here.
    WireBytes hero;
    hero.rec("Role").i({0, 0, 1, 0}).s(heroName);
    hero.i({1, 0, 1, 300, 0, 300, 0, 0, 0, 0, 0, 100}).s("").i(0);
    hero.i({-1, 0, 0, 0, 0, 0, 0, 0, 0});
    hero.i(6).i({0, 100, 0x1, 6, 0x100, 6, 0x1000, 6, 0x1000000, 6, 0x10000000, 6});
    hero.i(6).i({0, 0, 0x1, 0, 0x100, 0, 0x1000, 0, 0x1000000, 0, 0x10000000, 0});
    hero.i({0, 0});
    expectRecord(hero, RolePtr(new Role));

    WireBytes monster;
    monster.rec("Creature").i({0, 0, 1, 0}).s("Monster");
    monster.i({1, 0, 1, 100, 0, 100, 0, 0, 0, 0, 0, 100}).s("").i(0);
    expectRecord(monster, CreaturePtr(new Creature));

    // The six zeros are the empty gem slots, one byte for each. The team below needs only its side
    // and two zero counts.
    expectRecord(WireBytes().rec("Equipment").i({0, 1, 1}).zeros(6), EquipmentPtr(new Equipment));
    expectRecord(WireBytes().rec("Team").i({1, 0, 0}), TeamPtr(new Team(1)));
}
