/*
 * Checks how a skill is read from XML, when a creature may cast it, what a cast does, and how a
 * skill travels through a stream. A cast takes its ap and ad values, pays the mana, announces
 * itself, runs its actions in order and then reports the mana. Heroes pay, while summoned
 * creatures cast for free but still need a role on their side. The battle tests share a fixture
 * with one hero per side, whose controllers record the events sent, while a shared list records
 * the actions run.
 */
#include "Battle.h"
#include "Creature.h"
#include "EV_ManaChange.h"
#include "MemoryFactory.h"
#include "NTF_UseSkill.h"
#include "Role.h"
#include "Skill.h"
#include "Team.h"
#include "support/RecordingAction.h"
#include "support/RecordingController.h"
#include "support/ScopedGameData.h"

#include <climits>
#include <gtest/gtest.h>

namespace
{

// Costs 4 red and 1 black, which the battle tests below count on. The two tags make the order of
// the actions visible.
const char* const kFullSkill =
    "<skill id='201' m_name='Fireball' cast_type='creature' ragion_type='2' m_pic='fb.png'"
    " desc='Burns.' beginAnimation='1' fireAnimation='5' hitAnimation='6'"
    " beginsoundeff='b.mp3' firesoundeff='f.mp3' hitsoundeff='h.mp3'>"
    "<Costs><Cost type='red' value='4'/><Cost type='black' value='1'/></Costs>"
    "<Active><TestRecord tag='first'/><TestRecord tag='second'/></Active>"
    "</skill>";

TEST(Skill, ImportReadsEveryAttribute)
{
    TiXmlDocument doc;
    Skill skill;
    // Set beforehand to show that import resets both cast values to 0.
    skill.m_castAp = 5;
    skill.m_castAd = 6;
    ASSERT_TRUE(skill.import(parseElement(doc, kFullSkill)));
    EXPECT_EQ(201, skill.id);
    EXPECT_EQ("Fireball", skill.m_name);
    EXPECT_EQ(Skill::CAST_CREATURE, skill.cast_type);
    EXPECT_EQ(2, skill.ragion_type);
    EXPECT_EQ("fb.png", skill.m_pic);
    EXPECT_EQ("Burns.", skill.desc);
    EXPECT_EQ(0, skill.m_castAp);
    EXPECT_EQ(0, skill.m_castAd);
    EXPECT_EQ(1, skill.beginAnimation);
    EXPECT_EQ(5, skill.fireAnimation);
    EXPECT_EQ(6, skill.hitAnimation);
    EXPECT_EQ("b.mp3", skill.beginsoundeff);
    EXPECT_EQ("f.mp3", skill.firesoundeff);
    EXPECT_EQ("h.mp3", skill.hitsoundeff);
    // Costs are keyed by colour mask: 0x1 is red and 0x10000000 is black.
    std::map<int, int> costs = {{0x1, 4}, {0x10000000, 1}};
    EXPECT_EQ(costs, skill.m_costs);
    ASSERT_EQ(2u, skill.m_actions.size());
    EXPECT_TRUE(skill.m_equipActions.empty());
}

TEST(Skill, ImportOfABareRowLeavesTextsEmptyAndCastTypeUnknown)
{
    TiXmlDocument doc;
    Skill skill;
    ASSERT_TRUE(skill.import(parseElement(doc, "<skill id='7'/>")));
    EXPECT_EQ(7, skill.id);
    EXPECT_EQ("", skill.m_name);
    EXPECT_EQ("", skill.m_pic);
    EXPECT_EQ("", skill.desc);
    // A missing cast_type is not the same as "none", which is a real type with value 0.
    EXPECT_EQ(Skill::CAST_UNKNOWN, skill.cast_type);
    EXPECT_EQ(0, skill.ragion_type);
    EXPECT_EQ(0, skill.beginAnimation);
    EXPECT_EQ(0, skill.fireAnimation);
    EXPECT_EQ(0, skill.hitAnimation);
    EXPECT_EQ("", skill.hitsoundeff);
    EXPECT_TRUE(skill.m_costs.empty());
    EXPECT_TRUE(skill.m_actions.empty());
}

TEST(Skill, CastTypeTexts)
{
    // Texts must match exactly: a capital letter or a trailing space already gives the unknown
    // value 0x11111111.
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"none", 0},      {"monster", 1},       {"role", 2},           {"creature", 3},
                 {"skill", 8},     {"item", 16},         {"stone", 32},         {"sommon", 64},
                 {"", 0x11111111}, {"None", 0x11111111}, {"stone ", 0x11111111}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value, Skill::castTypeFromText(c.text));
    }
}

// Unknown colours give 0, and so does "grey", so the mask alone cannot tell them apart.
TEST(Skill, CostColourTexts)
{
    const struct
    {
        const char* text;
        int mask;
    } cases[] = {{"white", 0x1000000},  {"red", 0x1}, {"green", 0x1000}, {"blue", 0x100},
                 {"black", 0x10000000}, {"grey", 0},  {"Red", 0},        {"", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.mask, Skill::costColourFromText(c.text));
    }
}

TEST(Skill, LaterCostOfTheSameColourWinsAndUnknownColoursGoUnderZero)
{
    TiXmlDocument doc;
    Skill skill;
    ASSERT_TRUE(skill.import(parseElement(
        doc, "<skill id='1'><Costs><Cost type='red' value='2'/><Cost type='purple' value='3'/>"
             "<Cost value='9'/><Cost type='red' value='5'/></Costs></skill>")));
    // Purple and the cost without a type both land under 0, where 9 replaces 3; red goes from 2 to
    // 5 in the same way. Costs of one colour are replaced, never added up.
    std::map<int, int> costs = {{0, 9}, {0x1, 5}};
    EXPECT_EQ(costs, skill.m_costs);
}

TEST(Skill, TotalCostSaturatesInsteadOfOverflowing)
{
    Skill skill;
    EXPECT_EQ(0, skill.getTotalCost());
    skill.m_costs = {{0x1, 4}, {0x100, 3}};
    EXPECT_EQ(7, skill.getTotalCost());
    // The plain sum would overflow int, so the total stops at the limit, and it does the same at
    // the lower end.
    skill.m_costs = {{0x1, INT_MAX}, {0x100, INT_MAX}};
    EXPECT_EQ(INT_MAX, skill.getTotalCost());
    skill.m_costs = {{0x1, INT_MIN}, {0x100, -1}};
    EXPECT_EQ(INT_MIN, skill.getTotalCost());
}

TEST(SkillDeathTest, ImportFailsOnNullRowAndUnknownAction)
{
    Skill skill;
    EXPECT_DEATH(skill.import(0), "false");
    TiXmlDocument doc;
    TiXmlElement* row = parseElement(doc, "<skill id='1'><Active><Bogus/></Active></skill>");
    EXPECT_DEATH(skill.import(row), "false");
}

// A battle with one hero on each side; the hero of side 1 casts.
struct SkillBattle : ::testing::Test
{
    SkillBattle()
        : battle(1, 1)
    {
        // The teams must exist before place is called, because it adds the role through getTeam.
        battle.m_team1.reset(new Team(1));
        battle.m_team2.reset(new Team(2));
        hero.reset(new Role);
        enemy.reset(new Role);
        place(hero, 1, 1);
        place(enemy, 2, 2);
        hero->setControl(&heroController);
        enemy->setControl(&enemyController);
        RecordingAction::runs().clear();
    }

    // Sets the object id and the battle before the role joins its team. Mana is left alone, so
    // each test gives the hero what it needs.
    void place(const RolePtr& role, int side, int oid)
    {
        role->m_oid = oid;
        role->m_battle = &battle;
        battle.getTeam(side)->addRole(role);
    }

    // The creature only carries its side number and joins no team. That is enough for a skill to
    // look up the role of that side.
    CreaturePtr summon(int side, int oid)
    {
        CreaturePtr creature(new Creature);
        creature->m_oid = oid;
        creature->m_side = side;
        creature->m_battle = &battle;
        return creature;
    }

    // Parses into the fixture's document, which lives until the test ends.
    SkillPtr importSkill(const char* xml)
    {
        SkillPtr skill(new Skill);
        EXPECT_TRUE(skill->import(parseElement(doc, xml)));
        return skill;
    }

    Battle battle;
    RolePtr hero;
    RolePtr enemy;
    RecordingController heroController{1};
    RecordingController enemyController{2};
    TiXmlDocument doc;
};

TEST_F(SkillBattle, HeroPaysItsCostsFromItsSidesFirstRole)
{
    SkillPtr skill = importSkill(kFullSkill);
    // Every cost colour must be covered: no mana fails, 4 red without black fails, 4 red and 1
    // black passes, and 3 red fails again.
    EXPECT_FALSE(skill->canCast(hero));
    hero->m_mana[0x1] = 4;
    EXPECT_FALSE(skill->canCast(hero)) << "black never held";
    hero->m_mana[0x10000000] = 1;
    EXPECT_TRUE(skill->canCast(hero));
    hero->m_mana[0x1] = 3;
    EXPECT_FALSE(skill->canCast(hero));
}

TEST_F(SkillBattle, CreatureCastsForFreeAndNeedsASideWithARole)
{
    SkillPtr skill = importSkill(kFullSkill);
    CreaturePtr wolf = summon(1, 5);
    // The hero of side 1 holds no mana at all, so the creature cannot be paying from it.
    EXPECT_TRUE(skill->canCast(wolf));

    // Three ways to have no role behind the caster: a side without a team, no battle at all, and a
    // team whose role list is empty. Each gives false and not an assert.
    CreaturePtr lost = summon(3, 6);
    EXPECT_FALSE(skill->canCast(lost));
    CreaturePtr outside(new Creature);
    EXPECT_FALSE(skill->canCast(outside));

    battle.m_team2->m_roles.clear();
    CreaturePtr lonely = summon(2, 7);
    EXPECT_FALSE(skill->canCast(lonely));
}

TEST_F(SkillBattle, SkillWithoutCostsIsAlwaysCastable)
{
    SkillPtr skill = importSkill("<skill id='9' cast_type='none'/>");
    EXPECT_TRUE(skill->canCast(hero));
}

TEST(SkillDeathTest, CanCastOfNullCreatureFails)
{
    Skill skill;
    EXPECT_DEATH(skill.canCast(static_cast<Creature*>(0)), "false");
}

TEST_F(SkillBattle, CastPaysThenRunsActionsInOrderWithItsContext)
{
    SkillPtr skill = importSkill(kFullSkill);
    hero->m_mana[0x1] = 6;
    hero->m_mana[0x10000000] = 2;
    hero->m_mag_r = 3;
    hero->m_ad = 50;
    // The target kind 3 and id 42 are passed on to the actions as they are. Payment takes red from
    // 6 to 2 and black from 2 to 1.
    skill->cast(hero, 3, 42);

    EXPECT_EQ(2, hero->getCurrentMana(0x1));
    EXPECT_EQ(1, hero->getCurrentMana(0x10000000));
    const std::vector<ActionRun>& runs = RecordingAction::runs();
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ("first", runs[0].tag);
    EXPECT_EQ("second", runs[1].tag);
    for (const ActionRun& run : runs)
    {
        EXPECT_EQ(hero.get(), run.caster);
        EXPECT_EQ(1, run.kind);
        EXPECT_EQ(201, run.skillIndex);
        EXPECT_EQ(3, run.targetKind);
        EXPECT_EQ(42, run.targetId);
        EXPECT_FALSE(run.undo);
        EXPECT_EQ(hero->getAp(), run.ap);
        EXPECT_EQ(hero->getDamage(0, 1.0f), run.ad);
    }
    // The literal pins the value itself. The comparisons above would still pass if getAp changed,
    // since both of their sides would move together.
    EXPECT_EQ(7, skill->m_castAp);
}

TEST_F(SkillBattle, UnpaidCastRunsNothingButCapturesValues)
{
    SkillPtr skill = importSkill(kFullSkill);
    // Red needs 4, so the cast is refused. The ap value is taken before the payment is decided, so
    // it is set even though nothing runs.
    hero->m_mana[0x1] = 1;
    skill->cast(hero, 0, 2);
    EXPECT_TRUE(RecordingAction::runs().empty());
    EXPECT_EQ(1, hero->getCurrentMana(0x1));
    EXPECT_EQ(hero->getAp(), skill->m_castAp);
}

TEST_F(SkillBattle, CreatureCastTakesApFromItsSidesRoleAndAdFromItself)
{
    SkillPtr skill = importSkill(kFullSkill);
    CreaturePtr wolf = summon(1, 5);
    wolf->m_ad = 30;
    hero->m_mag_r = 10;
    hero->m_mana[0x1] = 6;
    skill->cast(wolf, 0, 2);
    ASSERT_EQ(2u, RecordingAction::runs().size());
    EXPECT_EQ(wolf.get(), RecordingAction::runs()[0].caster);
    // The two values have different sources: ap comes from the role of the caster's side, ad from
    // the creature's own 30.
    EXPECT_EQ(hero->getAp(), skill->m_castAp);
    EXPECT_EQ(30, skill->m_castAd);
    EXPECT_EQ(6, hero->getCurrentMana(0x1)) << "a creature pays nothing";
}

TEST_F(SkillBattle, EquipAndUnequipRunTheEquipListOnTheCreature)
{
    SkillPtr skill = importSkill("<skill id='5'/>");
    TiXmlDocument actionDoc;
    SkillActionPtr action = ActionFactory::createIns("TestRecord");
    action->import(parseElement(actionDoc, "<TestRecord tag='equip'/>"));
    // Import leaves this list empty, so the action is added by hand.
    skill->m_equipActions.push_back(action);
    CreaturePtr wolf = summon(1, 5);
    wolf->m_ap = 4;
    wolf->m_ad = 12;
    skill->onEquip(wolf.get());
    skill->onUnequip(wolf.get());
    const std::vector<ActionRun>& runs = RecordingAction::runs();
    ASSERT_EQ(2u, runs.size());
    EXPECT_FALSE(runs[0].undo);
    // Equip runs the list forwards and unequip runs the same list as an undo. Both take ap 4 and
    // ad 12 from the creature itself, unlike a cast, which asks the side's role for ap.
    EXPECT_TRUE(runs[1].undo);
    for (const ActionRun& run : runs)
    {
        EXPECT_EQ(1, run.kind);
        EXPECT_EQ(0, run.targetKind);
        EXPECT_EQ(5, run.targetId);
        EXPECT_EQ(4, run.ap);
        EXPECT_EQ(12, run.ad);
    }
}

TEST_F(SkillBattle, CastAnnouncesItselfBeforeTheActionsAndTheManaAfter)
{
    SkillPtr skill =
        importSkill("<skill id='202' cast_type='none'><Costs><Cost type='red' value='5'/>"
                    "<Cost type='black' value='1'/></Costs><Active><TestRecord/></Active></skill>");
    hero->m_mana[0x1] = 6;
    hero->m_mana[0x10000000] = 1;
    // Blue is held but not part of the cost, so it must not show up in the mana report.
    hero->m_mana[0x100] = 4;
    skill->cast(hero, 0, 2);

    std::vector<int> order = {NTF_UseSkill::ID, EV_ManaChange::ID};
    EXPECT_EQ(order, heroController.ids());
    EXPECT_EQ(order, enemyController.ids()) << "both sides hear of it";
    NTF_UseSkillPtr used = heroController.eventsOf<NTF_UseSkill>().at(0);
    EXPECT_EQ(1, used->casterOid);
    EXPECT_EQ(202, used->skillId);
    EV_ManaChangePtr mana = heroController.eventsOf<EV_ManaChange>().at(0);
    EXPECT_EQ(1, mana->roleOid);
    // Red is 6 - 5 = 1 and black is 1 - 1 = 0. A colour that drops to 0 stays in the report, so
    // the receiver learns that it is used up.
    std::map<int, int> after = {{0x1, 1}, {0x10000000, 0}};
    EXPECT_EQ(after, mana->mana) << "only the cost colours, after payment";
    EXPECT_EQ(1u, RecordingAction::runs().size());
}

TEST_F(SkillBattle, UnpaidCastSendsNothing)
{
    SkillPtr skill = importSkill(kFullSkill);
    // The hero holds no mana, so the cast ends before any event goes out to either side.
    skill->cast(hero, 0, 2);
    EXPECT_TRUE(heroController.m_events.empty());
    EXPECT_TRUE(enemyController.m_events.empty());
}

TEST_F(SkillBattle, CreatureCastReportsNoMana)
{
    SkillPtr skill = importSkill(kFullSkill);
    CreaturePtr wolf = summon(1, 5);
    skill->cast(wolf, 0, 2);
    // The mana event is still sent after a free cast. It names the role of the side, 1, with an
    // empty map, while the skill event names the creature, 5.
    std::vector<EV_ManaChangePtr> mana = heroController.eventsOf<EV_ManaChange>();
    ASSERT_EQ(1u, mana.size());
    EXPECT_EQ(1, mana[0]->roleOid);
    EXPECT_TRUE(mana[0]->mana.empty());
    EXPECT_EQ(5, heroController.eventsOf<NTF_UseSkill>().at(0)->casterOid);
}

TEST(SkillDeathTest, CastWithoutSideOrFirstRoleFails)
{
    Skill skill;
    CreaturePtr outside(new Creature);
    // Unlike canCast, which answers false for such a creature, cast treats the missing side as a
    // broken precondition and asserts. Callers have to check first.
    EXPECT_DEATH(skill.cast(outside, 0, 0), "false");
}

TEST(SkillStream, OnlyTheIdTravelsAndTheReaderImportsTheRow)
{
    // Both the import below and the reader look up row 201, so the data must stay loaded for the
    // whole test.
    ScopedGameData data;
    SkillPtr skill(new Skill);
    ASSERT_TRUE(skill->import(GameRes::resFindSkillData(201)));
    // These three fields differ from the row, so they would show in the copy if more than the id
    // were written.
    skill->m_name = "changed";
    skill->m_castAp = 33;
    skill->m_costs[0x100] = 9;

    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    // Reads from the same memory that os writes to, so each record has to be read before the next
    // is checked.
    InputStream is(io);
    os << skill;
    // The name part is 4 + 5 bytes, the 5 matching the letters of "Skill". None of the changed
    // fields adds to the size.
    EXPECT_EQ(1 + 4 + 5 + 4, io->available()) << "present flag, name, id";

    SkillPtr copy;
    is >> copy;
    ASSERT_TRUE(copy);
    EXPECT_EQ(201, copy->id);
    EXPECT_EQ("Fireball", copy->m_name);
    EXPECT_EQ(0, copy->m_castAp);
    // The row itself costs 4 red only; the 9 blue set on the sender is gone.
    std::map<int, int> costs = {{0x1, 4}};
    EXPECT_EQ(costs, copy->m_costs);
    EXPECT_EQ(2u, copy->m_actions.size());

    // Reading into a used skill gives the row again, not the old fields.
    copy->m_name = "stale";
    copy->m_costs[0x100] = 1;
    os << skill;
    // Reading through the base pointer shows that the name in the record, not the static type,
    // decides which class is built.
    SerializableObjPtr base;
    is >> base;
    SkillPtr again = boost::dynamic_pointer_cast<Skill>(base);
    ASSERT_TRUE(again);
    EXPECT_EQ("Fireball", again->m_name);
}

TEST(SkillStream, IdWithoutDataMakesTheRecordUnreadable)
{
    ScopedGameData data;
    IOPtr io = MemoryFactory::createMemory();
    OutputStream os(io);
    InputStream is(io);
    Skill missing;
    missing.id = 424242;
    // Called directly, writeTo leaves out the flag and name that os << adds, so it has to be
    // matched with readFrom and not with is >>.
    missing.writeTo(os);
    Skill target;
    // An id without a row raises an exception and no assert, so the code reading a stream can
    // handle bad input.
    EXPECT_THROW(target.readFrom(is), IOException);
}

} // namespace
