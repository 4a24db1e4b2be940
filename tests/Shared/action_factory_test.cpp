/*
 * Checks that skill actions are created by name from registered prototypes, load their parameters
 * from XML elements, and come out of an element list in document order. A typical test asks
 * ActionFactory for an action, imports a parsed element into it, then casts it to its concrete
 * class to look at the fields. The factory is one shared instance, so a prototype registered by
 * one test is still there for tests that run later in the same process. The last test covers
 * SkillActionContex, which answers index, ap and ad from a skill, an effect or neither.
 */
#include "ActionFactory.h"
#include "AddPropertyAction.h"
#include "AddTeamEffectAction.h"
#include "AttackAction.h"
#include "ChangeStoneAction.h"
#include "DamageAction.h"
#include "DamageAllAction.h"
#include "Skill.h"
#include "SkillActionContex.h"
#include "SkillEffect.h"
#include "support/RecordingAction.h"

#include <boost/pointer_cast.hpp>
#include <gtest/gtest.h>

namespace
{

// Used both for lookup in the factory and for comparison with getName(). A new kind gets the
// registration check and the null-element check once its name stands here.
const char* const kAllKinds[] = {
    "Sommon",         "Damage",        "AddEffect",    "AddTeamEffect",   "AddProperty",
    "AddAttackTo",    "Attack",        "ChangeStone",  "DamageMaster",    "TeamHeal",
    "Heal",           "DamageAll",     "ManaBurn",     "ControlCreature", "StealSkill",
    "RadomCastSpell", "ToCommonStone", "ExplodeStone", "GroupAttack",     "AddAttackEffect",
    "GetMana",        "CleanDebuff"};

TEST(ActionFactory, EveryKindIsRegisteredUnderItsElementName)
{
    for (const char* name : kAllKinds)
    {
        SCOPED_TRACE(name);
        SkillActionPtr action = ActionFactory::createIns(name);
        ASSERT_TRUE(action);
        // name is a char pointer but getName() gives a std::string, so the text is compared and
        // not the address.
        EXPECT_EQ(name, action->getName());
    }
}

TEST(ActionFactory, CreateGivesFreshInstancesWithDefaults)
{
    SkillActionPtr a = ActionFactory::createIns("Damage");
    SkillActionPtr b = ActionFactory::createIns("Damage");
    ASSERT_TRUE(a && b);
    // Two calls must not hand out the same object, or importing into one skill's action would
    // change another's.
    EXPECT_NE(a.get(), b.get());
    boost::shared_ptr<DamageAction> damage = boost::dynamic_pointer_cast<DamageAction>(a);
    ASSERT_TRUE(damage);
    EXPECT_EQ(0, damage->m_value);
    EXPECT_EQ(0, damage->m_ragion);
    EXPECT_EQ(0.0, damage->m_apRate);

    boost::shared_ptr<AttackAction> attack =
        boost::dynamic_pointer_cast<AttackAction>(ActionFactory::createIns("Attack"));
    ASSERT_TRUE(attack);
    EXPECT_EQ(100, attack->m_fAD);

    TiXmlDocument doc;
    boost::shared_ptr<DamageAllAction> all =
        boost::dynamic_pointer_cast<DamageAllAction>(ActionFactory::createIns("DamageAll"));
    ASSERT_TRUE(all);
    // The default of 3 is looked at after an import without attributes, so it holds for an action
    // loaded from XML, whether the constructor or the import sets it.
    ASSERT_TRUE(all->import(parseElement(doc, "<DamageAll/>")));
    EXPECT_EQ(3, all->m_ragion);

    boost::shared_ptr<AddTeamEffectAction> team =
        boost::dynamic_pointer_cast<AddTeamEffectAction>(ActionFactory::createIns("AddTeamEffect"));
    ASSERT_TRUE(team);
    EXPECT_EQ(1, team->m_ragion);
}

TEST(ActionFactory, ImportReadsAttributesAndKeepsDefaultsOfAbsentOnes)
{
    TiXmlDocument doc;
    SkillActionPtr action = ActionFactory::createIns("Damage");
    ASSERT_TRUE(action->import(parseElement(
        doc, "<Damage value='12' type='2' apRate='0.5' tAdRate='1.25' manaRate='2' ragion='1'/>")));
    boost::shared_ptr<DamageAction> damage = boost::dynamic_pointer_cast<DamageAction>(action);
    EXPECT_EQ(12, damage->m_value);
    EXPECT_EQ(2, damage->m_type);
    EXPECT_DOUBLE_EQ(0.5, damage->m_apRate);
    EXPECT_DOUBLE_EQ(1.25, damage->m_tAdRate);
    EXPECT_DOUBLE_EQ(2.0, damage->m_manaRate);
    EXPECT_EQ(1, damage->m_ragion);

    TiXmlDocument doc2;
    SkillActionPtr prop = ActionFactory::createIns("AddProperty");
    ASSERT_TRUE(prop->import(parseElement(doc2, "<AddProperty name='m_hp' value='-7'/>")));
    boost::shared_ptr<AddPropertyAction> p = boost::dynamic_pointer_cast<AddPropertyAction>(prop);
    EXPECT_EQ("m_hp", p->m_name);
    // The value stays text, sign included, so it is compared with "-7" and not with a number.
    EXPECT_EQ("-7", p->m_value);
    EXPECT_EQ(0.0, p->m_apRate);
    EXPECT_EQ(0.0, p->m_adRate);

    TiXmlDocument doc3;
    SkillActionPtr stone = ActionFactory::createIns("ChangeStone");
    ASSERT_TRUE(stone->import(parseElement(doc3, "<ChangeStone num='3'/>")));
    boost::shared_ptr<ChangeStoneAction> c = boost::dynamic_pointer_cast<ChangeStoneAction>(stone);
    EXPECT_EQ(0, c->m_type);
    EXPECT_EQ(3, c->m_num);
}

TEST(ActionFactory, UnknownNamesGiveNothing)
{
    EXPECT_FALSE(ActionFactory::createIns("DamageEnemyRole"));
    EXPECT_FALSE(ActionFactory::createIns("NoSuchAction"));
    EXPECT_FALSE(ActionFactory::createIns(""));
    EXPECT_FALSE(ActionFactory::getInstance().registerEvent(0));
}

// A prototype with a fixed name and a variable tag. create() passes the tag on, so a created
// action shows which registered prototype it came from.
class RenamedAction : public RecordingAction
{
public:
    explicit RenamedAction(const std::string& tag) { m_tag = tag; }
    std::string getName() const override { return "TestReplace"; }
    SkillActionPtr create() const override { return SkillActionPtr(new RenamedAction(m_tag)); }
};

TEST(ActionFactory, LaterRegistrationReplacesThePrototype)
{
    ASSERT_TRUE(ActionFactory::getInstance().registerEvent(new RenamedAction("first")));
    // Same name as the registration above, so this one must succeed and take over the entry. Had
    // the first stayed, the tag below would read "first".
    ASSERT_TRUE(ActionFactory::getInstance().registerEvent(new RenamedAction("second")));
    boost::shared_ptr<RenamedAction> action =
        boost::dynamic_pointer_cast<RenamedAction>(ActionFactory::createIns("TestReplace"));
    ASSERT_TRUE(action);
    EXPECT_EQ("second", action->m_tag);
}

TEST(ActionFactory, ImportListKeepsDocumentOrder)
{
    TiXmlDocument doc;
    // TestRecord is not registered in this test, so it has to be in the factory beforehand. The
    // Damage between two recorders shows that order is kept across different kinds.
    TiXmlElement* list = parseElement(
        doc, "<Active><TestRecord tag='a'/><Damage value='3'/><TestRecord tag='b'/></Active>");
    SkillActionPtrVr actions;
    ASSERT_TRUE(ActionFactory::importList(list, actions));
    ASSERT_EQ(3u, actions.size());
    EXPECT_EQ("TestRecord", actions[0]->getName());
    EXPECT_EQ("Damage", actions[1]->getName());
    EXPECT_EQ("b", boost::dynamic_pointer_cast<RecordingAction>(actions[2])->m_tag);

    SkillActionPtrVr none;
    // A null list counts as an empty one: the call succeeds and adds nothing.
    EXPECT_TRUE(ActionFactory::importList(0, none));
    EXPECT_TRUE(none.empty());
}

// The DeathTest suffix makes GoogleTest run this suite before the ordinary ones. The statement
// runs in a child process that must die with "false" in its error output; merely returning false
// is not enough.
TEST(ActionFactoryDeathTest, ImportListFailsOnUnregisteredElement)
{
    TiXmlDocument doc;
    TiXmlElement* list = parseElement(doc, "<Active><DamageEnemyRole ad='1'/></Active>");
    SkillActionPtrVr actions;
    EXPECT_DEATH(ActionFactory::importList(list, actions), "false");
}

TEST(ActionFactoryDeathTest, ImportOfNullElementFails)
{
    for (const char* name : kAllKinds)
    {
        SCOPED_TRACE(name);
        SkillActionPtr action = ActionFactory::createIns(name);
        // Only the child process dies, so the loop goes on to the next kind.
        EXPECT_DEATH(action->import(0), "false");
    }
}

TEST(SkillActionContex, ReadsTheSkillOrEffectItWasBuiltFrom)
{
    SkillActionContex none;
    EXPECT_EQ(SkillActionContex::KIND_NONE, none.m_kind);
    EXPECT_EQ(0, none.getSkillIndex());
    EXPECT_EQ(0, none.getAp());
    EXPECT_EQ(0, none.getAd());

    // The cast picks the constructor, as a bare 0 would fit either pointer type. A null skill
    // still gives KIND_SKILL: the kind records how the context was built, not whether an object is
    // present.
    SkillActionContex nullSkill(static_cast<Skill*>(0));
    EXPECT_EQ(SkillActionContex::KIND_SKILL, nullSkill.m_kind);
    EXPECT_EQ(0, nullSkill.getSkillIndex());
    EXPECT_EQ(0, nullSkill.getAp());
    EXPECT_EQ(0, nullSkill.getAd());

    SkillActionContex nullEffect(static_cast<SkillEffect*>(0));
    EXPECT_EQ(SkillActionContex::KIND_EFFECT, nullEffect.m_kind);
    EXPECT_EQ(0, nullEffect.getSkillIndex());

    Skill skill;
    skill.id = 101;
    skill.m_castAp = 7;
    skill.m_castAd = 9;
    SkillActionContex bySkill(&skill);
    EXPECT_EQ(101, bySkill.getSkillIndex());
    EXPECT_EQ(7, bySkill.getAp());
    EXPECT_EQ(9, bySkill.getAd());

    SkillEffect effect;
    effect.id = 200;
    effect.m_casterAp = 4;
    effect.m_casterAd = 11;
    SkillActionContex byEffect(&effect);
    EXPECT_EQ(200, byEffect.getSkillIndex());
    EXPECT_EQ(4, byEffect.getAp());
    EXPECT_EQ(11, byEffect.getAd());
}

} // namespace
