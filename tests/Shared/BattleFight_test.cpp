/*
 * Sets up small battles and checks the creatures' attack exchange slot by slot, then skill
 * commands and the effects held by a whole side. In the attack tests creatures are summoned into
 * facing slots, flags are set on them directly, creatureAttack runs once and the life left shows
 * who struck whom. The skill and aura tests use a recording action instead, whose static list of
 * runs must be cleared before each check. Heroes are added before creatures, because a creature is
 * summoned by the hero of its side.
 */
#include "Battle.h"
#include "Creature.h"
#include "EV_CreatureDie.h"
#include "GameRes.h"
#include "NTF_UseSkill.h"
#include "Role.h"
#include "Skill.h"
#include "SkillEffect.h"
#include "Team.h"
#include "UseSkillCmd.h"
#include "support/BattleTestKit.h"
#include "support/RecordingAction.h"

#include <gtest/gtest.h>

namespace
{

// A creature that counts its deaths instead of dying.
struct CountingCreature : Creature
{
    // With the real death replaced, each call can be counted and the life after the blow read,
    // including values below zero.
    void die() override { ++deaths; }
    int deaths = 0;
};
typedef boost::shared_ptr<CountingCreature> CountingCreaturePtr;

// Heroes on both sides with plenty of life; creatures fight in the slots.
struct CreatureFight : BattleFixture
{
    CreatureFight()
    {
        hero1 = addRole(1);
        hero2 = addRole(2);
        // Enough life to survive every blow here, so damage to a hero reads directly as 1000 minus
        // the strike.
        hero1->m_hp = 1000;
        hero2->m_hp = 1000;
    }

    CountingCreaturePtr put(int side, int slot, int ad, int hp)
    {
        CountingCreaturePtr creature(new CountingCreature);
        creature->m_oid = battle->m_idge.nextInt();
        creature->m_ad = ad;
        // Only the maximum is set. The summon brings the current life up to it, and the tests rely
        // on that: a creature put with 10 starts the fight at 10.
        creature->m_maxHp = hp;
        // An EXPECT is used since gtest's ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        EXPECT_TRUE(battle->sommon(creature, battle->getTeam(side)->getRoleByIndex(0).get(), slot));
        return creature;
    }

    RolePtr hero1;
    RolePtr hero2;
};

TEST_F(CreatureFight, FirstStrikeDecidesWhetherTheOpponentStrikesBack)
{
    // In the first row p deals 10 to q's 5 and q deals 5 to p's 10, leaving -5 and 5. First strike
    // on both sides cancels out and gives the same result.
    const struct
    {
        bool pFirst, qFirst;
        int pAd, pHp, qAd, qHp;
        int pAfter, qAfter;
    } cases[] = {
        // Without first strike both strike, even when the first blow kills.
        {false, false, 10, 10, 5, 5, 5, -5},
        {true, true, 10, 10, 5, 5, 5, -5},
        // A first strike that kills takes no counter-strike.
        {true, false, 10, 10, 5, 5, 10, -5},
        {false, true, 5, 5, 10, 10, -5, 10},
        // One that does not kill is answered.
        {true, false, 3, 10, 5, 5, 5, 2},
    };
    for (const auto& c : cases)
    {
        // Emptying the maps directly frees slot 0 for the next row without going through a death.
        battle->m_team1->m_creatures.clear();
        battle->m_team2->m_creatures.clear();
        CountingCreaturePtr p = put(1, 0, c.pAd, c.pHp);
        CountingCreaturePtr q = put(2, 0, c.qAd, c.qHp);
        p->m_firstStrick = c.pFirst;
        q->m_firstStrick = c.qFirst;
        battle->creatureAttack();
        EXPECT_EQ(c.pAfter, p->m_hp) << c.pFirst << c.qFirst << c.pAd;
        EXPECT_EQ(c.qAfter, q->m_hp) << c.pFirst << c.qFirst << c.pAd;
        EXPECT_EQ(c.pAfter <= 0 ? 1 : 0, p->deaths);
        EXPECT_EQ(c.qAfter <= 0 ? 1 : 0, q->deaths);
    }
    // Damage beyond a creature's life does not spill over: a blow of 10 against 5 leaves -5 there
    // and the hero untouched.
    EXPECT_EQ(1000, hero1->m_hp);
    EXPECT_EQ(1000, hero2->m_hp);
}

TEST_F(CreatureFight, WhoStrikesWhenACreatureCannotAttack)
{
    const struct
    {
        // Mind the sense of m_attackable: a value of 1 means the creature cannot attack, and 0
        // means it can.
        int pAttackable, pStun, qUnbreakable;
        int pAfter, qAfter, hero1After;
    } cases[] = {
        // Cannot attack, still strikes an opponent that can be broken...
        {1, 0, 0, 7, 6, 1000},
        // ... but not one that cannot, whose own blow goes to the enemy hero.
        {1, 0, 1, 10, 10, 997},
        {0, 0, 1, 10, 6, 997},
        // A stunned creature never strikes.
        {0, 1, 0, 7, 10, 1000},
    };
    for (const auto& c : cases)
    {
        battle->m_team1->m_creatures.clear();
        battle->m_team2->m_creatures.clear();
        // Two of the rows take 3 from this hero, so its life is restored for each.
        hero1->m_hp = 1000;
        CountingCreaturePtr p = put(1, 1, 4, 10);
        CountingCreaturePtr q = put(2, 1, 3, 10);
        p->m_attackable = c.pAttackable;
        p->m_isStun = c.pStun;
        q->m_unBreakAble = c.qUnbreakable;
        battle->creatureAttack();
        EXPECT_EQ(c.pAfter, p->m_hp) << c.pAttackable << c.pStun << c.qUnbreakable;
        EXPECT_EQ(c.hero1After, hero1->m_hp) << c.pAttackable << c.pStun << c.qUnbreakable;
        EXPECT_EQ(c.qAfter, q->m_hp) << c.pAttackable << c.pStun << c.qUnbreakable;
    }
}

TEST_F(CreatureFight, TwoCreaturesThatCannotAttackLeaveEachOtherAlone)
{
    CountingCreaturePtr p = put(1, 2, 4, 10);
    CountingCreaturePtr q = put(2, 2, 3, 10);
    // Striking back needs an opponent that attacks. Here one cannot attack and the other is
    // stunned, so no exchange starts and no blow is diverted to a hero.
    p->m_attackable = 1;
    q->m_isStun = 1;
    battle->creatureAttack();
    EXPECT_EQ(10, p->m_hp);
    EXPECT_EQ(10, q->m_hp);
    EXPECT_EQ(1000, hero1->m_hp);
    EXPECT_EQ(1000, hero2->m_hp);
}

TEST_F(CreatureFight, ACreatureFacingAnEmptyOrDeadSlotStrikesTheEnemyHero)
{
    put(1, 0, 7, 10);
    CountingCreaturePtr dead = put(2, 0, 50, 10);
    // Life is set to 0 without a call to die, so the creature still fills its slot but counts as
    // absent. Its strike of 50 must not show up in hero1's loss of 11.
    dead->m_hp = 0;
    put(2, 3, 11, 10);
    CountingCreaturePtr idle = put(1, 2, 5, 10);
    // Its facing slot is empty, but it cannot attack, so its 5 is missing from hero2's loss of 7.
    idle->m_attackable = 1;
    battle->creatureAttack();
    EXPECT_EQ(1000 - 7, hero2->m_hp);
    EXPECT_EQ(1000 - 11, hero1->m_hp);
    EXPECT_EQ(0, dead->deaths);
}

TEST_F(CreatureFight, NoStrikeAtADeadHero)
{
    put(1, 0, 7, 10);
    // The blow would leave -7 if it landed, so a life of exactly 0 shows that it was withheld.
    hero2->m_hp = 0;
    battle->creatureAttack();
    EXPECT_EQ(0, hero2->m_hp);
}

TEST_F(CreatureFight, DoubleStrikeRunsTheWholeExchangeTwice)
{
    CountingCreaturePtr p = put(1, 0, 3, 10);
    CountingCreaturePtr q = put(2, 0, 2, 10);
    // One flag on either creature repeats the exchange for both: p loses 2 twice and ends at 6, q
    // loses 3 twice and ends at 4.
    q->m_doubleStrick = 1;
    battle->creatureAttack();
    EXPECT_EQ(6, p->m_hp);
    EXPECT_EQ(4, q->m_hp);

    // When the first exchange kills the opponent, the second goes to its hero.
    battle->m_team1->m_creatures.clear();
    battle->m_team2->m_creatures.clear();
    CountingCreaturePtr r = put(1, 1, 10, 10);
    CountingCreaturePtr s = put(2, 1, 1, 5);
    r->m_doubleStrick = 1;
    // First strike keeps s from answering, so r stays at 10. The second round finds s dead and its
    // 10 goes to hero2, and s is not killed a second time.
    r->m_firstStrick = 1;
    battle->creatureAttack();
    EXPECT_EQ(1, s->deaths);
    EXPECT_EQ(10, r->m_hp);
    EXPECT_EQ(1000 - 10, hero2->m_hp);
}

// A creature killed by a counter-strike during the exchange dies once.
TEST_F(CreatureFight, ACreatureKilledDuringTheExchangeIsAnnouncedDeadOnce)
{
    CreaturePtr p = addCreature(1, 0, 5, 5);
    CreaturePtr q = addCreature(2, 0, 10, 20);
    q->m_swardStome = 1;
    battle->creatureAttack();
    EXPECT_TRUE(p->isDie());
    EXPECT_FALSE(q->isDie());
    int notices = 0;
    // One controller's log is enough, and matching the object id keeps other deaths out of the
    // count.
    for (const EV_CreatureDiePtr& death : controllers.front().eventsOf<EV_CreatureDie>())
        notices += death->oid == p->m_oid;
    EXPECT_EQ(1, notices);

    battle->nextRound();
    EXPECT_FALSE(battle->m_team1->getCreatureByIndex(0));
    // The map is asked with count because indexing it would insert an entry. The dead creature's
    // slot must be gone, not merely hold an empty pointer.
    EXPECT_EQ(0u, battle->m_team1->m_creatures.count(0));
    EXPECT_EQ(q, battle->m_team2->getCreatureByIndex(0));
}

// A skill command cast from a recorded skill of the hero.
struct SkillCommand : BattleFixture
{
    SkillCommand()
    {
        // The list of runs is static and survives from test to test, so it is emptied before the
        // battle is set up.
        RecordingAction::runs().clear();
        hero = addRole(1);
        addRole(2);
        SkillPtr skill(new Skill);
        skill->id = 77;
        TiXmlDocument doc;
        skill->m_actions.push_back(ActionFactory::createIns("TestRecord"));
        hero->equipSkill(skill, 1);
        battle->initBattle();
    }
    RolePtr hero;
};

TEST_F(SkillCommand, ExecutingCastsTheHerosSkillAtTheTarget)
{
    UseSkillCmd cmd(0);
    // The command carries ids, not pointers, so hero and skill are looked up in the battle when it
    // runs.
    cmd.m_roleId = hero->m_oid;
    cmd.m_skillId = 77;
    EXPECT_TRUE(cmd.excute(battle.get(), 2, 9));
    ASSERT_EQ(1u, RecordingAction::runs().size());
    EXPECT_EQ(hero.get(), RecordingAction::runs()[0].caster);
    EXPECT_EQ(2, RecordingAction::runs()[0].targetKind);
    EXPECT_EQ(9, RecordingAction::runs()[0].targetId);
    // Despite the field's name this is the skill's id, 77, and not the slot 1 it was equipped in.
    EXPECT_EQ(77, RecordingAction::runs()[0].skillIndex);
}

TEST_F(SkillCommand, ASkillThatIsGoneCastsNothing)
{
    // The hero has no skill 78, so the command fails before any action runs and before the first
    // controller is told of a use.
    UseSkillCmd cmd(0);
    cmd.m_roleId = hero->m_oid;
    cmd.m_skillId = 78;
    EXPECT_FALSE(cmd.excute(battle.get(), 2, 9));
    EXPECT_TRUE(RecordingAction::runs().empty());
    EXPECT_TRUE(controllers.front().eventsOf<NTF_UseSkill>().empty());
}

// Auras on a side reach the creatures summoned later. Effect 9100 is an aura
// of two rounds, 9101 a side effect that is none.
struct SideAuras : BattleFixture
{
    SideAuras()
    {
        RecordingAction::runs().clear();
        GameRes::s_effectRes[9100] = parseElement(
            auraDoc, "<effect id='9100' m_duration='2' max_count='3' isBuff='1' isAura='1'>"
                     "<Active><TestRecord tag='aura'/></Active></effect>");
        GameRes::s_effectRes[9101] = parseElement(
            plainDoc, "<effect id='9101' m_duration='2' max_count='3' isBuff='1' isAura='0'>"
                      "<Active><TestRecord tag='plain'/></Active></effect>");
    }
    ~SideAuras()
    {
        // The effect table is static, so the entries are taken out here, while the documents they
        // were parsed from still exist.
        GameRes::s_effectRes.erase(9100);
        GameRes::s_effectRes.erase(9101);
    }
    TiXmlDocument auraDoc;
    TiXmlDocument plainDoc;
};

TEST_F(SideAuras, ACreatureSummonedLaterTakesOverTheAurasRemainingRounds)
{
    RolePtr hero = addRole(1);
    addRole(2);
    Team& side = *battle->m_team1;
    side.addTeamEffect(9100, hero.get(), true, 0, 0);
    // A round passes between the two additions, so the newcomer is compared with a record that has
    // already aged and not with a freshly added aura.
    side.effectNextRound();
    side.addTeamEffect(9100, hero.get(), true, 0, 0);
    side.addTeamEffect(9101, hero.get(), true, 0, 0);
    // The third argument restricts an effect to creatures, and none is on the side yet, so nothing
    // has run.
    EXPECT_TRUE(RecordingAction::runs().empty());

    CreaturePtr wolf = addCreature(1, 0, 5, 10);
    SkillEffectPtr aura = wolf->findEffect(9100);
    ASSERT_TRUE(aura);
    EXPECT_EQ(side.m_teamEffects[9100]->m_stacks, aura->m_stacks);
    EXPECT_EQ(hero->m_oid, aura->m_casterId);
    EXPECT_FALSE(wolf->findEffect(9101));
    ASSERT_EQ(1u, RecordingAction::runs().size());
    EXPECT_EQ("aura", RecordingAction::runs()[0].tag);
    // The action runs with the bearer as its caster, while the effect itself remembers the hero
    // who laid it. It runs once, although the aura was added twice.
    EXPECT_EQ(wolf.get(), RecordingAction::runs()[0].caster);
}

// Team effects reach the side's fighters, filtered by race.
TEST_F(SideAuras, TeamEffectReachesRolesAndTheCreaturesOfTheRace)
{
    RolePtr hero = addRole(1);
    addRole(2);
    CreaturePtr human = addCreature(1, 0, 5, 10);
    CreaturePtr beast = addCreature(1, 1, 5, 10);
    CreaturePtr dead = addCreature(1, 2, 5, 10);
    human->m_type = 1;
    beast->m_type = 2;
    dead->m_hp = 0;
    Team& side = *battle->m_team1;

    // The last two arguments filter by race: the first is the race wanted, the second the race
    // left out, and 0 means no filter. Race 1 here selects the human, and the hero is reached
    // regardless of race.
    side.addTeamEffect(9101, hero.get(), false, 1, 0);
    EXPECT_TRUE(hero->findEffect(9101));
    EXPECT_TRUE(human->findEffect(9101));
    EXPECT_FALSE(beast->findEffect(9101));
    EXPECT_FALSE(dead->findEffect(9101));

    // Restricted to creatures and leaving out race 1, so of the living fighters just the beast of
    // race 2 remains.
    side.addTeamEffect(9100, hero.get(), true, 0, 1);
    EXPECT_FALSE(hero->findEffect(9100));
    EXPECT_FALSE(human->findEffect(9100));
    EXPECT_TRUE(beast->findEffect(9100));
}

// An effect needs a caster: an aura whose caster is no longer alive is not
// passed on to a newcomer, which is otherwise summoned as usual.
TEST_F(SideAuras, AnAuraWhoseCasterIsGoneIsNotPassedOn)
{
    addRole(1);
    addRole(2);
    CreaturePtr banner = addCreature(1, 0, 5, 10);
    battle->m_team1->addTeamEffect(9100, banner.get(), true, 0, 0);
    ASSERT_TRUE(banner->findEffect(9100));
    banner->m_hp = 0;
    // The banner received its own aura above and that run was recorded, so the list is cleared to
    // leave only what the wolf's summon causes.
    RecordingAction::runs().clear();

    CreaturePtr wolf = addCreature(1, 1, 5, 10);
    EXPECT_EQ(wolf, battle->m_team1->getCreatureByIndex(1));
    EXPECT_FALSE(wolf->findEffect(9100));
    EXPECT_TRUE(RecordingAction::runs().empty());
}

} // namespace
