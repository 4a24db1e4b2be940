#include "support/FakeWebService.h"

#include "support/UserDataAnswer.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <httplib.h>

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/md5.h>

// The settable answers, read under the service's lock.
struct FakeWebServiceRoutes
{
    static std::string entranceHost(const FakeWebService& web)
    {
        std::lock_guard<std::mutex> lock(web.m_mutex);
        return web.m_entranceHostSet ? web.m_entranceHost : web.host();
    }
    static std::string updateLink(const FakeWebService& web)
    {
        std::lock_guard<std::mutex> lock(web.m_mutex);
        return web.m_updateLink;
    }
    // The body set for a method, or the given default.
    static FakeWebService::Answer gameAnswer(const FakeWebService& web, const std::string& method,
                                             const std::string& fallback)
    {
        std::lock_guard<std::mutex> lock(web.m_mutex);
        FakeWebService::Answer a;
        auto it = web.m_gameAnswers.find(method);
        a.body = it != web.m_gameAnswers.end() ? it->second : fallback;
        return a;
    }
    static void pvpEnter(const FakeWebService& web, const std::string& uid)
    {
        std::lock_guard<std::mutex> lock(web.m_mutex);
        forgetPvP(web, uid);
        web.m_pvpQueue.push_back(uid);
    }
    static void pvpLeave(const FakeWebService& web, const std::string& uid)
    {
        std::lock_guard<std::mutex> lock(web.m_mutex);
        forgetPvP(web, uid);
    }
    static void pvpHosted(const FakeWebService& web, const std::string& uid, int host)
    {
        std::lock_guard<std::mutex> lock(web.m_mutex);
        auto room = web.m_pvpHostRooms.find(uid);
        if (host == 1 && room != web.m_pvpHostRooms.end())
        {
            web.m_pvpHosted[room->second] = true;
        }
    }
    // The poll's answer for uid: its room once paired, else whether it waits.
    static FakeWebService::Answer pvpPoll(const FakeWebService& web, const std::string& uid)
    {
        std::lock_guard<std::mutex> lock(web.m_mutex);
        FakeWebService::Answer a;
        auto set = web.m_gameAnswers.find("requestPvP");
        if (set != web.m_gameAnswers.end())
        {
            a.body = set->second;
            return a;
        }
        const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PvPResult>";
        const std::string waiting = head + "<result>1</result></PvPResult>";
        auto hosting = web.m_pvpHostsToTell.find(uid);
        if (hosting != web.m_pvpHostsToTell.end())
        {
            a.body = head + "<result>0</result><host>1</host><room>" + hosting->second +
                     "</room></PvPResult>";
            web.m_pvpHostsToTell.erase(hosting);
            return a;
        }
        auto given = web.m_pvpGuestRooms.find(uid);
        if (given != web.m_pvpGuestRooms.end())
        {
            if (!web.m_pvpHosted[given->second])
            {
                a.body = waiting;
                return a;
            }
            a.body = head + "<result>0</result><host>2</host><room>" + given->second +
                     "</room></PvPResult>";
            web.m_pvpGuestRooms.erase(given);
            return a;
        }
        auto queued = std::find(web.m_pvpQueue.begin(), web.m_pvpQueue.end(), uid);
        if (queued == web.m_pvpQueue.end())
        {
            a.body = head + "<result>2</result></PvPResult>";
            return a;
        }
        auto other = std::find_if(web.m_pvpQueue.begin(), web.m_pvpQueue.end(),
                                  [&uid](const std::string& u) { return u != uid; });
        if (other == web.m_pvpQueue.end())
        {
            a.body = waiting;
            return a;
        }
        const bool pollerFirst = queued < other;
        const std::string host = pollerFirst ? uid : *other;
        const std::string guest = pollerFirst ? *other : uid;
        const std::string room = "pvp-room-" + std::to_string(++web.m_pvpRoomCount);
        web.m_pvpQueue.erase(std::remove_if(web.m_pvpQueue.begin(), web.m_pvpQueue.end(),
                                            [&](const std::string& u)
                                            { return u == host || u == guest; }),
                             web.m_pvpQueue.end());
        web.m_pvpGuestRooms[guest] = room;
        web.m_pvpHostRooms[host] = room;
        web.m_pvpHosted[room] = false;
        if (!pollerFirst)
        {
            web.m_pvpHostsToTell[host] = room;
            a.body = waiting;
            return a;
        }
        a.body = head + "<result>0</result><host>1</host><room>" + room + "</room></PvPResult>";
        return a;
    }

private:
    // Under the lock.
    static void forgetPvP(const FakeWebService& web, const std::string& uid)
    {
        web.m_pvpGuestRooms.erase(uid);
        web.m_pvpHostsToTell.erase(uid);
        web.m_pvpHostRooms.erase(uid);
        web.m_pvpQueue.erase(std::remove(web.m_pvpQueue.begin(), web.m_pvpQueue.end(), uid),
                             web.m_pvpQueue.end());
    }
};

namespace
{
// The game's web methods with the answers they give by default. Add a line
// here for every web method the client calls.
struct GameRoute
{
    const char* service;
    const char* method;
    std::function<FakeWebService::Answer(const FakeWebService&, const FakeWebService::Request&)>
        answer;
};

FakeWebService::Answer xmlAnswer(const std::string& text)
{
    FakeWebService::Answer a;
    a.body = FakeWebService::xmlString(text);
    return a;
}

const std::vector<GameRoute>& gameRoutes()
{
    static const std::vector<GameRoute> routes = {
        // The entrance names this same server as the game service.
        {"magic_entrance.asmx", "getEntrance",
         [](const FakeWebService& web, const FakeWebService::Request&)
         { return xmlAnswer(FakeWebServiceRoutes::entranceHost(web)); }},
        // No update needed.
        {"magic_entrance.asmx", "getUpdateUrl",
         [](const FakeWebService& web, const FakeWebService::Request&)
         { return xmlAnswer(FakeWebServiceRoutes::updateLink(web)); }},
        // The data files published with publishDataFile()/listDataFile().
        {"magic.asmx", "getDataCheck",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             FakeWebService::Answer a;
             a.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<ArrayOfDataCheck xmlns=\"http://tempuri.org/\">\n";
             for (const auto& entry : web.dataCheckList())
             {
                 a.body += "  <dataCheck fileName=\"" + FakeWebService::xmlEscape(entry.first) +
                           "\" value=\"" + FakeWebService::xmlEscape(entry.second) + "\" />\n";
             }
             a.body += "</ArrayOfDataCheck>";
             return a;
         }},
        // Any session id logs in as user 10001.
        {"magic.asmx", "loginBySid",
         [](const FakeWebService&, const FakeWebService::Request& r)
         { return xmlAnswer(r.field("sid").empty() ? "" : "10001"); }},
        // Any filled account and password log in as user 10001.
        {"magic.asmx", "login",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             const bool filled = !r.field("account").empty() && !r.field("psw").empty();
             return FakeWebServiceRoutes::gameAnswer(
                 web, "login", FakeWebService::xmlString(filled ? "10001" : ""));
         }},
        // Every account is registered.
        {"magic.asmx", "registAccount",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(web, "registAccount",
                                                     FakeWebService::xmlString("0"));
         }},
        // Every hero is made.
        {"magic.asmx", "createRole",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(web, "createRole",
                                                     FakeWebService::xmlString("0"));
         }},
        // Every leave is confirmed; the uid leaves the matchmaking queue.
        {"magic.asmx", "leavePvP",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             FakeWebServiceRoutes::pvpLeave(web, r.field("uid"));
             return FakeWebServiceRoutes::gameAnswer(
                 web, "leavePvP",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<LeavePvPResult><result>0"
                 "</result><point>0</point><glory>0</glory></LeavePvPResult>");
         }},
        // The step won repeats its battle event with 50 gold; the first level
        // of the normal difficulty is finished.
        {"magic.asmx", "winBattle",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "winBattle",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<getStepRewardResult><m_ev>"
                 "<EventType>1</EventType><EventID>2</EventID><Rewards><Reward><RewardType>2"
                 "</RewardType><RewardValue>50</RewardValue></Reward></Rewards></m_ev>"
                 "<levelID>10101</levelID></getStepRewardResult>");
         }},
        // Every hosted battle may start.
        {"magic.asmx", "startPvP",
         [](const FakeWebService& web, const FakeWebService::Request&)
         { return FakeWebServiceRoutes::gameAnswer(web, "startPvP", FakeWebService::xmlString("0")); }},
        // The rankings: one reward waiting, 120 glory, three offline
        // challenges, and three ranked players, the player 10001 third.
        {"magic.asmx", "GetPvPRankings",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "GetPvPRankings",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PvPRankingsResult><result>1"
                 "</result><rewardNum>1</rewardNum><glory>120</glory><offLinePvP>3</offLinePvP>"
                 "<rankings>" +
                     FakeWebService::xmlEscape(
                         "<Rankings><RankingData ranking=\"0\" uid=\"20001\" uname=\"Ace\" "
                         "point=\"900\" lv=\"30\"/><RankingData ranking=\"1\" uid=\"20002\" "
                         "uname=\"Blade\" point=\"700\" lv=\"25\"/><RankingData ranking=\"2\" "
                         "uid=\"10001\" uname=\"Hero\" point=\"500\" lv=\"5\"/></Rankings>") +
                     "</rankings></PvPRankingsResult>");
         }},
        // The ranking reward: 100 gold.
        {"magic.asmx", "GetPvPRankingReward",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "GetPvPRankingReward",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PvPRankingRewardResult><result>1"
                 "</result><reward>" +
                     FakeWebService::xmlEscape("<reward RewardType=\"2\" RewardId=\"0\" "
                                               "RewardValue=\"100\" RewardClass=\"0\"/>") +
                     "</reward></PvPRankingRewardResult>");
         }},
        {"magic.asmx", "GetPvPNotice",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "GetPvPNotice",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Notices><Notice>"
                 "<Title Size=\"28\">Season one</Title><File>Rankings close on Sunday.</File>"
                 "</Notice></Notices>");
         }},
        // Every challenged player is a stored level-5 hero without cards.
        {"magic.asmx", "OffLinePvP",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             std::string body = UserDataAnswer::hero().set("name", "Rival").xml();
             const std::string root = "<NewDataSet>";
             body.insert(body.find(root) + root.size(), "<result>1</result>");
             return FakeWebServiceRoutes::gameAnswer(web, "OffLinePvP", body);
         }},
        // Matchmaking: the queue and the pairing of two uids into one room.
        {"magic.asmx", "enterPvP",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             FakeWebServiceRoutes::pvpEnter(web, r.field("uid"));
             return FakeWebServiceRoutes::gameAnswer(web, "enterPvP",
                                                     "<?xml version=\"1.0\"?><int>0</int>");
         }},
        {"magic.asmx", "requestPvP",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         { return FakeWebServiceRoutes::pvpPoll(web, r.field("uid")); }},
        {"magic.asmx", "hostPvP",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             FakeWebServiceRoutes::pvpHosted(web, r.field("uid"),
                                             std::atoi(r.field("host").c_str()));
             return FakeWebServiceRoutes::gameAnswer(web, "hostPvP",
                                                     "<?xml version=\"1.0\"?><int>0</int>");
         }},
        // A hero on the first map of the normal difficulty, before a battle.
        {"magic.asmx", "getSceneRecord",
         [](const FakeWebService&, const FakeWebService::Request&)
         {
             FakeWebService::Answer a;
             a.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NewDataSet><Table>"
                      "<mapid>10101</mapid><step>2</step><totalStep>8</totalStep>"
                      "<isStepClear>0</isStepClear><normalFinished>10100</normalFinished>"
                      "<hardFinished>0</hardFinished><elitFinished>0</elitFinished><stepEvent>" +
                      FakeWebService::xmlEscape(
                          "<StepEvent><EventType>1</EventType><EventID>2001</EventID>"
                          "<CurrentStep>2</CurrentStep><Level>3</Level><Power>2</Power>"
                          "<Rewards><Reward><RewardType>2</RewardType><RewardValue>50"
                          "</RewardValue></Reward></Rewards></StepEvent>") +
                      "</stepEvent></Table></NewDataSet>";
             return a;
         }},
        // Every activity unused today, VIP 0, the sign-in at day 0.
        {"DaylyTaskService.asmx", "getUserDayly",
         [](const FakeWebService&, const FakeWebService::Request&)
         {
             FakeWebService::Answer a;
             a.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DaylyResult><result>0</result>"
                      "<vip>0</vip><daylyStr>" +
                      FakeWebService::xmlEscape(
                          "<Dayly><UserDayly id=\"1\" times=\"0\"><Rules><Day>0</Day></Rules>"
                          "</UserDayly><UserDayly id=\"2\" times=\"0\"/>"
                          "<UserDayly id=\"3\" times=\"0\"/></Dayly>") +
                      "</daylyStr></DaylyResult>";
             return a;
         }},
        // Every use goes through: the money after it and no reward.
        {"DaylyTaskService.asmx", "daylyPost",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "daylyPost",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DaylyPostResult><result>1"
                 "</result><diamond>0</diamond><gold>0</gold><enegy>0</enegy>"
                 "</DaylyPostResult>");
         }},
        {"magic.asmx", "getSeverLastUpdateTime",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "getSeverLastUpdateTime", FakeWebService::xmlString("2013-06-01 08:00:00"));
         }},
        // An account without a role, unless a test sets a user-data answer.
        {"magic.asmx", "getUserData",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "getUserData", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NewDataSet />");
         }},
        // The operator notice: one notice with a title and two lines.
        {"magic.asmx", "GetOperationNotice",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "GetOperationNotice",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Notices><Notice>"
                 "<Title Size=\"28\" colorR=\"255\" colorG=\"200\" colorB=\"0\">Welcome</Title>"
                 "<File>The servers are open.</File><File Size=\"20\">Have fun.</File>"
                 "</Notice></Notices>");
         }},
        {"magic.asmx", "getUserEnegy",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(web, "getUserEnegy",
                                                     FakeWebService::xmlString("100"));
         }},
        {"magic.asmx", "saveTutorial",
         [](const FakeWebService& web, const FakeWebService::Request&) {
             return FakeWebServiceRoutes::gameAnswer(web, "saveTutorial",
                                                     FakeWebService::xmlString("1"));
         }},
        // The second level has 12 steps; the first move meets a battle.
        {"magic.asmx", "userEnterMap",
         [](const FakeWebService& web, const FakeWebService::Request&) {
             return FakeWebServiceRoutes::gameAnswer(web, "userEnterMap",
                                                     FakeWebService::xmlString("12"));
         }},
        {"magic.asmx", "userMove",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "userMove",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><StepEvent>"
                 "<CurrentStep>1</CurrentStep><EventType>1</EventType><EventID>2</EventID>"
                 "<Level>1</Level><Power>10</Power></StepEvent></root>");
         }},
        {"magic.asmx", "userLeaveMap",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(web, "userLeaveMap",
                                                     FakeWebService::xmlString("true"));
         }},
        // Energy spent, 90 left.
        {"magic.asmx", "startBattleEnegy",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "startBattleEnegy",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><result>1</result>"
                 "<enegy>90</enegy></root>");
         }},
        // The card order is saved as asked.
        {"CardService.asmx", "equipCard",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             std::string body =
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><result>1</result>";
             for (int i = 1; i <= 4; ++i)
             {
                 const std::string n = std::to_string(i);
                 body += "<card" + n + ">" + FakeWebService::xmlEscape(r.field("cardSlot" + n)) +
                         "</card" + n + ">";
             }
             return FakeWebServiceRoutes::gameAnswer(web, "equipCard", body + "</root>");
         }},
        // The order asked for is not paid yet.
        {"ItemService.asmx", "getOrderState",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "getOrderState",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<OrderStateResult><result>0"
                 "</result><snId>" +
                     FakeWebService::xmlEscape(r.field("sId")) + "</snId></OrderStateResult>");
         }},
        // The bag: a sale leaves an empty bag; a box gives five small
        // potions and an iron ore; a purchase unlocks what it asks for.
        {"ItemService.asmx", "sellItem",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "sellItem",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SellItemResult><result>0"
                 "</result><gold>1200</gold><diamond>20</diamond><item>" +
                     FakeWebService::xmlEscape("<Items />") + "</item></SellItemResult>");
         }},
        {"ItemService.asmx", "openBox",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "openBox",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<OpenBoxResult><result>0"
                 "</result><gold>1000</gold><diamond>20</diamond><item>" +
                     FakeWebService::xmlEscape("<Items><Item itemIndex=\"1\" num=\"5\" />"
                                               "<Item itemIndex=\"4\" num=\"1\" /></Items>") +
                     "</item><m_boxes><Reward><RewardType>3</RewardType><RewardId>1</RewardId>"
                     "<RewardValue>5</RewardValue></Reward><Reward><RewardType>3</RewardType>"
                     "<RewardId>4</RewardId><RewardValue>1</RewardValue></Reward></m_boxes>"
                     "</OpenBoxResult>");
         }},
        {"ItemService.asmx", "buySlot",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "buySlot",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<BuySlotResult><result>0"
                 "</result><gold>1000</gold><diamond>8</diamond><slot>" +
                     FakeWebService::xmlEscape(r.field("iSlotNumber")) +
                     "</slot></BuySlotResult>");
         }},
        // A composition uses up the materials: the bag holds one of the item
        // asked for, with gem effect 1 at 5, and 900 gold are left.
        {"ItemService.asmx", "composeItem",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "composeItem",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ComposeItemResult><result>0"
                 "</result><gold>900</gold><diamond>20</diamond><item>" +
                     FakeWebService::xmlEscape("<Items><Item itemIndex=\"" +
                                               FakeWebService::xmlEscape(r.field("itemID")) +
                                               "\" num=\"1\"><gemEffects><gemEffect "
                                               "gemEffectId=\"1\" gemEffectAttr=\"5\"/>"
                                               "</gemEffects></Item></Items>") +
                     "</item></ComposeItemResult>");
         }},
        // Learning succeeds for a hero at level 0 in every school: the new
        // levels are the additions asked for, with 10 points left.
        {"magic.asmx", "learnMagic",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                "<LearnMagicResult><result>0</result>";
             for (const char* school : {"w", "r", "b", "g", "bk"})
             {
                 body += std::string("<mag_") + school + ">" +
                         FakeWebService::xmlEscape(r.field(school)) + "</mag_" + school + ">";
             }
             body += "<sp>10</sp></LearnMagicResult>";
             return FakeWebServiceRoutes::gameAnswer(web, "learnMagic", body);
         }},
        // A reset gives back 40 points.
        {"magic.asmx", "resetSkill",
         [](const FakeWebService& web, const FakeWebService::Request&) {
             return FakeWebServiceRoutes::gameAnswer(web, "resetSkill",
                                                     FakeWebService::xmlString("40"));
         }},
        {"magic.asmx", "euipSkill",
         [](const FakeWebService& web, const FakeWebService::Request&) {
             return FakeWebServiceRoutes::gameAnswer(web, "euipSkill",
                                                     FakeWebService::xmlString("0"));
         }},
        {"magic.asmx", "unEuipSkill",
         [](const FakeWebService& web, const FakeWebService::Request&) {
             return FakeWebServiceRoutes::gameAnswer(web, "unEuipSkill",
                                                     FakeWebService::xmlString("0"));
         }},
        // The first top-up gift: five small potions.
        {"magic.asmx", "GetFstRechageReward",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "GetFstRechageReward",
                 FakeWebService::xmlString(
                     "<Reward RewardType=\"3\" RewardId=\"1\" RewardValue=\"5\"/>"));
         }},
        // A level-up of the piece asked for, to level 2, leaving 900 gold.
        {"equipment.asmx", "levelUpEquipMent",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "levelUpEquipMent",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<EquipmentUpResult><result>0"
                 "</result><part>" +
                     FakeWebService::xmlEscape(r.field("part")) +
                     "</part><level>2</level><gold>900</gold></EquipmentUpResult>");
         }},
        // A smithing of the piece asked for, to power 2.
        {"equipment.asmx", "powerUpEquipMent",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "powerUpEquipMent",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<EquipmentUpResult><result>0"
                 "</result><part>" +
                     FakeWebService::xmlEscape(r.field("part")) +
                     "</part><level>1</level><power>2</power></EquipmentUpResult>");
         }},
        // Every gem is set where it was asked to go.
        {"equipment.asmx", "replaceGem",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "replaceGem",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ReplaceGemResult><result>0"
                 "</result><part>" +
                     FakeWebService::xmlEscape(r.field("part")) + "</part><slot>" +
                     FakeWebService::xmlEscape(r.field("slot")) + "</slot><gemid>" +
                     FakeWebService::xmlEscape(r.field("gemid")) + "</gemid></ReplaceGemResult>");
         }},
        // A sale leaves the player 1500 gold.
        {"CardService.asmx", "sellCard",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "sellCard",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SellCardResult><result>1</result>"
                 "<gold>1500</gold></SellCardResult>");
         }},
        // A draw of "type" cards (1 or 10) of kind "ticketId": slots 501 on,
        // Footman, Grey Wolf and Stone Wall in turn; the kind's tickets used
        // up, 5000 gold, 100 diamonds, no free draw left.
        {"CardService.asmx", "cashapon",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             const int count = r.field("type") == "10" ? 10 : 1;
             const char* const creatures[] = {"1001", "1002", "1004"};
             std::string cards = "<Cards>";
             for (int i = 0; i < count; ++i)
             {
                 cards += "<Card slot=\"" + std::to_string(501 + i) + "\" cardIndex=\"" +
                          creatures[i % 3] + "\" start=\"1\" level=\"1\" exp=\"0\"/>";
             }
             cards += "</Cards>";
             const std::string kind = r.field("ticketId");
             const std::string item = kind == "1" ? "10" : kind == "2" ? "11" : "12";
             return FakeWebServiceRoutes::gameAnswer(
                 web, "cashapon",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CashaponResult><result>1</result>"
                 "<item>" +
                     item +
                     "</item><itemNum>0</itemNum><gold>5000</gold><diamond>100</diamond>"
                     "<freeCashapon>0</freeCashapon><cardR>" +
                     FakeWebService::xmlEscape(cards) + "</cardR></CashaponResult>");
         }},
        // An intensify leaves 500 gold and the target at level 3 with 5
        // experience; a fusion leaves 2000 gold and 40 stones, the first card
        // a star-2 card and the second gone.
        {"CardService.asmx", "fildCard",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "fildCard",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FildCardResult><result>1</result>"
                 "<gold>500</gold><cardR>" +
                     FakeWebService::xmlEscape("<Cards><Card slot=\"" +
                                               FakeWebService::xmlEscape(r.field("to")) +
                                               "\" level=\"3\" exp=\"5\"/></Cards>") +
                     "</cardR></FildCardResult>");
         }},
        {"CardService.asmx", "fusionCard",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "fusionCard",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FusionCardResult><result>1"
                 "</result><gold>2000</gold><fusionStone>40</fusionStone><cardR>" +
                     FakeWebService::xmlEscape("<Cards><Card slot=\"" +
                                               FakeWebService::xmlEscape(r.field("cardSlot1")) +
                                               "\" start=\"2\"/></Cards>") +
                     "</cardR></FusionCardResult>");
         }},
        // Eight products over two pages: cash (1, 2, 3, 8), gold (4), gold
        // and diamonds (5) and diamonds (6, 7).
        {"ItemService.asmx", "getShopItemList",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             const struct
             {
                 const char* id;
                 const char* name;
                 const char* gold;
                 const char* diamond;
                 const char* cash;
             } products[] = {{"1", "Small diamonds", "0", "0", "600"},
                             {"2", "Diamond chest", "0", "0", "650"},
                             {"3", "Large diamonds", "0", "0", "3000"},
                             {"4", "Gold pack", "100", "0", "0"},
                             {"5", "Potion pack", "500", "20", "0"},
                             {"6", "Gem pack", "0", "30", "0"},
                             {"7", "Skill book", "0", "10", "0"},
                             {"8", "Huge diamonds", "0", "0", "9800"}};
             std::string rows;
             for (const auto& p : products)
             {
                 rows += std::string("<Table><productId>") + p.id + "</productId><productName>" +
                         p.name + "</productName><goldPrice>" + p.gold +
                         "</goldPrice><diamendPrice>" + p.diamond + "</diamendPrice><cash>" +
                         p.cash + "</cash></Table>";
             }
             return FakeWebServiceRoutes::gameAnswer(
                 web, "getShopItemList",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NewDataSet>" + rows +
                     "</NewDataSet>");
         }},
        // Cash products become an order "SN<product>-<count>" for the price of
        // the list; product 5 is refused with result 1, 6 with result 2; the
        // others are bought: 4700 gold, 15 diamonds, the count of item 1.
        {"ItemService.asmx", "buyItem",
         [](const FakeWebService& web, const FakeWebService::Request& r)
         {
             const std::string product = r.field("productid");
             const std::string num = r.field("num");
             const std::map<std::string, std::string> cash = {
                 {"1", "600"}, {"2", "650"}, {"3", "3000"}, {"8", "9800"}};
             std::string body;
             const auto price = cash.find(product);
             if (price != cash.end())
             {
                 body = "<result>99</result><snID>SN" + FakeWebService::xmlEscape(product) + "-" +
                        FakeWebService::xmlEscape(num) + "</snID><price>" + price->second +
                        "</price><count>" + FakeWebService::xmlEscape(num) + "</count>";
             }
             else if (product == "5")
             {
                 body = "<result>1</result>";
             }
             else if (product == "6")
             {
                 body = "<result>2</result>";
             }
             else
             {
                 body = "<result>0</result><gold>4700</gold><diamond>15</diamond><item>" +
                        FakeWebService::xmlEscape("<Items><Item itemIndex=\"1\" num=\"" + num +
                                                  "\"/></Items>") +
                        "</item>";
             }
             return FakeWebServiceRoutes::gameAnswer(
                 web, "buyItem",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<BuyItemResult>" + body +
                     "</BuyItemResult>");
         }},
        // Quests: the role's quest 5 done and 21 under way, with scene quest 7
        // already taken; today's scene quests 6, 7 and 8.
        {"magic.asmx", "getUserQuest",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "getUserQuest",
                 FakeWebService::xmlString(
                     "<QuestData><Quests><Quest m_id=\"5\"><tasks><task m_isDone=\"True\"/>"
                     "</tasks></Quest><Quest m_id=\"21\"><tasks><task m_isDone=\"False\"/>"
                     "</tasks></Quest><SceneQuest><Quest m_id=\"7\"/></SceneQuest></Quests>"
                     "<SeverSceneQuest><Quest m_id=\"6\"/><Quest m_id=\"7\"/>"
                     "<Quest m_id=\"8\"/></SeverSceneQuest></QuestData>"));
         }},
        // Every claim is paid as quest 5's: 80 experience, 150 gold, two small
        // potions and an iron ore; quest 21 is left under way.
        {"magic.asmx", "getquestReward",
         [](const FakeWebService& web, const FakeWebService::Request&)
         {
             return FakeWebServiceRoutes::gameAnswer(
                 web, "getquestReward",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GetQuestRewardResult><result>0"
                 "</result><quests>" +
                     FakeWebService::xmlEscape("<Quests><Quest m_id=\"21\"><tasks>"
                                               "<task m_isDone=\"False\"/></tasks></Quest>"
                                               "</Quests>") +
                     "</quests><m_rewards><Reward><RewardType>1</RewardType><RewardValue>80"
                     "</RewardValue></Reward><Reward><RewardType>2</RewardType><RewardValue>150"
                     "</RewardValue></Reward><Reward><RewardType>3</RewardType><RewardId>1"
                     "</RewardId><RewardValue>2</RewardValue></Reward><Reward><RewardType>3"
                     "</RewardType><RewardId>4</RewardId><RewardValue>1</RewardValue></Reward>"
                     "</m_rewards></GetQuestRewardResult>");
         }},
    };
    return routes;
}
} // namespace

void FakeWebService::setGameAnswer(const std::string& method, const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gameAnswers[method] = body;
}

void FakeWebService::setServerTime(const std::string& stamp)
{
    setGameAnswer("getSeverLastUpdateTime", xmlString(stamp));
}

std::string FakeWebService::Request::field(const std::string& name) const
{
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

FakeWebService::FakeWebService()
    : m_port(0)
    , m_stopping(false)
    , m_failTransfer(false)
    , m_slow(0)
    , m_malformed(false)
    , m_held(false)
    , m_heldNow(0)
    , m_releases(0)
    , m_entranceHostSet(false)
    , m_pvpRoomCount(0)
{
}

FakeWebService::~FakeWebService()
{
    stop();
}

void FakeWebService::start()
{
    assert(!isRunning());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = false;
    }
    m_server.reset(new httplib::Server);
    // One request per connection: a client that keeps its connections (the
    // engine's shared HTTP client lives across tests) must not hold stop()
    // up until an idle connection times out.
    m_server->set_keep_alive_max_count(1);
    auto serve = [this](const httplib::Request& req, httplib::Response& res)
    {
        Request r;
        r.httpMethod = req.method;
        r.service = req.matches[1];
        r.method = req.matches[2];
        r.contentType = req.get_header_value("Content-Type");
        r.body = req.body;
        r.fields.insert(req.params.begin(), req.params.end());
        Answer a = answer(r);

        bool fail = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            fail = m_failTransfer;
        }
        res.status = a.status;
        if (fail)
        {
            // Announce the whole body, send half of it, then drop the line.
            auto body = std::make_shared<std::string>(a.body.empty() ? "<x/>" : a.body);
            res.set_content_provider(body->size(), a.contentType,
                                     [body](size_t offset, size_t, httplib::DataSink& sink)
                                     {
                                         if (offset == 0)
                                         {
                                             sink.write(body->data(), body->size() / 2);
                                         }
                                         return false;
                                     });
        }
        else
        {
            res.set_content(a.body, a.contentType);
        }
    };
    const char* pattern = R"(/([^/]+)/([^/]+))";
    m_server->Get(pattern, serve);
    m_server->Post(pattern, serve);

    m_port = m_server->bind_to_any_port("127.0.0.1");
    assert(m_port > 0);
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // A stop() before the server loop runs would leave it waiting in accept().
    while (!m_server->is_running())
    {
        std::this_thread::yield();
    }
}

void FakeWebService::stop()
{
    if (!isRunning())
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_stopWake.notify_all();
    m_server->stop();
    m_thread.join();
    m_server.reset();
    m_port = 0;
}

std::string FakeWebService::host() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

std::string FakeWebService::url(const std::string& service, const std::string& method) const
{
    return "http://" + host() + "/" + service + "/" + method;
}

void FakeWebService::addRoute(const std::string& service, const std::string& method,
                              const Answer& answer)
{
    addRoute(service, method, [answer](const Request&) { return answer; });
}

void FakeWebService::addRoute(const std::string& service, const std::string& method,
                              Handler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[std::make_pair(service, method)] = std::move(handler);
}

void FakeWebService::addGameRoutes()
{
    for (const GameRoute& route : gameRoutes())
    {
        auto answer = route.answer;
        addRoute(route.service, route.method,
                 [this, answer](const Request& r) { return answer(*this, r); });
    }
}

void FakeWebService::publishDataFile(const std::string& name, const std::string& bytes)
{
    Answer served;
    served.body = bytes;
    addRoute("data", name, served);
    listDataFile(name, md5Hex(bytes));
}

void FakeWebService::listDataFile(const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_dataList)
    {
        if (entry.first == name)
        {
            entry.second = value;
            return;
        }
    }
    m_dataList.emplace_back(name, value);
}

std::vector<std::pair<std::string, std::string>> FakeWebService::dataCheckList() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dataList;
}

std::string FakeWebService::md5Hex(const std::string& bytes)
{
    std::string digest;
    CryptoPP::Weak::MD5 md5;
    CryptoPP::StringSource source(
        bytes, true,
        new CryptoPP::HashFilter(md5,
                                 new CryptoPP::HexEncoder(new CryptoPP::StringSink(digest), true)));
    return digest;
}

void FakeWebService::setEntranceHost(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entranceHostSet = true;
    m_entranceHost = text;
}

void FakeWebService::setUpdateLink(const std::string& link)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_updateLink = link;
}

std::vector<FakeWebService::Request> FakeWebService::entranceRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Request> out;
    for (const Request& r : m_requests)
    {
        if (r.service == "magic_entrance.asmx")
        {
            out.push_back(r);
        }
    }
    return out;
}

std::vector<FakeWebService::Request> FakeWebService::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::size_t FakeWebService::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

void FakeWebService::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

bool FakeWebService::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_arrived.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

void FakeWebService::setFailTransfer(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failTransfer = on;
}

void FakeWebService::setSlowAnswer(std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_slow = delay;
}

void FakeWebService::setMalformedBody(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_malformed = on;
}

void FakeWebService::holdAnswers(bool on)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = on;
        if (!on)
        {
            m_heldNow = 0;
        }
    }
    m_stopWake.notify_all();
}

void FakeWebService::releaseHeld()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_releases;
        m_heldNow = 0;
    }
    m_stopWake.notify_all();
}

bool FakeWebService::waitForHeld(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_arrived.wait_for(lock, timeout, [&] { return m_heldNow >= count; });
}

void FakeWebService::setAnswerFilter(Filter filter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_filter = std::move(filter);
}

FakeWebService::Answer FakeWebService::answer(const Request& request)
{
    Handler handler;
    Filter filter;
    bool malformed = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        m_arrived.notify_all();
        auto it = m_routes.find(std::make_pair(request.service, request.method));
        if (it != m_routes.end())
        {
            handler = it->second;
        }
        malformed = m_malformed;
        filter = m_filter;
    }
    waitSlow();
    if (!handler)
    {
        Answer missing;
        missing.status = 404;
        missing.body = "no such method";
        missing.contentType = "text/plain";
        return missing;
    }
    Answer a = handler(request);
    if (malformed)
    {
        a.body = malformedBody();
    }
    if (filter)
    {
        filter(request, a);
    }
    return a;
}

void FakeWebService::waitSlow()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_slow.count() > 0)
    {
        m_stopWake.wait_for(lock, m_slow, [this] { return m_stopping; });
    }
    if (!m_held)
    {
        return;
    }
    const std::uint64_t release = m_releases;
    ++m_heldNow;
    m_arrived.notify_all();
    m_stopWake.wait(lock, [&] { return m_stopping || !m_held || m_releases != release; });
}

std::string FakeWebService::xmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string FakeWebService::xmlString(const std::string& text)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<string xmlns=\"http://tempuri.org/\">" +
           xmlEscape(text) + "</string>";
}

const char* FakeWebService::malformedBody()
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<string xmlns=\"http://tempuri.org/\">12<";
}
