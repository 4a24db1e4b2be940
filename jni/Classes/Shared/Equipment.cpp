/*
 * Turns a piece's part, level and power into one number and adds it to, or takes it off, a hero as
 * a text property. bonusAmount computes the number, addBonus picks the property and applies the
 * sign, and onEquip and onUnEquip call addBonus with 1 and -1. The amount put on is not remembered
 * but computed again on removal, so upgrade and smithing take the bonus off before they change a
 * field and put it on again afterwards.
 */
#include "Equipment.h"

#include <cassert>
#include <climits>
#include <cmath>
#include <cstdio>

#include "SerializableObjFactory.h"

bool Equipment::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new Equipment);
}
// The initializer is there for its side effect: it registers a prototype with the factory during
// static initialization.
bool Equipment::m_initCreator_ = Equipment::registerCreator();

Equipment::Equipment()
    : part(PART_ATTACK)
    , level(1)
    , power(1)
{
    for (int i = 0; i < GEM_SLOTS; ++i)
    {
        m_slotFlags[i] = i != 0;
    }
}

void Equipment::writeTo(OutputStream& os) const
{
    // readFrom takes the fields back in this same order, so both methods must change together.
    os << part << level << power;
    for (int i = 0; i < GEM_SLOTS; ++i)
    {
        os << m_gems[i];
    }
}

void Equipment::readFrom(InputStream& is)
{
    is >> part >> level >> power;
    for (int i = 0; i < GEM_SLOTS; ++i)
    {
        is >> m_gems[i];
    }
}

bool Equipment::import(TiXmlElement* element)
{
    if (element == nullptr)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("part", &part);
    element->QueryIntAttribute("level", &level);
    element->QueryIntAttribute("power", &power);
    TiXmlElement* gems = element->FirstChildElement("gems");
    if (gems == nullptr)
    {
        return true;
    }
    for (TiXmlElement* gem = gems->FirstChildElement("gem"); gem != nullptr;
         gem = gem->NextSiblingElement("gem"))
    {
        int slot = -1;
        gem->QueryIntAttribute("slot", &slot);
        // A gem without a readable slot keeps -1 and is skipped here like one beyond the last
        // slot.
        if (slot < 0 || slot >= GEM_SLOTS)
        {
            continue;
        }
        for (TiXmlElement* e = gem->FirstChildElement("Item"); e != nullptr;
             e = e->NextSiblingElement("Item"))
        {
            // Each Item child replaces the one before, so the last one stays in the slot.
            m_gems[slot].reset(new Item);
            m_gems[slot]->fillData(e);
        }
    }
    return true;
}

namespace
{
// Truncates toward zero; values beyond the int range (from damaged or hostile
// records) stop at its ends.
int saturate(double value)
{
    // NaN fails both range tests below, and casting it to int would be undefined.
    if (std::isnan(value))
    {
        return 0;
    }
    if (value <= static_cast<double>(INT_MIN))
    {
        return INT_MIN;
    }
    if (value >= static_cast<double>(INT_MAX))
    {
        return INT_MAX;
    }
    return static_cast<int>(value);
}
} // namespace

int Equipment::bonusAmount(int baseAd, int baseMaxHp) const
{
    if (part == PART_ATTACK || part == PART_LIFE)
    {
        // The level term is figured in single precision and its rounding shows
        // in the result (level 3, power 2 on 100 gives 47, not 48). The grade
        // differences are taken in double so that no grade overflows.
        const float levelTerm =
            static_cast<float>(static_cast<double>(level) - 1.0) * 4.0f / 100.0f;
        const double factor =
            (static_cast<double>(power) - 1.0) * 0.4 + static_cast<double>(levelTerm);
        const int base = part == PART_ATTACK ? baseAd : baseMaxHp;
        return saturate(base * factor);
    }
    if (part == PART_ABILITY)
    {
        // Power 2 at level 3 gives 1 * 10 + 2 = 12, which is 24 after doubling. The long long
        // arithmetic keeps extreme grades from overflowing.
        const long long grade = (static_cast<long long>(power) - 1) * 10 + (level - 1LL);
        return saturate(static_cast<double>(grade * 2));
    }
    return 0;
}

void Equipment::addBonus(IEquipmentHolder* hero, int sign)
{
    const char* property = nullptr;
    switch (part)
    {
    case PART_ATTACK:
        property = "m_attackAdd";
        break;
    case PART_LIFE:
        property = "m_maxHpAdd";
        break;
    case PART_ABILITY:
        property = "m_apAdd";
        break;
    default:
        return;
    }
    char text[16];
    // The sign is applied in double because negating INT_MIN as an int would overflow; here it
    // ends at INT_MAX.
    std::snprintf(
        text, sizeof(text), "%d",
        saturate(static_cast<double>(sign) * bonusAmount(hero->getBaseAd(), hero->getBaseMaxHp())));
    hero->addProperty(property, text);
}

void Equipment::onEquip(IEquipmentHolder* hero)
{
    addBonus(hero, 1);
    if (part == PART_LIFE)
    {
        hero->recover(-1);
    }
}

void Equipment::onUnEquip(IEquipmentHolder* hero)
{
    addBonus(hero, -1);
}

void Equipment::upgrade(IEquipmentHolder* hero, int newLevel)
{
    // For an attack piece of power 2 on base 100, going from level 1 to 3 takes off 40 and adds
    // 47.
    onUnEquip(hero);
    level = newLevel;
    onEquip(hero);
}

void Equipment::smithing(IEquipmentHolder* hero, int newPower)
{
    onUnEquip(hero);
    power = newPower;
    onEquip(hero);
}

void Equipment::insertGem(ItemPtr gem, int slot)
{
    // A null gem is ignored, so this method cannot empty a slot.
    if (!gem || slot < 0 || slot >= GEM_SLOTS)
    {
        return;
    }
    m_gems[slot] = gem;
}

void Equipment::extractGem(int /*slot*/)
{
}
