#include "CommonUI/Reward.h"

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
