#ifndef GAME_CLIENT_DAYLY_DAYLYMANAGER_H
#define GAME_CLIENT_DAYLY_DAYLYMANAGER_H

#include "CommonUI/Reward.h"
#include "Dayly/DaylyData.h"

#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

class MainScene;
class TiXmlElement;

namespace engine
{
class HttpResponse;
class Node;
} // namespace engine

// The player's daily activities and VIP level, rebuilt from each daily
// answer; shows, confirms and posts an activity for the hub and applies
// the answer.
class DaylyManager
{
public:
    static constexpr int SIGN = 1;
    static constexpr int DIG = 2;
    static constexpr int BUY_ENEGY = 3;
    // Gold a digging gives, energy a purchase offers and the notice shows.
    static constexpr int DIG_GOLD = 10000;
    static constexpr int BUY_ENEGY_AMOUNT = 80;
    static constexpr int GOT_ENEGY = 40;
    // Diamonds per use: (uses + 1) times these.
    static constexpr int DIG_PRICE_STEP = 2;
    static constexpr int BUY_ENEGY_PRICE_STEP = 20;
    // The energy a full player is set to.
    static constexpr int ENEGY_MAX = 200;
    static const char* const NOTICE_FONT;
    static constexpr int NOTICE_FONT_SIZE = 38;
    static constexpr int NOTICE_Z = 3;

    DaylyManager();

    // The record of an activity with rules: the sign-in with the rewards of
    // the data rules and the signed day of the player's rules (when given);
    // empty for any other type.
    static DaylyDataPtr CreateDaylyDataByRule(int typeId, TiXmlElement* dataRules,
                                              TiXmlElement* userRules);

    // The first activity of that type, or empty.
    DaylyDataPtr GetLocalDaylyData(int typeId) const;
    // Uses a day allows: the base limit plus the allowance of the VIP level
    // when that is 1 to 5.
    int getLimit(const DaylyData& dayly) const;
    // The days the sign-in has signed; 0 without a sign-in record.
    int getSignedDays() const;

    // Confirms digging or the energy purchase on the hub, opens the sign-in
    // page, or tells that the day's uses are spent.
    void ShowDayly(const DaylyDataPtr& dayly, MainScene* hub);
    // Checks room for the next sign-in reward and posts the current
    // activity behind the wait overlay.
    void onDaylyPost(MainScene* hub);
    // Applies the post's answer; the hub has closed the overlay.
    void onDaylyPostRequest(engine::Node* node, engine::HttpResponse* response, MainScene* hub);
    // Counts the use and shows its notice, or stamps the sign-in page.
    void PostFinish(MainScene* hub);
    // Applies every reward and queues items and cards on the reward popup.
    void ShowReward(MainScene* hub, const RewardPtrVr& rewards);


    int getCurrent() const { return m_confirming; }

    std::vector<DaylyDataPtr> m_daylys;
    int m_vip;
    int m_confirming; // activity being shown or confirmed, -1 none
};

typedef boost::shared_ptr<DaylyManager> DaylyManagerPtr;

#endif
