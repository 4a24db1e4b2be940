/*
 * Table-driven check that actions load their XML attributes. For a table row, the test creates the
 * action named by the row's element, imports that element and checks the fields, then repeats this
 * with a second action and a bare element of the same name to check the defaults. The row's two
 * lambdas cast the action to its concrete class and hold the expected values. The last test takes
 * kinds that have no row and shows that an attribute they do not use does not make the import
 * fail.
 */
#include "ActionFactory.h"
#include "AddAttackEffectAction.h"
#include "AddAttackToAction.h"
#include "AddEffectAction.h"
#include "AddPropertyAction.h"
#include "AddTeamEffectAction.h"
#include "AttackAction.h"
#include "ChangeStoneAction.h"
#include "DamageAction.h"
#include "DamageAllAction.h"
#include "DamageMasterAction.h"
#include "GetManaAction.h"
#include "GroupAttackAction.h"
#include "HealAction.h"
#include "ManaBurnAction.h"
#include "SommonAction.h"
#include "TeamHealAction.h"
#include "support/RecordingAction.h"

#include <boost/pointer_cast.hpp>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Every parameter of every kind, read from an element that sets them all,
// and the defaults an element without attributes leaves.
struct ImportCase
{
    // The tag in this text also names the kind to create, so a row needs no separate name.
    const char* full;
    std::function<void(const SkillActionPtr&)> checkFull;
    // Gets a second action, not the one checkFull saw, after it has imported an element with the
    // same tag and no attributes.
    std::function<void(const SkillActionPtr&)> checkDefaults;
};

// Records a failure when the action is of another class. EXPECT is used because GoogleTest's
// ASSERT macros return without a value and cannot stand in a function that returns one. The result
// shares ownership with the argument.
template <class T> boost::shared_ptr<T> as(const SkillActionPtr& action)
{
    boost::shared_ptr<T> typed = boost::dynamic_pointer_cast<T>(action);
    EXPECT_TRUE(typed);
    return typed;
}

// Values in an element should differ from the defaults, otherwise an attribute that is not read
// would pass unnoticed. The lambdas run only when the test calls them, so building this table
// before main needs nothing from the factory.
const ImportCase kCases[] = {
    {"<Sommon type='1002'/>",
     [](const SkillActionPtr& a) { EXPECT_EQ(1002, as<SommonAction>(a)->m_type); },
     [](const SkillActionPtr& a) { EXPECT_EQ(0, as<SommonAction>(a)->m_type); }},
    {"<Damage value='1' type='2' apRate='0.5' tAdRate='0.25' manaRate='1.5' ragion='2'/>",
     [](const SkillActionPtr& a)
     {
         auto d = as<DamageAction>(a);
         EXPECT_EQ(1, d->m_value);
         EXPECT_EQ(2, d->m_type);
         EXPECT_DOUBLE_EQ(0.5, d->m_apRate);
         EXPECT_DOUBLE_EQ(0.25, d->m_tAdRate);
         EXPECT_DOUBLE_EQ(1.5, d->m_manaRate);
         EXPECT_EQ(2, d->m_ragion);
     },
     [](const SkillActionPtr& a)
     {
         auto d = as<DamageAction>(a);
         // One sum covers three fields: a default of 1 in one of them would make it 1 instead of
         // 0.
         EXPECT_EQ(0, d->m_value + d->m_type + d->m_ragion);
         EXPECT_EQ(0.0, d->m_apRate + d->m_tAdRate + d->m_manaRate);
     }},
    {"<DamageAll value='3' type='2' apRate='0.5' targetMaxhpRate='0.1' ragion='2' "
     "creatureOnly='1'/>",
     [](const SkillActionPtr& a)
     {
         auto d = as<DamageAllAction>(a);
         EXPECT_EQ(3, d->m_value);
         EXPECT_EQ(2, d->m_type);
         EXPECT_DOUBLE_EQ(0.5, d->m_apRate);
         EXPECT_DOUBLE_EQ(0.1, d->m_targetMaxhpRate);
         // The element sets 2 because 3 is the default here and would not prove that the attribute
         // was read.
         EXPECT_EQ(2, d->m_ragion);
         EXPECT_EQ(1, d->m_creatureOnly);
     },
     [](const SkillActionPtr& a)
     {
         auto d = as<DamageAllAction>(a);
         // Kept out of the sum below because this default is 3, while the field of the same name
         // in Damage starts at 0.
         EXPECT_EQ(3, d->m_ragion);
         EXPECT_EQ(0, d->m_value + d->m_type + d->m_creatureOnly);
     }},
    {"<Heal value='4' apRate='0.5' hpRate='0.02' ragion='1'/>",
     [](const SkillActionPtr& a)
     {
         auto h = as<HealAction>(a);
         EXPECT_EQ(4, h->m_value);
         EXPECT_DOUBLE_EQ(0.5, h->m_apRate);
         EXPECT_DOUBLE_EQ(0.02, h->m_hpRate);
         EXPECT_EQ(1, h->m_ragion);
     },
     [](const SkillActionPtr& a) { EXPECT_EQ(0, as<HealAction>(a)->m_ragion); }},
    {"<TeamHeal value='15' apRate='0.5'/>",
     [](const SkillActionPtr& a)
     {
         EXPECT_EQ(15, as<TeamHealAction>(a)->m_value);
         EXPECT_DOUBLE_EQ(0.5, as<TeamHealAction>(a)->m_apRate);
     },
     [](const SkillActionPtr& a) { EXPECT_EQ(0, as<TeamHealAction>(a)->m_value); }},
    {"<Attack addPower='10' fAD='120'/>",
     [](const SkillActionPtr& a)
     {
         EXPECT_EQ(10, as<AttackAction>(a)->m_addPower);
         EXPECT_EQ(120, as<AttackAction>(a)->m_fAD);
     },
     [](const SkillActionPtr& a)
     {
         EXPECT_EQ(0, as<AttackAction>(a)->m_addPower);
         // Leaving fAD out means 100, not 0.
         EXPECT_EQ(100, as<AttackAction>(a)->m_fAD);
     }},
    {"<GroupAttack damage='5' creatureAD='0.5' heroAttack='1.25'/>",
     [](const SkillActionPtr& a)
     {
         auto g = as<GroupAttackAction>(a);
         EXPECT_EQ(5, g->m_damage);
         EXPECT_DOUBLE_EQ(0.5, g->m_creatureAD);
         EXPECT_DOUBLE_EQ(1.25, g->m_heroAttack);
     },
     [](const SkillActionPtr& a) { EXPECT_EQ(0, as<GroupAttackAction>(a)->m_damage); }},
    {"<DamageMaster ad='0.1'/>",
     [](const SkillActionPtr& a) { EXPECT_DOUBLE_EQ(0.1, as<DamageMasterAction>(a)->m_ad); },
     [](const SkillActionPtr& a) { EXPECT_EQ(0.0, as<DamageMasterAction>(a)->m_ad); }},
    {"<ManaBurn value='2'/>",
     [](const SkillActionPtr& a) { EXPECT_EQ(2, as<ManaBurnAction>(a)->m_value); },
     [](const SkillActionPtr& a) { EXPECT_EQ(0, as<ManaBurnAction>(a)->m_value); }},
    {"<GetMana type='256' value='2'/>",
     [](const SkillActionPtr& a)
     {
         // 256 does not fit in eight bits, so a byte-sized field would lose it.
         EXPECT_EQ(256, as<GetManaAction>(a)->m_type);
         EXPECT_EQ(2, as<GetManaAction>(a)->m_value);
     },
     [](const SkillActionPtr& a) { EXPECT_EQ(0, as<GetManaAction>(a)->m_type); }},
    {"<AddEffect effectId='200' ragion='2'/>",
     [](const SkillActionPtr& a)
     {
         EXPECT_EQ(200, as<AddEffectAction>(a)->m_effectId);
         EXPECT_EQ(2, as<AddEffectAction>(a)->m_ragion);
     },
     [](const SkillActionPtr& a) { EXPECT_EQ(0, as<AddEffectAction>(a)->m_ragion); }},
    {"<AddTeamEffect effectId='100' creatureOnly='1' ragion='3' raceOnly='2' raceExcept='4'/>",
     [](const SkillActionPtr& a)
     {
         auto t = as<AddTeamEffectAction>(a);
         EXPECT_EQ(100, t->m_effectId);
         EXPECT_EQ(1, t->m_creatureOnly);
         EXPECT_EQ(3, t->m_ragion);
         EXPECT_EQ(2, t->m_raceOnly);
         EXPECT_EQ(4, t->m_raceExcept);
     },
     [](const SkillActionPtr& a)
     {
         auto t = as<AddTeamEffectAction>(a);
         // This default is 1, so it is checked apart from the four that sum to zero.
         EXPECT_EQ(1, t->m_ragion);
         EXPECT_EQ(0, t->m_effectId + t->m_creatureOnly + t->m_raceOnly + t->m_raceExcept);
     }},
    {"<AddAttackEffect effectId='1002'/>",
     [](const SkillActionPtr& a) { EXPECT_EQ(1002, as<AddAttackEffectAction>(a)->m_effectId); },
     [](const SkillActionPtr& a) { EXPECT_EQ(0, as<AddAttackEffectAction>(a)->m_effectId); }},
    {"<AddProperty name='m_tramp' value='1' apRate='0.2' adRate='0.5'/>",
     [](const SkillActionPtr& a)
     {
         auto p = as<AddPropertyAction>(a);
         EXPECT_EQ("m_tramp", p->m_name);
         // Held as text even when the attribute looks like a number, so a string is expected.
         EXPECT_EQ("1", p->m_value);
         EXPECT_DOUBLE_EQ(0.2, p->m_apRate);
         EXPECT_DOUBLE_EQ(0.5, p->m_adRate);
     },
     [](const SkillActionPtr& a)
     {
         EXPECT_EQ("", as<AddPropertyAction>(a)->m_name);
         EXPECT_EQ("", as<AddPropertyAction>(a)->m_value);
     }},
    {"<AddAttackTo value='10' apRate='0.5' maxHpRate='0.1'/>",
     [](const SkillActionPtr& a)
     {
         auto t = as<AddAttackToAction>(a);
         EXPECT_EQ(10, t->m_value);
         // The element does not set this field, so the 0 is its default, checked next to
         // attributes that are set.
         EXPECT_EQ(0, t->m_increase);
         EXPECT_DOUBLE_EQ(0.5, t->m_apRate);
         EXPECT_DOUBLE_EQ(0.1, t->m_maxHpRate);
     },
     [](const SkillActionPtr& a) { EXPECT_EQ(0, as<AddAttackToAction>(a)->m_value); }},
    {"<ChangeStone type='2' num='3'/>",
     [](const SkillActionPtr& a)
     {
         EXPECT_EQ(2, as<ChangeStoneAction>(a)->m_type);
         EXPECT_EQ(3, as<ChangeStoneAction>(a)->m_num);
     },
     [](const SkillActionPtr& a) { EXPECT_EQ(0, as<ChangeStoneAction>(a)->m_num); }},
};

TEST(ActionImport, EveryParameterOfEveryKind)
{
    for (const ImportCase& c : kCases)
    {
        SCOPED_TRACE(c.full);
        TiXmlDocument doc;
        // The element belongs to doc, which must stay alive until the last use of the element's
        // name below.
        TiXmlElement* element = parseElement(doc, c.full);
        ASSERT_TRUE(element);
        // ValueStr() is the tag: for "<ManaBurn value='2'/>" it gives "ManaBurn".
        SkillActionPtr full = ActionFactory::createIns(element->ValueStr());
        ASSERT_TRUE(full);
        ASSERT_TRUE(full->import(element));
        c.checkFull(full);

        TiXmlDocument bareDoc;
        std::string bare = "<" + element->ValueStr() + "/>";
        // A new action is needed, because importing the bare element into the first one could
        // leave the values of the full element in place and hide the defaults.
        SkillActionPtr defaults = ActionFactory::createIns(element->ValueStr());
        ASSERT_TRUE(defaults->import(parseElement(bareDoc, bare.c_str())));
        c.checkDefaults(defaults);
    }
}

TEST(ActionImport, KindsWithoutParametersAcceptAnyElement)
{
    const char* kinds[] = {"CleanDebuff",     "ExplodeStone", "ToCommonStone",
                           "ControlCreature", "StealSkill",   "RadomCastSpell"};
    for (const char* kind : kinds)
    {
        TiXmlDocument doc;
        // Builds, for example, "<StealSkill value='3'/>". The kind has no such parameter, and the
        // import must still return true.
        std::string xml = std::string("<") + kind + " value='3'/>";
        SkillActionPtr action = ActionFactory::createIns(kind);
        ASSERT_TRUE(action) << kind;
        EXPECT_TRUE(action->import(parseElement(doc, xml.c_str()))) << kind;
    }
}

} // namespace
