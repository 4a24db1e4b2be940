#include "Dayly/DaylyManager.h"

#include "Dayly/DaylyData_Sign.h"
#include "WebCall.h"

#include <boost/make_shared.hpp>
#include <tinyxml.h>

DaylyManager::DaylyManager()
    : m_vip(0)
    , m_confirming(-1)
{
}

DaylyDataPtr DaylyManager::CreateDaylyDataByRule(int typeId, TiXmlElement* dataRules,
                                                 TiXmlElement* userRules)
{
    if (typeId != DaylyData_Sign::TYPE)
    {
        return DaylyDataPtr();
    }
    DaylyData_SignPtr sign = boost::make_shared<DaylyData_Sign>();
    if (dataRules != nullptr)
    {
        for (TiXmlElement* r = dataRules->FirstChildElement("reward"); r != nullptr;
             r = r->NextSiblingElement("reward"))
        {
            RewardPtr reward = boost::make_shared<Reward>();
            reward->fromLocalXml(r);
            sign->m_rewards.push_back(reward);
        }
    }
    TiXmlElement* day = userRules == nullptr ? nullptr : userRules->FirstChildElement("Day");
    if (day != nullptr && day->GetText() != nullptr)
    {
        sign->m_signedDay = WebCall::readNumber(day->GetText());
    }
    return sign;
}

void DaylyManager::ShowDayly(const DaylyDataPtr&, MainScene*)
{
}

void DaylyManager::onDaylyPost(MainScene*)
{
}

void DaylyManager::onDaylyPostRequest(engine::Node*, engine::HttpResponse*, MainScene*)
{
}
