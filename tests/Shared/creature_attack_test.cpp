/*
 * Drives creature and hero attacks in a two-sided battle and checks the hits, deaths and effect
 * events they cause. A test puts fighters into slots, sets the fields that switch an ability on,
 * calls attack and compares the ordered log. The carried effect is what an ability announces, so
 * carry has to come before the attack. Between stages forget clears the events; without it the
 * earlier blows would still be in the log.
 */
#include "Creature.h"
#include "EV_Attack.h"
#include "NTF_AddEffect.h"
#include "NTF_RemoveEffect.h"
#include "Role.h"
#include "SkillEffect.h"
#include "Team.h"
#include "support/FighterTestKit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Spells a hit the way hitLog does, as target id and amount, so that whole sequences can be
// compared in order. Healing appears as a negative amount.
std::string hit(const CreaturePtr& target, int amount)
{
    return std::to_string(target->m_oid) + ":" + std::to_string(amount);
}

// Effects 9201 (bad) and 9202 (good) for the attacks to hand out and steal.
struct CreatureAttack : FighterBattle
{
    CreatureAttack()
    {
        effectRows.set(9201, "<effect id='9201' m_duration='2' max_count='1' isBuff='2'/>");
        effectRows.set(9202, "<effect id='9202' m_duration='2' max_count='1' isBuff='1'/>");
        // The effect a hero with m_party 3 receives from a full straight attack, used by the hero
        // tests further down.
        effectRows.set(300, "<effect id='300' m_duration='2' max_count='1' isBuff='3'/>");
    }
};

TEST_F(CreatureAttack, APlainBlowHitsTheTargetAndKeepsItAliveForTheFight)
{
    // The arguments of put are side, slot, attack and life. A blow of 12 against 10 life leaves
    // -2: life is not cut off at 0, and the attacked creature gets no death event.
    CreaturePtr a = put(1, 0, 12, 100);
    CreaturePtr f = put(2, 0, 0, 10);
    a->attack(f, true);
    std::vector<EV_AttackPtr> hits = seen<EV_Attack>();
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ(a->m_oid, hits[0]->attackerOid);
    EXPECT_EQ(0, hits[0]->kind);
    EXPECT_EQ(0, hits[0]->sourceId);
    EXPECT_EQ(12, hits[0]->amount);
    EXPECT_EQ(-2, f->m_hp);
    EXPECT_TRUE(deaths().empty());
}

TEST_F(CreatureAttack, TrampleCarriesWhatTheTargetCannotTakeToItsHero)
{
    CreaturePtr a = put(1, 0, 100, 100);
    a->m_tramp = 1;
    carry(a, 5);
    CreaturePtr f = put(2, 0, 0, 30);
    // Added life absorbs damage too: 30 + 10 leaves 60 of the 100 for the hero. The log still
    // shows the full 100 on the target.
    f->m_addHp = 10;

    a->attack(f, true);
    EXPECT_EQ((std::vector<std::string>{hit(f, 100), hit(hero2, 60)}), hitLog());
    EXPECT_EQ(std::vector<int>{5}, announced(a));

    // A target with nothing left sends the whole blow on; a hero takes it alone.
    forget();
    a->attack(f, true);
    EXPECT_EQ(std::vector<std::string>{hit(hero2, 100)}, hitLog());
    forget();
    a->attack(hero2, false);
    EXPECT_EQ(std::vector<std::string>{hit(hero2, 100)}, hitLog());
    forget();
    // With 500 life the creature takes the whole blow, so trample has nothing to pass on.
    CreaturePtr big = put(2, 1, 0, 500);
    a->attack(big, true);
    EXPECT_EQ(std::vector<std::string>{hit(big, 100)}, hitLog());
}

TEST_F(CreatureAttack, AttackingEndsTheEffectsThatLastUntilAnAttack)
{
    CreaturePtr a = put(1, 0, 1, 100);
    CreaturePtr f = put(2, 0, 0, 100);
    // Two effects that end stand around one that stays, so the walk over the effects must keep its
    // place while it erases. The events follow in the order of the ids.
    carry(a, 9210)->removeWhenAttack = true;
    carry(a, 9211);
    carry(a, 9212)->removeWhenAttack = true;

    a->attack(f, true);
    EXPECT_FALSE(a->findEffect(9210));
    EXPECT_TRUE(a->findEffect(9211));
    EXPECT_FALSE(a->findEffect(9212));
    std::vector<NTF_RemoveEffectPtr> removed = seen<NTF_RemoveEffect>();
    ASSERT_EQ(2u, removed.size());
    EXPECT_EQ(9210, removed[0]->effectId);
    // A count of 0 tells that no stack is left.
    EXPECT_EQ(0, removed[0]->count);
    EXPECT_EQ(9212, removed[1]->effectId);
}

TEST_F(CreatureAttack, AnAttackCanCostTheOwnHeroLife)
{
    CreaturePtr a = put(1, 0, 1, 100);
    a->m_attackCostMastBlood = 15;
    carry(a, 20);
    CreaturePtr f = put(2, 0, 0, 100);
    a->attack(f, true);
    // The own hero pays before the target is hit, and the attacker named in that event is the
    // creature itself.
    EXPECT_EQ((std::vector<std::string>{hit(hero1, 15), hit(f, 1)}), hitLog());
    EXPECT_EQ(a->m_oid, hitsOn(hero1)[0]->attackerOid);
    EXPECT_EQ(std::vector<int>{20}, announced(a));
}

TEST_F(CreatureAttack, StealingTakesOverTheGoodEffects)
{
    CreaturePtr a = put(1, 0, 1, 100);
    a->m_stealEffect = 1;
    carry(a, 17);
    CreaturePtr f = put(2, 0, 0, 100);
    f->addEffect(9201, hero2.get(), SkillEffectPtr());
    f->addEffect(9202, hero2.get(), SkillEffectPtr());
    // The enemy hero carries a good effect as well; the attack on the creature must leave it for
    // the second attack.
    hero2->addEffect(9202, hero2.get(), SkillEffectPtr());

    a->attack(f, true);
    ASSERT_TRUE(a->findEffect(9202));
    // The stolen effect now counts as cast by the thief's hero, no longer by hero2.
    EXPECT_EQ(hero1->m_oid, a->findEffect(9202)->m_casterId);
    EXPECT_FALSE(a->findEffect(9201));
    EXPECT_FALSE(f->findEffect(9202));
    EXPECT_TRUE(f->findEffect(9201));
    EXPECT_EQ(std::vector<int>{17}, announced(a));

    // What a hero loses goes to the own hero.
    a->attack(hero2, false);
    EXPECT_FALSE(hero2->findEffect(9202));
    ASSERT_TRUE(hero1->findEffect(9202));
    EXPECT_EQ(hero1->m_oid, hero1->findEffect(9202)->m_casterId);
}

TEST_F(CreatureAttack, WithoutAnOwnHeroACreatureStealsForItself)
{
    CreaturePtr a = put(1, 0, 1, 100);
    a->m_stealEffect = 1;
    CreaturePtr f = put(2, 0, 0, 100);
    f->addEffect(9202, hero2.get(), SkillEffectPtr());
    hero2->addEffect(9202, hero2.get(), SkillEffectPtr());
    // Leaves side 1 without a hero, so the creature itself has to be recorded as the caster.
    battle->m_team1->m_roles.clear();

    a->attack(f, true);
    ASSERT_TRUE(a->findEffect(9202));
    EXPECT_EQ(a->m_oid, a->findEffect(9202)->m_casterId);
    a->attack(hero2, false);
    // The effect leaves the enemy hero even when there is no own hero to receive it.
    EXPECT_FALSE(hero2->findEffect(9202));
}

TEST_F(CreatureAttack, AMultipleAttackHitsTheWholeSide)
{
    CreaturePtr a = put(1, 0, 20, 100);
    a->m_mutipleAttack = 1;
    carry(a, 14);
    CreaturePtr c0 = put(2, 0, 0, 10);
    CreaturePtr c1 = put(2, 1, 0, 10);
    // Slot 2 stays empty, so the walk along the side has to get past a gap.
    CreaturePtr c2 = put(2, 3, 0, 50);

    a->attack(c1, true);
    EXPECT_EQ((std::vector<std::string>{hit(c0, 20), hit(c1, 20), hit(c2, 20)}), hitLog());
    EXPECT_EQ(std::vector<int>{c0->m_oid}, deaths()); // the target waits for the fight
    EXPECT_EQ(std::vector<int>{14}, announced(a));

    forget();
    // Aimed at the hero, the same ability adds no hits on the creatures.
    a->attack(hero2, false);
    EXPECT_EQ(std::vector<std::string>{hit(hero2, 20)}, hitLog());
}

TEST_F(CreatureAttack, AnUnbreakableAttackerGoesForTheHero)
{
    CreaturePtr a = put(1, 0, 20, 100);
    a->m_unBreakAble = 1;
    carry(a, 32);
    CreaturePtr f = put(2, 0, 0, 100);

    a->attack(f, true);
    EXPECT_EQ(std::vector<std::string>{hit(hero2, 20)}, hitLog());
    EXPECT_EQ(std::vector<int>{32}, announced(a));

    // One that cannot attack still strikes what it faces.
    forget();
    // Setting this field switches the redirection off, so the 20 damage lands on the creature
    // again.
    a->m_attackable = 1;
    a->attack(f, true);
    EXPECT_EQ(std::vector<std::string>{hit(f, 20)}, hitLog());
}

TEST_F(CreatureAttack, LifeDrawAndLifeLinkHealFromTheBlowBeforeDefences)
{
    CreaturePtr a = put(1, 0, 40, 100);
    // Starts at half life so that the healing has room to show.
    a->m_hp = 50;
    a->m_lifeDraw = 50;
    a->m_lifeLink = 25;
    carry(a, 22);
    CreaturePtr f = put(2, 0, 0, 100);
    // The target takes nothing, yet healing is worked out from the 40 dealt: 50 percent gives the
    // attacker 20, from 50 to 70 life, and 25 percent gives its hero 10.
    f->m_physicalDamageRate = 0;

    a->attack(f, true);
    EXPECT_EQ((std::vector<std::string>{hit(f, 0), hit(a, -20), hit(hero1, -10)}), hitLog());
    EXPECT_EQ(70, a->m_hp);
    EXPECT_EQ(a->m_oid, hitsOn(hero1)[0]->attackerOid);
    EXPECT_EQ(std::vector<int>{22}, announced(a));
}

TEST_F(CreatureAttack, AttackEffectsReachOnlyATargetThatLives)
{
    CreaturePtr a = put(1, 0, 20, 100);
    // The key is the id of the effect to hand out.
    a->m_attackEffects[9201] = 1;
    CreaturePtr f = put(2, 0, 0, 100);
    // Its 10 life cannot survive the 20 damage, so the effect must not reach it.
    CreaturePtr weak = put(2, 1, 0, 10);

    a->attack(f, true);
    ASSERT_TRUE(f->findEffect(9201));
    ASSERT_EQ(1u, seen<NTF_AddEffect>().size());
    EXPECT_EQ(a->m_oid, seen<NTF_AddEffect>()[0]->sourceOid);
    a->attack(weak, true);
    EXPECT_FALSE(weak->findEffect(9201));
}

// An alias of the fixture: the hero tests share its effect rows but report under a suite name of
// their own.
typedef CreatureAttack RoleAttack;

TEST_F(RoleAttack, TrampleCutsThroughTheCreaturesInSlotOrder)
{
    hero1->m_ad = 100;
    hero1->m_tramp = 1;
    carry(hero1, 5);
    CreaturePtr c0 = put(2, 0, 0, 50);
    CreaturePtr c1 = put(2, 2, 0, 60);

    // The third argument is a percentage: 100 attack at 200 percent makes 200. After the 50 life
    // of c0, 150 remain, and after the 60 of c1 the hero takes 90. The log shows what reached a
    // creature, not what it absorbed.
    hero1->attack(0, false, 200);
    EXPECT_EQ((std::vector<std::string>{hit(c0, 200), hit(c1, 150), hit(hero2, 90)}), hitLog());
    EXPECT_EQ((std::vector<int>{c0->m_oid, c1->m_oid}), deaths());
    EXPECT_EQ(std::vector<int>{5}, announced(hero1));
}

TEST_F(RoleAttack, WithoutTrampleTheFirstLivingCreatureTakesTheBlow)
{
    hero1->m_ad = 100;
    CreaturePtr dead = put(2, 0, 0, 50);
    // A creature without life still occupies slot 0 and must be passed over.
    dead->m_hp = 0;
    CreaturePtr c1 = put(2, 1, 0, 50);
    put(2, 2, 0, 60);

    // The first argument is extra damage, 100 + 5, and it goes to slot 1 alone.
    hero1->attack(5, false, 100);
    EXPECT_EQ(std::vector<std::string>{hit(c1, 105)}, hitLog());
}

TEST_F(RoleAttack, AStraightAttackGoesToTheHeroAndAFullOneRunsTheClassEffect)
{
    hero1->m_ad = 100;
    hero1->m_party = 3;
    CreaturePtr c0 = put(2, 0, 0, 50);

    // The second argument sends the blow straight to the hero. The class effect needs that and
    // full strength: 66 percent is too weak, and 150 percent without the flag gives nothing, while
    // a straight attack at 100 percent grants it.
    hero1->attack(0, true, 66);
    EXPECT_EQ(std::vector<std::string>{hit(hero2, 66)}, hitLog());
    EXPECT_FALSE(hero1->findEffect(300));
    hero1->attack(0, false, 150);
    EXPECT_FALSE(hero1->findEffect(300));
    hero1->attack(0, true, 100);
    EXPECT_TRUE(hero1->findEffect(300));
}

TEST_F(RoleAttack, AnAttackEndsTheHerosEffectsThatLastUntilAnAttack)
{
    hero1->m_ad = 10;
    carry(hero1, 9210)->removeWhenAttack = true;
    // Half strength is enough to end such an effect, unlike the class effect above.
    hero1->attack(0, true, 50);
    EXPECT_FALSE(hero1->findEffect(9210));
}

TEST(RoleAttackAlone, AHeroOutsideABattleDoesNothing)
{
    Role hero;
    hero.m_ad = 10;
    hero.m_tramp = 1;
    // With no battle there are no opponents to look up, so the call must return early, leaving the
    // starting life of 300 as it was.
    hero.attack(0, true, 100);
    EXPECT_EQ(300, hero.m_hp);
}

} // namespace
