/*
 * Covers the hero outside the mana rules: derived statistics, levelling, equipment and cards,
 * import from game data, controllers and the stream format. Most tests set the public fields
 * directly and then ask a getter, so the formulas are checked without playing a battle. A power
 * above zero switches a hero to the monster formulas, which ignore level and magic. Tests that
 * need experience tables, skills or role rows keep a ScopedGameData alive for their whole length,
 * and the notice of gained levels also needs a running GameApp.
 */
#include "Battle.h"
#include "CardData.h"
#include "EV_UserLevelUp.h"
#include "Equipment.h"
#include "GameApp.h"
#include "GameRes.h"
#include "ItemManager.h"
#include "MemoryFactory.h"
#include "Role.h"
#include "Skill.h"
#include "Team.h"
#include "support/EventRecorder.h"
#include "support/RecordingAction.h"
#include "support/RecordingController.h"
#include "support/ScopedGameData.h"

#include <climits>
#include <gtest/gtest.h>

namespace
{

TEST(Role, NewHeroDefaults)
{
    Role hero;
    EXPECT_TRUE(hero.isRole());
    EXPECT_EQ("Role", hero.getName());
    // These are the same UTF-8 bytes that the record test spells out, so this file has to stay
    // saved as UTF-8.
    EXPECT_EQ("青藤姬", hero.m_name);
    EXPECT_EQ(300, hero.m_hp);
    EXPECT_EQ(300, hero.m_maxHp);
    EXPECT_EQ(1, hero.m_level);
    EXPECT_EQ(0, hero.m_power);
    EXPECT_EQ(-1, hero.m_glory);
    EXPECT_FALSE(hero.m_hosting);
    EXPECT_FALSE(hero.m_moved);
    EXPECT_TRUE(hero.m_itemManager);
    EXPECT_EQ(0, hero.m_controller);
    EXPECT_EQ(0, hero.m_backController);
}

TEST(RoleStats, PlayerHeroGrowsWithLevelAndMagic)
{
    Role hero;
    // Each point of white magic adds 2 percent of the base life: 300 x 10 x 2 / 100 = 60.
    hero.m_mag_w = 10;
    EXPECT_EQ(360, hero.getMaxHp());
    hero.m_mag_w = 0;
    // Levels count from the second one for life, so level 11 adds ten times 2 percent, again 60.
    // Damage below uses the full level instead: level 3 counts three times.
    hero.m_level = 11;
    EXPECT_EQ(360, hero.getMaxHp());
    hero.m_maxHpAdd = 5;
    EXPECT_EQ(365, hero.getMaxHp());

    Role fighter;
    fighter.m_ad = 50;
    fighter.m_level = 3;
    fighter.m_mag_w = 10;
    // 50 + trunc(50 x 3 x 2 / 100 + 50 x 10 x 2 / 100) = 50 + 3 + 10
    EXPECT_EQ(63, fighter.getDamage(0, 1.0f));
    // extra 10, scale 1.5: 10 + trunc(50 x 1.5) + trunc(13 x 1.5)
    EXPECT_EQ(104, fighter.getDamage(10, 1.5f));

    fighter.m_mag_r = 4;
    fighter.m_ap = 99; // the base value does not count for a hero
    fighter.m_apAdd = 2;
    // Twice the red magic, plus the level, plus the added power: 8 + 3 + 2 = 13.
    EXPECT_EQ(2 * 4 + 3 + 2, fighter.getAp());
    fighter.m_mag_bk = 7;
    fighter.m_hpReg = 1;
    // Half of 7 is cut to 3 and added to the 1 already set. The healing rate takes the full 7 on
    // top of 100.
    EXPECT_EQ(4, fighter.getHpReg());
    EXPECT_EQ(107, fighter.getHealRate());
}

TEST(RoleStats, MonsterHeroHasFixedValuesFromItsPower)
{
    Role monster;
    monster.m_power = 12;
    monster.m_maxHp = 250;
    monster.m_maxHpAdd = 4;
    monster.m_mag_w = 30;
    monster.m_level = 20;
    monster.m_ad = 20;
    // The expected value goes through the same float product and cut to int, so both sides round
    // alike. The flat bonus of 4 is added afterwards.
    EXPECT_EQ(static_cast<int>(250 * 2.1f) + 4, monster.getMaxHp());
    EXPECT_EQ(60, monster.getAp());
    EXPECT_EQ(2100, monster.getBattlePoint());
    EXPECT_EQ(20, monster.getDamage(0, 1.0f)) << "no level or magic bonus";
}

TEST(RoleBattlePoint, CountsMagicLevelEquipmentAndCards)
{
    Role hero;
    EXPECT_EQ(1020, hero.getBattlePoint());
    hero.m_mag_g = 2;
    hero.m_mag_w = 1;
    // Green magic counts five times and white once, so 2 and 1 make 11 units of 20 points, 220 in
    // all.
    EXPECT_EQ(1020 + 20 * (10 + 1), hero.getBattlePoint());

    Role equipped;
    EquipmentPtr sword(new Equipment);
    sword->part = 0;
    sword->level = 3;
    sword->power = 2;
    equipped.m_equipments[0] = sword;
    // An empty piece and, further down, an empty card are stored on purpose. They must be skipped
    // when the points are added up.
    equipped.m_equipments[1] = EquipmentPtr();
    CardDataPtr card(new CardData);
    card->level = 4;
    card->start = 2;
    equipped.SetEquipCard(0, card);
    equipped.SetEquipCard(1, CardDataPtr());
    // The sword at level 3 and power 2 is worth 280, and so is the card at level 4 with start 2.
    EXPECT_EQ(1020 + (2 * 40 + 200) + (80 + 200), equipped.getBattlePoint());
}

TEST(RoleProgression, ExperienceLevelsUpAndKeepsTheRest)
{
    ScopedGameData data;
    Role hero;
    EXPECT_EQ(100, hero.getLvUpExp());
    // Level 1 costs 100, which leaves 150. Level 2 costs 200, so the climb stops there until the
    // 50 added below fill it exactly, and reaching the cost is enough. Each level brings 5 skill
    // points and 40 energy.
    hero.addExp(250);
    EXPECT_EQ(2, hero.m_level);
    EXPECT_EQ(150, hero.m_exp);
    EXPECT_EQ(5, hero.m_skillPoint);
    EXPECT_EQ(40, hero.m_enegy);

    hero.addExp(50);
    EXPECT_EQ(3, hero.m_level);
    EXPECT_EQ(0, hero.m_exp);
}

TEST(RoleProgression, ALevelGainedOnPointsAndEnergyAtTheirLimitsSaturates)
{
    ScopedGameData data;
    struct Case
    {
        int skillPoints;
        int energy;
        int skillPointsAfter;
        int energyAfter;
    };
    // The second row crosses the limit only by the sum itself: INT_MAX - 39 + 40 is one too many
    // for an int. Signed overflow is undefined in C++, so the limit must be applied without first
    // forming that sum. The last two rows show that negative values are simply added to and not
    // lifted to zero.
    const Case cases[] = {
        {INT_MAX, INT_MAX, INT_MAX, 200},
        {INT_MAX - 2, INT_MAX - 39, INT_MAX, 200},
        {INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 40},
        {-1, -41, 4, -1},
    };
    for (const Case& c : cases)
    {
        Role hero;
        hero.m_skillPoint = c.skillPoints;
        hero.m_enegy = c.energy;
        hero.addExp(100);
        EXPECT_EQ(2, hero.m_level) << c.skillPoints;
        EXPECT_EQ(c.skillPointsAfter, hero.m_skillPoint) << c.skillPoints;
        EXPECT_EQ(c.energyAfter, hero.m_enegy) << c.energy;
    }
}

TEST(RoleProgression, TopLevelOnlyCollectsExperience)
{
    ScopedGameData data;
    Role hero;
    hero.m_level = 10;
    // The -1 means that there is no next level. Taken as a cost, it would be met by any amount of
    // experience, so it has to be checked for before levelling.
    EXPECT_EQ(-1, hero.getLvUpExp());
    hero.addExp(5000);
    EXPECT_EQ(10, hero.m_level);
    EXPECT_EQ(5000, hero.m_exp);
    EXPECT_EQ(0, hero.m_skillPoint);

    // Collected without end, it stops at the largest amount.
    hero.addExp(INT_MAX);
    EXPECT_EQ(INT_MAX, hero.m_exp);
}

TEST(RoleProgression, TheClientCoreHearsOfTheLevelsGained)
{
    ScopedGameData data;
    GameApp app;
    // The client core reached through DC() is used from here on, and the listener has to be
    // installed before experience is added, or the notice would be missed.
    app.run();
    testsupport::EventRecorder<EV_UserLevelUp> seen;
    DC()->m_localOperator.install(seen.callback());

    Role hero;
    // 350 pays 100 and then 200, leaving 50. Both levels arrive in one notice, not in one for each
    // level.
    hero.addExp(350);
    ASSERT_EQ(1u, seen.seen.size());
    EXPECT_EQ(2, seen.seen[0].levels);
    EXPECT_EQ(2, DC()->m_levelsGained);
    EXPECT_EQ(3, hero.m_level);
    EXPECT_EQ(50, hero.m_exp);

    hero.addExp(10);
    EXPECT_EQ(1u, seen.seen.size()) << "no notice without a level";
    // The counter describes the latest call only, so a gain without a level sets it back to 0.
    EXPECT_EQ(0, DC()->m_levelsGained);
}

TEST(RoleProgression, EnergyStopsAt200)
{
    ScopedGameData data;
    Role hero;
    hero.m_enegy = 180;
    // Called directly, lvUp takes the cost without asking whether the hero can pay, so experience
    // falls from 0 to -100. Comparing the two is left to addExp. Energy would reach 220 and is cut
    // to 200.
    hero.lvUp();
    EXPECT_EQ(200, hero.m_enegy);
    EXPECT_EQ(-100, hero.m_exp);
}

TEST(Role, LeavingABattleEmptiesManaAndRestsTheHero)
{
    Role hero;
    hero.m_hp = -30;
    hero.m_mag_bk = 5;
    hero.m_mana[0x1] = 4;
    // Key 0 is filled too, because leaving a battle has to empty the wildcard store along with the
    // colours.
    hero.m_mana[0] = 9;
    hero.leaveBattle();
    EXPECT_EQ(20, hero.m_hp);
    for (const auto& entry : hero.m_mana)
        EXPECT_EQ(0, entry.second) << entry.first;

    Role healthy;
    healthy.m_hp = 299;
    healthy.leaveBattle();
    EXPECT_EQ(309, healthy.m_hp) << "no upper limit here";
}

TEST(RoleAttributes, LevelsTitlesAndDescriptions)
{
    ScopedGameData data;
    Role hero;
    hero.m_mag_w = 1;
    hero.m_mag_r = 2;
    hero.m_mag_b = 3;
    hero.m_mag_g = 4;
    hero.m_mag_bk = 5;
    // The numbers run white, red, blue, green, dark, and the distinct values above would expose
    // two that are mixed up. Numbers outside 1 to 5 give 0 or an empty text instead of failing.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(n, hero.getAttributeLevel(n));
    EXPECT_EQ(0, hero.getAttributeLevel(0));
    EXPECT_EQ(0, hero.getAttributeLevel(6));

    EXPECT_EQ("White Magic", hero.getAttributeTitle(1));
    EXPECT_EQ("Dark Magic", hero.getAttributeTitle(5));
    EXPECT_EQ("", hero.getAttributeTitle(0));
    EXPECT_EQ("", hero.getAttributeDesc(6, 0));
    EXPECT_EQ("", hero.getAttributeDesc(0, 3));

    hero.m_ad = 30;
    // v = 1 + 4: hp 300 x 5 x 2 / 100, attack 30 x 5 x 2 / 100
    EXPECT_EQ("White magic strengthens body and blade.\r\nLife+30\r\nAttack+3\r\n",
              hero.getAttributeDesc(1, 4));
    EXPECT_EQ("Red magic feeds the power of your spells.\r\nAbility Power+4\r\n",
              hero.getAttributeDesc(2, 0));
    // The second argument is added to the current level before the text is made: 3 + 5 = 8. That
    // gives 8 / 5 = 1 more mana and a chance of 8 percent.
    EXPECT_EQ("Blue magic deepens your mana.\r\nMax Mana+1\r\nDouble Mana Chance+8%\r\n",
              hero.getAttributeDesc(3, 5));
    EXPECT_EQ("Green magic quickens your moves.\r\nBattle Point+160\r\nExtra Move Chance+2%\r\n",
              hero.getAttributeDesc(4, 0));
    // The level alone is 5: half of it, cut to 2, is regeneration, and the full 5 goes to healing.
    EXPECT_EQ("Dark magic mends your wounds.\r\nLife Regeneration+2\r\nHealing Received+5%\r\n",
              hero.getAttributeDesc(5, 0));
}

TEST(RoleEquipment, ReplacingAPieceTakesTheOldBonusOff)
{
    Role hero;
    hero.m_ad = 100;
    EquipmentPtr first(new Equipment);
    first->part = 0;
    first->level = 3;
    first->power = 2;
    hero.changeEquipment(first);
    EXPECT_EQ(47, hero.m_attackAdd);
    // Left at level 1 and power 1, this piece gives no attack at all. Any value other than 0 below
    // would therefore be a rest of the first sword's 47.
    EquipmentPtr second(new Equipment);
    second->part = 0;
    hero.changeEquipment(second);
    EXPECT_EQ(0, hero.m_attackAdd);
    EXPECT_EQ(second, hero.m_equipments[0]);

    EquipmentPtr armour(new Equipment);
    armour->part = 1;
    armour->power = 2;
    hero.m_hp = 10;
    hero.changeEquipment(armour);
    EXPECT_EQ(120, hero.m_maxHpAdd);
    // Life jumps from 10 to the new maximum of 300 + 120, not just by the 120 that the piece adds.
    EXPECT_EQ(420, hero.m_hp) << "a life piece restores full life";
}

TEST(RoleEquipmentDeathTest, EmptyPieceFails)
{
    Role hero;
    EXPECT_DEATH(hero.changeEquipment(EquipmentPtr()), "false");
}

TEST(RoleCards, OnlySlotsZeroToThree)
{
    Role hero;
    CardDataPtr card(new CardData);
    hero.SetEquipCard(4, card);
    hero.SetEquipCard(-1, card);
    // Slots outside the range are ignored without an error, and no entry is created for them.
    EXPECT_TRUE(hero.m_equipCards.empty());
    hero.SetEquipCard(3, card);
    EXPECT_EQ(card, hero.m_equipCards[3]);
}

TEST(RoleImport, ReadsTheRowAndAtMostFourCards)
{
    ScopedGameData data;
    Role lord;
    lord.import(GameRes::resFindRoleData(103));
    EXPECT_EQ(103, lord.m_dataId);
    EXPECT_EQ("Dragon Lord", lord.m_name);
    EXPECT_EQ(500, lord.m_maxHp);
    EXPECT_EQ(0, lord.m_rank);
    ASSERT_EQ(4u, lord.m_equipCards.size());
    const int ids[] = {1006, 1007, 1004, 1008};
    for (int slot = 0; slot < 4; ++slot)
    {
        ASSERT_TRUE(lord.m_equipCards[slot]);
        EXPECT_EQ(ids[slot], lord.m_equipCards[slot]->cardIndex);
        // Imported cards carry -1 as their own slot; their place is given by the key in the hero's
        // table.
        EXPECT_EQ(-1, lord.m_equipCards[slot]->slot);
    }
    EXPECT_EQ(2u, lord.m_skills.size());

    TiXmlDocument doc;
    Role ranked;
    ranked.import(parseElement(doc, "<role id='9' rank='3'/>"));
    EXPECT_EQ(0, ranked.m_rank) << "creature growth never applies to a hero";
    EXPECT_TRUE(ranked.m_equipCards.empty());
}

TEST(RoleQuests, SceneQuestPositions)
{
    Role hero;
    // 4 appears twice, and the search returns the first position.
    hero.m_sceneQuests = {4, 9, 4};
    EXPECT_EQ(0, hero.findSceneQuest(4));
    EXPECT_EQ(1, hero.findSceneQuest(9));
    EXPECT_EQ(-1, hero.findSceneQuest(5));
}

// A back-up controller that notes its own destruction.
class CountedController : public RecordingController
{
public:
    // The counter belongs to the test and outlives the controller, so it can still be read after
    // the controller is gone.
    explicit CountedController(int* destroyed)
        : RecordingController(-1)
        , m_destroyed(destroyed)
    {
    }
    ~CountedController() { ++*m_destroyed; }
    int* m_destroyed;
};

TEST(RoleControllers, EventsReachTheBackUpOnlyWhileHosting)
{
    RecordingController player(7);
    // Created with new because the hero takes ownership and deletes it. The player controller is a
    // local object, since setControl only borrows it.
    RecordingController* backup = new RecordingController(-1);
    Role hero;
    hero.setControl(&player);
    hero.setBackControl(backup);
    // Setting the back-up with id -1 after the player must not replace the player id of 7.
    EXPECT_EQ(7, hero.m_playerId);

    GameEventPtr event(new GameEvent(1));
    hero.notify(event);
    EXPECT_EQ(1u, player.m_events.size());
    EXPECT_TRUE(backup->m_events.empty());
    hero.m_hosting = true;
    hero.notify(event);
    EXPECT_EQ(2u, player.m_events.size());
    EXPECT_EQ(1u, backup->m_events.size());

    Role alone;
    alone.m_hosting = true;
    alone.notify(event); // no controller at all: nothing happens
}

TEST(RoleControllers, HeroOwnsItsBackUpController)
{
    int destroyed = 0;
    {
        Role hero;
        CountedController* first = new CountedController(&destroyed);
        hero.setBackControl(first);
        // Deleting the old controller without comparing the pointers would leave the hero holding
        // a destroyed object here.
        hero.setBackControl(first);
        EXPECT_EQ(0, destroyed) << "setting the same one again keeps it";
        hero.setBackControl(new CountedController(&destroyed));
        EXPECT_EQ(1, destroyed);
    }
    // The second controller goes with the hero at the end of the inner block, which makes two.
    EXPECT_EQ(2, destroyed);
}

TEST(RoleStream, RoundTripThroughACreaturePointer)
{
    ScopedGameData data;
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
    hero->m_money = 500;
    hero->m_diamond = 8;
    hero->m_hosting = true;
    EquipmentPtr sword(new Equipment);
    sword->part = 0;
    sword->level = 3;
    sword->power = 2;
    hero->changeEquipment(sword);
    ASSERT_EQ(47, hero->m_attackAdd);
    CardDataPtr card(new CardData);
    card->cardIndex = 1002;
    card->level = 6;
    hero->SetEquipCard(2, card);
    SkillPtr skill(new Skill);
    ASSERT_TRUE(skill->import(GameRes::resFindSkillData(201)));
    hero->equipSkill(skill, 0);

    // Writing through the base pointer shows that the record is chosen by the object's real type.
    // The reader also asks only for a creature, and the cast below proves that a full hero was
    // built.
    CreaturePtr asCreature = hero;
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    InputStream is(io);
    os << asCreature;
    CreaturePtr read;
    is >> read;
    // Nothing may be left over, because in a longer stream the next value would then be read from
    // the wrong place.
    EXPECT_EQ(0, io->available());
    RolePtr back = boost::dynamic_pointer_cast<Role>(read);
    ASSERT_TRUE(back);
    EXPECT_EQ(3, back->m_oid);
    EXPECT_EQ(5, back->m_level);
    EXPECT_EQ("Hero", back->m_name);
    EXPECT_EQ(12, back->m_playerId);
    EXPECT_EQ(77, back->m_exp);
    EXPECT_EQ(4, back->m_skillPoint);
    EXPECT_EQ(2, back->m_party);
    EXPECT_EQ(1, back->m_mag_w);
    EXPECT_EQ(2, back->m_mag_b);
    EXPECT_EQ(3, back->m_mag_g);
    EXPECT_EQ(4, back->m_mag_r);
    EXPECT_EQ(5, back->m_mag_bk);
    EXPECT_EQ(hero->m_mana, back->m_mana);
    EXPECT_EQ(hero->m_maxMana, back->m_maxMana);
    // The 47 travels with the creature's values and the sword travels as well, so putting it on
    // again while reading must not raise this to 94.
    EXPECT_EQ(47, back->m_attackAdd) << "worn again without a second bonus";
    ASSERT_TRUE(back->m_equipments[0]);
    EXPECT_EQ(3, back->m_equipments[0]->level);
    ASSERT_TRUE(back->m_equipCards[2]);
    EXPECT_EQ(1002, back->m_equipCards[2]->cardIndex);
    // The skill was equipped with 0 as its second argument and is found under key 1.
    EXPECT_EQ(201, back->m_skills[1]->id);
    // Money, diamonds and the hosting flag were set before writing but are not part of the stream,
    // so the copy shows its defaults.
    EXPECT_EQ(0, back->m_money);
    EXPECT_EQ(0, back->m_diamond);
    EXPECT_FALSE(back->m_hosting);
}

} // namespace
