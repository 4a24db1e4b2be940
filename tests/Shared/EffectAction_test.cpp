// Actions that put lasting effects on fighters and sides, and take debuffs off.

#include "AddEffectAction.h"
#include "AddTeamEffectAction.h"
#include "CleanDebuffAction.h"
#include "NTF_RemoveEffect.h"
#include "support/ActionBattle.h"
#include "support/ScopedGameData.h"

namespace
{

// Guard: a buff without actions of its own.
const int kGuard = 11;

struct EffectActions : ActionBattle
{
    void addEffect(const char* xml, Creature* caster, const SkillActionContex& context,
                   int targetId)
    {
        // The context arrives as const, while exec gets an object of its own, so a test can pass
        // the same context to several calls.
        SkillActionContex ctx = context;
        action<AddEffectAction>(xml)->exec(caster, ctx, 1, targetId, false);
    }
    void addTeamEffect(const char* xml, Creature* caster, const SkillActionContex& context,
                       int targetId)
    {
        SkillActionContex ctx = context;
        action<AddTeamEffectAction>(xml)->exec(caster, ctx, 1, targetId, false);
    }
    static bool carries(const CreaturePtr& fighter, int id)
    {
        // Uses count because operator[] would add an empty entry and make the fighter seem to
        // carry the effect.
        return fighter->m_effects.count(id) > 0;
    }

    ScopedGameData data;
};

// In a skill the target id picks the recipient; in an effect the carrier, passed as caster, takes
// that place. With ragion 1 the effect goes to the first role of the carrier's side, with ragion 2
// to that of the other side.
TEST_F(EffectActions, AddEffectGivesTheEffectToTheRecipientFromTheCaster)
{
    CreaturePtr carrier = place(1, 0);
    CreaturePtr foe = place(2, 0);
    CreaturePtr fallen = place(2, 1, 0);
    SkillActionContex cast = skillContext();
    SkillActionContex inEffect = effectContext(1);

    addEffect("<AddEffect effectId='11'/>", hero.get(), cast, foe->m_oid);
    EXPECT_TRUE(carries(foe, kGuard));
    // The effect remembers who cast it, not who received it.
    EXPECT_EQ(hero->m_oid, foe->m_effects[kGuard]->m_casterId);
    addEffect("<AddEffect effectId='11'/>", hero.get(), cast, fallen->m_oid);
    EXPECT_TRUE(carries(fallen, kGuard)) << "the dead are found";

    // In an effect the carrier gets it, unless a first role is chosen.
    addEffect("<AddEffect effectId='11'/>", carrier.get(), inEffect, foe->m_oid);
    EXPECT_TRUE(carries(carrier, kGuard));
    addEffect("<AddEffect effectId='11' ragion='1'/>", carrier.get(), inEffect, 0);
    EXPECT_TRUE(carries(hero, kGuard));
    EXPECT_FALSE(carries(enemy, kGuard));
    addEffect("<AddEffect effectId='11' ragion='2'/>", carrier.get(), inEffect, 0);
    EXPECT_TRUE(carries(enemy, kGuard));
}

// Covers an unknown target id, a null caster and a chosen side without roles. In the last case the
// valid target must not step in as recipient.
TEST_F(EffectActions, AddEffectWithoutARecipientDoesNothing)
{
    SkillActionContex cast = skillContext();
    addEffect("<AddEffect effectId='11'/>", hero.get(), cast, 999);
    addEffect("<AddEffect effectId='11'/>", 0, cast, hero->m_oid);
    battle.m_team2->m_roles.clear();
    addEffect("<AddEffect effectId='11' ragion='2'/>", hero.get(), cast, hero->m_oid);
    EXPECT_TRUE(hero->m_effects.empty());
    EXPECT_TRUE(heroSide.m_events.empty());
}

// The anchor is the target, not the caster. With foe on side 2, a missing ragion acts as 1 and
// reaches side 2, while ragion 2 reaches side 1, where the caster stands.
TEST_F(EffectActions, AddTeamEffectCountsTheSidesFromItsAnchor)
{
    CreaturePtr own = place(1, 0);
    CreaturePtr foe = place(2, 0);
    SkillActionContex cast = skillContext();
    // Side 1 of an enemy anchor is the enemy's side.
    addTeamEffect("<AddTeamEffect effectId='11'/>", hero.get(), cast, foe->m_oid);
    EXPECT_TRUE(carries(enemy, kGuard));
    EXPECT_TRUE(carries(foe, kGuard));
    EXPECT_FALSE(carries(hero, kGuard));
    EXPECT_FALSE(carries(own, kGuard));
    // The side itself records the effect, besides the copies its fighters carry.
    EXPECT_EQ(1u, battle.m_team2->m_teamEffects.count(kGuard));

    addTeamEffect("<AddTeamEffect effectId='11' ragion='2'/>", hero.get(), cast, foe->m_oid);
    EXPECT_TRUE(carries(hero, kGuard));
    EXPECT_TRUE(carries(own, kGuard));
}

TEST_F(EffectActions, AddTeamEffectWithBothSidesAndFilters)
{
    CreaturePtr own = place(1, 0);
    CreaturePtr foe = place(2, 0);
    CreaturePtr beast = place(2, 1);
    beast->m_type = 2;
    SkillActionContex inEffect = effectContext(1);
    // ragion 3 takes both sides, and then the filters thin them out: creatureOnly drops hero and
    // enemy, and raceExcept 2 drops beast, whose m_type is 2. That leaves own and foe.
    addTeamEffect("<AddTeamEffect effectId='11' ragion='3' creatureOnly='1' raceExcept='2'/>",
                  own.get(), inEffect, 0);
    EXPECT_TRUE(carries(own, kGuard));
    EXPECT_TRUE(carries(foe, kGuard));
    EXPECT_FALSE(carries(beast, kGuard));
    EXPECT_FALSE(carries(hero, kGuard));
    EXPECT_FALSE(carries(enemy, kGuard));
}

// Tries no side at all, a dead anchor, an unknown id and a null caster. Unlike AddEffect, which
// still finds the dead, this action does not accept a fallen target as anchor.
TEST_F(EffectActions, AddTeamEffectWithoutSidesOrAnchorDoesNothing)
{
    CreaturePtr foe = place(2, 0);
    CreaturePtr fallen = place(2, 1, 0);
    SkillActionContex cast = skillContext();
    addTeamEffect("<AddTeamEffect effectId='11' ragion='0'/>", hero.get(), cast, foe->m_oid);
    addTeamEffect("<AddTeamEffect effectId='11' ragion='3'/>", hero.get(), cast, fallen->m_oid);
    addTeamEffect("<AddTeamEffect effectId='11' ragion='3'/>", hero.get(), cast, 999);
    addTeamEffect("<AddTeamEffect effectId='11' ragion='3'/>", 0, cast, foe->m_oid);
    EXPECT_TRUE(battle.m_team1->m_teamEffects.empty());
    EXPECT_TRUE(battle.m_team2->m_teamEffects.empty());
    EXPECT_TRUE(foe->m_effects.empty());
}

TEST_F(EffectActions, CleanDebuffRemovesEveryEffectWithTheDebuffBit)
{
    CreaturePtr carrier = place(1, 0);
    // The debuff bit has the value 2, so isBuff is a bit mask here: 2, 3 (2+1) and 6 (4+2) contain
    // it, while 0 and 1 do not. Ids 3, 4 and 5 must go; 1, 2 and 6 stay.
    const int kinds[] = {0, 1, 2, 3, 6, 1};
    for (int id = 1; id <= 6; ++id)
    {
        SkillEffectPtr e(new SkillEffect);
        e->id = id;
        e->isBuff = kinds[id - 1];
        e->m_duration = 3;
        e->onActive(0, SkillEffectPtr());
        carrier->m_effects[id] = e;
    }
    // Drops events from the set-up, so that the list below holds only what the action sends.
    heroSide.m_events.clear();
    SkillActionContex inEffect = effectContext(1);
    action<CleanDebuffAction>("<CleanDebuff/>")->exec(carrier.get(), inEffect, 0, 0, false);

    std::vector<int> left;
    for (const auto& e : carrier->m_effects)
        left.push_back(e.first);
    EXPECT_EQ((std::vector<int>{1, 2, 6}), left);
    std::vector<int> removed;
    for (const NTF_RemoveEffectPtr& n : heroSide.eventsOf<NTF_RemoveEffect>())
        removed.push_back(n->effectId);
    // One event per removed effect goes to the carrier's side, in ascending order of id; the
    // comparison fixes that order too.
    EXPECT_EQ((std::vector<int>{3, 4, 5}), removed);
}

} // namespace
