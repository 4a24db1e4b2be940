/*
 * Fills a reward from the attributes of a game-data row or from the child elements of a web
 * answer. The number fields start at zero, and both readers write straight into them, so reading
 * twice into one object lets the later values overlay the earlier ones.
 */
#include "CommonUI/Reward.h"

#include "WebCall.h"

namespace
{
const int CARD_REWARD = 4;

// The leading integer of a child's text; a child without text or a missing
// one keeps the value.
void readChild(TiXmlElement* parent, const char* name, int& value)
{
    TiXmlElement* child = parent->FirstChildElement(name);
    if (child == nullptr || child->GetText() == nullptr)
    {
        return;
    }
    value = WebCall::readNumber(child->GetText());
}
} // namespace

// The card object exists from the start, whatever the type, so fromXml can fill it in place
// without a null check.
Reward::Reward()
    : RewardType(0)
    , RewardId(0)
    , RewardValue(0)
    , RewardClass(0)
    , RewardCard(new CardData)
{
}

void Reward::fromLocalXml(TiXmlElement* element)
{
    if (element == nullptr)
    {
        return;
    }
    element->QueryIntAttribute("RewardType", &RewardType);
    element->QueryIntAttribute("RewardId", &RewardId);
    element->QueryIntAttribute("RewardValue", &RewardValue);
    element->QueryIntAttribute("RewardClass", &RewardClass);
}

void Reward::fromXml(TiXmlElement* element)
{
    if (element == nullptr)
    {
        return;
    }
    readChild(element, "RewardType", RewardType);
    readChild(element, "RewardId", RewardId);
    readChild(element, "RewardValue", RewardValue);
    readChild(element, "RewardClass", RewardClass);
    // RewardType has just been read, so this test follows the new value, or the old one when the
    // element is absent.
    if (RewardType != CARD_REWARD)
    {
        return;
    }
    TiXmlElement* card = element->FirstChildElement("RewardCard");
    if (card == nullptr)
    {
        return;
    }
    readChild(card, "slot", RewardCard->slot);
    readChild(card, "cardIndex", RewardCard->cardIndex);
    readChild(card, "start", RewardCard->start);
    readChild(card, "level", RewardCard->level);
    readChild(card, "exp", RewardCard->exp);
}
