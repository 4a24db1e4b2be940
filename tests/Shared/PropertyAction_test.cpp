// Actions that change named properties and the attack-effect table.

#include "AddAttackEffectAction.h"
#include "AddAttackToAction.h"
#include "AddPropertyAction.h"
#include "EV_PropertyChange.h"
#include "support/ActionBattle.h"

namespace
{

// Gives these tests their own suite name on the shared battle fixture.
typedef ActionBattle PropertyActions;

// One row of the AddProperty table: the element, the ap and ad of the casting context, and the
// property's value before and after. Properties are read and announced as text, so the numbers are
// converted when compared.
struct PropertyCase
{
    const char* xml;
    int ap;
    int ad;
    const char* property;
    int before;
    int after;
};

// Each row is applied and then undone on a fresh creature. The bonus is cut to a whole number: 5 +
// 9 * 0.5 = 9.5 gives 9, and 1 + 7.5 + 2.25 = 10.75 gives 10. A rate of -1 with an ap of 15 does
// not lower the value.
TEST_F(PropertyActions, AddPropertyAddsTheValueAndTheRatedBonus)
{
    const PropertyCase cases[] = {
        {"<AddProperty name='m_damage_rate' value='20'/>", 15, 9, "m_damage_rate", 100, 120},
        {"<AddProperty name='m_hpReg' value='5' adRate='0.5'/>", 0, 9, "m_hpReg", 0, 9},
        {"<AddProperty name='m_hpReg' value='10' apRate='0.5'/>", 15, 0, "m_hpReg", 0, 17},
        {"<AddProperty name='m_hpReg' value='1' apRate='0.5' adRate='0.25'/>", 15, 9, "m_hpReg", 0,
         10},
        // Rates at or below zero give no bonus.
        {"<AddProperty name='m_hpReg' value='4' apRate='-1' adRate='0'/>", 15, 9, "m_hpReg", 0, 4},
        // The leading integer of the text counts; text without one is 0.
        {"<AddProperty name='m_hpReg' value='12abc'/>", 0, 0, "m_hpReg", 0, 12},
        {"<AddProperty name='m_hpReg' value='abc' adRate='1'/>", 0, 3, "m_hpReg", 0, 3},
        {"<AddProperty name='m_damage_rate' value='-30'/>", 0, 0, "m_damage_rate", 100, 70},
    };
    for (const PropertyCase& c : cases)
    {
        SCOPED_TRACE(c.xml);
        CreaturePtr target = place(2, 0);
        EXPECT_EQ(std::to_string(c.before), target->getProperty(c.property));
        boost::shared_ptr<AddPropertyAction> add = action<AddPropertyAction>(c.xml);
        SkillActionContex ctx = skillContext(c.ap, c.ad);
        heroSide.m_events.clear();
        enemySide.m_events.clear();

        add->exec(hero.get(), ctx, 1, target->m_oid, false);
        EXPECT_EQ(std::to_string(c.after), target->getProperty(c.property));
        std::vector<EV_PropertyChangePtr> notices = heroSide.eventsOf<EV_PropertyChange>();
        ASSERT_EQ(1u, notices.size());
        EXPECT_EQ(target->m_oid, notices[0]->oid);
        EXPECT_EQ(c.property, notices[0]->name);
        // The notice holds the property's new value, not the amount added: 120 for a rate of 100
        // raised by 20.
        EXPECT_EQ(std::to_string(c.after), notices[0]->value);
        EXPECT_EQ(1u, enemySide.eventsOf<EV_PropertyChange>().size()) << "both sides hear it";

        // Undone with the same ap and ad, the property is where it was.
        add->exec(hero.get(), ctx, 1, target->m_oid, true);
        EXPECT_EQ(std::to_string(c.before), target->getProperty(c.property));
        // Empties slot 0 for the creature that the next row places there.
        battle.m_team2->removeCreature(0);
    }
}

// The kind of context decides who is changed. Inside an effect the target id is ignored, while a
// skill looks the fighter up by that id.
TEST_F(PropertyActions, AddPropertyTargetsTheCarrierInAnEffectAndLivingFightersOtherwise)
{
    CreaturePtr other = place(2, 0);
    CreaturePtr carrier = place(1, 0);
    boost::shared_ptr<AddPropertyAction> add =
        action<AddPropertyAction>("<AddProperty name='m_tramp' value='1'/>");

    SkillActionContex inEffect = effectContext(1);
    add->exec(carrier.get(), inEffect, 0, other->m_oid, false);
    EXPECT_EQ(1, carrier->m_tramp) << "the carrier, whatever the id says";
    EXPECT_EQ(0, other->m_tramp);

    SkillActionContex cast = skillContext();
    add->exec(hero.get(), cast, 0, other->m_oid, false);
    EXPECT_EQ(1, other->m_tramp);

    // A hero is found even when it has fallen; a dead creature is not.
    enemy->m_hp = 0;
    add->exec(hero.get(), cast, 0, enemy->m_oid, false);
    EXPECT_EQ(1, enemy->m_tramp);
    other->m_hp = 0;
    heroSide.m_events.clear();
    add->exec(hero.get(), cast, 0, other->m_oid, false);
    // Neither the dead creature nor the unknown id may cause a change or a notice.
    add->exec(hero.get(), cast, 0, 999, false);
    EXPECT_EQ(1, other->m_tramp);
    EXPECT_TRUE(heroSide.eventsOf<EV_PropertyChange>().empty());
}

// Both the name and the value have to be there before the action does anything. The context has an
// ap and ad of 10, so a bonus added on its own would show up in m_hpReg.
TEST_F(PropertyActions, AddPropertyWithoutNameOrValueDoesNothing)
{
    CreaturePtr target = place(2, 0);
    const char* elements[] = {"<AddProperty value='5'/>", "<AddProperty name='m_hpReg'/>",
                              "<AddProperty name='m_hpReg' value='' adRate='1'/>"};
    for (const char* xml : elements)
    {
        SkillActionContex ctx = skillContext(10, 10);
        action<AddPropertyAction>(xml)->exec(hero.get(), ctx, 0, target->m_oid, false);
        EXPECT_EQ(0, target->m_hpReg) << xml;
    }
    EXPECT_TRUE(heroSide.eventsOf<EV_PropertyChange>().empty());
}

// The action computes the missing attack, 30 - 22 = 8, and remembers it in m_increase. Undo
// depends on that stored number, so the same action object must be used to apply and to take back.
TEST_F(PropertyActions, AddAttackToRaisesTheAttackToTheGoalOnceAndTakesItBack)
{
    CreaturePtr target = place(2, 0, 50, 22);
    boost::shared_ptr<AddAttackToAction> raise =
        action<AddAttackToAction>("<AddAttackTo value='30'/>");
    EXPECT_EQ(0, raise->m_increase);
    SkillActionContex ctx = skillContext();

    raise->exec(hero.get(), ctx, 1, target->m_oid, false);
    EXPECT_EQ(8, target->m_attackAdd);
    // The attack a blow would use has reached the goal exactly: 22 of its own and 8 added.
    EXPECT_EQ(30, target->getDamage(0, 1.0f));
    ASSERT_EQ(1u, heroSide.eventsOf<EV_PropertyChange>().size());
    EXPECT_EQ("m_attackAdd", heroSide.eventsOf<EV_PropertyChange>()[0]->name);
    EXPECT_EQ("8", heroSide.eventsOf<EV_PropertyChange>()[0]->value);

    // At the goal already: nothing changes and the stored increase stays.
    raise->exec(hero.get(), ctx, 1, target->m_oid, false);
    EXPECT_EQ(8, target->m_attackAdd);
    EXPECT_EQ(8, raise->m_increase);
    EXPECT_EQ(1u, heroSide.eventsOf<EV_PropertyChange>().size());

    // Takes back the stored 8 and resets it, so that a second undo has nothing left to subtract.
    raise->exec(hero.get(), ctx, 1, target->m_oid, true);
    EXPECT_EQ(0, target->m_attackAdd);
    EXPECT_EQ(0, raise->m_increase);
    ASSERT_EQ(2u, heroSide.eventsOf<EV_PropertyChange>().size());
    // The second notice tells the value after the undo, which is 0, and not a change of -8.
    EXPECT_EQ("0", heroSide.eventsOf<EV_PropertyChange>()[1]->value);
}

// The goal is the value plus the shares of ap and of the target's maximum hit points, and the
// attack already there is subtracted. The fraction is cut at the end: 30 + 5.5 - 22 = 13.5 gives
// 13. A negative ap rate counts as none, so the third row is 10 - 5 = 5.
TEST_F(PropertyActions, AddAttackToGoalCountsApAndMaximumHp)
{
    struct
    {
        const char* xml;
        int ap;
        int hp;
        int ad;
        int added;
    } cases[] = {
        {"<AddAttackTo value='30' maxHpRate='0.1'/>", 0, 55, 22, 13}, // 35.5 - 22
        {"<AddAttackTo value='10' apRate='0.5'/>", 15, 50, 5, 12},    // 10 + 7 - 5
        {"<AddAttackTo value='10' apRate='-0.5'/>", 15, 50, 5, 5},
        {"<AddAttackTo value='30'/>", 0, 50, 31, 0},                  // above the goal
        {"<AddAttackTo value='30' maxHpRate='0.01'/>", 0, 50, 30, 0}, // 30.5: below 1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        CreaturePtr target = place(2, 0, c.hp, c.ad);
        heroSide.m_events.clear();
        SkillActionContex ctx = skillContext(c.ap);
        action<AddAttackToAction>(c.xml)->exec(hero.get(), ctx, 1, target->m_oid, false);
        EXPECT_EQ(c.added, target->m_attackAdd);
        // A raise smaller than 1 is no raise: the attack stays as it was and neither a goal
        // already passed nor a gap of 0.5 is announced.
        EXPECT_EQ(c.added > 0 ? 1u : 0u, heroSide.eventsOf<EV_PropertyChange>().size());
        battle.m_team2->removeCreature(0);
    }
}

// The increase is stored on the action and not on the target, so using one action on two creatures
// overwrites the first number: 30 - 20 = 10 is replaced by 30 - 25 = 5.
TEST_F(PropertyActions, AddAttackToKeepsOnlyTheLastIncreaseOfItsOwner)
{
    CreaturePtr first = place(2, 0, 50, 20);
    CreaturePtr second = place(2, 1, 50, 25);
    boost::shared_ptr<AddAttackToAction> raise =
        action<AddAttackToAction>("<AddAttackTo value='30'/>");
    SkillActionContex ctx = skillContext();
    raise->exec(hero.get(), ctx, 1, first->m_oid, false);
    raise->exec(hero.get(), ctx, 1, second->m_oid, false);
    EXPECT_EQ(5, raise->m_increase);
    raise->exec(hero.get(), ctx, 1, first->m_oid, true);
    EXPECT_EQ(5, first->m_attackAdd) << "10 given, the last 5 taken back";
    EXPECT_EQ(5, second->m_attackAdd);
    // A missing target leaves the stored increase alone.
    raise->exec(hero.get(), ctx, 1, second->m_oid, false);
    raise->exec(hero.get(), ctx, 1, 999, true);
    EXPECT_EQ(0, raise->m_increase) << "the second was at its goal: nothing stored";
}

// m_attackEffects maps an effect id to the number of times it was given. Counting lets several
// sources give the same effect, and undoing one of them leaves the others in force.
TEST_F(PropertyActions, AddAttackEffectCountsAndUndoes)
{
    CreaturePtr caster = place(1, 0);
    boost::shared_ptr<AddAttackEffectAction> give =
        action<AddAttackEffectAction>("<AddAttackEffect effectId='9'/>");
    SkillActionContex ctx;
    give->exec(caster.get(), ctx, 0, 0, false);
    give->exec(caster.get(), ctx, 0, 0, false);
    EXPECT_EQ((std::map<int, int>{{9, 2}}), caster->m_attackEffects);
    give->exec(caster.get(), ctx, 0, 0, true);
    EXPECT_EQ((std::map<int, int>{{9, 1}}), caster->m_attackEffects);
    give->exec(caster.get(), ctx, 0, 0, true);
    // At a count of zero the entry itself is removed, so the mere presence of an id means that the
    // effect is active.
    EXPECT_TRUE(caster->m_attackEffects.empty());
    give->exec(caster.get(), ctx, 0, 0, true);
    EXPECT_TRUE(caster->m_attackEffects.empty()) << "an absent entry is left alone";

    // An entry under another id must come through unchanged when 9 is added next to it.
    caster->m_attackEffects[4] = 1;
    give->exec(caster.get(), ctx, 0, 0, false);
    EXPECT_EQ((std::map<int, int>{{4, 1}, {9, 1}}), caster->m_attackEffects);
    // A null caster has to be tolerated; there is nothing to compare, so the test passes if the
    // call returns.
    give->exec(0, ctx, 0, 0, false);
}

} // namespace
