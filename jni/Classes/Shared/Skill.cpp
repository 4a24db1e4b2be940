#include "Skill.h"

#include "SerializableObjFactory.h"
#include <cassert>

bool Skill::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new Skill);
}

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

void Skill::writeTo(OutputStream&) const
{
    assert(false);
}

void Skill::readFrom(InputStream&)
{
    assert(false);
}

bool Skill::import(TiXmlElement*)
{
    assert(false);
    return false;
}

bool Skill::canCast(Creature*)
{
    assert(false);
    return false;
}

bool Skill::canCast(const CreaturePtr& creature)
{
    return canCast(creature.get());
}

void Skill::cast(const CreaturePtr&, int, int)
{
    assert(false);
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
    int total = 0;
    for (std::map<int, int>::const_iterator it = m_costs.begin(); it != m_costs.end(); ++it)
        total += it->second;
    return total;
}

int Skill::castTypeFromText(const std::string&)
{
    assert(false);
    return CAST_UNKNOWN;
}

int Skill::costColourFromText(const std::string&)
{
    assert(false);
    return 0;
}

void Skill::runEquipActions(Creature*, bool)
{
    assert(false);
}
