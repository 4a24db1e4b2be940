/*
 * Loads one lottery draw and its price from XML; attributes that are missing keep the
 * constructor's defaults, such as -1 for no ticket.
 */
#include "RandomCardData.h"

#include <cassert>

RandomCardData::RandomCardData()
    : id(0)
    , spendItem(-1)
    , spendCurrency(0)
    , spendCurrencyNum(0)
{
}

bool RandomCardData::import(TiXmlElement* element)
{
    if (element == nullptr)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("id", &id);
    // Attribute gives null when the name is missing, and a std::string must not be built from
    // null.
    const char* text = element->Attribute("name");
    name = text != nullptr ? text : "";
    element->QueryIntAttribute("spendItem", &spendItem);
    element->QueryIntAttribute("spendCurrency", &spendCurrency);
    element->QueryIntAttribute("spendCurrencyNum", &spendCurrencyNum);
    return true;
}
