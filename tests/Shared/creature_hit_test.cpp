/*
 * Drives Creature::beAttack, heal and die on small two-sided battles and checks what remains
 * afterwards: the life and shield left, the returned overflow and the events the fixture has
 * recorded. A typical test puts fighters into slots with put, sets their fields directly,
 * optionally gives them an effect with carry, strikes once, and then reads the outcome through
 * hitsOn, seen, announced or deaths. Events pile up in the fixture, so a test that strikes again
 * for a fresh count calls forget first. The later cases cover answers to a hit, such as rage,
 * guarding, sharing, reflecting and striking back, and above all that these chains end.
 */
#include "ActionFactory.h"
#include "Battle.h"
#include "Creature.h"
#include "EV_Attack.h"
#include "EV_CreatureDie.h"
#include "EV_RoleDie.h"
#include "Role.h"
#include "SkillAction.h"
#include "SkillEffect.h"
#include "Team.h"
#include "support/FighterTestKit.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

// A test action kind, "TestHitFacing": a plain fire hit of 10 on the enemy
// creature in slot 0.
class HitFacingAction : public SkillAction
{
public:
    // Looks up the target at the moment it runs, through the caster's battle, so the same action
    // serves fighters on either side. The hit is sent with kind 0, the kind that armour and
    // strikers answer, and with type 2, which the fire rate scales.
    void exec(Creature* caster, SkillActionContex&, int, int, bool) override
    {
        // Both the team and the slot may be empty; either one leaves facing null and the action
        // does nothing.
        TeamPtr enemy = caster->m_battle->getEnemyTeam(caster->m_oid);
        if (CreaturePtr facing = enemy ? enemy->getCreatureByIndex(0) : CreaturePtr())
            facing->beAttack(caster->m_oid, 10, 0, 0, 2, false);
    }
    // There are no settings to read, so importing any element succeeds.
    bool import(TiXmlElement*) override { return true; }
    std::string getName() const override { return "TestHitFacing"; }
    SkillActionPtr create() const override { return SkillActionPtr(new HitFacingAction); }
    static bool flag_reg;
};

// Registration happens as a side effect of initialising this static member, before main runs the
// tests, so no test has to call it.
bool HitFacingAction::flag_reg = ActionFactory::getInstance().registerEvent(new HitFacingAction);

// TEST_F uses the fixture's name as the suite name, so the alias lists these tests as CreatureHit
// while they run on FighterBattle unchanged.
typedef FighterBattle CreatureHit;

// A hit of raw damage on a fighter without defences beyond those set: the
// damage-type rates, the shield and the take rate.
TEST_F(CreatureHit, RatesShieldAndTakeRateMakeTheLossAndTheOverflow)
{
    const struct
    {
        // The inputs are the raw damage, its type, the two rates in percent, the life, the shield
        // and the take rate in percent.
        int damage, type, physical, fire, hp, shield, take;
        // What the hit must leave behind: amount is the loss the event reports, before the shield
        // is taken off, and overflow is the return value.
        int hpAfter, shieldAfter, amount, overflow;
    } cases[] = {
        {100, 0, 50, 100, 200, 20, 100, 170, 0, 50, 0},  // rate, then shield
        {100, 0, 100, 100, 40, 0, 100, -60, 0, 100, 60}, // overflow beyond the life
        {200, 0, 50, 100, 40, 0, 100, -60, 0, 100, 120}, // overflow back as raw damage
        {100, 2, 100, 50, 40, 0, 100, -10, 0, 50, 20},   // fire has its own rate
        {100, 2, 100, 0, 40, 0, 100, 40, 0, 0, 0},       // fire-proof
        {100, 0, -50, 100, 40, 0, 100, 40, 0, 0, 0},     // a negative rate counts as 0
        {30, 0, 100, 100, 50, 40, 100, 50, 10, 30, 0},   // the shield takes it all
        {100, 0, 100, 100, 200, 0, 50, 150, 0, 50, 0},   // half of it reaches the life
        {100, 0, 100, 100, 40, 0, 50, -10, 0, 50, 60},   // overflow before the take rate
        {100, 5, 50, 50, 200, 0, 100, 100, 0, 100, 0},   // other types ignore both rates
        {0, 0, 100, 100, 50, 0, 100, 50, 0, 0, 0},       // nothing still reports
        // A negative hit grows the shield, saturated at the int limit.
        {-30, 0, 100, 100, 50, 10, 100, 50, 40, -30, 0},
        {INT_MIN, 0, 100, 100, 50, 10, 100, 50, INT_MAX, INT_MIN, 0},
    };
    // The row index, counted from 0, is printed with a failure, since the rows have no names.
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(n++);
        // Drops the events of the previous row, so that exactly one hit is expected below.
        forget();
        // Empties the side so that slot 0 is free for this row's fresh target; otherwise fields of
        // the last target could leak into this one.
        battle->m_team2->m_creatures.clear();
        CreaturePtr target = put(2, 0, 0, 500);
        target->m_physicalDamageRate = c.physical;
        target->m_fireDamageRate = c.fire;
        target->m_hp = c.hp;
        target->m_addHp = c.shield;
        target->m_damage_take_rate = c.take;

        // The overflow is converted back through the type's rate. With 200 raw at 50 %, 100
        // arrives on a life of 40, 60 is left over, and 60 / 0.5 gives 120. The take rate plays no
        // part in it: 100 on a life of 40 returns 60 even when a take rate of 50 cuts the real
        // loss to 50.
        EXPECT_EQ(c.overflow, target->beAttack(hero1->m_oid, c.damage, 1, 77, c.type, true));
        EXPECT_EQ(c.hpAfter, target->m_hp);
        EXPECT_EQ(c.shieldAfter, target->m_addHp);
        std::vector<EV_AttackPtr> hits = hitsOn(target);
        // Stops the test here if the count is wrong, because the lines below index the first hit.
        ASSERT_EQ(1u, hits.size());
        EXPECT_EQ(hero1->m_oid, hits[0]->attackerOid);
        EXPECT_EQ(1, hits[0]->kind);
        EXPECT_EQ(77, hits[0]->sourceId);
        EXPECT_EQ(c.amount, hits[0]->amount);
        EXPECT_EQ(c.hpAfter, hits[0]->targetHp);
        EXPECT_EQ(c.shieldAfter, hits[0]->targetShield);
        // The last argument of beAttack was true, so even rows that end at -60 life must not
        // produce a death event.
        EXPECT_TRUE(deaths().empty()); // kept alive
    }
}

// Effects 13, 26 and 31 are announced according to the rate of the hit's type. Physical rate 0
// announces 13 and 31, while fire rate 0 announces 13 alone; type 5 looks at neither rate. The
// choice between 26 and silence follows the rate, not the loss: of a hit of 10, both 98 % and 99 %
// leave 9, yet only 98 announces.
TEST_F(CreatureHit, RatesAnnounceImmunityAndResistance)
{
    const struct
    {
        int type, physical, fire;
        // Expected effect ids in the order they are announced; the comparison below is
        // order-sensitive.
        std::vector<int> announced;
    } cases[] = {
        {0, 0, 100, {13, 31}}, {0, 1, 100, {13}}, {0, 50, 100, {26}},
        {0, 98, 100, {26}},    {0, 99, 100, {}},  {0, 100, 100, {}},
        {2, 100, 0, {13}},     {2, 0, 60, {26}},  {5, 0, 0, {}},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(n++);
        forget();
        battle->m_team2->m_creatures.clear();
        CreaturePtr target = put(2, 0, 0, 100);
        // Gives the target every effect that could be announced, so a missing id in the result
        // comes from the rates and not from an effect it lacks.
        for (int id : {13, 26, 31})
            carry(target, id);
        target->m_physicalDamageRate = c.physical;
        target->m_fireDamageRate = c.fire;
        target->beAttack(hero1->m_oid, 10, 1, 0, c.type, true);
        EXPECT_EQ(c.announced, announced(target));
    }
}

// Physical rate 0 would announce 13 and 31, but this target carries neither, so no trigger event
// may be sent.
TEST_F(CreatureHit, AnnouncementsNeedTheEffectCarried)
{
    CreaturePtr target = put(2, 0, 0, 100);
    target->m_physicalDamageRate = 0;
    target->beAttack(hero1->m_oid, 10, 1, 0, 0, true);
    EXPECT_TRUE(seen<NTF_TrigerEffect>().empty());
}

// The burn is a separate hit with the armoured fighter as its attacker, and it is recorded before
// the hit that provoked it. It has kind 2 and source 201, and its amount is the full armour value
// of 30.
TEST_F(CreatureHit, FireArmorBurnsThePlainAttackerFirst)
{
    CreaturePtr attacker = put(1, 0, 0, 100);
    CreaturePtr armored = put(2, 0, 0, 100);
    armored->m_fireArmor = 30;

    armored->beAttack(attacker->m_oid, 10, 0, 0, 0, false);
    std::vector<EV_AttackPtr> hits = seen<EV_Attack>();
    ASSERT_EQ(2u, hits.size());
    EXPECT_EQ(attacker->m_oid, hits[0]->targetOid);
    EXPECT_EQ(armored->m_oid, hits[0]->attackerOid);
    EXPECT_EQ(2, hits[0]->kind);
    EXPECT_EQ(201, hits[0]->sourceId);
    EXPECT_EQ(30, hits[0]->amount);
    EXPECT_EQ(armored->m_oid, hits[1]->targetOid);
    EXPECT_EQ(10, hits[1]->amount);

    // A skill is not answered.
    forget();
    armored->beAttack(attacker->m_oid, 10, 1, 5, 0, false);
    EXPECT_EQ(1u, seen<EV_Attack>().size());
}

// Because the burn comes first, it can kill the attacker before its blow lands. Here 30 fire
// armour meets 30 life, so the hit of 500 returns 0, leaves no event and costs no life.
TEST_F(CreatureHit, AnAttackerBurntToDeathCancelsItsHit)
{
    CreaturePtr attacker = put(1, 0, 0, 30);
    CreaturePtr armored = put(2, 0, 0, 100);
    armored->m_fireArmor = 30;

    EXPECT_EQ(0, armored->beAttack(attacker->m_oid, 500, 0, 0, 0, false));
    EXPECT_EQ(100, armored->m_hp);
    EXPECT_TRUE(hitsOn(armored).empty());
    EXPECT_EQ(std::vector<int>{attacker->m_oid}, deaths());
}

// The touch replaces the damage by 9999 even when the hit itself is 0. A hero takes the ordinary
// 7, but effect 23 is still announced on it.
TEST_F(CreatureHit, DeathTouchKillsCreaturesButNotHeroes)
{
    CreaturePtr toucher = put(1, 0, 0, 100);
    toucher->m_deathTouch = 1;
    CreaturePtr target = put(2, 0, 0, 100);
    carry(target, 23);
    carry(hero2, 23);

    // Kept alive, the creature shows the raised amount in the log without a death following.
    target->beAttack(toucher->m_oid, 0, 0, 0, 0, true);
    hero2->beAttack(toucher->m_oid, 7, 0, 0, 0, false);
    EXPECT_EQ((std::vector<std::string>{std::to_string(target->m_oid) + ":9999",
                                        std::to_string(hero2->m_oid) + ":7"}),
              hitLog());
    EXPECT_EQ(std::vector<int>{23}, announced(target));
    EXPECT_EQ(std::vector<int>{23}, announced(hero2));
}

// Three hits that must not enrage come first: zero damage, an attacker id that is not in the
// battle, and an attacker without life. The fourth has damage and a living attacker, and although
// it is a skill hit of kind 1 it does run the rage.
TEST_F(CreatureHit, RageRunsOnHarmFromAKnownLivingAttacker)
{
    CreaturePtr attacker = put(1, 0, 0, 100);
    CreaturePtr dead = put(1, 1, 0, 100);
    dead->m_hp = 0;
    CreaturePtr raging = put(2, 0, 0, 100);
    raging->m_rageAbility.push_back(recording("rage"));

    raging->beAttack(attacker->m_oid, 0, 0, 0, 0, false);
    // No fighter in this battle is meant to have the id 999.
    raging->beAttack(999, 5, 0, 0, 0, false);
    raging->beAttack(dead->m_oid, 5, 0, 0, 0, false);
    EXPECT_TRUE(RecordingAction::runs().empty());

    raging->beAttack(attacker->m_oid, 5, 1, 0, 0, false);
    ASSERT_EQ(1u, RecordingAction::runs().size());
    // The action runs with the raging fighter as both caster and target, not aimed at the
    // attacker.
    const ActionRun& run = RecordingAction::runs()[0];
    EXPECT_EQ(raging.get(), run.caster);
    EXPECT_EQ(0, run.kind);
    EXPECT_EQ(0, run.targetKind);
    EXPECT_EQ(raging->m_oid, run.targetId);
    EXPECT_FALSE(run.undo);
}

// Two fire-proof fighters whose rage hits the other: each rages once.
TEST_F(CreatureHit, RageDoesNotAnswerTheRageItCauses)
{
    CreaturePtr a = put(1, 0, 0, 100);
    CreaturePtr f = put(2, 0, 0, 100);
    for (const CreaturePtr& raging : {a, f})
    {
        raging->m_fireDamageRate = 0;
        raging->m_rageAbility.push_back(SkillActionPtr(new HitFacingAction));
        raging->m_rageAbility.push_back(recording("rage"));
    }

    f->beAttack(a->m_oid, 5, 1, 0, 0, false);
    EXPECT_EQ(2u, RecordingAction::runs().size());
    EXPECT_EQ(2u, hitsOn(f).size());
    EXPECT_EQ(1u, hitsOn(a).size());
    // The flags must be cleared when the rage ends, or the fighter could never rage again.
    EXPECT_FALSE(a->m_raging);
    EXPECT_FALSE(f->m_raging);
}

// A carrier of effect 11 takes a second hit worth half the loss. It is credited to the original
// attacker but sent with kind 2 and source 11. Of 100, the guarded fighter loses 50 and the guard
// is hit for 50.
TEST_F(CreatureHit, AGuardTakesHalfOfAHitOnItsSide)
{
    CreaturePtr guarded = put(2, 0, 0, 200);
    CreaturePtr guard = put(2, 2, 0, 200);
    carry(guard, 11);

    guarded->beAttack(hero1->m_oid, 100, 1, 0, 0, false);
    EXPECT_EQ(150, guarded->m_hp);
    std::vector<EV_AttackPtr> shared = hitsOn(guard);
    ASSERT_EQ(1u, shared.size());
    EXPECT_EQ(50, shared[0]->amount);
    EXPECT_EQ(hero1->m_oid, shared[0]->attackerOid);
    EXPECT_EQ(2, shared[0]->kind);
    EXPECT_EQ(11, shared[0]->sourceId);
    EXPECT_EQ(std::vector<int>{11}, announced(guard));

    // The guard's share is half the loss, at most half the guarded's life;
    // a hit on the guard itself is not shared.
    forget();
    // Half of 60 caps the guard's share at 30. The guarded fighter still loses 50, from 150 to
    // 100, so what the cap cuts off the share is not charged to it.
    guarded->m_maxHp = 60;
    guarded->beAttack(hero1->m_oid, 100, 1, 0, 0, false);
    EXPECT_EQ(30, hitsOn(guard)[0]->amount);
    EXPECT_EQ(100, guarded->m_hp);
    forget();
    guard->beAttack(hero1->m_oid, 10, 1, 0, 0, false);
    EXPECT_EQ(1u, seen<EV_Attack>().size());
}

// The loss is divided among the living of the side, hero included: 90 over linked, mate and hero2
// is 30 for each. The dead fighter neither takes a share nor counts as a divider, which would have
// made the shares smaller.
TEST_F(CreatureHit, SoulLinkSharesTheLossWithTheSide)
{
    CreaturePtr linked = put(2, 0, 0, 200);
    CreaturePtr mate = put(2, 1, 0, 200);
    CreaturePtr dead = put(2, 2, 0, 200);
    dead->m_hp = 0;
    linked->m_soulLink = 1;

    linked->beAttack(hero1->m_oid, 90, 1, 0, 0, false);
    EXPECT_EQ(170, linked->m_hp);
    EXPECT_EQ(970, hero2->m_hp);
    EXPECT_EQ(170, mate->m_hp);
    ASSERT_EQ(1u, hitsOn(mate).size());
    EXPECT_EQ(410, hitsOn(mate)[0]->sourceId);
    EXPECT_EQ(hero1->m_oid, hitsOn(mate)[0]->attackerOid);
    EXPECT_TRUE(hitsOn(dead).empty());

    // Shares are not shared again.
    forget();
    // With a second link on the side, sharing a share again would add events beyond the three of
    // linked, hero2 and mate.
    mate->m_soulLink = 1;
    linked->beAttack(hero1->m_oid, 90, 1, 0, 0, false);
    EXPECT_EQ(3u, seen<EV_Attack>().size());
}

// The reflected amount is computed after the shield and before the take rate, and each enemy
// receives it in full instead of a divided part.
TEST_F(CreatureHit, PainIsReflectedOnTheWholeEnemySide)
{
    CreaturePtr foe = put(1, 0, 0, 200);
    CreaturePtr reflector = put(2, 0, 0, 200);
    reflector->m_painReflex = 50;
    reflector->m_addHp = 40;
    reflector->m_damage_take_rate = 50;

    // 100 less the shield is 60, half of it reflected; the take rate does not count.
    reflector->beAttack(hero1->m_oid, 100, 1, 0, 0, false);
    for (const CreaturePtr& enemy : {CreaturePtr(hero1), foe})
    {
        std::vector<EV_AttackPtr> hits = hitsOn(enemy);
        ASSERT_EQ(1u, hits.size());
        EXPECT_EQ(30, hits[0]->amount);
        EXPECT_EQ(reflector->m_oid, hits[0]->attackerOid);
        EXPECT_EQ(507, hits[0]->sourceId);
    }
}

// Reflectors and soul links on both sides: the reflected hits and the
// shares of them are not reflected back.
TEST_F(CreatureHit, ReflectedPainIsNotReflectedBack)
{
    CreaturePtr e = put(1, 0, 0, 500);
    CreaturePtr s = put(1, 1, 0, 500);
    CreaturePtr f = put(2, 0, 0, 500);
    CreaturePtr t = put(2, 1, 0, 500);
    e->m_painReflex = 100;
    f->m_painReflex = 100;
    s->m_soulLink = 1;
    // The link on t would show up only if e reflected: the pain reaching t would then be shared
    // and push the count above six.
    t->m_soulLink = 1;

    f->beAttack(hero1->m_oid, 60, 1, 0, 0, false);
    for (const EV_AttackPtr& hit : seen<EV_Attack>())
        EXPECT_NE(e->m_oid, hit->attackerOid);
    // f; hero1, e and s reflected; s's shares to hero1 and e.
    EXPECT_EQ(6u, seen<EV_Attack>().size());
    // As with rage, the guards against recursion have to be released once the hit has been
    // handled.
    EXPECT_FALSE(f->m_reflecting);
    EXPECT_FALSE(e->m_reflecting);
}

// The answer is a plain hit for the striker's own attack, 7 here, set by the third argument of
// put.
TEST_F(CreatureHit, AStrikerHitsBackAtAPlainAttacker)
{
    CreaturePtr attacker = put(1, 0, 0, 100);
    CreaturePtr striker = put(2, 0, 7, 100);
    striker->m_swardStome = 1;

    striker->beAttack(attacker->m_oid, 10, 0, 0, 0, false);
    std::vector<EV_AttackPtr> back = hitsOn(attacker);
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ(7, back[0]->amount);
    EXPECT_EQ(0, back[0]->kind);
    EXPECT_EQ(striker->m_oid, back[0]->attackerOid);

    // Not at skills, nor when the hit kills; a fighter kept alive at 0 still does.
    forget();
    striker->beAttack(attacker->m_oid, 10, 1, 0, 0, false);
    EXPECT_TRUE(hitsOn(attacker).empty());
    // The striker has 80 life left after two hits of 10, so this takes it to exactly 0 while it is
    // kept alive.
    striker->beAttack(attacker->m_oid, 80, 0, 0, 0, true);
    EXPECT_EQ(1u, hitsOn(attacker).size());
    forget();
    striker->m_hp = 10;
    // The same end at 0, but without being kept alive: the striker dies and gives no blow back.
    striker->beAttack(attacker->m_oid, 10, 0, 0, 0, false);
    EXPECT_TRUE(hitsOn(attacker).empty());
}

// Strikes back are plain hits and so are answered in turn. f goes 90, 80, 70 while a goes 15, 5,
// -5; the third blow kills a, which ends the exchange.
TEST_F(CreatureHit, TwoStrikersExchangeBlowsUntilOneDies)
{
    CreaturePtr a = put(1, 0, 10, 25);
    CreaturePtr f = put(2, 0, 10, 100);
    a->m_swardStome = 1;
    f->m_swardStome = 1;

    f->beAttack(a->m_oid, 10, 0, 0, 0, false);
    EXPECT_EQ(70, f->m_hp);
    EXPECT_EQ(-5, a->m_hp);
    EXPECT_EQ(std::vector<int>{a->m_oid}, deaths());
}

// With a physical rate of 0 nobody would ever die, so a counter has to end the chain. f receives
// the opening hit and a's eight answers, nine in all; a receives f's eight.
TEST_F(CreatureHit, StrikersThatTakeNoHarmStopAfterEightStrikesBackEach)
{
    CreaturePtr a = put(1, 0, 10, 100);
    CreaturePtr f = put(2, 0, 10, 100);
    for (const CreaturePtr& striker : {a, f})
    {
        striker->m_swardStome = 1;
        striker->m_physicalDamageRate = 0;
    }

    f->beAttack(a->m_oid, 10, 0, 0, 0, false);
    EXPECT_EQ(8u, hitsOn(a).size());
    EXPECT_EQ(9u, hitsOn(f).size());
    // The counters return to 0 when the chain unwinds, which is why the second attack below again
    // yields all 17 hits.
    EXPECT_EQ(0, a->m_strikesBack);
    EXPECT_EQ(0, f->m_strikesBack);

    // The bound holds each chain, not the battle.
    forget();
    f->beAttack(a->m_oid, 10, 0, 0, 0, false);
    EXPECT_EQ(17u, seen<EV_Attack>().size());
}

// A creature that was never put into a battle has no one to report to; the call returns 0 and
// leaves the default life of 100.
TEST_F(CreatureHit, AFighterOutsideABattleIsNeverHit)
{
    Creature loose;
    EXPECT_EQ(0, loose.beAttack(1, 500, 0, 0, 0, false));
    EXPECT_EQ(100, loose.m_hp);
}

// The first hit takes the victim from 10 to -10 and kills it. The second is still recorded as a
// hit, but neither it nor a direct die() may repeat the death event or the death action.
TEST_F(CreatureHit, ACreatureDiesOnceWithItsEffectsDeathHooks)
{
    CreaturePtr victim = put(2, 0, 0, 10);
    SkillEffectPtr marked = carry(victim, 9000);
    marked->m_deathActions.push_back(recording("death"));

    victim->beAttack(hero1->m_oid, 20, 1, 0, 0, false);
    victim->beAttack(hero1->m_oid, 20, 1, 0, 0, false);
    victim->die();
    EXPECT_EQ(std::vector<int>{victim->m_oid}, deaths());
    ASSERT_EQ(1u, RecordingAction::runs().size());
    EXPECT_EQ("death", RecordingAction::runs()[0].tag);
    EXPECT_EQ(victim.get(), RecordingAction::runs()[0].caster);
    EXPECT_EQ(2u, hitsOn(victim).size());

    // Brought back to life, it can die again.
    victim->heal(50, hero2->m_oid, 1, 0);
    victim->beAttack(hero1->m_oid, 50, 1, 0, 0, false);
    EXPECT_EQ(2u, deaths().size());
}

// A hero's death sends the general creature event first and the hero event second. The listener
// registered on the battle receives only the latter, as the very same event object.
TEST_F(CreatureHit, AHeroDiesOnceAndTellsTheBattleService)
{
    RecordingListener listener;
    battle->registEventHandle(&listener);
    hero2->m_hp = 10;

    hero2->beAttack(hero1->m_oid, 20, 1, 0, 0, false);
    hero2->beAttack(hero1->m_oid, 20, 1, 0, 0, false);
    std::vector<int> ids;
    for (const GameEventPtr& event : controllers.front().m_events)
    {
        // Leaves the hits out, so that the list shows the order of the death events alone.
        if (event->getId() != EV_Attack::ID)
            ids.push_back(event->getId());
    }
    EXPECT_EQ((std::vector<int>{EV_CreatureDie::ID, EV_RoleDie::ID}), ids);
    ASSERT_EQ(1u, seen<EV_RoleDie>().size());
    EXPECT_EQ(hero2->m_oid, seen<EV_RoleDie>()[0]->oid);
    ASSERT_EQ(1u, listener.events.size());
    EXPECT_EQ(seen<EV_RoleDie>()[0], listener.events[0]);
    // The battle holds the address of a local object, so it is unregistered before the listener
    // goes out of scope.
    battle->registEventHandle(nullptr);
}

// Healing travels as an attack event with a negative amount. The rate scales it first, so 40 at 50
// % restores 20, and a negative rate counts as 0. The maximum of 100 then limits the life but not
// the report. A negative heal costs life and is reported as positive.
TEST_F(CreatureHit, HealingIsScaledCappedAndReportedInFull)
{
    const struct
    {
        int amount, rate, hp, hpAfter, reported;
    } cases[] = {
        {50, 100, 80, 100, -50}, // restores 20, reports 50
        {40, 50, 10, 30, -20},   {40, -10, 10, 10, 0},
        {30, 100, -5, 25, -30},  {-10, 100, 50, 40, 10},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(n++);
        forget();
        battle->m_team2->m_creatures.clear();
        CreaturePtr healed = put(2, 0, 0, 100);
        healed->m_healRate = c.rate;
        healed->m_hp = c.hp;
        healed->heal(c.amount, hero2->m_oid, 1, 42);
        EXPECT_EQ(c.hpAfter, healed->m_hp);
        std::vector<EV_AttackPtr> heals = hitsOn(healed);
        ASSERT_EQ(1u, heals.size());
        EXPECT_EQ(c.reported, heals[0]->amount);
        EXPECT_EQ(hero2->m_oid, heals[0]->attackerOid);
        EXPECT_EQ(1, heals[0]->kind);
        EXPECT_EQ(42, heals[0]->sourceId);
        EXPECT_EQ(c.hpAfter, heals[0]->targetHp);
    }
}

// The hero's m_mag_bk is added to its healing rate: 100 + 50 is 150 %, so a heal of 50 restores
// 75.
TEST_F(CreatureHit, AHerosHealingRateHasItsDarkMagic)
{
    hero2->m_hp = 100;
    hero2->m_mag_bk = 50;
    hero2->heal(50, hero2->m_oid, 0, 0);
    EXPECT_EQ(175, hero2->m_hp);
}

} // namespace
