// Actions that take mana from the opposing hero or give mana to one's own.

#include "EV_ManaChange.h"
#include "GetManaAction.h"
#include "ManaBurnAction.h"
#include "NTF_TrigerEffect.h"
#include "support/ActionBattle.h"

namespace
{

const int WHITE = Role::MANA_WHITE, RED = Role::MANA_RED, BLUE = Role::MANA_BLUE,
          GREEN = Role::MANA_GREEN, BLACK = Role::MANA_BLACK;

// TEST_F names the suite after its fixture, so the alias gives these tests a suite name of their
// own without a new class.
typedef ActionBattle ManaActions;

// Each colour loses at most 3 and never goes below zero: 5 becomes 2, 10 becomes 7, and 1 and 3
// both become 0. The caster is a creature, and the hero of the other side pays.
TEST_F(ManaActions, ManaBurnTakesUpToTheValueOfEveryColourAndTellsBothSides)
{
    enemy->m_mana[WHITE] = 5;
    enemy->m_mana[RED] = 1;
    enemy->m_mana[BLUE] = 3;
    enemy->m_mana[BLACK] = 10;
    CreaturePtr caster = place(1, 0);
    heroSide.m_events.clear();
    SkillActionContex ctx = skillContext();
    action<ManaBurnAction>("<ManaBurn value='3'/>")->exec(caster.get(), ctx, 0, 0, false);

    // Green was never set for the enemy, yet it is expected as 0 here and in the notice.
    std::map<int, int> left = {{WHITE, 2}, {RED, 0}, {BLUE, 0}, {GREEN, 0}, {BLACK, 7}};
    for (const auto& colour : left)
        EXPECT_EQ(colour.second, enemy->getCurrentMana(colour.first)) << colour.first;
    for (RecordingController* side : {&heroSide, &enemySide})
    {
        std::vector<EV_ManaChangePtr> changes = side->eventsOf<EV_ManaChange>();
        ASSERT_EQ(1u, changes.size());
        EXPECT_EQ(enemy->m_oid, changes[0]->roleOid);
        // The notice carries what is left of each colour, not the amount burned.
        EXPECT_EQ(left, changes[0]->mana);
    }
}

// With the undo flag set the action burns once more, 4 - 3 = 1, and gives nothing back.
TEST_F(ManaActions, ManaBurnIgnoresTheUndoFlag)
{
    enemy->m_mana[GREEN] = 4;
    SkillActionContex ctx;
    action<ManaBurnAction>("<ManaBurn value='3'/>")->exec(hero.get(), ctx, 0, 0, true);
    EXPECT_EQ(1, enemy->getCurrentMana(GREEN));
}

TEST_F(ManaActions, ManaBurnWithoutAnOpposingHeroDoesNothing)
{
    // With no role on the other side there is nobody to burn. The caster's own mana must stay at
    // 4, which shows that the action does not fall back on its own hero.
    battle.m_team2->m_roles.clear();
    hero->m_mana[RED] = 4;
    SkillActionContex ctx = skillContext();
    action<ManaBurnAction>("<ManaBurn value='3'/>")->exec(hero.get(), ctx, 0, 0, false);
    Creature loose;
    action<ManaBurnAction>("<ManaBurn value='3'/>")->exec(&loose, ctx, 0, 0, false);
    action<ManaBurnAction>("<ManaBurn value='3'/>")->exec(0, ctx, 0, 0, false);
    EXPECT_EQ(4, hero->getCurrentMana(RED));
    EXPECT_TRUE(heroSide.m_events.empty());
}

// The stored maximum is 6 here, so red at 4 gains 2 of the 5 offered. White is already at 6 and
// gains nothing, but both sides are still told.
TEST_F(ManaActions, GetManaAddsUpToTheStoredMaximumOfTheColour)
{
    hero->m_mag_b = 50; // raises getMaxMana, not the stored maximum
    struct
    {
        const char* xml;
        int colour;
        int before;
        int after;
    } cases[] = {
        {"<GetMana type='1' value='5'/>", RED, 4, 6},
        {"<GetMana type='1' value='1'/>", RED, 4, 5},
        {"<GetMana type='256' value='-5'/>", BLUE, 2, -3}, // no lower bound
        {"<GetMana type='16777216' value='2'/>", WHITE, 6, 6},
    };
    CreaturePtr caster = place(1, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        hero->m_mana[c.colour] = c.before;
        heroSide.m_events.clear();
        enemySide.m_events.clear();
        SkillActionContex ctx = skillContext();
        action<GetManaAction>(c.xml)->exec(caster.get(), ctx, 0, 0, false);
        EXPECT_EQ(c.after, hero->getCurrentMana(c.colour));
        for (RecordingController* side : {&heroSide, &enemySide})
        {
            std::vector<EV_ManaChangePtr> changes = side->eventsOf<EV_ManaChange>();
            ASSERT_EQ(1u, changes.size());
            EXPECT_EQ(hero->m_oid, changes[0]->roleOid);
            EXPECT_EQ(5u, changes[0]->mana.size());
            // As with the burn, the notice tells the new amount and lists all five colours,
            // including those that did not change.
            EXPECT_EQ(c.after, changes[0]->mana[c.colour]);
        }
    }
}

TEST_F(ManaActions, GetManaOfNoColourDrawsOneOfTheFive)
{
    const int order[] = {WHITE, RED, BLUE, GREEN, BLACK, WHITE, BLACK};
    // Fixes the draws in advance. 0 to 4 pick white, red, blue, green and black, and higher
    // numbers wrap round: 5 acts like 0 and 9 like 4.
    random->m_script = {0, 1, 2, 3, 4, 5, 9};
    for (int colour : order)
    {
        // A copy of the whole map, so the comparison also catches mana given to a second colour.
        std::map<int, int> before = hero->m_mana;
        SkillActionContex ctx = skillContext();
        action<GetManaAction>("<GetMana value='1'/>")->exec(hero.get(), ctx, 0, 0, false);
        before[colour] += 1;
        EXPECT_EQ(before, hero->m_mana) << colour;
        // Starts the next draw from zero, so repeated gains cannot run into the maximum.
        hero->m_mana = {{WHITE, 0}, {RED, 0}, {BLUE, 0}, {GREEN, 0}, {BLACK, 0}};
    }
    // Seven runs have used up seven numbers, one draw for each.
    EXPECT_TRUE(random->m_script.empty());
}

// The mana is given in both runs; the notice depends on effect 16 being in the caster's own
// m_effects.
TEST_F(ManaActions, GetManaAnnouncesItsEffectOnlyWhenTheCasterCarriesIt)
{
    CreaturePtr caster = place(1, 0);
    SkillActionContex ctx = skillContext();
    boost::shared_ptr<GetManaAction> give = action<GetManaAction>("<GetMana type='1' value='1'/>");
    heroSide.m_events.clear();
    give->exec(caster.get(), ctx, 0, 0, false);
    EXPECT_TRUE(heroSide.eventsOf<NTF_TrigerEffect>().empty());

    SkillEffectPtr carried(new SkillEffect);
    carried->id = 16;
    caster->m_effects[16] = carried;
    give->exec(caster.get(), ctx, 0, 0, false);
    std::vector<NTF_TrigerEffectPtr> notices = heroSide.eventsOf<NTF_TrigerEffect>();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(caster->m_oid, notices[0]->oid);
    EXPECT_EQ(16, notices[0]->effectId);
    // One from the run without a notice and one from the run with it.
    EXPECT_EQ(2, hero->getCurrentMana(Role::MANA_RED));
}

} // namespace
