/*
 * Loads skills from data rows, checks and pays their mana costs and runs their actions. A cast
 * keeps a fixed order: capture the attack values, test the costs, pay, announce the cast, run the
 * actions, announce the mana. Actions can read the captured values through a SkillActionContex
 * that points back to the skill, so capturing has to come first. Mana is read and paid from the
 * first role of the caster's side, which need not be the caster.
 */
#include "Skill.h"

#include "ActionFactory.h"
#include "Battle.h"
#include "CombatMath.h"
#include "Creature.h"
#include "EV_ManaChange.h"
#include "GameRes.h"
#include "IOException.h"
#include "NTF_UseSkill.h"
#include "Role.h"
#include "SerializableObjFactory.h"
#include "SkillAction.h"
#include "SkillActionContex.h"
#include "Team.h"
#include <cassert>
#include <tinyxml.h>

bool Skill::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new Skill);
}

// Initialising this static is what registers the prototype with the factory.
bool Skill::m_initCreator_ = Skill::registerCreator();

Skill::Skill()
    : id(0)
    , cast_type(CAST_NONE)
    , ragion_type(0)
    , m_castAp(0)
    , m_castAd(0)
    , beginAnimation(0)
    , fireAnimation(0)
    , hitAnimation(0)
{
}

void Skill::writeTo(OutputStream& os) const
{
    os << id;
}

void Skill::readFrom(InputStream& is)
{
    // The id goes into a local first, so a failed lookup leaves the skill's own id as it was.
    int readId = 0;
    is >> readId;
    reloadFromData(readId);
}

namespace
{

std::string textOf(TiXmlElement* element, const char* name)
{
    const char* text = element->Attribute(name);
    return text ? std::string(text) : std::string();
}

} // namespace

bool Skill::import(TiXmlElement* row)
{
    if (!row)
    {
        assert(false);
        return false;
    }
    // A missing integer attribute keeps the member's earlier value, while a text read through
    // textOf becomes empty when missing.
    row->QueryIntAttribute("id", &id);
    m_name = textOf(row, "m_name");
    m_pic = textOf(row, "m_pic");
    desc = textOf(row, "desc");
    m_castAp = 0;
    m_castAd = 0;
    cast_type = castTypeFromText(textOf(row, "cast_type"));
    row->QueryIntAttribute("ragion_type", &ragion_type);

    if (TiXmlElement* costs = row->FirstChildElement("Costs"))
    {
        for (TiXmlElement* cost = costs->FirstChildElement("Cost"); cost;
             cost = cost->NextSiblingElement("Cost"))
        {
            int value = 0;
            cost->QueryIntAttribute("value", &value);
            // One entry per colour: two "red" costs of 2 and 3 leave 3, not 5.
            m_costs[costColourFromText(textOf(cost, "type"))] = value;
        }
    }

    row->QueryIntAttribute("beginAnimation", &beginAnimation);
    row->QueryIntAttribute("fireAnimation", &fireAnimation);
    row->QueryIntAttribute("hitAnimation", &hitAnimation);

    if (!ActionFactory::importList(row->FirstChildElement("Active"), m_actions))
        return false;

    if (const char* text = row->Attribute("beginsoundeff"))
        beginsoundeff = text;
    if (const char* text = row->Attribute("firesoundeff"))
        firesoundeff = text;
    if (const char* text = row->Attribute("hitsoundeff"))
        hitsoundeff = text;
    return true;
}

Role* Skill::firstRoleOf(Creature* creature)
{
    // Null when the creature is null, stands in no battle or has no team; callers test for this
    // before using the result.
    if (!creature || !creature->m_battle)
        return 0;
    TeamPtr team = creature->m_battle->getTeam(creature->m_side);
    if (!team)
        return 0;
    return team->getRoleByIndex(0).get();
}

bool Skill::canCast(Creature* creature)
{
    if (!creature)
    {
        assert(false);
        return false;
    }
    Role* first = firstRoleOf(creature);
    if (!first)
        return false;
    // A caster that is not a role pays nothing, but its side still needs a first role for the cast
    // to pass.
    if (!creature->isRole())
        return true;
    for (std::map<int, int>::const_iterator it = m_costs.begin(); it != m_costs.end(); ++it)
    {
        // Having exactly the cost is enough: a cost of 3 passes with 3 mana and fails with 2. A
        // skill without costs passes.
        if (first->getCurrentMana(it->first) < it->second)
            return false;
    }
    return true;
}

bool Skill::canCast(const CreaturePtr& creature)
{
    return canCast(creature.get());
}

void Skill::cast(const CreaturePtr& caster, int targetKind, int targetId)
{
    Role* first = firstRoleOf(caster.get());
    if (!first)
    {
        assert(false);
        return;
    }
    Battle* battle = caster->m_battle;
    // Ability power comes from the side's first role, attack from the caster itself. Both are
    // taken before the test, so a refused cast overwrites them too.
    m_castAp = first->getAp();
    m_castAd = caster->getDamage(0, 1.0f);
    if (!canCast(caster.get()))
        return;

    std::map<int, int> paid;
    if (caster->isRole())
    {
        for (std::map<int, int>::const_iterator it = m_costs.begin(); it != m_costs.end(); ++it)
        {
            first->useMana(it->first, it->second);
            // Records the mana left after paying, not the amount taken. For a caster that is not a
            // role the map stays empty.
            paid[it->first] = first->getCurrentMana(it->first);
        }
    }

    // Sent before the actions run, so listeners learn of the skill ahead of whatever its actions
    // broadcast.
    announceCast(battle, caster->m_oid);

    // A copy, so that an action that changes the skill cannot break the walk.
    SkillActionPtrVr actions = m_actions;
    for (SkillActionPtrVr::iterator it = actions.begin(); it != actions.end(); ++it)
    {
        if (!*it)
            continue;
        SkillActionContex ctx(this);
        (*it)->exec(caster.get(), ctx, targetKind, targetId, false);
    }

    // Carries the values noted at payment; mana changed by the actions themselves is not reflected
    // here.
    announceMana(battle, first->m_oid, paid);
}

void Skill::onEquip(Creature* creature)
{
    runEquipActions(creature, false);
}

void Skill::onUnequip(Creature* creature)
{
    runEquipActions(creature, true);
}

int Skill::getTotalCost() const
{
    // Summed in a wider type so that several large costs cannot overflow before the total is
    // reduced to an int.
    long long total = 0;
    for (std::map<int, int>::const_iterator it = m_costs.begin(); it != m_costs.end(); ++it)
        total += it->second;
    return CombatMath::saturate(total);
}

int Skill::castTypeFromText(const std::string& text)
{
    // Matching is exact and case-sensitive: "Monster" yields CAST_UNKNOWN, and data must spell
    // "sommon" as it stands here.
    static const struct
    {
        const char* text;
        int value;
    } types[] = {{"none", CAST_NONE},         {"monster", CAST_MONSTER}, {"role", CAST_ROLE},
                 {"creature", CAST_CREATURE}, {"skill", CAST_SKILL},     {"item", CAST_ITEM},
                 {"stone", CAST_STONE},       {"sommon", CAST_SOMMON}};
    for (const auto& type : types)
    {
        if (text == type.text)
            return type.value;
    }
    return CAST_UNKNOWN;
}

// The results equal the mana keys of Role, which lets canCast and cast pass them straight to the
// role's mana methods.
int Skill::costColourFromText(const std::string& text)
{
    if (text == "white")
        return 0x1000000;
    if (text == "red")
        return 0x1;
    if (text == "green")
        return 0x1000;
    if (text == "blue")
        return 0x100;
    if (text == "black")
        return 0x10000000;
    return 0;
}

// Equipping and unequipping share one list and differ only in the undo flag. Unlike a cast, this
// takes both attack values from the creature itself, costs no mana and makes the creature its own
// target.
void Skill::runEquipActions(Creature* creature, bool undo)
{
    if (!creature)
        return;
    m_castAp = creature->getAp();
    m_castAd = creature->getDamage(0, 1.0f);
    SkillActionPtrVr actions = m_equipActions;
    for (SkillActionPtrVr::iterator it = actions.begin(); it != actions.end(); ++it)
    {
        if (!*it)
            continue;
        SkillActionContex ctx(this);
        (*it)->exec(creature, ctx, 0, creature->m_oid, undo);
    }
}

void Skill::announceCast(Battle* battle, int casterOid)
{
    NTF_UseSkillPtr used(new NTF_UseSkill);
    used->casterOid = casterOid;
    used->skillId = id;
    battle->broadcast(used);
}

void Skill::announceMana(Battle* battle, int roleOid, const std::map<int, int>& mana)
{
    EV_ManaChangePtr change(new EV_ManaChange);
    change->roleOid = roleOid;
    change->mana = mana;
    battle->broadcast(change);
}

void Skill::reloadFromData(int skillId)
{
    // The row is looked up before the skill is reset, so a missing row throws with the skill
    // unchanged. The reset is needed because import adds to the existing costs and keeps members
    // the row does not mention.
    TiXmlElement* row = GameRes::resFindSkillData(skillId);
    if (!row)
        throw IOException("skill without data", "IOException", "readFrom", __FILE__, __LINE__);
    *this = Skill();
    import(row);
}
