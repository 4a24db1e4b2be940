/*
 * Turns one XML element into a step event. The helper leaves a field untouched when its child
 * element is missing, which is what lets some values survive from one read to the next.
 */
#include "StepEvent.h"

#include "WebCall.h"

#include <boost/make_shared.hpp>
#include <tinyxml.h>

namespace
{
// A present child's leading integer, 0 without text.
void readChild(TiXmlElement* parent, const char* name, int& value)
{
    TiXmlElement* child = parent->FirstChildElement(name);
    if (child == nullptr)
    {
        return;
    }
    const char* text = child->GetText();
    value = text == nullptr ? 0 : WebCall::readNumber(text);
}
} // namespace

StepEvent::StepEvent()
    : EventType(0)
    , EventID(0)
    , Level(1)
    , Power(1)
    , CurrentStep(0)
{
}

void StepEvent::fromXml(TiXmlElement* element)
{
    // Reset before the null check, so a null element leaves kind 0 and no rewards instead of the
    // previous event's.
    EventType = 0;
    EventID = 0;
    Rewards.clear();
    if (element == nullptr)
    {
        return;
    }
    readChild(element, "EventType", EventType);
    readChild(element, "EventID", EventID);
    readChild(element, "CurrentStep", CurrentStep);
    readChild(element, "Level", Level);
    readChild(element, "Power", Power);
    TiXmlElement* rewards = element->FirstChildElement("Rewards");
    if (rewards == nullptr)
    {
        return;
    }
    for (TiXmlElement* r = rewards->FirstChildElement("Reward"); r != nullptr;
         r = r->NextSiblingElement("Reward"))
    {
        // A new object for each entry, because a copy of this event may still share the earlier
        // ones.
        RewardPtr reward = boost::make_shared<Reward>();
        reward->fromXml(r);
        Rewards.push_back(reward);
    }
}
