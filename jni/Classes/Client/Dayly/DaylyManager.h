#ifndef GAME_CLIENT_DAYLY_DAYLYMANAGER_H
#define GAME_CLIENT_DAYLY_DAYLYMANAGER_H

#include "Dayly/DaylyData.h"

#include <boost/shared_ptr.hpp>
#include <vector>

class MainScene;
class TiXmlElement;

namespace engine
{
class HttpResponse;
class Node;
} // namespace engine

// The player's daily activities and VIP level, rebuilt from each daily
// answer.
class DaylyManager
{
public:
    DaylyManager();

    // The record of an activity with rules: the sign-in with the rewards of
    // the data rules and the signed day of the player's rules (when given);
    // empty for any other type.
    static DaylyDataPtr CreateDaylyDataByRule(int typeId, TiXmlElement* dataRules,
                                              TiXmlElement* userRules);

    // The hub's calls. Showing an activity and posting it are still to
    // come: these do nothing yet.
    void ShowDayly(const DaylyDataPtr& dayly, MainScene* hub);
    void onDaylyPost(MainScene* hub);
    void onDaylyPostRequest(engine::Node* node, engine::HttpResponse* response, MainScene* hub);

    std::vector<DaylyDataPtr> m_daylys;
    int m_vip;
    int m_confirming; // activity being confirmed, -1 none
};

typedef boost::shared_ptr<DaylyManager> DaylyManagerPtr;

#endif
