#ifndef GAME_CLIENT_CLIENTLOGIC_H
#define GAME_CLIENT_CLIENTLOGIC_H

#include "CardMenu/CardManager.h"
#include "CombatTypes.h"
#include "CommonUI/Reward.h"
#include "Dayly/DaylyManager.h"
#include "EventOperator.h"
#include "GameEvent.h"
#include "SceneRecord.h"
#include "engine/app/Tickable.h"
#include "engine/base/Object.h"

#include <boost/shared_ptr.hpp>
#include <ctime>
#include <map>
#include <string>
#include <vector>

class BattleScene;
class NTF_BattleBegin;
class RSP_JoinBattle;
class RSP_PlayerEnter;
class RSP_RoleReady;
class SEV_PvPRoleJoin;
class TiXmlElement;
class testGameEvent;

namespace engine
{
class HttpResponse;
class Node;
class Scene;
} // namespace engine

// The player's session on this phone: who the player is for the battle
// server and for the web service, the cached player data, the battle now
// shown, the world-map choices and the flags through which screens hand
// information to each other, and the client's own dispatcher for notices
// that never cross a transport. Reached from anywhere through DC().
//
// It is the target of its own web calls, and the HTTP client holds a
// reference to it until each answer has been delivered. The application
// owns it through a shared pointer and keeps one engine reference on it, so
// that only the shared pointer deletes it; a session made on its own is let
// go of with release(). The engine object comes first: the engine calls
// back through pointers to its members.
class ClientLogic : public engine::Object, public engine::Tickable
{
public:
    ClientLogic();
    virtual ~ClientLogic();

    std::string getName() const override { return "ClientLogic"; }
    // Sends a waiting login once the game service is known, the data files
    // are current and the build is current.
    void tick(unsigned long elapsed) override;

    // Starts the entrance and the version calls, installs the session's
    // handlers, registers the common widgets' layout loaders and loads the
    // game data and the interface sprite sheets; the application object
    // must exist.
    void init();
    // Registers the layout loaders of the common widgets in the shared
    // node-loader library (a name registered already keeps its loader).
    static void registerLayoutLoaders();
    // Takes the handlers that init installed on the application away again,
    // for a session that is replaced.
    void uninstallHandlers();

    // Hands a client-local notice to the handlers on m_localOperator.
    void notify(const GameEventPtr& event);
    // The entry of every server event that a transport delivers; dropped
    // while there is no application object.
    void receiveServerEvent(const GameEventPtr& event);
    // The relay reported that the room to join has no host.
    void hostNotExist();
    // The other phone of a battle between players is gone: a battle under
    // way is won by this player.
    void enemyLostConnect();

    void handelTestEvent(testGameEvent* e);
    void handelRSPJoinBattle(RSP_JoinBattle* e);
    void handelRSPPlayerEnter(RSP_PlayerEnter* e);
    // The battle server placed the player's hero: its object id and side.
    void handelRSPRoleReady(RSP_RoleReady* e);
    // Builds the battle screen off stage, queues the first board and
    // preloads the battle's pictures; the last one switches to the screen.
    void handelBattleBegin(NTF_BattleBegin* e);
    void BattlePreLoad();
    void preLoadRole(const RolePtr& role);
    // Lists "effect/<name>.png" of a "plist" animation; others add nothing.
    void preLoadEffect(int animationId);
    // One picture done; the last closes the overlay and cross-fades in.
    void BattleFinishPreLoad();
    // Drops the battle's cached pictures once after a battle.
    void clearUnuseRes();
    // A second player joined the battle this phone hosts.
    void handelPvPRoleJoin(SEV_PvPRoleJoin* e);

    // The player's own hero; empty before a role has been read.
    RolePtr getLocalRole() const { return m_localRole; }
    // The hero that this player id controls in the current battle; empty
    // before any battle or when it controls none.
    RolePtr getCurrentRole() const;
    // The player's cards; never empty.
    const CardManagerPtr& GetCardManager() const { return m_cardManager; }

    // Plays "music/<name>.mp3" as looping background music, unless that
    // music is already playing; an empty name changes nothing.
    void changeBGM(const std::string& name);

    // The start-up chain. The entrance names the game service (its host
    // into s_myDomain), then the data check runs; the version check runs
    // alongside and keeps an update link in m_updateUrl, shown in a box on
    // the running scene.
    void getMainEntrance();
    void getMainEntranceResult(engine::Node* node, engine::HttpResponse* response);
    void getVisionCheck();
    void getVisionCheckResult(engine::Node* node, engine::HttpResponse* response);

    // The data check: asks the game service for its list of data files,
    // downloads each file whose MD5 differs from the local copy and reloads
    // the game data after the last one. Needs s_myDomain.
    void dataCheck();
    void onGetDataCheckResult(engine::Node* node, engine::HttpResponse* response);
    void downLoadDataFile(const std::string& name);
    void downLoadDataFileResult(engine::Node* node, engine::HttpResponse* response);
    // Once every listed file is current: reloads the game data and marks
    // the check done.
    void updateCheckState();

    // Keeps a session id from the platform for the next tick that may send
    // it; a newer id replaces one still waiting.
    void loginBySid(const std::string& sid);
    // Sends the waiting session id, once.
    void realLoginBySid();
    void onLoginResult(engine::Node* node, engine::HttpResponse* response);
    // The platform logged the player out.
    void logOut();
    // Tells the service that the player leaves any player battle; a
    // confirmed leave returns to the in-process transport.
    void onLogOutPvPLeave();
    void onLogOutPvPLeaveResult(engine::Node* node, engine::HttpResponse* response);
    // A hosted player battle starts: the service is told, and a go starts
    // the battle on the battle server.
    void startPvP();
    void startPvPResult(engine::Node* node, engine::HttpResponse* response);
    // The battle of the scene record's step event against the own hero, at
    // the session's difficulty, scene and level, on the battle server.
    void beginStepBattle();
    // The answer to a walk of one step: the wait overlay closes once it
    // arrived while answering is on stage, and the session's scene record
    // takes the step's event. True when that event is a battle.
    static bool readStepMove(engine::HttpResponse* response, const engine::Node* answering);

    // Role creation: the name as typed and the class, for the account now
    // logged in; the answer acts only on the role-creation screen.
    void createRole(const std::string& name, int roleClass);
    void onCreateRolesult(engine::Node* node, engine::HttpResponse* response);

    // The server's last update time, polled from the tick: every check (the
    // accumulated milliseconds above CHECK_INTERVAL_MS) asks the service
    // when the last request is older than REQUEST_AGE_S, or when no server
    // stamp is stored. A stamp that moved by more than REQUEST_AGE_S
    // refreshes the daily data and the energy of a logged-in player.
    void LocalTimeUpdate(unsigned long elapsed);
    void getSvrUpdateTime();
    void getSvrUpdateTimeResult(engine::Node* node, engine::HttpResponse* response);
    // Store a stamp under "svrLastUpdateTime", or the time now under
    // "cliLastUpdateTime", and flush the store.
    void setSvrUpdateTime(const std::string& stamp);
    void setCliUpdateTime();
    // "YYYY-MM-DD[ hh[:mm[:ss]]]" in local time to seconds: 0 and the out
    // value set, or -1 (out value untouched) when the text has no date.
    static int API_StringToTime(const std::string& text, std::time_t& seconds);
    // Seconds to "%04d-%02d-%02d %02d:%02d:%02d" in local time; returns 0.
    static int API_TimeToString(std::string& text, std::time_t seconds);
    // The local time now, from the engine's time-of-day clock: year (in
    // full), month (1 to 12), day, hour, minute and second of out; other
    // fields stay.
    static void GetTime(std::tm& out);
    static std::time_t GetTime();

    // The player data: the user-data answer rebuilds the hero and cards; an
    // account without a hero goes to role creation.
    void updateRole();
    void onUpdateRolesult(engine::Node* node, engine::HttpResponse* response);
    // Fills hero and cards from a "Table" element; touches no session field.
    static void readRole(const TiXmlElement* table, const RolePtr& role,
                         const CardManagerPtr& cards);
    void getUserEnegy();
    void GetUserEnegyResult(engine::Node* node, engine::HttpResponse* response);

    // The scene record: map progress and the current step's event, then
    // EV_ReceiveSceneData. An answer without "Table" changes nothing.
    void updateSceneRecord();
    void onUpdateSceneRecord(engine::Node* node, engine::HttpResponse* response);
    // Rebuilds the hero's quests from a quest element, and its scene-quest
    // ids when the element has "SceneQuest"; null changes nothing.
    void fillQuestData(const RolePtr& role, TiXmlElement* quests);
    // Rebuilds today's scene quests by id; null changes nothing.
    void filltodaySceneQuests(TiXmlElement* quests);

    // The daily activities, built from the answer and the shipped daily
    // data, then EV_ReceiveDaylyData. The manager exists after any answer.
    void updateDayly();
    void updateDaylyResult(engine::Node* node, engine::HttpResponse* response);

    // Applies one reward to the hero (1 experience, 2 gold, 3 items, 4 a
    // card; other kinds nothing), then EV_ReceiveRoleData. An empty reward
    // is refused and logged, without the notice.
    void getRewardUpdate(const RewardPtr& reward);
    // The reward of a won map step, with the wait overlay on the running
    // scene; the answer pays the step's rewards once, into the result popup
    // over the battle screen, and raises the finished value of the level.
    // An answer that pays nothing opens the popup with zero rows.
    void getReward();
    void ongetRewardRolesult(engine::Node* node, engine::HttpResponse* response);

    // A purchase order's state: paid (2) sets the diamonds to the answer's
    // balance, with EV_UpdateDiamend, and settles the order; closed (3)
    // only settles it; anything else leaves it pending.
    void getOrderState(const std::string& orderId);
    void onGetOrderStateResult(engine::Node* node, engine::HttpResponse* response);

    // The host's two session entries.
    static void _loginBySid(ClientLogic* session, const std::string& sid);
    static void _logOut(ClientLogic* session);

    EventOperator m_localOperator;
    // The game plays on the in-process server.
    bool m_localMode;
    // When on, server events for another player id are dropped.
    bool m_playerIdFilter;
    // The background music now playing.
    std::string m_bgmName;
    // The battle screen built off-stage, and its scene, until the switch.
    BattleScene* m_pendingBattleLayer;
    engine::Scene* m_pendingBattleScene;
    // Pictures to load before the battle screen shows, and how many are left.
    std::vector<std::string> m_preloadFiles;
    int m_preloadCount;
    // The version check: "wait" until it answers, then empty (this build is
    // current) or the link to the update.
    std::string m_updateUrl;
    // A session id waiting to be sent.
    std::string m_loginSid;
    // A login by session id is under way; a log-out ends it.
    bool m_sidLoginSent;
    bool m_playerEntered;
    RolePtr m_localRole;
    // The player's card collection, replaced by each user-data answer.
    CardManagerPtr m_cardManager;
    // The battle of the last battle begin.
    BattlePtr m_battle;
    SceneRecord m_sceneRecord;
    DaylyManagerPtr m_daylyManager;
    // Today's scene quests by quest id.
    std::map<int, TaskPtr> m_todaySceneQuests;
    // First top-up reward: 0 not topped up, 1 to claim, 2 claimed.
    int m_fstRecharge;
    // Free card draws left.
    int m_freeCashapon;
    // Show the welcome overlay at the next entry to the hub.
    bool m_showWelcome;
    // The player id the current battle server gave this client.
    int m_playerId;
    // The user id of the logged-in player at the web service.
    std::string m_uid;
    // World-map choices.
    int m_difficulty;
    int m_sceneId;
    int m_levelId;
    // The player won the last battle, and that battle's mode.
    bool m_battleWon;
    int m_battleMode;
    // The operator's notice was shown in this run.
    bool m_noticeShown;
    bool m_cardMenuOpen;
    // The battle's pictures are to be dropped at the next menu screen.
    bool m_resourcesDirty;
    bool m_hostMissing;
    // A second player joined the battle that this phone hosts.
    bool m_pvpPeerJoined;
    // Levels gained by the hero's last experience gain.
    int m_levelsGained;

    // Milliseconds of ticks since the last server time check.
    static unsigned long s_timeAccumulator;
    static const unsigned long CHECK_INTERVAL_MS = 15000;
    static constexpr double REQUEST_AGE_S = 600.0;

    // Host, with any path prefix, of the game web service; empty until known.
    static std::string s_myDomain;

private:
    // Pays what a reward answer lists into the result popup over screen.
    void readRewardAnswer(engine::HttpResponse* response, BattleScene* screen);
    // The result popup over screen with zero gold and experience rows.
    void showZeroRewards(BattleScene* screen);

    ClientLogic(const ClientLogic&) = delete;
    ClientLogic& operator=(const ClientLogic&) = delete;
};

typedef boost::shared_ptr<ClientLogic> ClientLogicPtr;

#endif
