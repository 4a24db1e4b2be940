/*
 * Checks how a skill effect is read from XML and how it lives on a creature afterwards. Activation
 * adds a stack with its remaining rounds to m_stacks and may run the Active actions, timePass
 * counts the rounds down, and onRemove drops expired stacks and undoes their actions. Time alone
 * removes nothing, so a stack at 0 stays listed until onRemove or a renewal takes it. The actions
 * used here only log their runs in one shared list, from which the tests read what ran, for whom,
 * and whether it was an undo.
 */
#include "Creature.h"
#include "SkillEffect.h"
#include "support/RecordingAction.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

struct EffectTest : ::testing::Test
{
    // The list of runs is shared by the whole program, so each test has to start by emptying it.
    EffectTest() { RecordingAction::runs().clear(); }

    // Builds an effect with id 77 through the real import, with children pasted in as raw XML. The
    // document lives only for this call, so the returned effect must not depend on it.
    SkillEffectPtr make(int duration, int maxCount, const std::string& children = std::string())
    {
        std::string xml = "<effect id='77' m_name='Test' m_duration='" + std::to_string(duration) +
                          "' max_count='" + std::to_string(maxCount) + "'>" + children +
                          "</effect>";
        SkillEffectPtr effect(new SkillEffect);
        TiXmlDocument doc;
        EXPECT_TRUE(effect->import(parseElement(doc, xml.c_str())));
        return effect;
    }

    int count(const std::string& tag, bool undo) const
    {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of matching runs.
        for (const ActionRun& run : RecordingAction::runs())
            n += run.tag == tag && run.undo == undo;
        return n;
    }

    // Gives a braced list a type, since EXPECT_EQ cannot take bare braces as an argument.
    static std::list<int> stacks(std::initializer_list<int> values) { return values; }

    Creature carrier;
};

// One activation that runs its actions leaves exactly one entry tagged "on".
const char* const kActive = "<Active><TestRecord tag='on'/></Active>";

TEST_F(EffectTest, ImportReadsEveryAttribute)
{
    TiXmlDocument doc;
    SkillEffect effect;
    effect.desc = "kept";
    ASSERT_TRUE(effect.import(parseElement(
        doc, "<effect id='300' m_name='Ward' desc='A shield.' m_duration='2' max_count='3'"
             " isBuff='3' isAura='1' removeWhenAttack='1' pic='w.png' m_addAnimation='18'"
             " m_triggerAnimation='19' addsoundeff='a.mp3' triggersoundeff='t.mp3'>"
             "<Active><TestRecord/></Active><ActivePerRound><TestRecord/><TestRecord/>"
             "</ActivePerRound><DeathActive><Damage/></DeathActive></effect>")));
    EXPECT_EQ(300, effect.id);
    EXPECT_EQ("Ward", effect.m_name);
    EXPECT_EQ("A shield.", effect.desc);
    EXPECT_EQ(2, effect.m_duration);
    EXPECT_EQ(3, effect.max_count);
    EXPECT_EQ(3, effect.isBuff);
    EXPECT_EQ(1, effect.isAura());
    EXPECT_TRUE(effect.removeWhenAttack);
    EXPECT_EQ("w.png", effect.pic);
    EXPECT_EQ(18, effect.m_addAnimation);
    EXPECT_EQ(19, effect.m_triggerAnimation);
    EXPECT_EQ("a.mp3", effect.addsoundeff);
    EXPECT_EQ("t.mp3", effect.triggersoundeff);
    EXPECT_EQ(1u, effect.m_activeActions.size());
    EXPECT_EQ(2u, effect.m_roundActions.size());
    EXPECT_EQ(1u, effect.m_deathActions.size());
    EXPECT_EQ(0, effect.m_count);
    EXPECT_TRUE(effect.m_stacks.empty());
}

TEST_F(EffectTest, ImportOfABareRowKeepsDefaults)
{
    TiXmlDocument doc;
    SkillEffect effect;
    effect.desc = "kept";
    effect.isBuff = 2;
    // The row lacks both desc and isBuff, but they differ: the old desc stays, while isBuff falls
    // from 2 to 0. The stack limit defaults to 1, not 0.
    ASSERT_TRUE(effect.import(parseElement(doc, "<effect id='5' removeWhenAttack='0'/>")));
    EXPECT_EQ("", effect.m_name);
    EXPECT_EQ("", effect.pic);
    EXPECT_EQ("kept", effect.desc);
    EXPECT_EQ(0, effect.m_duration);
    EXPECT_EQ(1, effect.max_count);
    EXPECT_EQ(0, effect.isBuff);
    EXPECT_EQ(0, effect.isAura());
    EXPECT_FALSE(effect.removeWhenAttack);
    EXPECT_FALSE(effect.isGood());
}

// The unknown action stands in a nested list, so the failure has to come from importing the
// children and not from the effect's own attributes.
TEST(SkillEffectDeathTest, ImportFailsOnNullRowAndUnknownAction)
{
    SkillEffect effect;
    EXPECT_DEATH(effect.import(0), "false");
    TiXmlDocument doc;
    TiXmlElement* row =
        parseElement(doc, "<effect id='1'><ActivePerRound><Bogus/></ActivePerRound></effect>");
    EXPECT_DEATH(effect.import(row), "false");
}

TEST_F(EffectTest, SingleStackEffectRenewsWithoutRunningAgain)
{
    SkillEffectPtr effect = make(3, 1, kActive);
    effect->onActive(&carrier, SkillEffectPtr());
    EXPECT_EQ(1, count("on", false));
    // One round takes 3 down to 2. The second activation meets the limit of 1, so it puts the
    // stack back to 3 and must not apply the actions twice.
    effect->timePass(1);
    EXPECT_EQ(stacks({2}), effect->m_stacks);
    effect->onActive(&carrier, SkillEffectPtr());
    EXPECT_EQ(1, count("on", false));
    EXPECT_EQ(1, effect->m_count);
    EXPECT_EQ(stacks({3}), effect->m_stacks);
    EXPECT_EQ(&carrier, effect->m_owner);
}

TEST_F(EffectTest, StacksUpToTheMaximumThenRenewsTheOldest)
{
    SkillEffectPtr effect = make(3, 3, kActive);
    // Each activation appends 3 and the pass lowers every entry: {2}, then {1, 2}, then {0, 1, 2}.
    for (int i = 0; i < 3; ++i)
    {
        effect->onActive(&carrier, SkillEffectPtr());
        effect->timePass(1);
    }
    EXPECT_EQ(3, count("on", false));
    EXPECT_EQ(3, effect->m_count);
    EXPECT_EQ(stacks({0, 1, 2}), effect->m_stacks);
    // At the limit the oldest entry, 0, makes way for a new 3 at the end. The count stays at 3 and
    // no action runs, since the renewed stack has already been applied.
    effect->onActive(&carrier, SkillEffectPtr());
    EXPECT_EQ(3, count("on", false));
    EXPECT_EQ(3, effect->m_count);
    EXPECT_EQ(stacks({1, 2, 3}), effect->m_stacks);
}

TEST_F(EffectTest, RunActionsGetTheEffectContextAndTheCarrier)
{
    SkillEffectPtr effect = make(2, 1,
                                 "<Active><TestRecord tag='on'/></Active>"
                                 "<ActivePerRound><TestRecord tag='round'/></ActivePerRound>"
                                 "<DeathActive><TestRecord tag='death'/></DeathActive>");
    effect->m_casterAp = 6;
    effect->m_casterAd = 8;
    Creature other;
    effect->onActive(&carrier, SkillEffectPtr());
    effect->timePass(1);
    effect->onCreatureDie(&other);
    const std::vector<ActionRun>& runs = RecordingAction::runs();
    ASSERT_EQ(3u, runs.size());
    const char* tags[] = {"on", "round", "death"};
    // The round action gets the carrier remembered from onActive, while the death action gets the
    // creature passed to onCreatureDie.
    Creature* casters[] = {&carrier, &carrier, &other};
    for (size_t i = 0; i < runs.size(); ++i)
    {
        SCOPED_TRACE(tags[i]);
        EXPECT_EQ(tags[i], runs[i].tag);
        EXPECT_EQ(casters[i], runs[i].caster);
        // Kind 2 marks a run that comes from an effect, with the effect's id as index; the skill
        // tests see kind 1. The ap and ad values are those stored on the effect, not the carrier's
        // own.
        EXPECT_EQ(2, runs[i].kind);
        EXPECT_EQ(77, runs[i].skillIndex);
        EXPECT_EQ(6, runs[i].ap);
        EXPECT_EQ(8, runs[i].ad);
        EXPECT_EQ(0, runs[i].targetKind);
        EXPECT_EQ(0, runs[i].targetId);
        EXPECT_FALSE(runs[i].undo);
    }
}

TEST_F(EffectTest, SidesOwnInstanceCountsStacksButRunsNothing)
{
    SkillEffectPtr effect = make(
        2, 2, std::string(kActive) + "<ActivePerRound><TestRecord tag='round'/></ActivePerRound>");
    // A null creature means there is nobody to act on. Stacks and rounds are kept as usual, but
    // neither the Active nor the round actions run.
    effect->onActive(0, SkillEffectPtr());
    effect->onActive(0, SkillEffectPtr());
    effect->timePass(1);
    EXPECT_EQ(2, effect->m_count);
    EXPECT_EQ(stacks({1, 1}), effect->m_stacks);
    EXPECT_TRUE(RecordingAction::runs().empty());
    EXPECT_EQ(0, effect->m_owner);
}

TEST_F(EffectTest, SourceInstanceHandsOverItsRemainingRounds)
{
    SkillEffectPtr aura = make(3, 3, kActive);
    // Leaves the source with {2, 3}: one stack aged by a round and one fresh.
    aura->onActive(0, SkillEffectPtr());
    aura->timePass(1);
    aura->onActive(0, SkillEffectPtr());
    SkillEffectPtr copy = make(3, 3, kActive);
    copy->onActive(&carrier, aura);
    // The copy takes over both remaining times instead of starting at its own duration of 3. It
    // was activated once, so its count is 1 and its actions ran once.
    EXPECT_EQ(1, copy->m_count);
    EXPECT_EQ(stacks({2, 3}), copy->m_stacks);
    EXPECT_EQ(1, count("on", false));
}

TEST_F(EffectTest, NeverEndingEffectIsNeverEnded)
{
    SkillEffectPtr effect = make(-1, 1, kActive);
    // A duration of -1 outranks everything else: the effect is not ended without a stack, after
    // five rounds, or after setEnd.
    EXPECT_FALSE(effect->isEnd());
    effect->onActive(&carrier, SkillEffectPtr());
    for (int i = 0; i < 5; ++i)
        effect->timePass(1);
    EXPECT_FALSE(effect->isEnd());
    effect->setEnd();
    EXPECT_FALSE(effect->isEnd());
}

TEST_F(EffectTest, ZeroDurationEndsAtOnce)
{
    SkillEffectPtr effect = make(0, 1, kActive);
    EXPECT_TRUE(effect->isEnd()) << "no stack at all";
    // The new stack starts with 0 rounds, so it has expired without any timePass. Its action still
    // ran, which is why onRemove must undo it once.
    effect->onActive(&carrier, SkillEffectPtr());
    EXPECT_TRUE(effect->isEnd());
    effect->onRemove(&carrier);
    EXPECT_EQ(0, effect->m_count);
    EXPECT_EQ(1, count("on", true));
}

TEST_F(EffectTest, RemoveUndoesOnlyTheExpiredStacks)
{
    SkillEffectPtr effect = make(2, 3, kActive);
    effect->onActive(&carrier, SkillEffectPtr());
    effect->onActive(&carrier, SkillEffectPtr());
    // The first two stacks go from 2 to 1 here; the third joins at 2, and the next pass gives {0,
    // 0, 1}. The effect has not ended while one stack has rounds left.
    effect->timePass(1);
    effect->onActive(&carrier, SkillEffectPtr());
    effect->timePass(1);
    EXPECT_EQ(stacks({0, 0, 1}), effect->m_stacks);
    EXPECT_FALSE(effect->isEnd());

    effect->onRemove(&carrier);
    EXPECT_EQ(2, count("on", true));
    EXPECT_EQ(1, effect->m_count);
    EXPECT_EQ(stacks({1}), effect->m_stacks);

    // setEnd expires the remaining stack, so the next onRemove undoes it too. That makes three
    // undos for three activations.
    effect->setEnd();
    EXPECT_TRUE(effect->isEnd());
    effect->onRemove(&carrier);
    EXPECT_EQ(3, count("on", true));
    EXPECT_EQ(0, effect->m_count);
    EXPECT_TRUE(effect->m_stacks.empty());
}

TEST_F(EffectTest, RemovingStacksNeverTakesTheCountBelowZero)
{
    SkillEffect effect;
    // Two expired stacks against a count of 1: both entries go, and the count stops at 0. The
    // false result says that no stack is left.
    effect.m_stacks = stacks({0, 0});
    effect.m_count = 1;
    EXPECT_FALSE(effect.removePassMutiple());
    EXPECT_EQ(0, effect.m_count);
    EXPECT_TRUE(effect.m_stacks.empty());

    effect.m_stacks = stacks({4, 5});
    effect.m_count = 2;
    EXPECT_TRUE(effect.removeFirstMutiple());
    EXPECT_EQ(stacks({5}), effect.m_stacks);
    EXPECT_FALSE(effect.removeFirstMutiple());
    // Calling it again on an empty list is allowed and changes nothing.
    EXPECT_FALSE(effect.removeFirstMutiple());
    EXPECT_EQ(0, effect.m_count);
}

TEST_F(EffectTest, EffectWithoutActionsOnlyCountsStacks)
{
    SkillEffectPtr effect = make(2, 2);
    carrier.m_hp = 55;
    effect->onActive(&carrier, SkillEffectPtr());
    effect->onActive(&carrier, SkillEffectPtr());
    EXPECT_EQ(2, effect->m_count);
    EXPECT_EQ(55, carrier.m_hp);
    EXPECT_TRUE(RecordingAction::runs().empty());
}

} // namespace
