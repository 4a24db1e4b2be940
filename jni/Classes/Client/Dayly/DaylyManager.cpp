/*
 * Carries a daily activity from the player's choice to its payout. ShowDayly notes the activity in
 * m_confirming and opens a confirmation or the sign-in page, onDaylyPost checks for room and sends
 * the request, and onDaylyPostRequest applies the answer. On success PostFinish counts the use and
 * ShowReward books and shows the gains. The later steps take the activity from m_confirming, not
 * from the answer, so ShowDayly has to run first and the value must not change while a request is
 * under way.
 */
#include "Dayly/DaylyManager.h"

#include "CardMenu/CardManager.h"
#include "ClientLogic.h"
#include "CombatMath.h"
#include "CommonUI/MessageBox3.h"
#include "CommonUI/RewardItem.h"
#include "CommonUI/UIText.h"
#include "CommonUI/Transferring.h"
#include "Dayly/DaylyData_Sign.h"
#include "Dayly/DaylySign.h"
#include "GameApp.h"
#include "GameRes.h"
#include "ItemScene/ItemScene.h"
#include "MainScene/MainScene.h"
#include "Role.h"
#include "WebCall.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Logger.h"
#include "engine/http/HttpForm.h"
#include "engine/nodes/Label.h"

#include <boost/make_shared.hpp>
#include <cstring>
#include <tinyxml.h>

namespace
{
const char* const kDaylyService = "DaylyTaskService.asmx";
const int kSuccess = 1;
const int kItemReward = 3;
const int kCardReward = 4;
// Also the default when a reward names no class, so such a reward counts for any role.
const int kAnyClass = 0;
// The notice rises, then rises on while it fades.
const float kRiseTime = 0.5f;
const float kRiseDistance = 50;
const float kFadeTime = 0.3f;
const float kFadeRiseDistance = 30;

// The answer's code for a result other than these shows nothing.
struct ResultMessage
{
    int result;
    const char* key;
};
// Failure codes and the message key shown for each.
const ResultMessage kResultMessages[] = {
    {-1, "TaskDoneError-1"}, {-2, "TaskDoneError1"},   {-3, "DaylyTimeMax"},
    {-4, "DiamendNotEnough"}, {-5, "EnegyIsMax"},
};
// Tested apart from the table as well, because this failure also corrects the local energy.
const int kEnegyIsMax = -5;

// The price of the next use after times uses, rising by step each use.
int priceAfter(int times, int step)
{
    // Widened before the addition, so neither the sum nor the product can overflow int. With 2
    // uses and a step of 10 the next use costs (2 + 1) * 10 = 30.
    return CombatMath::saturate((static_cast<long long>(times) + 1) * step);
}

// The first element of that name in document order, from element on.
TiXmlElement* findElement(TiXmlElement* element, const char* name)
{
    for (; element != nullptr; element = element->NextSiblingElement())
    {
        if (std::strcmp(element->Value(), name) == 0)
        {
            return element;
        }
        // Children are searched before the next sibling, which gives document order: in
        // <a><b/></a><b/> a search for b finds the inner one. A null start ends the loop at once
        // and returns null.
        if (TiXmlElement* inner = findElement(element->FirstChildElement(), name))
        {
            return inner;
        }
    }
    return nullptr;
}

// The value of a child holding a number; unchanged when it is missing or
// empty.
void readValue(const TiXmlElement* root, const char* name, int& value)
{
    const std::string text = WebCall::elementText(root, name);
    if (!text.empty())
    {
        value = WebCall::readNumber(text);
    }
}
} // namespace

const char* const DaylyManager::NOTICE_FONT = "Wide Latin";

// An activity of -1 means that nothing is waiting to be posted; onDaylyPost then does nothing.
DaylyManager::DaylyManager()
    : m_vip(0)
    , m_confirming(-1)
{
}

// Builds a record only for the sign-in; any other type gives an empty pointer, which callers have
// to test. Either rules element may be null, leaving the reward list empty or the signed day at 0.
// The use count and limit keep their constructor values.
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
            // Kept in the order of the rules, one entry for each reward element.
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

// Returns the first record of that type, or an empty pointer. The record is shared, not copied, so
// the increment in PostFinish changes the stored one.
DaylyDataPtr DaylyManager::GetLocalDaylyData(int typeId) const
{
    for (const DaylyDataPtr& dayly : m_daylys)
    {
        if (dayly && dayly->m_typeId == typeId)
        {
            return dayly;
        }
    }
    return DaylyDataPtr();
}

int DaylyManager::getLimit(const DaylyData& dayly) const
{
    // The VIP level comes from a web answer: only levels 1 to 5 add uses.
    const bool vipAdds = m_vip >= 1 && m_vip <= DaylyData::VIP_LEVELS;
    // Level 1 reads index 0: a base of 3 with 2 extra uses at level 2 gives 5 for that level. A
    // base of -1 without extras stays -1, which ShowDayly treats as used up even at 0 uses.
    return CombatMath::saturate(static_cast<long long>(dayly.m_baseTime) +
                                (vipAdds ? dayly.m_vipAdd[m_vip - 1] : 0));
}

int DaylyManager::getSignedDays() const
{
    // The cast yields an empty pointer both for a missing record and for one of another class, and
    // either counts as 0 days.
    DaylyData_SignPtr sign = boost::dynamic_pointer_cast<DaylyData_Sign>(GetLocalDaylyData(SIGN));
    return sign ? sign->m_signedDay : 0;
}

void DaylyManager::ShowDayly(const DaylyDataPtr& dayly, MainScene* hub)
{
    // Cleared first, so a call without a record or hub leaves no earlier activity to be posted.
    m_confirming = -1;
    if (!dayly || hub == nullptr)
    {
        return;
    }
    m_confirming = dayly->m_typeId;
    const int limit = getLimit(*dayly);
    const int times = dayly->m_times;
    if (m_confirming == DIG || m_confirming == BUY_ENEGY)
    {
        // The limit is the number of uses allowed, so with a limit of 3 the third use passes
        // (times is 2) and the fourth is refused.
        if (times >= limit)
        {
            WebCall::showResult("DaylyTimeMax", hub);
            return;
        }
        const std::string text =
            m_confirming == DIG
                ? uitext::fillNumbers(GameRes::resGetUIMessage("Dig"),
                                      {priceAfter(times, DIG_PRICE_STEP), DIG_GOLD})
                : uitext::fillNumbers(GameRes::resGetUIMessage("BuyEnegy"),
                                      {priceAfter(times, BUY_ENEGY_PRICE_STEP), BUY_ENEGY_AMOUNT});
        // Nothing is sent from here: the box receives a call-back to the hub, and m_confirming
        // keeps the choice until the post.
        MessageBox3::onSetMessage(text.c_str(), hub, true,
                                  engine::CallFunc::create(hub, CALLFUNC_SEL(MainScene::onDaylyPost)));
        return;
    }
    if (m_confirming == SIGN)
    {
        DaylySign* page = DaylySign::Load();
        if (page != nullptr)
        {
            // The owner is set before the hub shows the page.
            page->setOwner(hub);
            hub->ShowDaylyPage(page);
        }
    }
}

void DaylyManager::onDaylyPost(MainScene* hub)
{
    ClientLogicPtr session = GameApp::DC();
    if (m_confirming == -1 || hub == nullptr || session == nullptr)
    {
        return;
    }
    const int signedDays = getSignedDays();
    // The row comes from the loaded daily table, which may be a downloaded
    // copy that lacks the activity.
    TiXmlElement* row = GameRes::resFindDaylyData(m_confirming);
    if (row == nullptr)
    {
        engine::logWarning("dayly: no daily data for activity %d", m_confirming);
        return;
    }
    RolePtr role = session->getLocalRole();
    int items = 0;
    int cards = 0;
    TiXmlElement* rules = row->FirstChildElement("Rules");
    if (rules != nullptr && signedDays >= 0)
    {
        TiXmlElement* next = rules->FirstChildElement("reward");
        // Steps over the rewards already taken: after 2 signed days it stops at the third. When
        // the list is shorter, next becomes null and no room is asked for.
        for (int i = 0; next != nullptr && i < signedDays; ++i)
        {
            next = next->NextSiblingElement("reward");
        }
        if (next != nullptr)
        {
            // TinyXML leaves these values alone when the attribute is missing, so the defaults
            // stand: type 0 needs no room, and the class fits everyone.
            int type = 0;
            int rewardClass = kAnyClass;
            next->QueryIntAttribute("RewardType", &type);
            next->QueryIntAttribute("RewardClass", &rewardClass);
            // A reward bound to a class needs a role to compare with; without one it counts as not
            // for this player.
            const bool forRole = rewardClass == kAnyClass || (role && rewardClass == role->m_party);
            items = forRole && type == kItemReward ? 1 : 0;
            cards = forRole && type == kCardReward ? 1 : 0;
        }
    }
    // Room is checked before the request goes out, so a full bag stops the activity before the
    // server hears of it.
    if (!ItemScene::hasRoomFor(
            ItemScene::getFreeSlots(role ? role->m_itemManager : ItemManagerPtr()), items))
    {
        WebCall::showResult("DaylyDoneError1", hub);
        return;
    }
    const CardManagerPtr& collection = session->GetCardManager();
    // Without a collection no cards are held, which leaves the full capacity free.
    const int held = collection ? static_cast<int>(collection->getCards().size()) : 0;
    if (!ItemScene::hasRoomFor(CardManager::CAPACITY - held, cards))
    {
        WebCall::showResult("DaylyDoneError2", hub);
        return;
    }
    engine::HttpForm form;
    form.add("uid", session->m_uid).add("daylyId", std::to_string(m_confirming));
    WebCall::post(WebCall::serviceUrl(ClientLogic::s_myDomain, kDaylyService, "daylyPost"), form,
                  hub, HTTPRESPONSE_SEL(MainScene::onDaylyPostRequest));
    Transferring::onTransferring(hub, true);
}

void DaylyManager::onDaylyPostRequest(engine::Node*, engine::HttpResponse* response, MainScene* hub)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument answer;
    if (!WebCall::parseAnswer(response, answer))
    {
        return;
    }
    const TiXmlElement* root = answer.RootElement();
    int result = 0;
    // A missing or unreadable result ends here, before any balance or use count changes.
    if (root->FirstChildElement("result") == nullptr ||
        !WebCall::readCode(WebCall::elementText(root, "result"), result))
    {
        return;
    }
    ClientLogicPtr session = GameApp::DC();
    RolePtr role = session != nullptr ? session->getLocalRole() : RolePtr();
    if (result == kSuccess)
    {
        if (role)
        {
            // The answer carries new totals, which replace the local ones instead of being added.
            // A missing total keeps the old value.
            readValue(root, "diamond", role->m_diamond);
            readValue(root, "gold", role->m_money);
            if (m_confirming == BUY_ENEGY)
            {
                readValue(root, "enegy", role->m_enegy);
            }
        }
        RewardPtrVr rewards;
        // The reward child holds text that is itself XML, so it is parsed as a second document.
        // Empty or unreadable text gives no rewards, but the use still counts.
        const std::string inner = WebCall::elementText(root, "reward");
        TiXmlDocument rewardDoc;
        if (!inner.empty() && WebCall::parseText(inner, rewardDoc))
        {
            // Starts at the first reward at any depth, then takes each following sibling whatever
            // its name.
            for (TiXmlElement* e = findElement(rewardDoc.RootElement(), "reward"); e != nullptr;
                 e = e->NextSiblingElement())
            {
                RewardPtr reward = boost::make_shared<Reward>();
                reward->fromLocalXml(e);
                rewards.push_back(reward);
            }
        }
        // Off stage the hub takes the records only.
        MainScene* shown = WebCall::onStage(hub) ? hub : nullptr;
        PostFinish(shown);
        ShowReward(shown, rewards);
        return;
    }
    for (const ResultMessage& m : kResultMessages)
    {
        if (m.result == result)
        {
            WebCall::showResult(m.key, hub);
        }
    }
    // The server reports full energy, so the local value is raised to match. No use is counted on
    // this path.
    if (result == kEnegyIsMax && m_confirming == BUY_ENEGY && role)
    {
        role->m_enegy = ENEGY_MAX;
    }
}

void DaylyManager::PostFinish(MainScene* hub)
{
    DaylyDataPtr dayly = GetLocalDaylyData(m_confirming);
    if (dayly)
    {
        // Counted even when no hub is on stage, since the next ShowDayly takes both limit and
        // price from it: going from 0 to 1 use makes the next price two steps.
        ++dayly->m_times;
    }
    if (hub == nullptr)
    {
        return;
    }
    if (m_confirming == DIG || m_confirming == BUY_ENEGY)
    {
        const std::string text =
            m_confirming == DIG ? uitext::fillNumbers(GameRes::resGetUIMessage("GetGold"), {DIG_GOLD})
                                : uitext::fillNumbers(GameRes::resGetUIMessage("GetEnegy"), {GOT_ENEGY});
        engine::Label* label = engine::Label::create(text, NOTICE_FONT, NOTICE_FONT_SIZE);
        hub->addChild(label, NOTICE_Z);
        label->setPosition(hub->getContentSize().width / 2, hub->getContentSize().height / 2);
        // Rises 50 in 0.5 seconds, then 30 more while fading for 0.3, so the notice lasts 0.8
        // seconds. The removal comes last and passes the label as data, because the hub keeps it
        // as a child until then.
        label->runAction(engine::Sequence::create(
            engine::MoveBy::create(kRiseTime, engine::Point(0, kRiseDistance)),
            engine::Spawn::create(
                engine::MoveBy::create(kFadeTime, engine::Point(0, kFadeRiseDistance)),
                engine::FadeOut::create(kFadeTime)),
            engine::CallFunc::create(hub, CALLFUNCND_SEL(MainScene::removeChildCallBack), label)));
        return;
    }
    if (m_confirming == SIGN)
    {
        // The player may have closed the page while the post was under way.
        if (DaylySign* page = dynamic_cast<DaylySign*>(hub->getDaylyPage()))
        {
            page->onSignRecord();
        }
    }
}

void DaylyManager::ShowReward(MainScene* hub, const RewardPtrVr& rewards)
{
    ClientLogicPtr session = GameApp::DC();
    for (const RewardPtr& reward : rewards)
    {
        if (!reward)
        {
            continue;
        }
        if (session != nullptr)
        {
            // Booked before the hub is tested, so rewards that arrive off stage still reach the
            // session.
            session->getRewardUpdate(reward);
        }
        if (hub == nullptr)
        {
            continue;
        }
        // Rewards of other types are booked above but open no display here.
        if (reward->RewardType == kItemReward)
        {
            RewardItem::onSetRewardItem(hub, reward, true);
        }
        else if (reward->RewardType == kCardReward)
        {
            RewardItem::onSetRewardCard(hub, reward, true);
        }
    }
}
