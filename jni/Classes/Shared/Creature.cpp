#include "Creature.h"

#include "ActionFactory.h"
#include "Battle.h"
#include "CombatMath.h"
#include "GameRes.h"
#include "SerializableObjFactory.h"
#include "Skill.h"
#include "StreamOperators.h"
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <tinyxml.h>

bool Creature::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new Creature);
}

bool Creature::m_initCreator_ = Creature::registerCreator();

Creature::Creature()
    : m_oid(0)
    , m_dataId(0)
    , m_side(0)
    , m_level(1)
    , m_power(0)
    , m_name("Monster")
    , m_type(1)
    , m_star(1)
    , m_rank(0)
    , m_special(0)
    , m_hp(100)
    , m_addHp(0)
    , m_maxHp(100)
    , m_maxHpAdd(0)
    , m_ad(0)
    , m_attackAdd(0)
    , m_ap(0)
    , m_damage_rate(100)
    , m_hpReg(0)
    , m_tramp(0)
    , m_attackable(0)
    , m_isStun(0)
    , m_firstStrick(0)
    , m_damage_take_rate(100)
    , m_magic_risist(0)
    , m_hast(0)
    , m_physicalDamageRate(100)
    , m_fireDamageRate(100)
    , m_fireArmor(0)
    , m_swardStome(0)
    , m_unBreakAble(0)
    , m_mutipleAttack(0)
    , m_stealEffect(0)
    , m_manaMass(0)
    , m_attackCostMastBlood(0)
    , m_lifeDraw(0)
    , m_lifeLink(0)
    , m_soulLink(0)
    , m_deathTouch(0)
    , m_apAdd(0)
    , m_healRate(100)
    , m_aloneDamageRate(0)
    , m_painReflex(0)
    , m_doubleStrick(0)
    , m_skillSteal(0)
    , m_battle(0)
    , m_slot(-1)
{
}

void Creature::writeTo(OutputStream& os) const
{
    os << m_oid << m_side << m_level << m_power << m_name << m_type << m_rank << m_star << m_hp
       << m_addHp << m_maxHp << m_maxHpAdd << m_ad << m_attackAdd << m_ap << m_apAdd
       << m_damage_rate << m_pic << m_skills;
}

void Creature::readFrom(InputStream& is)
{
    is >> m_oid >> m_side >> m_level >> m_power >> m_name >> m_type >> m_rank >> m_star >> m_hp >>
        m_addHp >> m_maxHp >> m_maxHpAdd >> m_ad >> m_attackAdd >> m_ap >> m_apAdd >>
        m_damage_rate >> m_pic >> m_skills;
}

void Creature::import(TiXmlElement* row)
{
    if (!row)
        return;
    row->QueryIntAttribute("id", &m_dataId);
    if (const char* text = row->Attribute("m_name"))
        m_name = text;
    row->QueryIntAttribute("hp", &m_maxHp);
    m_hp = m_maxHp;
    row->QueryIntAttribute("rank", &m_rank);
    row->QueryIntAttribute("ad", &m_ad);
    row->QueryIntAttribute("ap", &m_ap);
    row->QueryIntAttribute("type", &m_type);
    row->QueryIntAttribute("special", &m_special);
    if (const char* text = row->Attribute("pic"))
        m_pic = text;
    row->QueryIntAttribute("m_disattackable", &m_attackable);

    if (TiXmlElement* skills = row->FirstChildElement("skills"))
    {
        for (TiXmlElement* e = skills->FirstChildElement(); e; e = e->NextSiblingElement())
        {
            int skillId = 0;
            e->QueryIntAttribute("id", &skillId);
            SkillPtr skill(new Skill);
            skill->import(GameRes::resFindSkillData(skillId));
            equipSkill(skill, 0);
        }
    }
    ActionFactory::importList(row->FirstChildElement("ability"), m_ability);
    ActionFactory::importList(row->FirstChildElement("rageAbility"), m_rageAbility);
    ActionFactory::importList(row->FirstChildElement("deathAbility"), m_deathAbility);
}

void Creature::postEvent(const GameEventPtr& event)
{
    if (m_battle)
        m_battle->broadcast(event);
}

void Creature::die()
{
    assert(false);
}

int Creature::getDamage(int extra, float scale)
{
    long long growth = 0;
    if (m_power >= 1 && m_rank >= 1)
    {
        float grown = m_ad * ((m_power - 1) * 0.1f + m_star - m_rank);
        growth = static_cast<long long>(extra) + CombatMath::trunc(grown);
    }
    long long attack = static_cast<long long>(m_ad) + m_attackAdd + growth;
    float scaled = static_cast<float>(static_cast<double>(attack) * m_damage_rate) * scale / 100;
    return CombatMath::saturate(static_cast<long long>(extra) + CombatMath::trunc(scaled));
}

int Creature::getHp()
{
    return CombatMath::saturate(static_cast<long long>(m_hp) + m_addHp);
}

int Creature::getMaxHp()
{
    int growth = 0;
    if (m_power >= 1 && m_rank >= 1)
        growth = CombatMath::trunc(m_maxHp * ((m_power - 1) * 0.1f + m_star - m_rank));
    return CombatMath::saturate(static_cast<long long>(m_maxHp) + m_maxHpAdd + growth);
}

int Creature::getHpReg()
{
    return m_hpReg;
}

int Creature::getHealRate()
{
    return m_healRate;
}

int Creature::getAp()
{
    return CombatMath::saturate(static_cast<long long>(m_ap) + m_apAdd);
}

void Creature::setProperty(const std::string& name, const std::string& value)
{
    if (int* field = propertyField(name))
        *field = pTo_int(value);
}

std::string Creature::getProperty(const std::string& name)
{
    int* field = propertyField(name);
    return field ? int_Top(*field) : std::string();
}

void Creature::addProperty(const std::string& name, const std::string& value)
{
    if (int* field = propertyField(name))
        *field = CombatMath::saturate(static_cast<long long>(*field) + pTo_int(value));
    if (m_addHp < 0)
        m_addHp = 0;
}

int Creature::pTo_int(const std::string& text)
{
    return std::atoi(text.c_str());
}

std::string Creature::int_Top(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

void Creature::recover(int mode)
{
    if (mode == -1)
        m_hp = getMaxHp();
}

int Creature::beAttack(int, int, int, int, int, bool)
{
    assert(false);
    return 0;
}

void Creature::heal(int, int, int, int)
{
    assert(false);
}

void Creature::attack(const CreaturePtr&, bool)
{
    assert(false);
}

void Creature::attackOne(const CreaturePtr&, bool, int)
{
    assert(false);
}

void Creature::onAttack()
{
    assert(false);
}

void Creature::onRage()
{
    assert(false);
}

int Creature::equipSkill(const SkillPtr& skill, int slot)
{
    if (!skill)
        return 0;
    if (slot == 0)
    {
        for (int free = 1; free <= 5; ++free)
        {
            std::map<int, SkillPtr>::iterator it = m_skills.find(free);
            if (it == m_skills.end() || !it->second)
            {
                m_skills[free] = skill;
                skill->onEquip(this);
                return free;
            }
        }
        return 0;
    }
    if (slot < 1 || slot > 5)
        return 0;
    SkillPtr old = m_skills[slot];
    if (old)
        old->onUnequip(this);
    m_skills[slot] = skill;
    skill->onEquip(this);
    return slot;
}

int Creature::equipSkillById(int, int)
{
    assert(false);
    return 0;
}

bool Creature::uneuipSkill(int)
{
    assert(false);
    return false;
}

SkillPtr Creature::findSkill(int, bool)
{
    assert(false);
    return SkillPtr();
}

SkillPtr Creature::getSkillRand()
{
    assert(false);
    return SkillPtr();
}

int Creature::getAllCanCastSkill(std::map<int, std::list<SkillPtr>>&)
{
    assert(false);
    return 0;
}

SkillPtr Creature::getCanCastSkillRand()
{
    assert(false);
    return SkillPtr();
}

void Creature::addEffect(int, Creature*, const SkillEffectPtr&)
{
    assert(false);
}

SkillEffectPtr Creature::findEffect(int)
{
    assert(false);
    return SkillEffectPtr();
}

void Creature::trigerEffect(int)
{
    assert(false);
}

Creature::EffectMap::iterator Creature::removeEffect(int, bool)
{
    assert(false);
    return m_effects.end();
}

void Creature::setEffectMutiple(int, int)
{
    assert(false);
}

void Creature::removeAllEffect()
{
    while (!m_effects.empty())
        removeEffect(m_effects.begin()->first, true);
}

void Creature::onNextRound()
{
    assert(false);
}

void Creature::onSommon()
{
    assert(false);
}

namespace
{

typedef int Creature::*PropertyMember;

const std::map<std::string, PropertyMember>& propertyTable()
{
    static const std::map<std::string, PropertyMember> table = {
        {"m_hp", &Creature::m_hp},
        {"m_addHp", &Creature::m_addHp},
        {"m_maxHpAdd", &Creature::m_maxHpAdd},
        {"m_attackAdd", &Creature::m_attackAdd},
        {"m_damage_rate", &Creature::m_damage_rate},
        {"m_hpReg", &Creature::m_hpReg},
        {"m_tramp", &Creature::m_tramp},
        {"m_attackable", &Creature::m_attackable},
        {"m_isStun", &Creature::m_isStun},
        {"m_firstStrick", &Creature::m_firstStrick},
        {"m_damage_take_rate", &Creature::m_damage_take_rate},
        {"m_magic_risist", &Creature::m_magic_risist},
        {"m_hast", &Creature::m_hast},
        {"m_physicalDamageRate", &Creature::m_physicalDamageRate},
        {"m_fireDamageRate", &Creature::m_fireDamageRate},
        {"m_fireArmor", &Creature::m_fireArmor},
        {"m_swardStome", &Creature::m_swardStome},
        {"m_unBreakAble", &Creature::m_unBreakAble},
        {"m_mutipleAttack", &Creature::m_mutipleAttack},
        {"m_stealEffect", &Creature::m_stealEffect},
        {"m_manaMass", &Creature::m_manaMass},
        {"m_attackCostMastBlood", &Creature::m_attackCostMastBlood},
        {"m_lifeDraw", &Creature::m_lifeDraw},
        {"m_lifeLink", &Creature::m_lifeLink},
        {"m_soulLink", &Creature::m_soulLink},
        {"m_deathTouch", &Creature::m_deathTouch},
        {"m_apAdd", &Creature::m_apAdd},
        {"m_healRate", &Creature::m_healRate},
        {"m_aloneDamageRate", &Creature::m_aloneDamageRate},
        {"m_painReflex", &Creature::m_painReflex},
        {"m_doubleStrick", &Creature::m_doubleStrick},
        {"m_skillSteal", &Creature::m_skillSteal},
    };
    return table;
}

} // namespace

int* Creature::propertyField(const std::string& name)
{
    const std::map<std::string, PropertyMember>& table = propertyTable();
    std::map<std::string, PropertyMember>::const_iterator it = table.find(name);
    return it == table.end() ? 0 : &(this->*(it->second));
}
