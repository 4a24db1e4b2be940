// Checks that the shipped data set holds together: every id a row refers to
// has its row, every action and property name is one the game knows, and
// the rows the game relies on are there.
#include "GameRes.h"

#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "CommonUI/GameAnimationManager.h"
#include "support/ScopedGameData.h"

namespace
{
// Compared with the data in both directions: an action missing here fails, and so does a name here
// that no shipped row uses. A new action kind therefore needs an entry here and a row in the data.
// The spelling must match the element names exactly.
const std::set<std::string> kActions = {
    "Sommon",         "Damage",        "AddEffect",    "AddTeamEffect",   "AddProperty",
    "AddAttackTo",    "Attack",        "ChangeStone",  "DamageMaster",    "TeamHeal",
    "Heal",           "DamageAll",     "ManaBurn",     "ControlCreature", "StealSkill",
    "RadomCastSpell", "ToCommonStone", "ExplodeStone", "GroupAttack",     "AddAttackEffect",
    "GetMana",        "CleanDebuff"};

// Checked in one direction only: a name used by an AddProperty row must be here, but a name here
// may go unused.
const std::set<std::string> kProperties = {"m_hp",
                                           "m_damage_rate",
                                           "m_addHp",
                                           "m_maxHpAdd",
                                           "m_hpReg",
                                           "m_attackAdd",
                                           "m_tramp",
                                           "m_attackable",
                                           "m_isStun",
                                           "m_firstStrick",
                                           "m_damage_take_rate",
                                           "m_magic_risist",
                                           "m_hast",
                                           "m_physicalDamageRate",
                                           "m_fireDamageRate",
                                           "m_fireArmor",
                                           "m_swardStome",
                                           "m_unBreakAble",
                                           "m_mutipleAttack",
                                           "m_stealEffect",
                                           "m_manaMass",
                                           "m_attackCostMastBlood",
                                           "m_lifeDraw",
                                           "m_lifeLink",
                                           "m_soulLink",
                                           "m_deathTouch",
                                           "m_apAdd",
                                           "m_healRate",
                                           "m_aloneDamageRate",
                                           "m_painReflex",
                                           "m_doubleStrick",
                                           "m_skillSteal"};

// QueryIntAttribute leaves v alone when the attribute is missing or is not a number, so the
// fallback comes back in both cases. Callers that pass -1 can tell "absent" from an id of 0; with
// the default they cannot.
int intAttr(const TiXmlElement* e, const char* name, int fallback = 0)
{
    int v = fallback;
    e->QueryIntAttribute(name, &v);
    return v;
}

std::string describe(const TiXmlElement* e)
{
    TiXmlPrinter printer;
    // Stream printing leaves out indents and line breaks, so the element and its children form one
    // line, cut to 160 characters to keep failure messages short.
    printer.SetStreamPrinting();
    e->Accept(&printer);
    return printer.Str().substr(0, 160);
}

// Calls f for every element of the tree under root (root excluded).
void walk(TiXmlElement* root, const std::function<void(TiXmlElement*)>& f)
{
    // Goes depth first and calls f on an element before its children. The next sibling is read
    // after f returns, so f must not remove the element. Text and comments are skipped, and root
    // must not be null.
    for (TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
    {
        f(e);
        walk(e, f);
    }
}

// Every element under the action lists of a document.
void forEachAction(TiXmlDocument& doc, const std::function<void(TiXmlElement*)>& f)
{
    // These are the element names that hold actions. A list under a name that is not here is
    // passed over without a failure.
    static const std::set<std::string> lists = {"Active",  "ActivePerRound", "DeathActive",
                                                "ability", "rageAbility",    "deathAbility"};
    walk(doc.RootElement(),
         [&](TiXmlElement* e)
         {
             if (lists.count(e->ValueStr()) != 0)
             {
                 // Hands over the direct children of a list only. walk still goes on below them,
                 // so a list nested inside an action is found on its own, and no element is handed
                 // over twice.
                 for (TiXmlElement* a = e->FirstChildElement(); a != nullptr;
                      a = a->NextSiblingElement())
                 {
                     f(a);
                 }
             }
         });
}

class ShippedDataSet : public ::testing::Test
{
protected:
    ScopedGameData m_data;
};
} // namespace

TEST_F(ShippedDataSet, HasTheRowsTheGameRelyOn)
{
    for (int party = 1; party <= 5; ++party)
    {
        TiXmlElement* role = GameRes::resFindRoleData(party);
        // Stops the test on a missing role, as the next line uses the pointer.
        ASSERT_TRUE(role != nullptr) << party;
        EXPECT_TRUE(role->FirstChildElement("skills") != nullptr) << party;
        EXPECT_TRUE(GameRes::resFindSkillLearn(party, 0) != nullptr) << party;
    }
    for (int id : {2, 3, 4, 100, 200, 300, 500, 5001})
    {
        EXPECT_TRUE(GameRes::resFindEffectData(id) != nullptr) << id;
    }
    for (int part = 0; part < 3; ++part)
    {
        // Looks up the ids 101, 201 and 301 for parts 0, 1 and 2.
        EXPECT_TRUE(GameRes::resFindEquipmentData(part * 100 + 1 + 100) != nullptr) << part;
    }
    for (int id = 1; id <= 3; ++id)
    {
        EXPECT_TRUE(GameRes::resFindDaylyData(id) != nullptr) << id;
    }
    EXPECT_TRUE(GameRes::resFindDaylyData(1)->FirstChildElement("Rules") != nullptr);
    EXPECT_TRUE(GameRes::resFindItemData(9)->FirstChildElement("rewards") != nullptr);
    for (int d = 1; d <= 3; ++d)
    {
        for (int s = 1; s <= 8; ++s)
        {
            for (int l = 1; l <= 10; ++l)
            {
                // The key packs three numbers into one: d=2, s=3, l=10 gives 20310. Since s and l
                // stay below 100, no two of the 240 combinations share a key.
                EXPECT_TRUE(GameRes::resFindLevelMinRankData(d * 10000 + s * 100 + l) != nullptr);
            }
        }
    }
    // Level experience runs from level 1 without gaps up to the top level.
    int top = 1;
    // Ends at the first level without positive experience, so top finishes one past the last level
    // of the unbroken run.
    while (GameRes::resFindLevelUpExp(top) > 0)
    {
        EXPECT_GT(GameRes::resFindUpgradeCost(top), 0) << top;
        ++top;
    }
    // Finds gaps that the loop cannot see. With rows for levels 1, 2 and 4 the loop stops at top
    // 3, and the table size 3 differs from 2.
    EXPECT_EQ(GameRes::s_levelUpExp.size(), static_cast<size_t>(top - 1));
    EXPECT_GE(top, 5);
    EXPECT_TRUE(GameRes::doc_glory.RootElement() != nullptr);
}

TEST_F(ShippedDataSet, ActionsAndPropertiesAreKnown)
{
    TiXmlDocument* docs[] = {&GameRes::doc_skill, &GameRes::doc_effect, &GameRes::doc_creature,
                             &GameRes::doc_role, &GameRes::doc_gemEffect};
    int actions = 0;
    for (TiXmlDocument* doc : docs)
    {
        // An ASSERT inside this lambda leaves only the lambda, so the scan goes on with the next
        // action and one run reports the faulty rows together.
        forEachAction(
            *doc,
            [&](TiXmlElement* a)
            {
                ++actions;
                EXPECT_EQ(1u, kActions.count(a->ValueStr())) << describe(a);
                if (a->ValueStr() == "AddProperty")
                {
                    const char* name = a->Attribute("name");
                    // Must come before the property lookup, which builds a std::string from name
                    // and cannot take a null pointer.
                    ASSERT_TRUE(name != nullptr && a->Attribute("value") != nullptr) << describe(a);
                    EXPECT_EQ(1u, kProperties.count(name)) << describe(a);
                }
                // Applies to any action with an effectId, whatever its kind. The fallback -1 means
                // there is none to check, so an explicit 0 is still looked up.
                const int effect = intAttr(a, "effectId", -1);
                if (effect != -1)
                {
                    EXPECT_TRUE(GameRes::resFindEffectData(effect) != nullptr) << describe(a);
                }
                if (a->ValueStr() == "Sommon")
                {
                    // A missing type reads as 0 and is looked up as creature 0.
                    EXPECT_TRUE(GameRes::resFindCreatureData(intAttr(a, "type")) != nullptr)
                        << describe(a);
                }
            });
    }
    // Guards against a walk that finds nothing, in which case none of the checks above would have
    // run.
    EXPECT_GT(actions, 30);
    // Every action kind appears somewhere, so that each has a row to test with.
    std::set<std::string> seen;
    for (TiXmlDocument* doc : docs)
    {
        forEachAction(*doc, [&](TiXmlElement* a) { seen.insert(a->ValueStr()); });
    }
    // Set equality gives the second direction: it fails for a kind in kActions that no row uses.
    // describe is not needed, as the sets themselves are printed.
    EXPECT_EQ(kActions, seen);
}

TEST_F(ShippedDataSet, SkillsAndEffectsAreComplete)
{
    static const std::set<std::string> castTypes = {"none",  "monster", "role",  "creature",
                                                    "skill", "item",    "stone", "sommon"};
    static const std::set<std::string> colours = {"white", "red", "green", "blue", "black"};
    for (const auto& entry : GameRes::s_skillRes)
    {
        TiXmlElement* s = entry.second;
        SCOPED_TRACE(describe(s));
        EXPECT_TRUE(s->Attribute("m_name") && s->Attribute("m_pic") && s->Attribute("desc"));
        // An ASSERT because the next line turns the attribute into a std::string, which a null
        // pointer would break.
        ASSERT_TRUE(s->Attribute("cast_type") != nullptr);
        EXPECT_EQ(1u, castTypes.count(s->Attribute("cast_type")));
        EXPECT_TRUE(s->Attribute("ragion_type") != nullptr);
        if (TiXmlElement* costs = s->FirstChildElement("Costs"))
        {
            // The loop starts at the first Cost but then takes each following sibling whatever its
            // name, so elements after it are held to the same rules. A skill without Costs is
            // accepted.
            for (TiXmlElement* c = costs->FirstChildElement("Cost"); c; c = c->NextSiblingElement())
            {
                ASSERT_TRUE(c->Attribute("type") != nullptr);
                EXPECT_EQ(1u, colours.count(c->Attribute("type")));
                // A missing value reads as 0 and fails here, just like an explicit 0.
                EXPECT_GT(intAttr(c, "value"), 0);
            }
        }
        EXPECT_TRUE(s->FirstChildElement("Active") != nullptr);
        for (const char* anim : {"beginAnimation", "fireAnimation", "hitAnimation"})
        {
            const int id = intAttr(s, anim);
            // An id of 0, or no attribute at all, stands for no animation; any other id must be
            // known to the animation manager.
            EXPECT_TRUE(id == 0 || GameAnimationManager::getInstance().findAnimationData(id))
                << anim;
        }
    }
    for (const auto& entry : GameRes::s_effectRes)
    {
        TiXmlElement* e = entry.second;
        SCOPED_TRACE(describe(e));
        // Tests that the attributes are there, not that they hold text, so an empty string passes.
        EXPECT_TRUE(e->Attribute("m_name") && e->Attribute("pic") && e->Attribute("m_duration"));
        for (const char* anim : {"m_addAnimation", "m_triggerAnimation"})
        {
            const int id = intAttr(e, anim);
            EXPECT_TRUE(id == 0 || GameAnimationManager::getInstance().findAnimationData(id))
                << anim;
        }
    }
}

TEST_F(ShippedDataSet, ReferencedRowsExist)
{
    // Skills of creatures and heroes, cards of monster heroes.
    for (TiXmlDocument* doc : {&GameRes::doc_creature, &GameRes::doc_role})
    {
        for (TiXmlElement* row = doc->RootElement()->FirstChildElement(); row;
             row = row->NextSiblingElement())
        {
            SCOPED_TRACE(describe(row));
            // Both documents have to offer the same four attributes, which is why creatures and
            // roles can share this loop.
            EXPECT_TRUE(row->Attribute("m_name") && row->Attribute("pic") && row->Attribute("hp") &&
                        row->Attribute("ad"));
            if (TiXmlElement* skills = row->FirstChildElement("skills"))
            {
                for (TiXmlElement* s = skills->FirstChildElement(); s; s = s->NextSiblingElement())
                {
                    // Skills and cards are optional, but once listed, an entry without an id reads
                    // as 0 and is looked up as such.
                    EXPECT_TRUE(GameRes::resFindSkillData(intAttr(s, "id")) != nullptr);
                }
            }
            if (TiXmlElement* cards = row->FirstChildElement("EquipCards"))
            {
                for (TiXmlElement* c = cards->FirstChildElement(); c; c = c->NextSiblingElement())
                {
                    EXPECT_TRUE(GameRes::resFindCreatureData(intAttr(c, "id")) != nullptr);
                }
            }
        }
    }
    for (const auto& school : GameRes::s_skillLearns)
    {
        for (TiXmlElement* row : school.second)
        {
            EXPECT_TRUE(GameRes::resFindSkillData(intAttr(row, "skillId")) != nullptr)
                << describe(row);
        }
    }
    // Items and cards named by rewards, quests, materials and draws.
    TiXmlDocument* docs[] = {&GameRes::doc_quest, &GameRes::doc_item, &GameRes::doc_equipment,
                             &GameRes::doc_dayly};
    for (TiXmlDocument* doc : docs)
    {
        walk(doc->RootElement(),
             [](TiXmlElement* e)
             {
                 if (e->ValueStr() == "reward")
                 {
                     const int type = intAttr(e, "RewardType");
                     const int id = intAttr(e, "RewardId");
                     // A missing RewardType reads as 0 and fails the range check. The type decides
                     // which table RewardId points to: 3 with id 9 needs item 9, and 4 with id 9
                     // needs creature 9. For types 1 and 2 the id is not checked.
                     EXPECT_TRUE(type >= 1 && type <= 4) << describe(e);
                     if (type == 3)
                     {
                         EXPECT_TRUE(GameRes::resFindItemData(id) != nullptr) << describe(e);
                     }
                     if (type == 4)
                     {
                         EXPECT_TRUE(GameRes::resFindCreatureData(id) != nullptr) << describe(e);
                     }
                 }
                 if (e->ValueStr() == "material")
                 {
                     EXPECT_TRUE(GameRes::resFindItemData(intAttr(e, "id")) != nullptr)
                         << describe(e);
                 }
                 // Goes by the attribute and not by the element name, so any element below the
                 // root that names an itemID is covered.
                 if (e->Attribute("itemID") != nullptr)
                 {
                     EXPECT_TRUE(GameRes::resFindItemData(intAttr(e, "itemID")) != nullptr)
                         << describe(e);
                 }
             });
    }
    for (const auto& entry : GameRes::s_randomCardRes)
    {
        // A draw without spendItem gives -1 and passes; any other value has to be an existing
        // item.
        const int ticket = intAttr(entry.second, "spendItem", -1);
        EXPECT_TRUE(ticket == -1 || GameRes::resFindItemData(ticket) != nullptr);
    }
}

TEST_F(ShippedDataSet, InterfaceTextsOfTheHeroAttributesExist)
{
    for (const char* key :
         {"Write Magic", "Red Magic", "Blue Magic", "Green Magic", "Dark Magic", "Write Magic Desc",
          "Red Magic Desc", "Blue Magic Desc", "Green Magic Desc", "Dark Magic Desc", "HP",
          "Attack", "AP", "MaxMP", "MPGain", "BattlePoint", "AgiAction", "HPReg", "HealTakeRate"})
    {
        // Two separate checks: the key must be in the table, and its text must not be empty. Keys
        // are matched letter by letter, so the spellings here have to stay the same as in the
        // data.
        EXPECT_EQ(1u, GameRes::s_uimessages.count(key)) << key;
        EXPECT_FALSE(GameRes::resGetUIMessage(key).empty()) << key;
    }
}
