#include "Role.h"

#include "IRoleController.h"
#include "SerializableObjFactory.h"
#include <cassert>

bool Role::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new Role);
}

bool Role::m_initCreator_ = Role::registerCreator();

Role::Role()
    : m_exp(0)
    , m_enegy(0)
    , m_diamond(0)
    , m_money(0)
    , m_skillPoint(0)
    , m_party(0)
    , m_mag_w(0)
    , m_mag_b(0)
    , m_mag_g(0)
    , m_mag_r(0)
    , m_mag_bk(0)
    , m_moved(false)
    , m_agiActionUsed(false)
    , m_controller(0)
    , m_backController(0)
    , m_playerId(-1)
    , m_leader(0)
    , m_glory(-1)
    , m_hosting(false)
{
    m_name = "青藤姬";
    m_hp = 300;
    m_maxHp = 300;
    const int keys[] = {MANA_NONE, MANA_RED, MANA_BLUE, MANA_GREEN, MANA_WHITE, MANA_BLACK};
    for (int key : keys)
    {
        m_mana[key] = 0;
        m_maxMana[key] = key == MANA_NONE ? 100 : 6;
    }
}

Role::~Role()
{
    delete m_backController;
}

void Role::writeTo(OutputStream&) const
{
    assert(false);
}
void Role::readFrom(InputStream&)
{
    assert(false);
}
void Role::import(TiXmlElement*)
{
    assert(false);
}
void Role::postEvent(const GameEventPtr&)
{
    assert(false);
}
void Role::die()
{
    assert(false);
}
int Role::getDamage(int extra, float scale)
{
    int damage = Creature::getDamage(extra, scale);
    if (m_power > 0)
        return damage;
    float bonus = m_ad * m_level * 2 / 100.0f + m_ad * m_mag_w * 2 / 100.0f;
    return damage + static_cast<int>(bonus * scale);
}
int Role::getMaxHp()
{
    if (m_power > 0)
        return static_cast<int>(m_maxHp * ((m_power - 1) * 0.1f + 1.0f)) + m_maxHpAdd;
    return m_maxHp + static_cast<int>(m_maxHp * (m_level - 1) * 2 / 100.0f) +
           static_cast<int>(m_maxHp * m_mag_w * 2 / 100.0f) + m_maxHpAdd;
}
int Role::getHpReg()
{
    return m_hpReg + m_mag_bk / 2;
}
int Role::getHealRate()
{
    return m_healRate + m_mag_bk;
}
int Role::getAp()
{
    if (m_power > 0)
        return 5 * m_power;
    return 2 * m_mag_r + m_level + m_apAdd;
}
void Role::setProperty(const std::string& name, const std::string& value)
{
    Creature::setProperty(name, value);
}
std::string Role::getProperty(const std::string& name)
{
    return Creature::getProperty(name);
}
void Role::addProperty(const std::string& name, const std::string& value)
{
    Creature::addProperty(name, value);
}

void Role::setControl(IRoleController* controller)
{
    m_controller = controller;
    if (controller)
        m_playerId = controller->getPID();
}

void Role::setBackControl(IRoleController* controller)
{
    if (controller == m_backController)
        return;
    delete m_backController;
    m_backController = controller;
}

void Role::notify(const GameEventPtr& event)
{
    if (m_controller)
        m_controller->notify(event);
    if (m_hosting && m_backController)
        m_backController->notify(event);
}
int Role::getMaxMana(int)
{
    assert(false);
    return 0;
}

int Role::getCurrentMana(int key) const
{
    std::map<int, int>::const_iterator it = m_mana.find(key);
    return it == m_mana.end() ? 0 : it->second;
}

void Role::useMana(int key, int amount)
{
    int& mana = m_mana[key];
    int spent = amount < mana ? amount : mana;
    mana -= spent;
    if (m_manaMass > 0)
        beAttack(m_oid, m_manaMass * spent, 2, 306, 3, false);
}
int Role::getEliminateOneValue(int)
{
    assert(false);
    return 0;
}
void Role::eliminateBall(int, int, int)
{
    assert(false);
}
void Role::eliminateBall(CCXYZTOPtrVrVr&)
{
    assert(false);
}
void Role::combinBall(CCXYZTOPtrVrVr&)
{
    assert(false);
}
void Role::explorBall(CCXYZTOPtrVrVr&)
{
    assert(false);
}
void Role::attack(int, bool, int)
{
    assert(false);
}
void Role::classAttackEffect()
{
    assert(false);
}
int Role::getLvUpExp()
{
    assert(false);
    return -1;
}
void Role::lvUp()
{
    assert(false);
}
void Role::addExp(int)
{
    assert(false);
}
void Role::leaveBattle()
{
    assert(false);
}
int Role::getAttributeLevel(int)
{
    assert(false);
    return 0;
}
std::string Role::getAttributeTitle(int)
{
    assert(false);
    return std::string();
}
std::string Role::getAttributeDesc(int, int)
{
    assert(false);
    return std::string();
}
void Role::changeEquipment(const EquipmentPtr&)
{
    assert(false);
}
void Role::SetEquipCard(int, const CardDataPtr&)
{
    assert(false);
}
void Role::addTask(const TaskPtr& task)
{
    m_tasks.push_back(task);
}
int Role::findSceneQuest(int)
{
    assert(false);
    return -1;
}
int Role::getBattlePoint()
{
    assert(false);
    return 0;
}

int getUseColour(CCXYZTOPtrVr&, int)
{
    assert(false);
    return 0;
}
