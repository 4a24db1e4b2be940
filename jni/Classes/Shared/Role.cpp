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
int Role::getDamage(int, float)
{
    assert(false);
    return 0;
}
int Role::getMaxHp()
{
    assert(false);
    return 0;
}
int Role::getHpReg()
{
    assert(false);
    return 0;
}
int Role::getHealRate()
{
    assert(false);
    return 0;
}
int Role::getAp()
{
    assert(false);
    return 0;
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

void Role::notify(const GameEventPtr&)
{
    assert(false);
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

void Role::useMana(int, int)
{
    assert(false);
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
