/*
 * Stores an item's data and moves it through streams and XML. A prototype is registered with the
 * object factory during static initialisation, so the factory knows the type before main code asks
 * for it.
 */
#include "Item.h"

#include <cassert>

#include "SerializableObjFactory.h"

bool Item::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new Item);
}
bool Item::m_initCreator_ = Item::registerCreator();

Item::Item()
    : itemIndex(0)
    , num(0)
    , m_extra(0)
{
}

void Item::writeTo(OutputStream& os) const
{
    // readFrom must take the fields in this same order, or the values land in the wrong members.
    os << itemIndex << num << m_extra << m_gemEffects;
}

void Item::readFrom(InputStream& is)
{
    is >> itemIndex >> num >> m_extra >> m_gemEffects;
}

void Item::fillData(TiXmlElement* element)
{
    if (element == nullptr)
    {
        assert(false);
        return;
    }
    element->QueryIntAttribute("itemIndex", &itemIndex);
    element->QueryIntAttribute("num", &num);
    TiXmlElement* effects = element->FirstChildElement("gemEffects");
    if (effects == nullptr)
    {
        return;
    }
    for (TiXmlElement* e = effects->FirstChildElement("gemEffect"); e != nullptr;
         e = e->NextSiblingElement("gemEffect"))
    {
        // Reset for each element, because a missing attribute leaves the variable untouched and
        // would otherwise repeat the previous effect's value.
        int id = 0;
        int attr = 0;
        e->QueryIntAttribute("gemEffectId", &id);
        e->QueryIntAttribute("gemEffectAttr", &attr);
        m_gemEffects.insert(std::make_pair(id, attr));
    }
}
