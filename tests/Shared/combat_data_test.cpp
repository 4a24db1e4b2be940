/*
 * Checks that the shipped skill, effect and creature rows can be used by the classes that read
 * them. The tests hold a ScopedGameData while they go through the GameRes tables, and the row key
 * is traced so that a failure names its row. Skills and effects are also imported, and the id they
 * read must equal their key.
 */
#include "ActionFactory.h"
#include "GameRes.h"
#include "Skill.h"
#include "SkillEffect.h"
#include "support/ScopedGameData.h"

#include <gtest/gtest.h>

namespace
{

// Every action list of a row, wherever it sits, names registered kinds only.
void expectKnownActions(TiXmlElement* row, const char* const* lists, int listCount)
{
    for (int i = 0; i < listCount; ++i)
    {
        // A row may lack any of the named lists, so an absent one is skipped.
        TiXmlElement* list = row->FirstChildElement(lists[i]);
        if (!list)
            continue;
        // The tag name of a child element is the action kind. EXPECT lets the loop go on, so one
        // run reports all unknown kinds of a row.
        for (TiXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement())
            EXPECT_TRUE(ActionFactory::createIns(e->ValueStr()))
                << lists[i] << ": " << e->ValueStr();
    }
}

TEST(CombatData, EveryShippedSkillImports)
{
    ScopedGameData data;
    // Without this check an empty table would let the loop pass without testing anything.
    ASSERT_FALSE(GameRes::s_skillRes.empty());
    const char* lists[] = {"Active"};
    for (const auto& entry : GameRes::s_skillRes)
    {
        SCOPED_TRACE(entry.first);
        expectKnownActions(entry.second, lists, 1);
        Skill skill;
        // The checks below read what import filled in, so a failed import ends the test here.
        ASSERT_TRUE(skill.import(entry.second));
        EXPECT_EQ(entry.first, skill.id);
        EXPECT_NE(Skill::CAST_UNKNOWN, skill.cast_type);
        EXPECT_EQ(0u, skill.m_costs.count(0)) << "every cost names a colour";
        EXPECT_FALSE(skill.m_actions.empty());
    }
}

TEST(CombatData, EveryShippedEffectImports)
{
    ScopedGameData data;
    ASSERT_FALSE(GameRes::s_effectRes.empty());
    const char* lists[] = {"Active", "ActivePerRound", "DeathActive"};
    for (const auto& entry : GameRes::s_effectRes)
    {
        SCOPED_TRACE(entry.first);
        expectKnownActions(entry.second, lists, 3);
        SkillEffect effect;
        ASSERT_TRUE(effect.import(entry.second));
        EXPECT_EQ(entry.first, effect.id);
        EXPECT_GE(effect.max_count, 1);
    }
}

TEST(CombatData, EveryShippedCreatureAbilityNamesARegisteredAction)
{
    ScopedGameData data;
    const char* lists[] = {"ability", "rageAbility", "deathAbility"};
    for (const auto& entry : GameRes::s_creatureRes)
    {
        SCOPED_TRACE(entry.first);
        expectKnownActions(entry.second, lists, 3);
    }
}

TEST(CombatData, EffectsTheRulesHandOutAreShipped)
{
    ScopedGameData data;
    // Summoning sickness and haste, guard, the class attack effects.
    const int ids[] = {2, 3, 4, 11, 100, 200, 300, 500, 5001};
    for (int id : ids)
        EXPECT_TRUE(GameRes::resFindEffectData(id)) << id;
}

} // namespace
