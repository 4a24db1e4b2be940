/*
 * Checks how a fighter manages its skills and effects: filling slots, choosing a castable skill,
 * stacking, ageing and ending effects. Recording actions log what was run and what was undone,
 * since taking on a skill or effect runs its actions and losing it undoes them. Two action kinds
 * defined here add or remove effects from inside such a run, so the effect map changes while the
 * fighter is still working through it. Events and recorded runs are separate logs, cleared
 * separately.
 */
#include "ActionFactory.h"
#include "Creature.h"
#include "NTF_AddEffect.h"
#include "NTF_RemoveEffect.h"
#include "NTF_TrigerEffect.h"
#include "Role.h"
#include "Skill.h"
#include "SkillAction.h"
#include "SkillEffect.h"
#include "Team.h"
#include "support/FighterTestKit.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{

// A test action kind, "TestDropEffect": forces an effect off its caster.
class DropEffectAction : public SkillAction
{
public:
    // Does nothing on undo, so ending the effect that holds this action takes no other effect
    // along. The force flag removes the whole effect, however many rounds its stacks have left.
    void exec(Creature* caster, SkillActionContex&, int, int, bool undo) override
    {
        if (!undo)
            caster->removeEffect(m_effectId, true);
    }
    bool import(TiXmlElement* element) override
    {
        // A missing or malformed attribute leaves m_effectId at 0, and import still reports
        // success.
        element->QueryIntAttribute("id", &m_effectId);
        return true;
    }
    std::string getName() const override { return "TestDropEffect"; }
    // Returns a fresh object, so the id read for one row cannot leak into another.
    SkillActionPtr create() const override { return SkillActionPtr(new DropEffectAction); }

    static bool flag_reg;
    int m_effectId = 0;
};

// The registration is a side effect of initialising this static member. It has to happen before a
// row that names the kind is imported.
bool DropEffectAction::flag_reg = ActionFactory::getInstance().registerEvent(new DropEffectAction);

// A test action kind, "TestGiveEffect": puts an effect on its caster, undone
// or not, as adding actions do.
class GiveEffectAction : public SkillAction
{
public:
    void exec(Creature* caster, SkillActionContex&, int, int, bool) override
    {
        // The empty pointer makes addEffect build the effect from the row with this id, and the
        // fighter counts as its own caster.
        caster->addEffect(m_effectId, caster, SkillEffectPtr());
    }
    bool import(TiXmlElement* element) override
    {
        element->QueryIntAttribute("id", &m_effectId);
        return true;
    }
    std::string getName() const override { return "TestGiveEffect"; }
    SkillActionPtr create() const override { return SkillActionPtr(new GiveEffectAction); }

    static bool flag_reg;
    int m_effectId = 0;
};

bool GiveEffectAction::flag_reg = ActionFactory::getInstance().registerEvent(new GiveEffectAction);

// Builds a skill without a data row or costs. With a tag it gets an equip action that is logged
// when the skill is equipped and logged again, as an undo, when it is taken off.
SkillPtr skillWith(int id, const std::string& tag = std::string())
{
    SkillPtr skill(new Skill);
    skill->id = id;
    if (!tag.empty())
        skill->m_equipActions.push_back(FighterBattle::recording(tag));
    return skill;
}

// Turns the recorded runs, oldest first, into their tags, with " undo" appended where an action
// was taken back.
std::vector<std::string> runLog()
{
    std::vector<std::string> log;
    for (const ActionRun& run : RecordingAction::runs())
        log.push_back(run.tag + (run.undo ? " undo" : ""));
    return log;
}

typedef FighterBattle FighterSkills;

TEST_F(FighterSkills, EquippingTakesTheGivenSlotOrTheFirstFreeOne)
{
    CreaturePtr c = put(1, 0, 1, 10);
    // Slots run from 1 to 5; asking for 0 means the first free slot, and a returned 0 means that
    // nothing was equipped.
    EXPECT_EQ(1, c->equipSkill(skillWith(1), 0));
    EXPECT_EQ(2, c->equipSkill(skillWith(2), 0));
    // An entry that holds an empty pointer counts as free.
    c->m_skills[3] = SkillPtr();
    EXPECT_EQ(3, c->equipSkill(skillWith(3), 0));
    EXPECT_EQ(0, c->equipSkill(skillWith(6), 6));
    EXPECT_EQ(0, c->equipSkill(skillWith(7), -1));
    EXPECT_EQ(0, c->equipSkill(SkillPtr(), 4));
    EXPECT_EQ(5, c->equipSkill(skillWith(5), 5));
    // Slots 1, 2, 3 and 5 are taken by now, so the search finds the gap at 4.
    EXPECT_EQ(4, c->equipSkill(skillWith(4), 0));
    EXPECT_EQ(0, c->equipSkill(skillWith(8), 0)); // full
    // The refused calls must not leave entries behind, for instance under the keys 6 or -1.
    EXPECT_EQ(5u, c->m_skills.size());
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(slot, c->m_skills[slot]->id);
}

TEST_F(FighterSkills, ReplacingASkillUndoesTheOldOneFirst)
{
    CreaturePtr c = put(1, 0, 1, 10);
    c->equipSkill(skillWith(1, "old"), 2);
    // The old skill has to be undone before the new one acts, so that the new actions start from
    // values free of the old changes.
    c->equipSkill(skillWith(2, "new"), 2);
    EXPECT_EQ((std::vector<std::string>{"old", "old undo", "new"}), runLog());
}

TEST_F(FighterSkills, EquippingByIdReadsTheSkillData)
{
    skillRows.set(9501, "<skill id='9501' m_name='Test' cast_type='none'/>");
    // Makes sure that the id has no row, whatever the loaded table holds.
    skillRows.erase(9502);
    CreaturePtr c = put(1, 0, 1, 10);
    EXPECT_EQ(0, c->equipSkillById(0, 0));
    EXPECT_EQ(0, c->equipSkillById(9502, 0));
    EXPECT_EQ(2, c->equipSkillById(9501, 2));
    ASSERT_TRUE(c->m_skills[2]);
    EXPECT_EQ(9501, c->m_skills[2]->id);
}

TEST_F(FighterSkills, UnequippingRemovesTheFirstSkillOfThatId)
{
    CreaturePtr c = put(1, 0, 1, 10);
    // An empty entry ahead of the match must be passed over without being read.
    c->m_skills[1] = SkillPtr();
    c->equipSkill(skillWith(7, "first"), 2);
    c->equipSkill(skillWith(7, "second"), 4);
    // Drops the runs made by equipping, so that the log below shows the undo alone.
    RecordingAction::runs().clear();

    EXPECT_TRUE(c->uneuipSkill(7));
    EXPECT_EQ(std::vector<std::string>{"first undo"}, runLog());
    // The entry itself is erased, not just emptied, while the second skill with the same id keeps
    // its slot.
    EXPECT_FALSE(c->m_skills.count(2));
    EXPECT_TRUE(c->m_skills[4]);
    EXPECT_FALSE(c->uneuipSkill(8));
}

TEST_F(FighterSkills, FindingLooksAtTheFirstEnemyHeroOnlyWhenStealing)
{
    CreaturePtr c = put(1, 0, 1, 10);
    SkillPtr own = skillWith(1);
    SkillPtr enemys = skillWith(2);
    SkillPtr nearHeros = skillWith(3);
    c->equipSkill(own, 0);
    hero2->equipSkill(enemys, 0);
    hero1->equipSkill(nearHeros, 0);
    // Lets the enemy hero steal as well, so a lookup that passed the stealing on would reach skill
    // 3 of hero1.
    hero2->m_skillSteal = 1;

    EXPECT_EQ(own, c->findSkill(1, false));
    EXPECT_FALSE(c->findSkill(2, false));
    c->m_skillSteal = 1;
    EXPECT_EQ(enemys, c->findSkill(2, false));
    // The flag confines the search to the fighter's own skills, even though it can steal.
    EXPECT_FALSE(c->findSkill(2, true));
    // The enemy hero steals too, but the lookup goes no further.
    EXPECT_FALSE(c->findSkill(3, false));
}

TEST_F(FighterSkills, ARandomSkillIsAnyEntryInSlotOrder)
{
    CreaturePtr c = put(1, 0, 1, 10);
    // Without entries there is nothing to choose from, and the result is an empty pointer.
    EXPECT_FALSE(c->getSkillRand());
    SkillPtr first = skillWith(1);
    c->equipSkill(first, 1);
    c->m_skills[3] = SkillPtr();
    SkillPtr last = skillWith(5);
    c->equipSkill(last, 5);
    // The draw is taken modulo the number of entries, which counts the empty one: 0 gives slot 1
    // and 2 gives slot 5.
    random->m_script = {0, 4, 2};
    EXPECT_EQ(first, c->getSkillRand());
    EXPECT_FALSE(c->getSkillRand()); // 4 % 3: the empty slot 3
    EXPECT_EQ(last, c->getSkillRand());
}

TEST_F(FighterSkills, TheRandomCastableSkillIsOneOfTheDearest)
{
    for (int key : {Role::MANA_RED, Role::MANA_BLUE, Role::MANA_GREEN})
        hero1->m_mana[key] = 6;
    SkillPtr three = skillWith(1);
    three->m_costs[Role::MANA_RED] = 3;
    SkillPtr fiveA = skillWith(2);
    fiveA->m_costs[Role::MANA_RED] = 2;
    // Costs are added up over the colours: 2 red and 3 blue make 5, the same group as the 5 green
    // of the next skill.
    fiveA->m_costs[Role::MANA_BLUE] = 3;
    SkillPtr fiveB = skillWith(3);
    fiveB->m_costs[Role::MANA_GREEN] = 5;
    SkillPtr tooDear = skillWith(4);
    // Costs 9 where the hero has 6 green, so it must not be offered.
    tooDear->m_costs[Role::MANA_GREEN] = 9;
    for (const SkillPtr& skill : {three, fiveA, fiveB, tooDear})
        hero1->equipSkill(skill, 0);

    std::map<int, std::list<SkillPtr>> byCost;
    // This entry was there before the call. The returned 3 counts the skills added and leaves it
    // out.
    byCost[1].push_back(SkillPtr());
    EXPECT_EQ(3, hero1->getAllCanCastSkill(byCost));
    EXPECT_EQ(1u, byCost[1].size()); // not cleared
    EXPECT_EQ(std::list<SkillPtr>{three}, byCost[3]);
    EXPECT_EQ((std::list<SkillPtr>{fiveA, fiveB}), byCost[5]);

    // The dearest group has two skills, so 4 % 2 picks the first and 7 % 2 the second.
    random->m_script = {4, 7};
    EXPECT_EQ(fiveA, hero1->getCanCastSkillRand());
    EXPECT_EQ(fiveB, hero1->getCanCastSkillRand());

    // Blue mana is left, but all four skills also or solely need red or green.
    hero1->m_mana[Role::MANA_RED] = 0;
    hero1->m_mana[Role::MANA_GREEN] = 0;
    EXPECT_FALSE(hero1->getCanCastSkillRand());
}

// Effects 9301 (good, two stacks of two rounds), 9302 (bad), 9303 (good,
// refused by magic resistance), 4 (held back after summoning) and 2 (haste).
struct FighterEffects : FighterBattle
{
    FighterEffects()
    {
        // The Active actions run when a stack is added and are undone when it ends; those under
        // ActivePerRound run as a round passes.
        effectRows.set(9301, "<effect id='9301' m_duration='2' max_count='2' isBuff='1'>"
                             "<Active><TestRecord tag='on'/></Active>"
                             "<ActivePerRound><TestRecord tag='round'/></ActivePerRound></effect>");
        effectRows.set(9302, "<effect id='9302' m_duration='1' max_count='1' isBuff='2'/>");
        effectRows.set(9303, "<effect id='9303' m_duration='1' max_count='1' isBuff='3'/>");
        effectRows.set(4, "<effect id='4' m_duration='1' max_count='1' isBuff='0'>"
                          "<Active><TestRecord tag='held'/></Active></effect>");
        effectRows.set(2, "<effect id='2' m_duration='1' max_count='1' isBuff='1'/>");
    }
};

TEST_F(FighterEffects, AddingStacksOneInstanceAndAnnouncesEachTime)
{
    CreaturePtr c = put(1, 0, 1, 10);
    CreaturePtr other = put(2, 0, 8, 10);
    c->addEffect(9301, hero1.get(), SkillEffectPtr());
    SkillEffectPtr effect = c->findEffect(9301);
    ASSERT_TRUE(effect);
    c->addEffect(9301, other.get(), SkillEffectPtr());
    // The effect already has its two stacks, so no action runs. The caster and its values are
    // still taken over again, and the event is still sent.
    c->addEffect(9301, hero1.get(), SkillEffectPtr());

    // Stacking keeps the same object, so a pointer taken after the first addition stays valid.
    EXPECT_EQ(effect, c->findEffect(9301));
    EXPECT_EQ(1u, c->m_effects.size());
    EXPECT_EQ(2, effect->m_count);
    EXPECT_EQ(2u, effect->m_stacks.size());
    EXPECT_EQ((std::vector<std::string>{"on", "on"}), runLog()); // the third only renews
    EXPECT_EQ(hero1->m_oid, effect->m_casterId);
    EXPECT_EQ(hero1->getAp(), effect->m_casterAp);
    EXPECT_EQ(hero1->getDamage(0, 1.0f), effect->m_casterAd);

    std::vector<NTF_AddEffectPtr> added = seen<NTF_AddEffect>();
    ASSERT_EQ(3u, added.size());
    EXPECT_EQ(other->m_oid, added[1]->sourceOid);
    EXPECT_EQ(c->m_oid, added[1]->targetOid);
    EXPECT_EQ(9301, added[1]->effectId);
}

TEST_F(FighterEffects, TheLatestCasterIsRecorded)
{
    CreaturePtr c = put(1, 0, 1, 10);
    CreaturePtr other = put(2, 0, 8, 10);
    c->addEffect(9301, hero1.get(), SkillEffectPtr());
    c->addEffect(9301, other.get(), SkillEffectPtr());
    EXPECT_EQ(other->m_oid, c->findEffect(9301)->m_casterId);
    // The 8 is the attack value given to put for this creature.
    EXPECT_EQ(8, c->findEffect(9301)->m_casterAd);
}

TEST_F(FighterEffects, MagicResistanceRefusesOnlyNewResistibleEffects)
{
    CreaturePtr c = put(1, 0, 1, 10);
    // Added before the resistance is switched on, so that it counts as already carried further
    // down.
    c->addEffect(9302, hero2.get(), SkillEffectPtr());
    c->m_magic_risist = 1;
    forget();

    c->addEffect(9303, hero2.get(), SkillEffectPtr());
    EXPECT_FALSE(c->findEffect(9303));
    EXPECT_TRUE(seen<NTF_AddEffect>().empty());
    c->addEffect(9301, hero2.get(), SkillEffectPtr());
    EXPECT_TRUE(c->findEffect(9301));
    c->addEffect(9302, hero2.get(), SkillEffectPtr()); // already carried
    // One event for the new 9301 and one for renewing 9302; the refused 9303 sent none.
    EXPECT_EQ(2u, seen<NTF_AddEffect>().size());
    // A creature that does not carry 9302 yet shows that its acceptance above was due to carrying
    // it, not to its kind.
    CreaturePtr fresh = put(1, 1, 1, 10);
    fresh->m_magic_risist = 1;
    fresh->addEffect(9302, hero2.get(), SkillEffectPtr());
    EXPECT_FALSE(fresh->findEffect(9302));
}

TEST_F(FighterEffects, HasteFreesACreatureHeldBackAfterSummoning)
{
    CreaturePtr c = put(1, 0, 1, 10);
    c->addEffect(4, hero1.get(), SkillEffectPtr());
    carry(c, 2);
    c->m_hast = 1;
    // Clears the events but not the recorded runs, which is why "held" still appears in the last
    // check.
    forget();

    // Adding an unrelated effect is what brings the release about: with m_hast set, effect 4 is
    // ended and its action undone, and effect 2 is announced.
    c->addEffect(9302, hero1.get(), SkillEffectPtr());
    EXPECT_FALSE(c->findEffect(4));
    EXPECT_EQ(std::vector<int>{2}, announced(c));
    std::vector<NTF_RemoveEffectPtr> removed = seen<NTF_RemoveEffect>();
    ASSERT_EQ(1u, removed.size());
    EXPECT_EQ(4, removed[0]->effectId);
    EXPECT_EQ(0, removed[0]->count);
    EXPECT_EQ((std::vector<std::string>{"held", "held undo"}), runLog());
}

TEST(FighterEffectsDeathTest, NoCasterOrNoDataFails)
{
    Creature c;
    EXPECT_DEATH(c.addEffect(9302, nullptr, SkillEffectPtr()), "false");
    // The table is global and this plain test has no fixture to put it back, so a copy is kept and
    // restored at the end for the tests that follow.
    GameRes::RowMap saved = GameRes::s_effectRes;
    GameRes::s_effectRes.erase(9399);
    EXPECT_DEATH(c.addEffect(9399, &c, SkillEffectPtr()), "false");
    GameRes::s_effectRes = saved;
}

TEST_F(FighterEffects, TriggeringAnnouncesOnlyACarriedEffect)
{
    CreaturePtr c = put(1, 0, 1, 10);
    // Triggering an effect that is not carried is silently ignored.
    c->trigerEffect(9301);
    EXPECT_TRUE(seen<NTF_TrigerEffect>().empty());
    c->addEffect(9301, hero1.get(), SkillEffectPtr());
    c->trigerEffect(9301);
    ASSERT_EQ(1u, seen<NTF_TrigerEffect>().size());
    EXPECT_EQ(c->m_oid, seen<NTF_TrigerEffect>()[0]->oid);
    EXPECT_EQ(9301, seen<NTF_TrigerEffect>()[0]->effectId);
}

TEST_F(FighterEffects, RemovingTakesTheRunOutStacksOrWithForceTheWholeEffect)
{
    CreaturePtr c = put(1, 0, 1, 10);
    c->addEffect(9301, hero1.get(), SkillEffectPtr());
    c->addEffect(9301, hero1.get(), SkillEffectPtr());
    c->addEffect(9302, hero1.get(), SkillEffectPtr());
    SkillEffectPtr effect = c->findEffect(9301);
    // Marks one of the two stacks as run out; without force, removal takes such stacks and leaves
    // the rest.
    effect->m_stacks.front() = 0;
    forget();

    // The returned iterator tells a walk where to go on. It points past 9301 although that effect
    // survives with one stack, so a loop cannot get stuck on it.
    Creature::EffectMap::iterator next = c->removeEffect(9301, false);
    ASSERT_TRUE(next != c->m_effects.end());
    EXPECT_EQ(9302, next->first);
    EXPECT_EQ(1, effect->m_count);
    EXPECT_EQ(effect, c->findEffect(9301));

    next = c->removeEffect(9301, true);
    EXPECT_EQ(9302, next->first);
    EXPECT_FALSE(c->findEffect(9301));
    EXPECT_TRUE(c->removeEffect(9302, true) == c->m_effects.end());
    // Removing an effect that is no longer there returns end and sends no event, hence three
    // events for four calls.
    EXPECT_TRUE(c->removeEffect(9302, true) == c->m_effects.end());

    std::vector<NTF_RemoveEffectPtr> removed = seen<NTF_RemoveEffect>();
    ASSERT_EQ(3u, removed.size());
    EXPECT_EQ(c->m_oid, removed[0]->oid);
    EXPECT_EQ(1, removed[0]->count);
    EXPECT_EQ(0, removed[1]->count);
    EXPECT_EQ(9302, removed[2]->effectId);
}

TEST_F(FighterEffects, SettingTheStackCountTouchesOnlyACarriedEffect)
{
    CreaturePtr c = put(1, 0, 1, 10);
    // Setting a count for an effect that is not carried must not create an entry.
    c->setEffectMutiple(9301, 3);
    EXPECT_FALSE(c->findEffect(9301));
    c->addEffect(9301, hero1.get(), SkillEffectPtr());
    // The row allows two stacks, yet the 3 is stored as given.
    c->setEffectMutiple(9301, 3);
    EXPECT_EQ(3, c->findEffect(9301)->m_count);

    // A forced removal takes it whatever the count says.
    c->removeAllEffect();
    EXPECT_TRUE(c->m_effects.empty());
}

TEST_F(FighterEffects, RemovingAllEndsWhenEffectsGiveEachOther)
{
    // Each effect's actions give the other, also when they are undone.
    effectRows.set(9401, "<effect id='9401' m_duration='2' max_count='1' isBuff='1'>"
                         "<Active><TestGiveEffect id='9402'/></Active></effect>");
    effectRows.set(9402, "<effect id='9402' m_duration='2' max_count='1' isBuff='1'>"
                         "<Active><TestGiveEffect id='9401'/></Active></effect>");
    CreaturePtr c = put(1, 0, 1, 10);
    // Adding 9401 gives 9402, which gives 9401 again. With a max_count of 1 that last addition
    // just renews the effect, so the chain ends.
    c->addEffect(9401, hero1.get(), SkillEffectPtr());
    ASSERT_TRUE(c->findEffect(9401));
    ASSERT_TRUE(c->findEffect(9402));

    // Undoing either effect adds the other, so clearing would go on forever unless new effects are
    // held off while it runs.
    c->removeAllEffect();
    EXPECT_TRUE(c->m_effects.empty());

    // Once cleared, the fighter takes effects again.
    c->addEffect(9302, hero1.get(), SkillEffectPtr());
    EXPECT_TRUE(c->findEffect(9302));
}

TEST_F(FighterEffects, TheRoundHealsAgesAndEndsEffects)
{
    CreaturePtr c = put(1, 0, 1, 100);
    c->m_hp = 50;
    c->m_hpReg = 7;
    c->addEffect(9301, hero1.get(), SkillEffectPtr());
    c->addEffect(9302, hero1.get(), SkillEffectPtr());
    RecordingAction::runs().clear();
    forget();

    // Regeneration is reported as a hit of -7 that the fighter deals to itself, taking life from
    // 50 to 57.
    c->onNextRound();
    EXPECT_EQ(57, c->m_hp);
    ASSERT_EQ(1u, hitsOn(c).size());
    EXPECT_EQ(-7, hitsOn(c)[0]->amount);
    EXPECT_EQ(c->m_oid, hitsOn(c)[0]->attackerOid);
    EXPECT_EQ(std::vector<std::string>{"round"}, runLog());
    EXPECT_TRUE(c->findEffect(9301));
    EXPECT_FALSE(c->findEffect(9302)); // one round only
    // The second round is the last for 9301: its round action still runs, and then the one stack
    // is undone.
    c->onNextRound();
    EXPECT_FALSE(c->findEffect(9301));
    EXPECT_EQ((std::vector<std::string>{"round", "round", "on undo"}), runLog());
}

TEST_F(FighterEffects, ADeadFighterIsNotHealedButItsEffectsStillAge)
{
    CreaturePtr c = put(1, 0, 1, 100);
    c->m_hpReg = 7;
    c->addEffect(9302, hero1.get(), SkillEffectPtr());
    // Life is set to 0 after the effect was added; regeneration must not bring the fighter back.
    c->m_hp = 0;
    forget();
    c->onNextRound();
    EXPECT_EQ(0, c->m_hp);
    EXPECT_TRUE(hitsOn(c).empty());
    EXPECT_FALSE(c->findEffect(9302));
}

// Effect 9311 drops 9312 in its round actions; 9313 drops itself when its
// carrier dies, and 9314 drops 9313.
TEST_F(FighterEffects, EffectsRemovedDuringAWalkAreSkipped)
{
    effectRows.set(9311, "<effect id='9311' m_duration='-1' max_count='1'>"
                         "<ActivePerRound><TestDropEffect id='9312'/></ActivePerRound></effect>");
    effectRows.set(9312, "<effect id='9312' m_duration='3' max_count='1'>"
                         "<ActivePerRound><TestRecord tag='aged'/></ActivePerRound>"
                         "<DeathActive><TestRecord tag='dies'/></DeathActive></effect>");
    effectRows.set(9313, "<effect id='9313' m_duration='-1' max_count='1'>"
                         "<DeathActive><TestDropEffect id='9314'/></DeathActive></effect>");
    effectRows.set(9314, "<effect id='9314' m_duration='-1' max_count='1'>"
                         "<DeathActive><TestRecord tag='late'/></DeathActive></effect>");
    CreaturePtr c = put(1, 0, 1, 100);
    for (int id : {9311, 9312, 9313, 9314})
        c->addEffect(id, hero1.get(), SkillEffectPtr());
    // Leaves an empty log, so that any tag recorded from here on would betray a removed effect
    // that still acted.
    RecordingAction::runs().clear();

    // 9311 comes first by id and removes 9312, the entry right after it. A walk that had already
    // stored an iterator to 9312 would go on from an erased element, and "aged" must not be
    // logged.
    c->onNextRound();
    EXPECT_FALSE(c->findEffect(9312));
    EXPECT_TRUE(runLog().empty());

    // The death hooks walk a copy and skip what an earlier hook removed.
    c->die();
    // The death action of 9313 removed 9314 before its turn, so "late" was not recorded either.
    EXPECT_FALSE(c->findEffect(9314));
    EXPECT_TRUE(runLog().empty());
}

TEST_F(FighterEffects, SummoningAndRageRunTheirActionsOnTheFighter)
{
    CreaturePtr c = put(1, 0, 1, 100);
    // The actions are attached directly, without creature data, and have to run in the order in
    // which they were added.
    c->m_ability.push_back(recording("arrive"));
    c->m_ability.push_back(recording("arrive2"));
    c->m_rageAbility.push_back(recording("rage"));
    c->onSommon();
    c->onRage();
    ASSERT_EQ(3u, RecordingAction::runs().size());
    EXPECT_EQ((std::vector<std::string>{"arrive", "arrive2", "rage"}), runLog());
    for (const ActionRun& run : RecordingAction::runs())
    {
        // The fighter is both the caster and the target of its own abilities.
        EXPECT_EQ(c.get(), run.caster);
        EXPECT_EQ(0, run.kind);
        EXPECT_EQ(0, run.targetKind);
        EXPECT_EQ(c->m_oid, run.targetId);
    }
}

} // namespace
