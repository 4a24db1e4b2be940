/*
 * Reads a card element from a service answer and copies its numbers into the matching record of
 * the local collection, which the slot attribute selects.
 */
#include "CardMenu/CardAnswer.h"

#include "CardMenu/CardManager.h"
#include "WebCall.h"
#include "engine/base/Logger.h"

#include <tinyxml.h>

namespace cardanswer
{
TiXmlElement* firstCard(const TiXmlElement* root, TiXmlDocument& fragment)
{
    if (root == nullptr || root->FirstChildElement("cardR") == nullptr ||
        !WebCall::parseText(WebCall::elementText(root, "cardR"), fragment))
    {
        return nullptr;
    }
    // The element belongs to fragment, so the caller must keep that document alive while using it.
    return WebCall::findElement(fragment.RootElement(), "Card");
}

CardDataPtr applyCard(const CardManager& cards, const TiXmlElement* card)
{
    int slot = 0;
    if (card == nullptr || card->QueryIntAttribute("slot", &slot) != TIXML_SUCCESS)
    {
        engine::logWarning("card answer names no card");
        return CardDataPtr();
    }
    CardDataPtr record = cards.FindLocalCard(slot);
    if (!record)
    {
        engine::logWarning("card answer names card %d, which is not in the collection", slot);
        return CardDataPtr();
    }
    // TinyXML leaves the target unchanged when an attribute is missing, so a partial answer keeps
    // the record's other values.
    card->QueryIntAttribute("cardIndex", &record->cardIndex);
    card->QueryIntAttribute("start", &record->start);
    card->QueryIntAttribute("level", &record->level);
    card->QueryIntAttribute("exp", &record->exp);
    return record;
}
} // namespace cardanswer
