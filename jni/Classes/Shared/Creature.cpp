#include "Creature.h"

#include "SerializableObjFactory.h"
#include <cassert>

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

void Creature::writeTo(OutputStream&) const
{
    assert(false);
}
void Creature::readFrom(InputStream&)
{
    assert(false);
}
void Creature::import(TiXmlElement*)
{
    assert(false);
}
void Creature::postEvent(const GameEventPtr&)
{
    assert(false);
}
void Creature::die()
{
    assert(false);
}
int Creature::getDamage(int extra, float scale)
{
    int growth = 0;
    if (m_power >= 1 && m_rank >= 1)
        growth = extra + static_cast<int>(m_ad * ((m_power - 1) * 0.1f + m_star - m_rank));
    int base = (m_ad + m_attackAdd + growth) * m_damage_rate;
    return extra + static_cast<int>(base * scale / 100);
}
int Creature::getHp()
{
    return m_hp + m_addHp;
}
int Creature::getMaxHp()
{
    int growth = 0;
    if (m_power >= 1 && m_rank >= 1)
        growth = static_cast<int>(m_maxHp * ((m_power - 1) * 0.1f + m_star - m_rank));
    return m_maxHp + m_maxHpAdd + growth;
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
    return m_ap + m_apAdd;
}
void Creature::setProperty(const std::string&, const std::string&)
{
    assert(false);
}
std::string Creature::getProperty(const std::string&)
{
    assert(false);
    return std::string();
}
void Creature::addProperty(const std::string&, const std::string&)
{
    assert(false);
}
int Creature::pTo_int(const std::string&)
{
    assert(false);
    return 0;
}
std::string Creature::int_Top(int)
{
    assert(false);
    return std::string();
}
void Creature::recover(int)
{
    assert(false);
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
int Creature::equipSkill(const SkillPtr&, int)
{
    assert(false);
    return 0;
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
    assert(false);
}
void Creature::onNextRound()
{
    assert(false);
}
void Creature::onSommon()
{
    assert(false);
}
int* Creature::propertyField(const std::string&)
{
    assert(false);
    return 0;
}
