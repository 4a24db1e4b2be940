// Actions that hit, heal and attack: who is reached and by how much.

#include "AttackAction.h"
#include "DamageAction.h"
#include "DamageAllAction.h"
#include "DamageMasterAction.h"
#include "EV_Attack.h"
#include "GroupAttackAction.h"
#include "HealAction.h"
#include "TeamHealAction.h"
#include "support/ActionBattle.h"

namespace
{

// One hit or heal as its notice tells it: the attacker, the source kind and
// id, the amount (negative for a heal) and the fighter reached.
struct Blow
{
    int attacker;
    int kind;
    int source;
    int amount;
    int target;
    // All five fields take part, so comparing two lists of blows checks attacker, source, amount
    // and target of each notice as well as their order.
    bool operator==(const Blow& o) const
    {
        return attacker == o.attacker && kind == o.kind && source == o.source &&
               amount == o.amount && target == o.target;
    }
};

// GoogleTest prints the values of a failed comparison through this operator, which it finds
// because it stands in the same namespace as Blow. Without it a failure would show the raw bytes
// of the struct.
std::ostream& operator<<(std::ostream& os, const Blow& b)
{
    return os << "{" << b.attacker << " kind " << b.kind << " source " << b.source << " amount "
              << b.amount << " on " << b.target << "}";
}

// Each test places creatures, runs one action parsed from XML through exec and compares the list
// from blows() with the expected one. Since that comparison covers the whole list, an extra notice
// fails a test just as a missing one does.
struct HitActions : ActionBattle
{
    HitActions()
    {
        // Plain heroes: no growth bonus on their attack or hit points.
        for (const RolePtr& role : {hero, enemy})
        {
            role->m_power = 1;
            // The round maximum makes rated parts easy to tell apart: a tenth of a hero's hit
            // points is 100, while a creature placed with 55 gives 5.
            role->m_maxHp = role->m_hp = 1000;
            // With no attack of their own the heroes add nothing to a blow; the tests that need a
            // hero's attack set it to 20 themselves.
            role->m_ad = 0;
        }
    }

    // Hits and heals both arrive as EV_Attack and differ in the sign of the amount. Only the
    // notices recorded for the hero's side are read, in the order in which eventsOf returns them.
    std::vector<Blow> blows()
    {
        std::vector<Blow> seen;
        for (const EV_AttackPtr& e : heroSide.eventsOf<EV_Attack>())
            seen.push_back(Blow{e->attackerOid, e->kind, e->sourceId, e->amount, e->targetOid});
        return seen;
    }
    // Needed between the rows of a table and after placing fighters, because blows() returns
    // everything recorded so far and the tests compare it as a whole.
    void forget()
    {
        heroSide.m_events.clear();
        enemySide.m_events.clear();
    }
};

// Asks amountOn directly, without exec, so nobody is hit and no notice is involved. The victim
// matters here only for its attack of 22, which tAdRate reads.
TEST_F(HitActions, DamageAmountAddsTruncatedRatedPartsAndMultipliesByStacks)
{
    CreaturePtr victim = place(2, 0, 500, 22);
    CreaturePtr creature = place(1, 0);
    hero->m_mana = {{Role::MANA_WHITE, 1}, {Role::MANA_GREEN, 2}, {Role::MANA_RED, 3},
                    {Role::MANA_BLUE, 4},  {Role::MANA_BLACK, 5}, {Role::MANA_GREY, 100}};
    // With an ap of 15, a rate of 0.5 gives 7.5, cut to 7, so the first row is 10 + 7 = 17. The
    // cut comes before the stacks are applied: three stacks make 17 * 3 = 51, where 17.5 * 3 would
    // give 52. The negative row is (-4 - 7) * 2 = -22. In the last row the sum and the product
    // both pass the int range, and the amount stops at the largest int instead of wrapping to a
    // negative one.
    struct
    {
        const char* xml;
        bool byHero;
        int stacks; // 0: a skill context
        int amount;
    } cases[] = {
        {"<Damage value='10' apRate='0.5'/>", true, 0, 17},
        {"<Damage value='10' apRate='0.5'/>", true, 3, 51},
        {"<Damage value='10' apRate='0.5'/>", true, 1, 17},
        {"<Damage value='1' tAdRate='0.5'/>", true, 0, 12},
        {"<Damage manaRate='1.0'/>", true, 0, 15}, // five colours, grey left out
        {"<Damage manaRate='0.5'/>", true, 0, 7},
        {"<Damage value='3' manaRate='1.0'/>", false, 0, 3},  // a creature has no mana
        {"<Damage value='-4' apRate='-0.5'/>", true, 2, -22}, // -7.5 truncates to -7
        {"<Damage value='2147483647' apRate='1'/>", true, 3, 2147483647},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        // The ap of 15 is passed in both kinds of context, so the rows differ in their stacks and
        // not in the power behind them.
        SkillActionContex ctx = c.stacks ? effectContext(c.stacks, 15) : skillContext(15);
        Creature& caster = c.byHero ? *hero : *creature;
        EXPECT_EQ(c.amount, action<DamageAction>(c.xml)->amountOn(caster, ctx, *victim));
    }
}

// The target is placed with 55 hit points. The first heal is 5 + 7 from the ap of 15, the second 5
// + 5 from a tenth of 55, and the third doubles a plain 5 for two stacks.
TEST_F(HitActions, HealAndDamageAllAmountsReadTheMaximumHp)
{
    CreaturePtr target = place(1, 0, 55);
    SkillActionContex cast = skillContext(15);
    EXPECT_EQ(12, action<HealAction>("<Heal value='5' apRate='0.5'/>")->amountOn(cast, *target));
    EXPECT_EQ(10, action<HealAction>("<Heal value='5' hpRate='0.1'/>")->amountOn(cast, *target));
    SkillActionContex twoStacks = effectContext(2, 15);
    EXPECT_EQ(10, action<HealAction>("<Heal value='5'/>")->amountOn(twoStacks, *target));
    // The cast picks the constructor that takes an effect, which makes this an effect context that
    // holds a null effect. The stack count must therefore not be read through that pointer.
    SkillActionContex bare(static_cast<SkillEffect*>(0));
    EXPECT_EQ(5, action<HealAction>("<Heal value='5'/>")->amountOn(bare, *target))
        << "an effect context without its effect counts one stack";

    boost::shared_ptr<DamageAllAction> all =
        action<DamageAllAction>("<DamageAll value='1' targetMaxhpRate='0.1'/>");
    EXPECT_EQ(6, all->amountOn(*target, 0)); // 1 + 5 (5.5 truncated)
    // The second argument is added whole, without any rate: 1 + 5 + 7 = 13.
    EXPECT_EQ(13, all->amountOn(*target, 7));
}

// The power is the fixed damage plus a share of the hero's attack and of the attack of each
// creature on the given team. The creature with 100 attack on the other side would add 50 if it
// were counted.
TEST_F(HitActions, GroupAttackPowerCountsEveryHeldCreatureAndTheHero)
{
    hero->m_ad = 20;
    place(1, 0, 50, 10);
    place(1, 2, 0, 30);   // dead, still counted
    place(2, 0, 50, 100); // the other side's are not
    boost::shared_ptr<GroupAttackAction> group =
        action<GroupAttackAction>("<GroupAttack damage='3' creatureAD='0.5' heroAttack='0.5'/>");
    EXPECT_EQ(33, group->powerOf(*hero, *battle.m_team1)); // 3 + 10 + 5 + 15
    // Without attributes the damage and both rates count as zero, so even a hero with 20 attack
    // has no power here.
    EXPECT_EQ(0, action<GroupAttackAction>("<GroupAttack/>")->powerOf(*hero, *battle.m_team1));
}

// Runs the amounts through exec and checks who is reached as well. Under an effect context the
// carrier is hit, although the victim's id is passed. With ragion 1 the blow goes to the caster's
// own first role and with ragion 2 to the opposing one.
TEST_F(HitActions, DamageAddsRatedPartsAndMultipliesByStacks)
{
    CreaturePtr victim = place(2, 0, 500, 22);
    CreaturePtr carrier = place(1, 0, 500, 10);
    hero->m_mana = {{Role::MANA_WHITE, 1}, {Role::MANA_GREEN, 2}, {Role::MANA_RED, 3},
                    {Role::MANA_BLUE, 4},  {Role::MANA_BLACK, 5}, {Role::MANA_GREY, 100}};
    struct
    {
        const char* xml;
        // Raw pointers let heroes and creatures share one column; the shared pointers held by the
        // test and the fixture keep the fighters alive while the table is in use.
        Creature* caster;
        int stacks; // 0: a skill context
        int amount;
        Creature* reached;
    } cases[] = {
        {"<Damage value='10' apRate='0.5'/>", hero.get(), 0, 17, victim.get()},
        {"<Damage value='10' apRate='0.5'/>", carrier.get(), 3, 51, carrier.get()},
        {"<Damage value='1' tAdRate='0.5'/>", hero.get(), 0, 12, victim.get()}, // 1 + 22 / 2
        // The hero's mana of the five colours, grey not counted.
        {"<Damage manaRate='1.0'/>", hero.get(), 0, 15, victim.get()},
        {"<Damage manaRate='0.5'/>", hero.get(), 0, 7, victim.get()},
        {"<Damage value='3' manaRate='1.0'/>", carrier.get(), 0, 3, victim.get()},
        {"<Damage value='4' ragion='1'/>", hero.get(), 0, 4, hero.get()},
        {"<Damage value='4' ragion='2'/>", hero.get(), 0, 4, enemy.get()},
        // The target's attack counts even when a first role is hit.
        {"<Damage tAdRate='1' ragion='2'/>", hero.get(), 0, 22, enemy.get()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        forget();
        SkillActionContex ctx = c.stacks ? effectContext(c.stacks, 15) : skillContext(15);
        // The fourth argument is the id of the chosen target and the last is the undo flag. The
        // victim's id is passed in every row, so a different fighter in the reached column comes
        // from the context or from ragion.
        action<DamageAction>(c.xml)->exec(c.caster, ctx, 1, victim->m_oid, false);
        // The source in the notice follows the context: kind 1 with source 21 for a skill, kind 2
        // with source 31 for an effect.
        int kind = c.stacks ? 2 : 1, source = c.stacks ? 31 : 21;
        EXPECT_EQ((std::vector<Blow>{{c.caster->m_oid, kind, source, c.amount, c.reached->m_oid}}),
                  blows());
    }
}

// DamageAction looks its target up by id without asking for hit points, unlike DamageAllAction,
// which passes over dead creatures.
TEST_F(HitActions, DamageReachesTheDeadButNeedsItsTarget)
{
    CreaturePtr fallen = place(2, 1, 0);
    SkillActionContex ctx = skillContext();
    action<DamageAction>("<Damage value='5'/>")->exec(hero.get(), ctx, 1, fallen->m_oid, false);
    EXPECT_EQ(1u, blows().size()) << "a dead creature is still found";
    forget();
    // The id 999 belongs to no fighter. The enemy hero that ragion 2 would choose is present, so
    // the empty result shows that the lookup of the target comes first.
    action<DamageAction>("<Damage value='5' ragion='2'/>")->exec(hero.get(), ctx, 1, 999, false);
    EXPECT_TRUE(blows().empty()) << "no target: the first role is not hit either";
}

// The victim's rates are percentages, and the notice tells the amount after them. Type 2 uses the
// fire rate, 20 * 50 / 100 = 10. Without a type the physical rate applies, 20 * 200 / 100 = 40.
// Type 4 touches neither of the two changed rates and stays at 20.
TEST_F(HitActions, DamagePassesItsTypeToTheVictimsRates)
{
    CreaturePtr victim = place(2, 0, 500);
    victim->m_fireDamageRate = 50;
    victim->m_physicalDamageRate = 200;
    struct
    {
        const char* xml;
        int amount;
    } cases[] = {{"<Damage value='20' type='2'/>", 10},
                 {"<Damage value='20'/>", 40},
                 {"<Damage value='20' type='4'/>", 20}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        forget();
        SkillActionContex ctx = skillContext();
        action<DamageAction>(c.xml)->exec(hero.get(), ctx, 1, victim->m_oid, false);
        // Stops the test before the index below would read from an empty list.
        ASSERT_EQ(1u, blows().size());
        EXPECT_EQ(c.amount, blows()[0].amount);
    }
}

// The order is the caster's side and then the other, each with its hero first and its creatures by
// slot. Slot 1 is filled before slot 0 so that the order of placing cannot pass for the order of
// slots.
TEST_F(HitActions, DamageAllHitsEveryFighterOfTheChosenSidesInOrder)
{
    CreaturePtr own1 = place(1, 1, 500);
    CreaturePtr own0 = place(1, 0, 500);
    CreaturePtr foe = place(2, 2, 55);
    place(2, 3, 0); // dead: not hit
    struct
    {
        const char* xml;
        // The fighters in the order they must be hit, each with its own amount, because
        // targetMaxhpRate gives 1 + 100 for the hero but 1 + 5 for the creature with 55. Without
        // ragion both sides are hit, while a ragion of 0 reaches nobody.
        std::vector<std::pair<Creature*, int>> hits;
    } cases[] = {
        {"<DamageAll value='5' apRate='0.5'/>",
         {{hero.get(), 10},
          {own0.get(), 10},
          {own1.get(), 10},
          {enemy.get(), 10},
          {foe.get(), 10}}},
        {"<DamageAll value='5' creatureOnly='1'/>",
         {{own0.get(), 5}, {own1.get(), 5}, {foe.get(), 5}}},
        {"<DamageAll value='1' targetMaxhpRate='0.1' ragion='2'/>",
         {{enemy.get(), 101}, {foe.get(), 6}}},
        {"<DamageAll value='2' ragion='1'/>", {{hero.get(), 2}, {own0.get(), 2}, {own1.get(), 2}}},
        {"<DamageAll value='2' ragion='0'/>", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        forget();
        // Restores what earlier rows took, so each row meets this creature with the same hit
        // points.
        foe->m_hp = 55;
        SkillActionContex ctx = skillContext(10);
        // The caster is one of the creatures and is hit along with its side. The target id is 0
        // because this action does not need one.
        action<DamageAllAction>(c.xml)->exec(own0.get(), ctx, 0, 0, false);
        std::vector<Blow> expected;
        for (const auto& hit : c.hits)
            expected.push_back(Blow{own0->m_oid, 1, 21, hit.second, hit.first->m_oid});
        EXPECT_EQ(expected, blows());
    }
}

// A heal is told as a blow with a negative amount. The hero is at full hit points, and the heal
// that reaches him is still reported whole.
TEST_F(HitActions, HealAddsRatedPartsFromTheTargetAndMultipliesByStacks)
{
    CreaturePtr friendOf = place(1, 0, 55);
    struct
    {
        const char* xml;
        int stacks;
        int amount;
        Creature* reached;
    } cases[] = {
        {"<Heal value='5' apRate='0.5'/>", 0, 12, friendOf.get()},
        {"<Heal value='5' hpRate='0.1'/>", 0, 10, friendOf.get()}, // 5 + 55 / 10
        {"<Heal value='5'/>", 2, 10, friendOf.get()},
        // The rate reads the target's maximum, the heal goes to the first role.
        {"<Heal hpRate='0.1' ragion='1'/>", 0, 5, hero.get()},
        {"<Heal value='3' ragion='2'/>", 0, 3, enemy.get()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        forget();
        SkillActionContex ctx = c.stacks ? effectContext(c.stacks) : skillContext(15);
        // An effect heals the fighter that carries it, so in the rows with stacks the friend has
        // to be the caster to be the one reached.
        Creature* caster = c.stacks ? friendOf.get() : hero.get();
        action<HealAction>(c.xml)->exec(caster, ctx, 1, friendOf->m_oid, false);
        int kind = c.stacks ? 2 : 1, source = c.stacks ? 31 : 21;
        EXPECT_EQ((std::vector<Blow>{{caster->m_oid, kind, source, -c.amount, c.reached->m_oid}}),
                  blows());
    }

    // An effect context without its effect counts one stack.
    forget();
    SkillActionContex bare(static_cast<SkillEffect*>(0));
    action<HealAction>("<Heal value='4'/>")->exec(friendOf.get(), bare, 0, 0, false);
    // The notice keeps kind 2 but has source 0, since there is no effect to take an id from. The
    // carrier is healed although the target id passed is 0.
    EXPECT_EQ((std::vector<Blow>{{friendOf->m_oid, 2, 0, -4, friendOf->m_oid}}), blows());
}

// Each heal is 2 + 4, the 4 being half of an ap of 9 cut from 4.5. Slot 3 is filled before slot 0
// to tell slot order from placing order, and the dead creature in slot 1 gets no notice.
TEST_F(HitActions, TeamHealHealsTheFirstRoleThenLivingCreaturesInSlotOrder)
{
    CreaturePtr third = place(1, 3);
    place(1, 1, 0);
    CreaturePtr first = place(1, 0);
    place(2, 0); // the other side is left alone
    forget();
    SkillActionContex ctx = skillContext(9);
    action<TeamHealAction>("<TeamHeal value='2' apRate='0.5'/>")
        ->exec(first.get(), ctx, 0, 0, false);
    std::vector<Blow> expected = {{first->m_oid, 1, 21, -6, hero->m_oid},
                                  {first->m_oid, 1, 21, -6, first->m_oid},
                                  {first->m_oid, 1, 21, -6, third->m_oid}};
    EXPECT_EQ(expected, blows());
}

// The damage is the caster's attack of 10 times the ad rate, with the fraction cut: 10 * 0.25 =
// 2.5 gives 2. Without a rate the blow is worth 0 but is still announced. The id passed is the
// caster's own, yet the hero is the one hit.
TEST_F(HitActions, DamageMasterHitsTheCastersOwnFirstRole)
{
    CreaturePtr caster = place(1, 0, 50, 10);
    struct
    {
        const char* xml;
        int amount;
    } cases[] = {
        {"<DamageMaster/>", 0}, {"<DamageMaster ad='1.5'/>", 15}, {"<DamageMaster ad='0.25'/>", 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        forget();
        SkillActionContex ctx;
        action<DamageMasterAction>(c.xml)->exec(caster.get(), ctx, 0, caster->m_oid, false);
        EXPECT_EQ((std::vector<Blow>{{caster->m_oid, 0, 0, c.amount, hero->m_oid}}), blows());
    }
}

// The percentage applies to the hero's attack alone and the extra power is added afterwards: 20 *
// 50 / 100 + 5 = 15. Taking half of the sum would give 12.
TEST_F(HitActions, AttackIsTheHerosBlowWithExtraPowerAndPercentage)
{
    hero->m_ad = 20;
    CreaturePtr guard = place(2, 1, 500);
    struct
    {
        const char* xml;
        int amount;
    } cases[] = {
        {"<Attack/>", 20}, {"<Attack addPower='5'/>", 25}, {"<Attack addPower='5' fAD='50'/>", 15}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        forget();
        SkillActionContex ctx = skillContext();
        // The enemy hero's id is passed, but the guard takes the blow. The notice has kind 0 and
        // source 0 even though the action runs in a skill context.
        action<AttackAction>(c.xml)->exec(hero.get(), ctx, 0, enemy->m_oid, false);
        EXPECT_EQ((std::vector<Blow>{{hero->m_oid, 0, 0, c.amount, guard->m_oid}}), blows())
            << "the creatures stand before the hero";
    }
}

// Carries the power of 33 through exec to the notice. The other side has no creatures here, so its
// hero is the one reached.
TEST_F(HitActions, GroupAttackSumsTheSideIncludingItsDeadCreatures)
{
    hero->m_ad = 20;
    place(1, 0, 50, 10);
    place(1, 2, 0, 30); // dead, still counted
    forget();
    SkillActionContex ctx = skillContext();
    action<GroupAttackAction>("<GroupAttack damage='3' creatureAD='0.5' heroAttack='0.5'/>")
        ->exec(hero.get(), ctx, 0, 0, false);
    // 3 + 10 + 5 + 15, without the hero's own attack added again.
    EXPECT_EQ((std::vector<Blow>{{hero->m_oid, 0, 0, 33, enemy->m_oid}}), blows());
}

// Covers the ways an action can end without effect: a creature casting what only a hero can, a
// target id nobody has, a null caster and a caster outside any battle. None of them may leave a
// notice on either side.
TEST_F(HitActions, HeroOnlyAndUnreachableActionsDoNothing)
{
    CreaturePtr creature = place(1, 0);
    forget();
    SkillActionContex ctx = skillContext(10);
    action<AttackAction>("<Attack addPower='5'/>")->exec(creature.get(), ctx, 0, 0, false);
    action<GroupAttackAction>("<GroupAttack damage='5'/>")->exec(creature.get(), ctx, 0, 0, false);
    action<DamageAction>("<Damage value='5' ragion='2'/>")->exec(hero.get(), ctx, 1, 999, false);
    action<HealAction>("<Heal value='5' ragion='1'/>")->exec(hero.get(), ctx, 1, 999, false);
    for (const char* xml : {"<Damage value='5'/>", "<Heal value='5'/>", "<DamageAll value='5'/>",
                            "<TeamHeal value='5'/>", "<DamageMaster ad='1'/>"})
    {
        // Taken as the base type, one loop can run five different actions, and exec must reach the
        // version of each.
        SkillActionPtr a = action<SkillAction>(xml);
        a->exec(0, ctx, 1, creature->m_oid, false);
    }
    // Outside a battle there is nobody to reach.
    Creature loose;
    for (const char* xml : {"<Damage value='5'/>", "<DamageAll value='5'/>",
                            "<TeamHeal value='5'/>", "<DamageMaster ad='1'/>", "<Heal value='5'/>"})
        action<SkillAction>(xml)->exec(&loose, ctx, 1, creature->m_oid, false);
    EXPECT_TRUE(heroSide.m_events.empty());
    EXPECT_TRUE(enemySide.m_events.empty());
}

} // namespace
