/*
 * Holds the values of one card, carries three of them through a stream, fills all five from XML,
 * and registers a default-built object with the factory during static initialization.
 */
#include "CardData.h"

#include <cassert>

#include "SerializableObjFactory.h"

bool CardData::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new CardData);
}
bool CardData::m_initCreator_ = CardData::registerCreator();

CardData::CardData()
    : slot(0)
    , cardIndex(0)
    , start(1)
    , level(1)
    , exp(0)
{
}

void CardData::writeTo(OutputStream& os) const
{
    os << cardIndex << start << level;
}

void CardData::readFrom(InputStream& is)
{
    is >> cardIndex >> start >> level;
}

bool CardData::import(TiXmlElement* element)
{
    if (element == nullptr)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("slot", &slot);
    element->QueryIntAttribute("cardIndex", &cardIndex);
    element->QueryIntAttribute("start", &start);
    element->QueryIntAttribute("level", &level);
    element->QueryIntAttribute("exp", &exp);
    return true;
}

void CardData::UpGrowWithPower(int power)
{
    level = power < 1 ? 1 : power;
    // Levels 1 to 10 give 1 and levels 11 to 20 give 2. Level 49 gives 48 / 10 + 1 = 5, so the
    // fixed 5 from level 50 on joins without a step.
    start = level < 50 ? (level - 1) / 10 + 1 : 5;
}
