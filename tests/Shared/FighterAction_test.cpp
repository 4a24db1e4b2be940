// Actions that change who fights and with which skills: summoning, control,
// stealing a skill and casting a random one.

#include "ControlCreatureAction.h"
#include "DamageAction.h"
#include "EV_CreatureDie.h"
#include "EV_PropertyChange.h"
#include "NTF_Sommon.h"
#include "NTF_UseSkill.h"
#include "RadomCastSpellAction.h"
#include "SommonAction.h"
#include "StealSkillAction.h"
#include "support/ActionBattle.h"
#include "support/RecordingAction.h"
#include "support/ScopedGameData.h"

namespace
{

// Fixture for actions run directly through exec, outside a skill cast. The helpers build an action
// from its XML and run it once; tests then read the battle state and the events each side's
// controller recorded.
struct FighterActions : ActionBattle
{
    // Drops what the setup caused on both sides, so that later checks on event counts and order
    // see just the action under test.
    void forget()
    {
        heroSide.m_events.clear();
        enemySide.m_events.clear();
    }
    // The slot travels in the target id argument of exec, so tests can pass places that do not
    // exist, such as 5 or -1.
    void summon(Creature* caster, int type, int slot)
    {
        SkillActionContex ctx = skillContext();
        std::string xml = "<Sommon type='" + std::to_string(type) + "'/>";
        action<SommonAction>(xml.c_str())->exec(caster, ctx, 64, slot, false);
    }
    void control(Creature* caster, int targetId)
    {
        SkillActionContex ctx = skillContext();
        action<ControlCreatureAction>("<ControlCreature/>")->exec(caster, ctx, 1, targetId, false);
    }
    // A skill of that id with no cost.
    static SkillPtr skillOf(int id, int castType = 0, int ragionType = 0)
    {
        SkillPtr s(new Skill);
        s->id = id;
        s->cast_type = castType;
        s->ragion_type = ragionType;
        return s;
    }

    // Loads the game data for each test, since summoning looks up kinds such as 1001 and 1002
    // there.
    ScopedGameData data;
};

TEST_F(FighterActions, SommonPlacesANewCreatureOfTheKindForTheHero)
{
    hero->m_level = 7;
    CreaturePtr fallen = place(1, 2, 0);
    // The counter is stepped before its value is used, so the next creature gets the current value
    // plus one. It is read after the fallen creature was placed, as that may use an id too.
    int nextId = battle.m_idge.m_value + 1;
    forget();
    summon(hero.get(), 1001, 2);

    CreaturePtr placed = battle.m_team1->getCreatureByIndex(2);
    ASSERT_TRUE(placed);
    EXPECT_NE(fallen, placed) << "a dead creature's slot is free";
    EXPECT_EQ(1001, placed->m_dataId);
    EXPECT_EQ(nextId, placed->m_oid);
    EXPECT_EQ(7, placed->m_power) << "a player's hero gives its level";
    EXPECT_EQ(7, placed->m_level);
    EXPECT_TRUE(placed->findEffect(4)) << "no haste: it waits a round";
    for (RecordingController* side : {&heroSide, &enemySide})
    {
        std::vector<NTF_SommonPtr> notices = side->eventsOf<NTF_Sommon>();
        ASSERT_EQ(1u, notices.size());
        EXPECT_EQ(hero->m_oid, notices[0]->ownerOid);
        EXPECT_EQ(2, notices[0]->slot);
    }
}

// With both values set, the hero's power of 12 goes to the creature and its level of 3 does not.
// The kind summoned here has haste, so the waiting effect 4 is not attached.
TEST_F(FighterActions, SommonOfAHastyKindGivesNoWaitAndAMonsterHeroGivesItsPower)
{
    hero->m_level = 3;
    hero->m_power = 12;
    summon(hero.get(), 1002, 0);
    CreaturePtr wolf = battle.m_team1->getCreatureByIndex(0);
    ASSERT_TRUE(wolf);
    EXPECT_EQ(1, wolf->m_hast) << "its ability ran when it arrived";
    EXPECT_FALSE(wolf->findEffect(4));
    EXPECT_EQ(12, wolf->m_power);
}

TEST_F(FighterActions, SommonPlacesNothingWhenACheckFails)
{
    CreaturePtr creature = place(1, 0);
    forget();
    int ids = battle.m_idge.m_value;
    summon(hero.get(), 1001, 5);
    summon(hero.get(), 1001, -1);
    summon(hero.get(), 999999, 1);   // no such kind
    summon(creature.get(), 1001, 1); // not a hero
    summon(0, 1001, 1);
    // A role that was never added to a battle has no side on which to place anything.
    Role stray;
    summon(&stray, 1001, 1); // in no battle
    // The counter is compared before the occupied-slot case, so this test says nothing about
    // whether that case uses up an id.
    EXPECT_EQ(ids, battle.m_idge.m_value);
    summon(hero.get(), 1001, 0); // the slot holds a living creature
    EXPECT_EQ(creature, battle.m_team1->getCreatureByIndex(0));
    EXPECT_EQ(1, battle.m_team1->getCreatureCount());
    EXPECT_TRUE(heroSide.eventsOf<NTF_Sommon>().empty());
}

TEST_F(FighterActions, ControlCreatureMovesTheTargetToTheFirstFreeSlotWithANewId)
{
    // Slots 0, 1 and 3 are taken, which leaves 2 as the first free one.
    CreaturePtr own0 = place(1, 0);
    CreaturePtr own1 = place(1, 1);
    place(1, 3);
    CreaturePtr target = place(2, 1, 40);
    target->m_hp = 10;
    int oldId = target->m_oid;
    forget();
    control(hero.get(), oldId);

    EXPECT_EQ(target, battle.m_team1->getCreatureByIndex(2));
    EXPECT_FALSE(battle.m_team2->getCreatureByIndex(1));
    // The entry must be erased from the old side's map and not merely emptied, which the lookup
    // above could not tell apart.
    EXPECT_EQ(0u, battle.m_team2->m_creatures.count(1));
    EXPECT_EQ(1, target->m_side);
    EXPECT_EQ(2, target->m_slot);
    // The move draws exactly one new id, the counter's latest value, so the creature can no longer
    // be found under the old one.
    EXPECT_EQ(battle.m_idge.m_value, target->m_oid);
    EXPECT_NE(oldId, target->m_oid);
    for (RecordingController* side : {&heroSide, &enemySide})
    {
        std::vector<int> ids = side->ids();
        ASSERT_EQ(2u, ids.size());
        // The death notice comes first and carries the old id; the summon notice then gives the
        // new slot. Both sides receive the same pair, so for them the creature dies and another
        // appears.
        EXPECT_EQ(EV_CreatureDie::ID, ids[0]);
        EXPECT_EQ(oldId, side->eventsOf<EV_CreatureDie>()[0]->oid);
        EXPECT_EQ(2, side->eventsOf<NTF_Sommon>()[0]->slot);
        EXPECT_EQ(hero->m_oid, side->eventsOf<NTF_Sommon>()[0]->ownerOid);
    }
}

// Slot 0 holds a dead creature and counts as free. The notice names the hero as owner although a
// creature did the controlling.
TEST_F(FighterActions, ControlCreatureByACreatureTakesADeadSlotForItsHero)
{
    CreaturePtr caster = place(1, 1);
    place(1, 0, 0);
    CreaturePtr target = place(2, 3);
    forget();
    control(caster.get(), target->m_oid);
    EXPECT_EQ(target, battle.m_team1->getCreatureByIndex(0));
    ASSERT_EQ(1u, heroSide.eventsOf<NTF_Sommon>().size());
    EXPECT_EQ(hero->m_oid, heroSide.eventsOf<NTF_Sommon>()[0]->ownerOid);
}

// With four living creatures there is no slot to move to, yet the target still leaves its own
// side. Only the death notice is sent and no id is drawn.
TEST_F(FighterActions, ControlCreatureIntoAFullSideTakesTheTargetOutOfTheFight)
{
    for (int slot = 0; slot < 4; ++slot)
        place(1, slot);
    CreaturePtr target = place(2, 0);
    int oldId = target->m_oid;
    int ids = battle.m_idge.m_value;
    forget();
    control(hero.get(), oldId);
    EXPECT_EQ((std::vector<int>{EV_CreatureDie::ID}), heroSide.ids());
    EXPECT_TRUE(battle.m_team2->m_creatures.empty());
    EXPECT_FALSE(battle.findCreature(oldId, true));
    EXPECT_EQ(ids, battle.m_idge.m_value);
    EXPECT_EQ(4, battle.m_team1->getCreatureCount());
}

// A refused target must stay where it was: the enemy hero keeps its side and the dead creature
// keeps its map entry. A null caster is refused as well.
TEST_F(FighterActions, ControlCreatureLeavesHeroesTheDeadAndUnknownIdsAlone)
{
    CreaturePtr fallen = place(2, 0, 0);
    forget();
    control(hero.get(), enemy->m_oid);
    control(hero.get(), fallen->m_oid);
    control(hero.get(), 999);
    control(0, fallen->m_oid);
    EXPECT_EQ(2, enemy->m_side);
    EXPECT_EQ(1, battle.m_team2->getRoleCount());
    EXPECT_EQ(1u, battle.m_team2->m_creatures.count(0));
    EXPECT_TRUE(heroSide.m_events.empty());
}

TEST_F(FighterActions, StealSkillRecordsARandomSkillOfTheOpposingHero)
{
    enemy->m_skills[1] = skillOf(11);
    enemy->m_skills[3] = skillOf(13);
    boost::shared_ptr<StealSkillAction> steal = action<StealSkillAction>("<StealSkill/>");
    SkillActionContex ctx = skillContext();
    // The draw is reduced to the two skills on offer: 3 lands on index 1, which fits 3 % 2. The
    // result is skill 13 because it stands second, not because its slot number is 3.
    random->m_script = {3}; // the second entry in slot order
    steal->exec(hero.get(), ctx, 0, 0, false);
    EXPECT_EQ(13, hero->m_skillSteal);
    for (RecordingController* side : {&heroSide, &enemySide})
    {
        ASSERT_EQ(1u, side->eventsOf<EV_PropertyChange>().size());
        EV_PropertyChangePtr notice = side->eventsOf<EV_PropertyChange>()[0];
        EXPECT_EQ(hero->m_oid, notice->oid);
        EXPECT_EQ("m_skillSteal", notice->name);
        EXPECT_EQ("13", notice->value);
    }
    random->m_script = {0};
    steal->exec(hero.get(), ctx, 0, 0, false);
    EXPECT_EQ(11, hero->m_skillSteal) << "set, not added";
    random->m_script = {0};
    // The last argument asks for the action to be undone. Undoing writes 0 and announces it like
    // any other change, and does not bring back the skill recorded before.
    steal->exec(hero.get(), ctx, 0, 0, true);
    EXPECT_EQ(0, hero->m_skillSteal);
    EXPECT_EQ("0", heroSide.eventsOf<EV_PropertyChange>().back()->value);
}

TEST_F(FighterActions, StealSkillFromAHeroWithoutSkillsChangesNothing)
{
    hero->m_skillSteal = 5;
    SkillActionContex ctx = skillContext();
    boost::shared_ptr<StealSkillAction> steal = action<StealSkillAction>("<StealSkill/>");
    steal->exec(hero.get(), ctx, 0, 0, false);
    // Undoing is also skipped when the opposing hero has no skills, so the earlier value 5 stays.
    steal->exec(hero.get(), ctx, 0, 0, true);
    enemy->m_skills[2] = SkillPtr(); // an empty entry is no skill either
    random->m_script = {0};
    steal->exec(hero.get(), ctx, 0, 0, false);
    EXPECT_EQ(5, hero->m_skillSteal);
    EXPECT_TRUE(heroSide.eventsOf<EV_PropertyChange>().empty());
}

TEST_F(FighterActions, StealSkillWithoutAnOpposingHeroDoesNothing)
{
    battle.m_team2->m_roles.clear();
    SkillActionContex ctx = skillContext();
    action<StealSkillAction>("<StealSkill/>")->exec(hero.get(), ctx, 0, 0, false);
    action<StealSkillAction>("<StealSkill/>")->exec(0, ctx, 0, 0, false);
    EXPECT_EQ(0, hero->m_skillSteal);
    EXPECT_TRUE(heroSide.m_events.empty());
}

// Gives a caster one recording skill and runs the random cast on it. The record shows the target
// kind and id that the chosen skill was finally cast with.
struct RandomCast : FighterActions
{
    // The caster's one skill, which records where it was aimed.
    SkillPtr give(const CreaturePtr& caster, int castType, int ragionType)
    {
        SkillPtr s = skillOf(77, castType, ragionType);
        TiXmlDocument doc;
        SkillActionPtr record = ActionFactory::createIns("TestRecord");
        record->import(parseElement(doc, "<TestRecord tag='aimed'/>"));
        s->m_actions.push_back(record);
        caster->m_skills[1] = s;
        return s;
    }
    std::vector<std::pair<int, int>> aims()
    {
        std::vector<std::pair<int, int>> seen;
        for (const ActionRun& run : RecordingAction::runs())
            seen.push_back(std::make_pair(run.targetKind, run.targetId));
        return seen;
    }
    // The run list is shared by all recording actions and is emptied first, so aims() covers this
    // cast alone. The target id passed in is 0; an id found in the record was therefore chosen by
    // the action.
    void cast(Creature* caster, int targetKind)
    {
        RecordingAction::runs().clear();
        SkillActionContex ctx = skillContext();
        action<RadomCastSpellAction>("<RadomCastSpell/>")->exec(caster, ctx, targetKind, 0, false);
    }
};

TEST_F(RandomCast, ATargetedSkillAimsAtARandomLivingCreatureOfTheChosenSide)
{
    CreaturePtr caster = place(1, 0);
    place(2, 0);
    CreaturePtr foe = place(2, 2);
    place(2, 3, 0);
    give(caster, 1, 1);
    // Slot 3 is dead, so the living candidates are slots 0 and 2 and index 1 means slot 2. The
    // given kind 9 is replaced by 1 for a creature target.
    random->m_script = {0, 1}; // the skill, then the second living creature
    cast(caster.get(), 9);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, foe->m_oid}}), aims());
    EXPECT_EQ(caster.get(), RecordingAction::runs().at(0).caster);
}

// Nothing is scripted, as each draw here has a single candidate. Without a living enemy creature
// the aim falls to the enemy hero with kind 2; on the own side the caster itself is the one living
// creature.
TEST_F(RandomCast, ATargetedSkillWithoutLivingCreaturesAimsAtTheFirstHero)
{
    CreaturePtr caster = place(1, 0);
    place(2, 1, 0);
    give(caster, 3, 1);
    cast(caster.get(), 9);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, enemy->m_oid}}), aims());
    // On its own side when the skill's region is 0.
    give(caster, 3, 0);
    cast(caster.get(), 9);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, caster->m_oid}}), aims());
}

// The given kind, 9 or 0, reaches the skill unchanged. The skill's region still picks the side: 0
// aims at the caster's own hero and 1 at the opposing one.
TEST_F(RandomCast, AnUntargetedSkillKeepsTheGivenKindAndAimsAtTheFirstHero)
{
    give(hero, 0, 0);
    cast(hero.get(), 9);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{9, hero->m_oid}}), aims());
    give(hero, 0, 1);
    cast(hero.get(), 0);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, enemy->m_oid}}), aims());
}

TEST_F(RandomCast, NoSkillOrAFallenCasterCastsNothing)
{
    CreaturePtr caster = place(1, 0);
    cast(caster.get(), 0);
    // An empty entry in the skill map must not be picked as a skill.
    caster->m_skills[2] = SkillPtr();
    cast(caster.get(), 0);
    EXPECT_TRUE(aims().empty());
    give(caster, 0, 0);
    caster->m_hp = 0;
    cast(caster.get(), 0);
    EXPECT_TRUE(aims().empty());
}

TEST_F(RandomCast, ARandomCastThatPicksItselfCastsAgainAndThenWhatItPicksThere)
{
    enemy->m_maxHp = enemy->m_hp = 100;
    CreaturePtr caster = place(1, 0);
    SkillPtr chaos = skillOf(78);
    chaos->m_actions.push_back(action<RadomCastSpellAction>("<RadomCastSpell/>"));
    caster->m_skills[1] = chaos;
    SkillPtr strike = skillOf(79, 0, 1);
    strike->m_actions.push_back(action<DamageAction>("<Damage value='7'/>"));
    caster->m_skills[2] = strike;
    // Two draws are scripted: the outer cast picks index 0, which is skill 78 again, and the inner
    // one picks index 1, which is skill 79.
    random->m_script = {0, 1}; // the random cast itself, then the Damage skill
    chaos->cast(caster, 0, caster->m_oid);

    std::vector<int> cast;
    for (const NTF_UseSkillPtr& notice : heroSide.eventsOf<NTF_UseSkill>())
        cast.push_back(notice->skillId);
    // One notice per cast: 78 as called by the test, 78 as picked by itself, then 79, whose damage
    // takes the enemy from 100 to 93.
    EXPECT_EQ((std::vector<int>{78, 78, 79}), cast);
    EXPECT_EQ(93, enemy->m_hp);
    // Both draws were used, so the chain made no fewer choices than scripted.
    EXPECT_TRUE(random->m_script.empty());
}

TEST_F(RandomCast, AFreeSkillThatCanOnlyCastItselfAtRandomStopsAtTheBound)
{
    CreaturePtr caster = place(1, 0);
    SkillPtr chaos = give(caster, 0, 0);
    // The random cast goes in front of the recording action, so each level goes deeper before it
    // records. The count then also shows that the outer casts carry on with their remaining
    // actions after the inner ones end.
    chaos->m_actions.insert(chaos->m_actions.begin(),
                            action<RadomCastSpellAction>("<RadomCastSpell/>"));
    cast(caster.get(), 0);
    // The first cast, then one inside the other down to the bound.
    const size_t casts = RadomCastSpellAction::MAX_DEPTH + 1;
    EXPECT_EQ(casts, aims().size());
    EXPECT_EQ(casts, heroSide.eventsOf<NTF_UseSkill>().size());
    // The chain has unwound: the next cast goes as deep again.
    cast(caster.get(), 0);
    // Only the runs are counted again: cast() clears that list, while the hero's notices from the
    // first chain are still kept.
    EXPECT_EQ(casts, aims().size());
}

} // namespace
