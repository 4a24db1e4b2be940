/*
 * Runs the player's session: start-up, login, account data, battles and rewards. init() asks the
 * entrance service for the game host and for an update; the host's answer starts the data check,
 * and tick() sends a waiting login once all three are settled. The login's user id then drives the
 * role, daily and scene requests, whose handlers fill the session and notify the local listeners.
 * A battle notice builds the battle scene and shows it after its pictures are loaded. Each web
 * call names the handler that takes its answer.
 */
#include "ClientLogic.h"

#include "AddEffectAction.h"
#include "AddTeamEffectAction.h"
#include "Battle.h"
#include "BattleScene.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/GameAnimationManager.h"
#include "Skill.h"
#include "SkillAction.h"
#include "Team.h"
#include "engine/textures/TextureCache.h"
#include "BattleScene/CardBodyUI.h"
#include "CardData.h"
#include "CombatMath.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/HpBar.h"
#include "CommonUI/ItemTips.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/MessageBox3.h"
#include "CommonUI/MyMessageBox.h"
#include "CommonUI/NewRegisterLogin.h"
#include "CommonUI/PvP.h"
#include "CommonUI/RewardItem.h"
#include "CommonUI/RoleInfoView.h"
#include "CommonUI/SmallHead.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "CreatureCard.h"
#include "Dayly/DaylyData.h"
#include "EV_ReceiveDaylyData.h"
#include "EV_ReceiveRoleData.h"
#include "EV_ReceiveSceneData.h"
#include "EV_UpdateDiamend.h"
#include "EntranceSetting.h"
#include "Equipment.h"
#include "EventCallback.h"
#include "GameApp.h"
#include "GameRes.h"
#include "ItemManager.h"
#include "ItemScene/ItemScene.h"
#include "LevelSelect/RewardView.h"
#include "LoginScene/CreateRoleScene.h"
#include "LoginScene/LoginScene.h"
#include "NTF_BattleBegin.h"
#include "REQ_CreateBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "RSP_JoinBattle.h"
#include "RSP_PlayerEnter.h"
#include "RSP_RoleReady.h"
#include "Role.h"
#include "SEV_PvPRoleJoin.h"
#include "ShopScene/OrderManager.h"
#include "Task.h"
#include "WebCall.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Logger.h"
#include "engine/base/TimeOfDay.h"
#include "engine/files/FileUtils.h"
#include "engine/files/UserDefault.h"
#include "engine/http/HttpForm.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Scene.h"
#include "engine/textures/SpriteFrameCache.h"
#include "testGameEvent.h"

#include <boost/make_shared.hpp>
#include <cassert>
#include <cstdio>
#include <limits>
#include <map>
#include <tinyxml.h>

namespace
{
// The version check's state until it answers.
const char* const kUpdateUrlWaiting = "wait";
// The battle's sides, its first picture, the class animations of a hero
// without power by party, and the cross-fade into the battle.
const int kLeftSide = 1;
const int kRightSide = 2;
const char* const kSuperPicture = "effect/super.png";
const std::map<int, int> kClassAnimations = {{1, 12048}, {2, 12051}, {3, 12057}};
const float kBattleFadeSeconds = 0.2f;
// The interface text shown with the update link.
const char* const kNeedUpdate = "needUpdate";

// The interface sprite sheets, in load order.
const char* const kInterfaceSheets[] = {"ui/UI1.plist", "ui/UI2.plist", "ui/UI3.plist",
                                        "ui/UI4.plist", "langruage/UIlang.plist"};

const int kStartChoice = 1;

// Played once a login has found the player.
const char* const kLoginSound = "soundeff/soundeff_0004.wav";

// The log-out's leave: no winner, a player battle.
const int kLeaveNoWinner = -1;
const int kLeaveBattleMode = 1;

// The role creation's answer: made, or the service's three refusals.
const int kRoleCreated = 0;
const int kFirstCreateRoleError = 1;
const int kLastCreateRoleError = 3;

// The screen of class T when it is the first child of the running scene:
// answers that act on a screen drop themselves while another one shows.
template <typename T> T* shownScreen()
{
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (scene == nullptr || scene->getChildren().empty())
    {
        return nullptr;
    }
    // A first child of another class gives null too, so callers need one test for both cases.
    return dynamic_cast<T*>(scene->getChildren().front());
}

// Key/value store entries of the server time sync.
const char* const kSvrLastUpdateTime = "svrLastUpdateTime";
const char* const kCliLastUpdateTime = "cliLastUpdateTime";
// The layout API_TimeToString() writes and API_StringToTime() can read back.
const char* const kStampFormat = "%04d-%02d-%02d %02d:%02d:%02d";
const int kTmYearBase = 1900;

// A stamp in seconds; one that does not parse counts as the epoch.
std::time_t stampSeconds(const std::string& text)
{
    // The parser leaves this value alone when it fails, which is what makes a broken or empty
    // stamp the epoch.
    std::time_t seconds = 0;
    ClientLogic::API_StringToTime(text, seconds);
    return seconds;
}

// The row of the role data that every hero starts from.
const int kBaseRoleData = 1;
const int kSkillSlots = 6;
const int kCardSlots = 4;
const int kNewRegisterDiamonds = 50;
const int kFullRecover = -1;

// The hero's picture by class, 1 to 5.
const char* const kClassPictures[] = {"monster/datianshi", "monster/meimo", "monster/renyu",
                                      "monster/yaojing", "monster/youling"};
// Taken from the array, so the range check in readRole() follows when a picture is added.
const int kClassCount = sizeof kClassPictures / sizeof kClassPictures[0];

// The integer of an element; a missing or empty one leaves the value.
void readInt(const TiXmlElement* parent, const char* name, int& value)
{
    const std::string text = WebCall::elementText(parent, name);
    if (!text.empty())
    {
        value = WebCall::readNumber(text);
    }
}

// TinyXML gives no text for an empty element, so both an absent and an empty one keep the caller's
// value.
void readText(const TiXmlElement* parent, const char* name, std::string& value)
{
    const TiXmlElement* element = parent->FirstChildElement(name);
    if (element != NULL && element->GetText() != NULL)
    {
        value = element->GetText();
    }
}

// An element's text read as an embedded document; false without a root.
bool embeddedDocument(const TiXmlElement* parent, const char* name, TiXmlDocument& doc)
{
    const std::string text = WebCall::elementText(parent, name);
    return !text.empty() && WebCall::parseText(text, doc);
}

// value - by, saturated: the service's numbers may be at the int limits.
int lowered(int value, int by)
{
    // The test is made before the subtraction, which could otherwise overflow. It needs a by of 0
    // or more. With by 1900, a value of 2000 gives 100, and the lowest int stays the lowest int.
    return value < std::numeric_limits<int>::min() + by ? std::numeric_limits<int>::min()
                                                        : value - by;
}

// The number after the separator at, or 0 when there is none.
int numberAfter(const std::string& text, std::size_t at)
{
    // In "12:30" the separator is at 2 and the result is 30. A separator at the very end leaves an
    // empty text to read, not a position out of range.
    return at == std::string::npos ? 0 : WebCall::readNumber(text.substr(at + 1));
}

// The item service, and its order states that settle an order.
const char* const kItemService = "ItemService.asmx";
// A stage code is difficulty, scene and level in decimal places.
const int kStageDifficulty = 10000;
const int kStageScene = 100;
const int kOrderPaid = 2;
const int kOrderClosed = 3;

// The kinds of reward the session applies.
const int kRewardExperience = 1;
const int kRewardGold = 2;
const int kRewardItem = 3;
const int kRewardCard = 4;

// The result popup without PvP rows.
const int kNoPvPValue = -1;
// The tutorial step that a first rewarded win moves on.
const int kTutorialFirstWin = 2;
// Map positions of each difficulty: difficulty x 10000 + scene x 100 + level.
const int kDifficultySpan = 10000;
const int kNormalDifficulty = 1;
const int kHardDifficulty = 2;
const int kEliteDifficulty = 3;

// The enemy of a hosted player battle started on the in-process server.
const int kPvPEnemyRoleData = 101;
const int kPvPGo = 0;

// The daily service and its data, as shipped.
const char* const kDaylyService = "DaylyTaskService.asmx";
const char* const kDaylyData = "data/dayly.xml";
// A daily answer the client ignores.
const int kDaylyIgnored = -1;
const int kDefaultDaylyId = 1;

// A present child's leading integer, 0 without text; a missing child keeps
// the value.
void readNumberChild(const TiXmlElement* parent, const char* name, int& value)
{
    // Differs from readInt() for an empty element: there the old value stays, here it becomes 0.
    const TiXmlElement* child = parent->FirstChildElement(name);
    if (child == nullptr)
    {
        return;
    }
    const char* text = child->GetText();
    value = text == nullptr ? 0 : WebCall::readNumber(text);
}

engine::HttpForm uidForm(const std::string& uid)
{
    engine::HttpForm form;
    form.add("uid", uid);
    return form;
}

// The body of both entrance calls.
engine::HttpForm entranceForm()
{
    const EntranceSetting& setting = EntranceSetting::getInstance();
    engine::HttpForm form;
    form.add("plantForm", setting.platform())
        .add("lang", setting.language())
        .add("vision", setting.version())
        .add("key", setting.key());
    return form;
}

} // namespace

std::string ClientLogic::s_myDomain;
unsigned long ClientLogic::s_timeAccumulator = 0;

// m_updateUrl starts with a non-empty word, which holds back the login in tick() until the version
// check has replaced it with an empty link. The stage choice starts at difficulty, scene and level
// 1.
ClientLogic::ClientLogic()
    : m_localMode(true)
    , m_playerIdFilter(false)
    , m_pendingBattleLayer(NULL)
    , m_pendingBattleScene(NULL)
    , m_preloadCount(0)
    , m_updateUrl(kUpdateUrlWaiting)
    , m_sidLoginSent(false)
    , m_playerEntered(false)
    , m_cardManager(boost::make_shared<CardManager>())
    , m_fstRecharge(0)
    , m_freeCashapon(0)
    , m_showWelcome(true)
    , m_playerId(0)
    , m_difficulty(kStartChoice)
    , m_sceneId(kStartChoice)
    , m_levelId(kStartChoice)
    , m_battleWon(false)
    , m_battleMode(0)
    , m_noticeShown(false)
    , m_cardMenuOpen(false)
    , m_resourcesDirty(false)
    , m_hostMissing(false)
    , m_pvpPeerJoined(false)
    , m_levelsGained(0)
{
}

// Gives back the reference handelBattleBegin() took on the battle scene. The pending layer is a
// child of that scene and needs no release of its own.
ClientLogic::~ClientLogic()
{
    if (m_pendingBattleScene != nullptr)
    {
        m_pendingBattleScene->release();
    }
}

// Starts the session; the app object must exist. The entrance call and the version check do not
// depend on each other, and tick() waits for the outcome of both. The five remote handlers are the
// ones uninstallHandlers() takes back.
void ClientLogic::init()
{
    GameApp* app = GameApp::App();
    assert(app != NULL);
    getMainEntrance();
    getVisionCheck();
    m_localOperator.install(EventCallback(this, &ClientLogic::handelTestEvent));
    app->installRemoteEventHandle(EventCallback(this, &ClientLogic::handelRSPJoinBattle));
    app->installRemoteEventHandle(EventCallback(this, &ClientLogic::handelRSPPlayerEnter));
    app->installRemoteEventHandle(EventCallback(this, &ClientLogic::handelRSPRoleReady));
    app->installRemoteEventHandle(EventCallback(this, &ClientLogic::handelBattleBegin));
    app->installRemoteEventHandle(EventCallback(this, &ClientLogic::handelPvPRoleJoin));
    // Comes before any screen is read in this session, because a layout can build a custom class
    // only through a registered loader.
    registerLayoutLoaders();
    // Loads the tables for a first time; updateCheckState() loads them again with true after
    // refreshed files have been saved.
    GameRes::loadRes(false);
    // The sheets ship with the host; a missing one is logged and skipped.
    for (const char* sheet : kInterfaceSheets)
    {
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    }
    m_bgmName.clear();
    m_noticeShown = false;
    m_cardMenuOpen = false;
    m_showWelcome = true;
    m_levelsGained = 0;
}

// Ties the class names that layouts mention to the loaders that build them. The spelling must
// match the layouts, including the lower-case "newRegisterLogin" and the box registered as
// "MagicMessageBox".
void ClientLogic::registerLayoutLoaders()
{
    layoutbound::registerLoader("Card", CreatureCardLoader::loader());
    layoutbound::registerLoader("Body", CardBodyUILoader::loader());
    layoutbound::registerLoader("Bar", HpBarLoader::loader());
    layoutbound::registerLoader("SmallHead", SmallHeadLoader::loader());
    layoutbound::registerLoader("MagicMessageBox", MyMessageBoxLoader::loader());
    layoutbound::registerLoader("MessageBox2", MessageBox2Loader::loader());
    layoutbound::registerLoader("MessageBox3", MessageBox3Loader::loader());
    layoutbound::registerLoader("ExitBox", ExitBoxLoader::loader());
    layoutbound::registerLoader("RoleInfoView", RoleInfoViewLoader::loader());
    layoutbound::registerLoader("Transferring", TransferringLoader::loader());
    layoutbound::registerLoader("newRegisterLogin", NewRegisterLoginLoader::loader());
    layoutbound::registerLoader("Tutorial", TutorialLoader::loader());
    layoutbound::registerLoader("RewardItem", RewardItemLoader::loader());
    layoutbound::registerLoader("ItemTips", ItemTipsLoader::loader());
    layoutbound::registerLoader("PvP", PvPLoader::loader());
}

// Names the same object and methods as init() did, so a handler added there needs a line here as
// well. The local test handler sits on m_localOperator and is not touched.
void ClientLogic::uninstallHandlers()
{
    GameApp* app = GameApp::App();
    if (app == NULL)
    {
        return;
    }
    app->uninstallRemoteEventHandle(EventCallback(this, &ClientLogic::handelRSPJoinBattle));
    app->uninstallRemoteEventHandle(EventCallback(this, &ClientLogic::handelRSPPlayerEnter));
    app->uninstallRemoteEventHandle(EventCallback(this, &ClientLogic::handelRSPRoleReady));
    app->uninstallRemoteEventHandle(EventCallback(this, &ClientLogic::handelBattleBegin));
    app->uninstallRemoteEventHandle(EventCallback(this, &ClientLogic::handelPvPRoleJoin));
}

// The login goes out when a session id waits, the host is known, the data files are current and
// the version check came back without a link. Sending clears the id, so later ticks do not repeat
// it. Orders and the time sync run whatever the login does.
void ClientLogic::tick(unsigned long elapsed)
{
    if (!m_loginSid.empty() && !s_myDomain.empty() &&
        GameRes::s_DataCheckState == GameRes::CHECK_CURRENT && m_updateUrl.empty())
    {
        realLoginBySid();
    }
    OrderManager::getInstance().tick(elapsed);
    LocalTimeUpdate(elapsed);
}

// Reaches the handlers installed on the session's own operator. receiveServerEvent() goes through
// the app instead, as an event from the server would.
void ClientLogic::notify(const GameEventPtr& event)
{
    m_localOperator.notify(event.get());
}

void ClientLogic::receiveServerEvent(const GameEventPtr& event)
{
    GameApp* app = GameApp::App();
    if (app)
    {
        app->receiveServerEvent(event.get());
    }
}

void ClientLogic::hostNotExist()
{
    m_hostMissing = true;
}

// Judges the other phone's leaving by how far the two had come. With no peer joined and no battle,
// matchmaking just resets. During a running battle it counts as a win and opens the result popup.
void ClientLogic::enemyLostConnect()
{
    if (!m_pvpPeerJoined && !m_battle)
    {
        PvP::resetPvP();
        return;
    }
    // Cleared before the early returns below, so a later match does not start with the old peer
    // counted as joined.
    m_pvpPeerJoined = false;
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    engine::Node* first =
        running != nullptr && !running->getChildren().empty() ? running->getChildren().front() : nullptr;
    BattleScene* screen = dynamic_cast<BattleScene*>(first);
    // After the server's end notice the other phone's leaving changes no
    // result: a lost battle stays lost.
    if (screen != nullptr && screen->isBattleOver())
    {
        engine::logInfo("the other phone left after the battle's end");
        return;
    }
    // Set before the screen is examined: the win is kept even when no popup can open, and
    // showZeroRewards() reads it.
    m_battleWon = true;
    if (first == nullptr)
    {
        return;
    }
    // The result popup opens only over the battle screen. Before it shows
    // (the battle still being prepared) the win is only recorded, and an
    // open matchmaking box looks again.
    if (screen == nullptr)
    {
        engine::logWarning("the other phone left before the battle screen showed");
        PvP::resetPvP();
        return;
    }
    showZeroRewards(screen);
}

// Opens the result popup with one gold and one experience entry whose amounts are left unset. It
// serves a win by the other side's leaving and a won battle whose answer paid nothing.
void ClientLogic::showZeroRewards(BattleScene* screen)
{
    // Only shown: nothing is added to the player's data.
    RewardPtr gold = boost::make_shared<Reward>();
    gold->RewardType = kRewardGold;
    RewardPtr experience = boost::make_shared<Reward>();
    experience->RewardType = kRewardExperience;
    RewardView::onSetReward(gold, screen, m_battleWon, kNoPvPValue, kNoPvPValue);
    RewardView::onSetReward(experience, screen, m_battleWon, kNoPvPValue, kNoPvPValue);
}

void ClientLogic::handelTestEvent(testGameEvent* /*e*/)
{
}

void ClientLogic::handelRSPJoinBattle(RSP_JoinBattle* /*e*/)
{
}

void ClientLogic::handelRSPPlayerEnter(RSP_PlayerEnter* e)
{
    // getCurrentRole() looks the player up in the battle by this id.
    m_playerId = e->playerId;
    m_playerEntered = true;
}

// Gives the local hero the object id and the side the server chose. Before the user data has
// arrived there is no hero, and the notice has no effect.
void ClientLogic::handelRSPRoleReady(RSP_RoleReady* e)
{
    if (!m_localRole)
    {
        return;
    }
    m_localRole->m_oid = e->roleOid;
    m_localRole->m_side = e->side;
}

// Takes over the battle, builds its screen off stage and starts the preload. The checks cover what
// BattlePreLoad() later dereferences without asking: both teams and the first hero of each.
void ClientLogic::handelBattleBegin(NTF_BattleBegin* e)
{
    // In a battle between players the notice comes from the other phone.
    if (!e->battle || !e->board || !e->battle->getTeam(kLeftSide) ||
        !e->battle->getTeam(kRightSide) || !e->battle->getTeam(kLeftSide)->getRoleByIndex(0) ||
        !e->battle->getTeam(kRightSide)->getRoleByIndex(0))
    {
        engine::logWarning("battle begin without a battle, a board or a hero on each side dropped");
        return;
    }
    m_battle = e->battle;
    m_battle->rebindBattle();
    if (m_localRole)
    {
        // A bare pointer; m_battle is what keeps the battle alive.
        m_localRole->m_battle = m_battle.get();
    }
    BattleScene* layer = BattleScene::Load();
    if (layer == nullptr)
    {
        engine::logError("battle begin: %s does not load", BattleScene::LAYOUT);
        return;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    // The scene is not running yet, so this reference keeps it alive through the preload. It is
    // held on after the switch, until the next battle replaces it or the session ends.
    scene->retain();
    if (m_pendingBattleScene != nullptr)
    {
        m_pendingBattleScene->release();
    }
    m_pendingBattleScene = scene;
    // Not retained: the layer lives as a child of the pending scene.
    m_pendingBattleLayer = layer;
    // The screen must be filled before the preload starts, because BattlePreLoad() ends by
    // switching to it within the same call.
    layer->OnEventS2CInit(e);
    BattlePreLoad();
}

// Works in three steps: collect the picture names, set the counter to their number, then load them
// one by one. With eight names the counter runs from 8 to 0, and the eighth BattleFinishPreLoad()
// shows the battle.
void ClientLogic::BattlePreLoad()
{
    m_preloadFiles.clear();
    m_preloadCount = 0;
    Transferring::onTransferring(engine::Director::getInstance().getRunningScene(), true);
    // Also guarantees a non-empty list, so that BattleFinishPreLoad() runs at least once and the
    // switch takes place.
    m_preloadFiles.push_back(kSuperPicture);
    preLoadRole(m_battle->getTeam(kLeftSide)->getRoleByIndex(0));
    preLoadRole(m_battle->getTeam(kRightSide)->getRoleByIndex(0));
    // Set before the first load, since each load lowers it.
    m_preloadCount = static_cast<int>(m_preloadFiles.size());
    // A copy: the last one switches the scene.
    const std::vector<std::string> files = m_preloadFiles;
    for (const std::string& file : files)
    {
        engine::TextureCache::getInstance().addImage(FileUtils::getInstance().fullPathForFilename(file));
        BattleFinishPreLoad();
    }
}

// Lists the pictures one hero may need: the portrait, the class animation of a hero without power,
// the three animations of each skill, and those of the effects its actions add. A party 2 hero
// without power gets animation 12051.
void ClientLogic::preLoadRole(const RolePtr& role)
{
    m_preloadFiles.push_back(role->m_pic + ".png");
    if (role->m_power == 0)
    {
        const auto found = kClassAnimations.find(role->m_party);
        if (found != kClassAnimations.end())
        {
            preLoadEffect(found->second);
        }
    }
    for (const auto& entry : role->m_skills)
    {
        const SkillPtr& skill = entry.second;
        if (!skill)
        {
            continue;
        }
        preLoadEffect(skill->beginAnimation);
        preLoadEffect(skill->fireAnimation);
        preLoadEffect(skill->hitAnimation);
        for (const SkillActionPtr& action : skill->m_actions)
        {
            int effectId = 0;
            if (!action)
            {
                continue;
            }
            // The action's name decides the cast, and static_cast checks nothing, so each name
            // here must belong to the class it is cast to.
            if (action->getName() == "AddEffect")
            {
                effectId = static_cast<const AddEffectAction&>(*action).m_effectId;
            }
            else if (action->getName() == "AddTeamEffect")
            {
                effectId = static_cast<const AddTeamEffectAction&>(*action).m_effectId;
            }
            else
            {
                continue;
            }
            // The action holds just the effect's id; the animations stand in the effect's data
            // row. An id without a row adds nothing.
            const TiXmlElement* data = GameRes::resFindEffectData(effectId);
            if (data == nullptr)
            {
                continue;
            }
            // TinyXML leaves the variable alone when the attribute is missing, so both need a
            // starting value.
            int addAnimation = 0;
            int triggerAnimation = 0;
            data->QueryIntAttribute("m_addAnimation", &addAnimation);
            data->QueryIntAttribute("m_triggerAnimation", &triggerAnimation);
            preLoadEffect(addAnimation);
            preLoadEffect(triggerAnimation);
        }
    }
}

// Turns an animation id into a picture name: a "plist" animation named "fire" adds
// "effect/fire.png". Unknown ids and other animation types are left out. A picture used twice is
// listed twice, and the counter, taken from the list's size, still comes out even.
void ClientLogic::preLoadEffect(int animationId)
{
    const TiXmlElement* data = GameAnimationManager::getInstance().findAnimationData(animationId);
    if (data == nullptr)
    {
        return;
    }
    const char* type = data->Attribute("animationType");
    const char* name = data->Attribute("name");
    if (type == nullptr || name == nullptr || std::string(type) != "plist")
    {
        return;
    }
    m_preloadFiles.push_back(std::string("effect/") + name + ".png");
}

// Counts one loaded picture. The last one closes the overlay and cross-fades to the pending scene.
void ClientLogic::BattleFinishPreLoad()
{
    --m_preloadCount;
    if (m_preloadCount > 0)
    {
        return;
    }
    Transferring::onTransferringClosed();
    if (m_pendingBattleScene != nullptr)
    {
        engine::Director::getInstance().replaceScene(m_pendingBattleScene, engine::TransitionType::CROSS_FADE,
                                                     kBattleFadeSeconds);
    }
    // The preload is over, so the bare pointer is dropped. The scene keeps its reference.
    m_pendingBattleLayer = nullptr;
}

// Purges when m_resourcesDirty is set and then resets it, so calls in between cost nothing.
void ClientLogic::clearUnuseRes()
{
    if (!m_resourcesDirty)
    {
        return;
    }
    clearGameCache();
    engine::Director::getInstance().purgeCachedData();
    m_resourcesDirty = false;
}

void ClientLogic::handelPvPRoleJoin(SEV_PvPRoleJoin* /*e*/)
{
    // Marked before the request, so a disconnect while startPvP() waits for its answer is treated
    // as a peer that had joined.
    m_pvpPeerJoined = true;
    startPvP();
}

// Gives an empty pointer outside a battle, so callers must test the result.
RolePtr ClientLogic::getCurrentRole() const
{
    return m_battle ? m_battle->findPlayerRole(m_playerId) : RolePtr();
}

// Asking for the music already chosen does not restart it. The name comes without folder and
// ending: "town" plays "music/town.mp3". init() clears the stored name, so the first request of a
// session goes through.
void ClientLogic::changeBGM(const std::string& name)
{
    if (name.empty() || name == m_bgmName)
    {
        return;
    }
    m_bgmName = name;
    engine::AudioEngine::getInstance().playBackgroundMusic(
        FileUtils::getInstance().fullPathForFilename("music/" + name + ".mp3"), true);
}

void ClientLogic::dataCheck()
{
    WebCall::get(WebCall::gameUrl("getDataCheck"), this,
                 HTTPRESPONSE_SEL(ClientLogic::onGetDataCheckResult));
}

// Compares the data files with the service's list and requests each stale one. With none stale the
// check is done at once; otherwise updateCheckState() finishes it after the last download. A
// failed or broken answer does not mark the data as current.
void ClientLogic::onGetDataCheckResult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    if (!WebCall::parseAnswer(response, doc))
    {
        engine::logWarning("data check: the list does not parse");
        return;
    }
    GameRes::getServerData(doc.RootElement());

    bool anyStale = false;
    for (std::map<std::string, int>::const_iterator it = GameRes::m_fileCheckState.begin();
         it != GameRes::m_fileCheckState.end(); ++it)
    {
        if (it->second == GameRes::FILE_STALE)
        {
            anyStale = true;
            // Writes the new state under a name the map already holds, so the walk over the map
            // goes on undisturbed.
            downLoadDataFile(it->first);
        }
    }
    if (!anyStale)
    {
        GameRes::s_DataCheckState = GameRes::CHECK_CURRENT;
    }
}

void ClientLogic::downLoadDataFile(const std::string& name)
{
    // A name that could leave the data folder is never requested: it stays
    // stale and the check stays unfinished.
    if (!GameRes::isPlainFileName(name))
    {
        engine::logWarning("data check: refused file name");
        return;
    }
    // Set before the request, so the file counts as unfinished until its content has been saved.
    GameRes::m_fileCheckState[name] = GameRes::FILE_DOWNLOADING;
    // The name travels along as the request's tag, from which downLoadDataFileResult() learns
    // which file the answer belongs to.
    WebCall::get(WebCall::dataUrl(name), this,
                 HTTPRESPONSE_SEL(ClientLogic::downLoadDataFileResult), name);
}

void ClientLogic::downLoadDataFileResult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    // A body that is not a whole document is not saved: the file stays
    // pending, as after a failed transfer.
    if (!GameRes::saveFile(WebCall::bodyText(response), response->getHttpRequest()->getTag()))
    {
        return;
    }
    updateCheckState();
}

// Runs after each saved file and returns while another one is not current. With three files and
// two of them done, nothing happens yet; the third call loads the tables.
void ClientLogic::updateCheckState()
{
    for (std::map<std::string, int>::const_iterator it = GameRes::m_fileCheckState.begin();
         it != GameRes::m_fileCheckState.end(); ++it)
    {
        if (it->second != GameRes::FILE_CURRENT)
        {
            return;
        }
    }
    // The tables are reloaded before the state changes, because the state is what lets tick() send
    // the login.
    GameRes::loadRes(true);
    GameRes::s_DataCheckState = GameRes::CHECK_CURRENT;
}

// Just stores the id; tick() sends it when the start-up checks allow. A second call before that
// replaces the first id.
void ClientLogic::loginBySid(const std::string& sid)
{
    m_loginSid = sid;
}

void ClientLogic::_loginBySid(ClientLogic* session, const std::string& sid)
{
    if (session != NULL)
    {
        session->loginBySid(sid);
    }
}

void ClientLogic::_logOut(ClientLogic* session)
{
    if (session != NULL)
    {
        session->logOut();
    }
}

// Leaves a player battle, resets what belongs to the old login and shows a new login screen. If
// that screen cannot be built, the current one stays.
void ClientLogic::logOut()
{
    // Not waited for: its answer only changes the transport back.
    onLogOutPvPLeave();
    // Tells onLoginResult() that a login answer still under way is no longer wanted.
    m_sidLoginSent = false;
    Tutorial::retTutorialStep();
    // The result popups stay with the screen that goes; the next battle's
    // open anew.
    RewardItem::forgetCurrent();
    RewardView::forgetCurrent();
    // The user id and the cached data stay: the next login overwrites them.
    engine::Scene* fresh = LoginScene::scene();
    if (fresh != nullptr)
    {
        engine::Director::getInstance().replaceScene(fresh);
    }
    engine::logInfo("log-out: tutorial step %d, back to the login screen",
                    Tutorial::getTutorialStep());
}

void ClientLogic::onLogOutPvPLeave()
{
    engine::HttpForm form;
    form.add("uid", m_uid).add("isWinner", kLeaveNoWinner).add("battleMod", kLeaveBattleMode);
    WebCall::post(WebCall::gameUrl("leavePvP"), form, this,
                  HTTPRESPONSE_SEL(ClientLogic::onLogOutPvPLeaveResult));
}

// Goes back to the in-process server when the service confirms the leave with 0. Any other answer
// leaves the transport and m_localMode as they are.
void ClientLogic::onLogOutPvPLeaveResult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    if (!WebCall::parseAnswer(response, doc))
    {
        return;
    }
    const TiXmlElement* leave = doc.RootElement();
    // The result may be the root itself or a child of it; both forms are accepted.
    if (leave->ValueStr() != "LeavePvPResult")
    {
        leave = leave->FirstChildElement("LeavePvPResult");
    }
    // Starts at -1 because 0 means success: a code that was not read must not pass for one.
    int result = -1;
    if (leave == NULL || !WebCall::readCode(WebCall::elementText(leave, "result"), result) ||
        result != 0)
    {
        return;
    }
    GameApp* app = GameApp::App();
    if (app != NULL)
    {
        app->useLocalNetWork();
    }
    m_localMode = true;
}

void ClientLogic::startPvP()
{
    engine::HttpForm form;
    form.add("uid", m_uid);
    WebCall::post(WebCall::gameUrl("startPvP"), form, this, HTTPRESPONSE_SEL(ClientLogic::startPvPResult));
}

// Starts the player battle once the service answers 0. In local mode the in-process server must
// first be given a role and a battle, in that order, before the start request; otherwise the start
// request is sent alone.
void ClientLogic::startPvPResult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    std::string text;
    int result = -1;
    if (!WebCall::parseAnswer(response, doc) || !WebCall::singleValue(doc, text) ||
        !WebCall::readCode(text, result) || result != kPvPGo)
    {
        return;
    }
    GameApp* app = GameApp::App();
    if (app == nullptr)
    {
        return;
    }
    if (m_localMode)
    {
        REQ_SelectRolePtr select = boost::make_shared<REQ_SelectRole>();
        select->role = boost::make_shared<Role>();
        app->sentToServer(select);
        REQ_CreateBattlePtr create = boost::make_shared<REQ_CreateBattle>();
        create->mode = BattleMode_Player;
        create->roleDataId = kPvPEnemyRoleData;
        app->sentToServer(create);
    }
    app->sentToServer(boost::make_shared<REQ_StartBattle>());
}

// Starts the battle of the current map step. The server gets the hero, then the enemy described by
// the recorded step event, then the start with the stage code.
void ClientLogic::beginStepBattle()
{
    GameApp* app = GameApp::App();
    if (app == nullptr)
    {
        return;
    }
    REQ_SelectRolePtr select = boost::make_shared<REQ_SelectRole>();
    select->role = m_localRole;
    app->sentToServer(select);
    REQ_CreateBattlePtr create = boost::make_shared<REQ_CreateBattle>();
    create->mode = BattleMode_Monster;
    const StepEvent& enemy = m_sceneRecord.stepEvent;
    create->roleDataId = enemy.EventID;
    create->level = enemy.Level;
    create->power = enemy.Power;
    app->sentToServer(create);
    REQ_StartBattlePtr start = boost::make_shared<REQ_StartBattle>();
    // Difficulty 2, scene 3, level 4 gives 20000 + 300 + 4 = 20304. Scene and level must stay
    // below 100, or they would run into the place above.
    start->stageCode = m_difficulty * kStageDifficulty + m_sceneId * kStageScene + m_levelId;
    app->sentToServer(start);
}

// Stores the step event a move on the map led to and tells whether it is a battle. False has two
// meanings: the answer was unusable, or the record was updated with an event of another kind.
bool ClientLogic::readStepMove(engine::HttpResponse* response, const engine::Node* answering)
{
    if (!WebCall::answerArrived(response))
    {
        return false;
    }
    Transferring::onTransferringClosed(answering);
    TiXmlDocument doc;
    ClientLogicPtr session = GameApp::DC();
    if (!session || !WebCall::parseAnswer(response, doc))
    {
        return false;
    }
    TiXmlElement* element = WebCall::findElement(doc.RootElement(), "StepEvent");
    if (element == nullptr)
    {
        return false;
    }
    SceneRecord& record = session->m_sceneRecord;
    // The record is changed here before the caller hears of it, so beginStepBattle() can follow
    // directly on a true result.
    record.stepEvent.fromXml(element);
    record.step = record.stepEvent.CurrentStep;
    return record.stepEvent.EventType == StepEvent::BATTLE;
}

void ClientLogic::createRole(const std::string& name, int roleClass)
{
    // The form encoder keeps any character of the name inside its field.
    engine::HttpForm form;
    form.add("uid", m_uid).add("name", name).add("_class", roleClass);
    WebCall::post(WebCall::gameUrl("createRole"), form, this,
                  HTTPRESPONSE_SEL(ClientLogic::onCreateRolesult));
    // The overlay opens just over the create-role screen, the same screen onCreateRolesult() asks
    // for before it closes it.
    if (CreateRoleScene* screen = shownScreen<CreateRoleScene>())
    {
        Transferring::onTransferring(screen, true);
    }
}

// Acts on the answer while the create-role screen still shows. Code 0 fetches the new account's
// data, codes 1 to 3 show the matching refusal, and other codes close the overlay without a
// message.
void ClientLogic::onCreateRolesult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    CreateRoleScene* screen = shownScreen<CreateRoleScene>();
    if (screen == nullptr)
    {
        return;
    }
    Transferring::onTransferringClosed();
    TiXmlDocument doc;
    std::string text;
    int result = -1;
    if (!WebCall::parseAnswer(response, doc) || !WebCall::singleValue(doc, text) ||
        !WebCall::readCode(text, result))
    {
        return;
    }
    if (result == kRoleCreated)
    {
        updateRole();
        updateDayly();
        updateSceneRecord();
        return;
    }
    if (result >= kFirstCreateRoleError && result <= kLastCreateRoleError)
    {
        char key[32];
        // Code 2 gives the key "CreateRoleError2". The range check above keeps the code to one
        // digit, so the text fits the buffer.
        std::snprintf(key, sizeof key, "CreateRoleError%d", result);
        MessageBox2::onSetMessage(GameRes::resGetUIMessage(key).c_str(), screen, true,
                                  std::string());
    }
}

// Sends the stored session id and forgets it. A login that fails in transit is therefore not
// repeated by tick(); loginBySid() must supply an id again.
void ClientLogic::realLoginBySid()
{
    if (m_loginSid.empty())
    {
        return;
    }
    const EntranceSetting& setting = EntranceSetting::getInstance();
    engine::HttpForm form;
    form.add("sid", m_loginSid)
        .add("plantform", setting.platform())
        .add("langurage", setting.language());
    WebCall::post(WebCall::gameUrl("loginBySid"), form, this,
                  HTTPRESPONSE_SEL(ClientLogic::onLoginResult));
    // Lets onLoginResult() tell an awaited answer from one that arrives after a log-out, which
    // clears the flag.
    m_sidLoginSent = true;
    m_loginSid.clear();
    engine::logInfo("login by session id sent");
}

void ClientLogic::onLoginResult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    // The login screen waits under the overlay, whatever the answer; after
    // a log-out the answer leads nowhere and the screen now up keeps its own.
    const bool sent = m_sidLoginSent;
    m_sidLoginSent = false;
    if (sent)
    {
        Transferring::onTransferringClosed();
    }
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    if (!WebCall::parseAnswer(response, doc))
    {
        return;
    }
    std::string uid;
    // An answer without a user id is no login: the stored id stays and no data is requested.
    if (!WebCall::singleValue(doc, uid) || uid.empty())
    {
        return;
    }
    // Stored before the three requests below, which send it as their key.
    m_uid = uid;
    if (!sent)
    {
        engine::logInfo("login by session id: answered after a log-out, not followed");
        return;
    }
    updateRole();
    updateDayly();
    updateSceneRecord();
    engine::AudioEngine::getInstance().playEffect(kLoginSound);
}

// Asks the host from the entrance settings, because the game host is what this call is meant to
// find out.
void ClientLogic::getMainEntrance()
{
    WebCall::post(WebCall::serviceUrl(EntranceSetting::getInstance().host(),
                                      WebCall::ENTRANCE_SERVICE, "getEntrance"),
                  entranceForm(), this, HTTPRESPONSE_SEL(ClientLogic::getMainEntranceResult));
}

// Takes the game host from the answer after three tests: it must parse, hold a value and pass as a
// service host. Failing one leaves s_myDomain unchanged, and the data check does not start.
void ClientLogic::getMainEntranceResult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    std::string host;
    if (!WebCall::parseAnswer(response, doc) || !WebCall::singleValue(doc, host) || host.empty())
    {
        engine::logWarning("entrance: the answer names no game service");
        return;
    }
    // The host goes into every game-service URL.
    if (!WebCall::isServiceHost(host))
    {
        engine::logWarning("entrance: refused game service host");
        return;
    }
    // Assigned before dataCheck(), whose request goes to this host. It is also one of the
    // conditions for the login in tick().
    s_myDomain = host;
    dataCheck();
    Transferring::onTransferringClosed();
}

// Goes to the entrance host as well, so it can run before the game host is known.
void ClientLogic::getVisionCheck()
{
    WebCall::post(WebCall::serviceUrl(EntranceSetting::getInstance().host(),
                                      WebCall::ENTRANCE_SERVICE, "getUpdateUrl"),
                  entranceForm(), this, HTTPRESPONSE_SEL(ClientLogic::getVisionCheckResult));
}

void ClientLogic::getVisionCheckResult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    // Only a root element with text names an update; any other answer,
    // one that does not parse included, means this build is current.
    std::string link;
    if (WebCall::parseAnswer(response, doc))
    {
        WebCall::singleValue(doc, link);
    }
    else
    {
        engine::logWarning("version check: the answer does not parse");
    }
    // An empty link replaces the waiting word and releases the login; a real link keeps the login
    // held back while the box shows it. After a failed transfer this line is not reached and the
    // waiting word stays.
    m_updateUrl = link;
    if (m_updateUrl.empty())
    {
        return;
    }
    engine::logInfo("version check: an update is needed");
    MessageBox2::onSetMessage(GameRes::resGetUIMessage(kNeedUpdate).c_str(),
                              engine::Director::getInstance().getRunningScene(), true, m_updateUrl);
}

// Gathers elapsed time and looks at the stored stamps when more than CHECK_INTERVAL_MS has passed;
// exactly that much still waits. The counter is static, so a new session goes on with the old
// count.
void ClientLogic::LocalTimeUpdate(unsigned long elapsed)
{
    s_timeAccumulator += elapsed;
    if (s_timeAccumulator <= CHECK_INTERVAL_MS)
    {
        return;
    }
    s_timeAccumulator = 0;
    engine::UserDefault& store = engine::UserDefault::getInstance();
    const std::string svrStamp = store.getStringForKey(kSvrLastUpdateTime);
    const std::time_t cliSeconds = stampSeconds(store.getStringForKey(kCliLastUpdateTime));
    // Asks when the last request is older than REQUEST_AGE_S or no server stamp is stored. A
    // client stamp that was not stored yet counts as the epoch and so as old.
    if (std::difftime(GetTime(), cliSeconds) > REQUEST_AGE_S || svrStamp.empty())
    {
        getSvrUpdateTime();
        // Stamps the time of asking, not of the answer, so a failed request is not sent again at
        // the next check when a server stamp exists.
        setCliUpdateTime();
    }
}

void ClientLogic::getSvrUpdateTime()
{
    WebCall::get(WebCall::gameUrl("getSeverLastUpdateTime"), this,
                 HTTPRESPONSE_SEL(ClientLogic::getSvrUpdateTimeResult));
}

// Compares the server's last update with the stored one and refreshes the daily data and the
// energy when they lie more than REQUEST_AGE_S apart, in either direction. On the first run
// nothing is stored, so the old stamp counts as the epoch.
void ClientLogic::getSvrUpdateTimeResult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    std::string stamp;
    if (!WebCall::parseAnswer(response, doc) || !WebCall::singleValue(doc, stamp) || stamp.empty())
    {
        return;
    }
    const std::string stored =
        engine::UserDefault::getInstance().getStringForKey(kSvrLastUpdateTime);
    const double moved = std::difftime(stampSeconds(stamp), stampSeconds(stored));
    if (moved <= REQUEST_AGE_S && moved >= -REQUEST_AGE_S)
    {
        return;
    }
    setSvrUpdateTime(stamp);
    // Without a hero there is nothing to refresh; the login will fetch the data. The new stamp is
    // stored either way.
    if (m_localRole)
    {
        updateDayly();
        getUserEnegy();
    }
}

void ClientLogic::setSvrUpdateTime(const std::string& stamp)
{
    engine::UserDefault& store = engine::UserDefault::getInstance();
    store.setStringForKey(kSvrLastUpdateTime, stamp);
    // Flushed at once, so the stamp does not depend on a later save.
    store.flush();
}

void ClientLogic::setCliUpdateTime()
{
    std::string now;
    API_TimeToString(now, GetTime());
    engine::UserDefault& store = engine::UserDefault::getInstance();
    store.setStringForKey(kCliLastUpdateTime, now);
    store.flush();
}

// Reads a stamp in local time. Without two dashes it returns -1 and leaves seconds untouched;
// otherwise it returns 0. A missing clock part reads as midnight.
int ClientLogic::API_StringToTime(const std::string& text, std::time_t& seconds)
{
    const std::size_t firstDash = text.find('-');
    if (firstDash == std::string::npos)
    {
        return -1;
    }
    const std::size_t secondDash = text.find('-', firstDash + 1);
    if (secondDash == std::string::npos)
    {
        return -1;
    }
    std::tm fields = std::tm();
    // The tm fields count years from 1900 and months from 0: year 2000 becomes 100 and month 3
    // becomes 2.
    fields.tm_year = lowered(WebCall::readNumber(text.substr(0, firstDash)), kTmYearBase);
    // The text handed over runs on to the end of the stamp; reading a leading number stops at the
    // next separator.
    fields.tm_mon = lowered(WebCall::readNumber(text.substr(firstDash + 1)), 1);
    fields.tm_mday = WebCall::readNumber(text.substr(secondDash + 1));
    const std::size_t space = text.find(' ', secondDash + 1);
    if (space != std::string::npos)
    {
        fields.tm_hour = numberAfter(text, space);
        const std::size_t minute = text.find(':', space + 1);
        fields.tm_min = numberAfter(text, minute);
        if (minute != std::string::npos)
        {
            fields.tm_sec = numberAfter(text, text.find(':', minute + 1));
        }
    }
    // A negative value lets mktime work out whether daylight saving applies to that day.
    fields.tm_isdst = -1;
    seconds = std::mktime(&fields);
    return 0;
}

// The reverse of API_StringToTime(), also in local time; it adds back the 1900 years and the one
// month that tm leaves out.
int ClientLogic::API_TimeToString(std::string& text, std::time_t seconds)
{
    std::tm fields = std::tm();
    localtime_r(&seconds, &fields);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, kStampFormat, fields.tm_year + kTmYearBase,
                  fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    text = buffer;
    return 0;
}

// Fills calendar values as people write them: the year 2000 is 2000 here, not 100, and January is
// 1. The result must not go to mktime. The weekday, the day of the year and the daylight flag keep
// what the caller had.
void ClientLogic::GetTime(std::tm& out)
{
    const std::time_t now = GetTime();
    std::tm fields = std::tm();
    localtime_r(&now, &fields);
    out.tm_year = fields.tm_year + kTmYearBase;
    out.tm_mon = fields.tm_mon + 1;
    out.tm_mday = fields.tm_mday;
    out.tm_hour = fields.tm_hour;
    out.tm_min = fields.tm_min;
    out.tm_sec = fields.tm_sec;
}

// The single source of the current time for the stamps and the calendar form above.
std::time_t ClientLogic::GetTime()
{
    return engine::TimeOfDay::getInstance().now();
}

void ClientLogic::updateRole()
{
    engine::HttpForm form;
    form.add("uid", m_uid);
    WebCall::post(WebCall::gameUrl("getUserData"), form, this,
                  HTTPRESPONSE_SEL(ClientLogic::onUpdateRolesult));
}

// Builds the hero in layers: the base row first, then the answer's values over it, then items,
// equipment and cards. An element the answer lacks keeps the base value. The order matters at the
// end, where equipped cards are looked up among the cards just added.
void ClientLogic::readRole(const TiXmlElement* table, const RolePtr& role,
                           const CardManagerPtr& cards)
{
    role->m_dataId = kBaseRoleData;
    TiXmlElement* base = GameRes::resFindRoleData(kBaseRoleData);
    if (base == NULL)
    {
        engine::logWarning("user data: no role data row 1, the hero keeps its defaults");
    }
    else
    {
        role->import(base);
    }
    // The base row equips its own skills; only the answer's stand.
    const std::map<int, SkillPtr> baseSkills = role->m_skills;
    for (const auto& equipped : baseSkills)
    {
        if (equipped.second)
        {
            role->uneuipSkill(equipped.second->id);
        }
    }
    // Drops what is left of the base skills, so empty slots of the answer stay empty.
    role->m_skills.clear();
    readInt(table, "party", role->m_party);
    readText(table, "name", role->m_name);
    readInt(table, "lv", role->m_level);
    readInt(table, "skillPoint", role->m_skillPoint);
    readInt(table, "exp", role->m_exp);
    readInt(table, "enegy", role->m_enegy);
    readInt(table, "money", role->m_money);
    readInt(table, "diamond", role->m_diamond);
    readInt(table, "mag_w", role->m_mag_w);
    readInt(table, "mag_r", role->m_mag_r);
    readInt(table, "mag_b", role->m_mag_b);
    readInt(table, "mag_g", role->m_mag_g);
    readInt(table, "mag_bk", role->m_mag_bk);
    for (int slot = 1; slot <= kSkillSlots; ++slot)
    {
        const std::string name = "equipSkill" + std::to_string(slot);
        int skillId = 0;
        readInt(table, name.c_str(), skillId);
        // 0 marks an empty slot and is also what a missing element leaves.
        if (skillId != 0)
        {
            role->equipSkillById(skillId, slot);
        }
    }
    role->m_type = role->m_party;
    // Guards the array index: party 3 takes entry 2, "monster/renyu". A party outside 1 to 5 keeps
    // the picture it has.
    if (role->m_party >= 1 && role->m_party <= kClassCount)
    {
        role->m_pic = kClassPictures[role->m_party - 1];
    }
    readInt(table, "leader", role->m_leader);
    readInt(table, "glory", role->m_glory);

    TiXmlDocument items;
    if (embeddedDocument(table, "item", items))
    {
        role->m_itemManager->fillData(items.RootElement());
    }
    TiXmlDocument equipment;
    if (embeddedDocument(table, "equipment", equipment))
    {
        for (TiXmlElement* e = equipment.RootElement()->FirstChildElement("Equipment"); e != NULL;
             e = e->NextSiblingElement("Equipment"))
        {
            EquipmentPtr piece = boost::make_shared<Equipment>();
            piece->import(e);
            role->changeEquipment(piece);
        }
    }
    TiXmlDocument cardDoc;
    if (embeddedDocument(table, "card", cardDoc))
    {
        for (TiXmlElement* e = cardDoc.RootElement()->FirstChildElement("Card"); e != NULL;
             e = e->NextSiblingElement("Card"))
        {
            CardDataPtr card = boost::make_shared<CardData>();
            card->import(e);
            // Must happen before the loop below, because FindLocalCard() searches this collection.
            cards->AddLocalCard(card);
        }
    }
    // The answer names the places from 1 and the role counts from 0: "equipCard1" fills place 0.
    // Its text is a card's slot in the collection; an absent or empty element clears the place.
    for (int slot = 0; slot < kCardSlots; ++slot)
    {
        const std::string name = "equipCard" + std::to_string(slot + 1);
        const std::string text = WebCall::elementText(table, name.c_str());
        role->SetEquipCard(slot, text.empty() ? CardDataPtr()
                                              : cards->FindLocalCard(WebCall::readNumber(text)));
    }
}

// Has three outcomes: an unusable answer changes nothing, an answer without a "Table" leads to the
// create-role screen, and a full one replaces the hero and the cards.
void ClientLogic::onUpdateRolesult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    if (!WebCall::parseAnswer(response, doc))
    {
        // A broken answer says nothing about the account.
        engine::logWarning("user data: the answer is no document");
        return;
    }
    const TiXmlElement* table = doc.RootElement()->FirstChildElement("Table");
    if (table == NULL)
    {
        engine::logInfo("user data: the account has no role");
        engine::Scene* create = CreateRoleScene::scene();
        if (create != nullptr)
        {
            engine::Director::getInstance().replaceScene(create);
        }
        return;
    }
    // Built aside and put into the session once complete, so cards and quests of an earlier login
    // do not mix with the new ones.
    RolePtr role = boost::make_shared<Role>();
    CardManagerPtr cards = boost::make_shared<CardManager>();
    readRole(table, role, cards);
    readInt(table, "freeCashapon", m_freeCashapon);
    readInt(table, "fstRecharge", m_fstRecharge);
    TiXmlDocument quests;
    if (embeddedDocument(table, "quest", quests))
    {
        fillQuestData(role, quests.RootElement());
    }
    int step = 0;
    readInt(table, "tutorialStep", step);
    Tutorial::setTutorialStep(step);
    const std::string slots = WebCall::elementText(table, "itemAvailableSlot");
    if (!slots.empty())
    {
        ItemScene::setItemAvailableSlot(WebCall::readNumber(slots));
    }
    // Both are in place before the event goes out, so listeners that read the session find the new
    // hero with his own cards.
    m_cardManager = cards;
    m_localRole = role;
    m_localRole->recover(kFullRecover);
    notify(boost::make_shared<EV_ReceiveRoleData>());

    const TiXmlElement* root = doc.RootElement();
    // The data just read is fresh, so both stamps are renewed and the time sync has no reason to
    // ask for it again soon.
    if (root->FirstChildElement("LastUpdateTime") != NULL)
    {
        setSvrUpdateTime(WebCall::elementText(root, "LastUpdateTime"));
        setCliUpdateTime();
    }
    const std::string newRegister = WebCall::elementText(root, "NewRegister");
    // Without this element m_showWelcome keeps its value. A 1 marks a new player and adds the 50
    // diamonds to the session's copy: a balance of 100 becomes 150.
    if (root->FirstChildElement("NewRegister") != NULL)
    {
        m_showWelcome = WebCall::readNumber(newRegister) == 1;
        if (m_showWelcome)
        {
            m_localRole->m_diamond = CombatMath::saturate(
                static_cast<long long>(m_localRole->m_diamond) + kNewRegisterDiamonds);
        }
    }
}

void ClientLogic::getUserEnegy()
{
    engine::HttpForm form;
    form.add("uid", m_uid);
    WebCall::post(WebCall::gameUrl("getUserEnegy"), form, this,
                  HTTPRESPONSE_SEL(ClientLogic::GetUserEnegyResult));
}

// Sets the energy the service reports and tells the listeners. An empty or negative value, or a
// session without a hero, leaves everything as it was.
void ClientLogic::GetUserEnegyResult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    std::string text;
    if (!WebCall::parseAnswer(response, doc) || !WebCall::singleValue(doc, text) || text.empty() ||
        !m_localRole)
    {
        return;
    }
    const int energy = WebCall::readNumber(text);
    if (energy < 0)
    {
        return;
    }
    m_localRole->m_enegy = energy;
    notify(boost::make_shared<EV_ReceiveRoleData>());
}

void ClientLogic::updateSceneRecord()
{
    WebCall::post(WebCall::gameUrl("getSceneRecord"), uidForm(m_uid), this,
                  HTTPRESPONSE_SEL(ClientLogic::onUpdateSceneRecord));
}

// Merges the answer into the record: elements it lacks keep their old values. The step event comes
// as XML inside a text; when that text is broken the other fields still count and the event is
// still sent.
void ClientLogic::onUpdateSceneRecord(engine::Node* /*node*/, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    if (!WebCall::parseAnswer(response, doc))
    {
        return;
    }
    const TiXmlElement* table = doc.RootElement()->FirstChildElement("Table");
    if (table == nullptr)
    {
        engine::logWarning("scene record: the answer has no table");
        return;
    }
    SceneRecord& r = m_sceneRecord;
    readNumberChild(table, "mapid", r.mapid);
    readNumberChild(table, "step", r.step);
    readNumberChild(table, "totalStep", r.totalStep);
    // The reader works on int, so the flag goes through one. It starts from the present value,
    // which a missing element then keeps.
    int clear = r.isStepClear ? 1 : 0;
    readNumberChild(table, "isStepClear", clear);
    r.isStepClear = clear != 0;
    readNumberChild(table, "normalFinished", r.normalFinished);
    readNumberChild(table, "hardFinished", r.hardFinished);
    readNumberChild(table, "elitFinished", r.elitFinished);
    const std::string eventText = WebCall::elementText(table, "stepEvent");
    if (!eventText.empty())
    {
        TiXmlDocument eventDoc;
        if (WebCall::parseText(eventText, eventDoc))
        {
            r.stepEvent.fromXml(eventDoc.RootElement());
        }
        else
        {
            engine::logWarning("scene record: the step event is no XML element");
        }
    }
    notify(boost::make_shared<EV_ReceiveSceneData>());
}

// Fills two lists from one tree: the hero's quests as tasks and the scene quests as bare ids.
// Without a "SceneQuest" element the old id list stays.
void ClientLogic::fillQuestData(const RolePtr& role, TiXmlElement* quests)
{
    if (quests == nullptr || !role)
    {
        return;
    }
    role->m_tasks.clear();
    // Looks at direct children alone, so the quests inside "SceneQuest" do not become tasks here.
    for (TiXmlElement* q = quests->FirstChildElement("Quest"); q != nullptr;
         q = q->NextSiblingElement("Quest"))
    {
        TaskPtr task = boost::make_shared<Task>();
        task->fillData(q);
        role->addTask(task);
    }
    TiXmlElement* sceneQuests = quests->FirstChildElement("SceneQuest");
    if (sceneQuests == nullptr)
    {
        return;
    }
    role->m_sceneQuests.clear();
    for (TiXmlElement* q = sceneQuests->FirstChildElement("Quest"); q != nullptr;
         q = q->NextSiblingElement("Quest"))
    {
        int id = 0;
        q->QueryIntAttribute("m_id", &id);
        // 0 is what a missing or unreadable id leaves, so it is not stored.
        if (id != 0)
        {
            role->m_sceneQuests.push_back(id);
        }
    }
}

// Replaces today's scene quests, keyed by id. Entries without an id are skipped, and of two with
// the same id the later one stands.
void ClientLogic::filltodaySceneQuests(TiXmlElement* quests)
{
    if (quests == nullptr)
    {
        return;
    }
    m_todaySceneQuests.clear();
    for (TiXmlElement* q = quests->FirstChildElement("Quest"); q != nullptr;
         q = q->NextSiblingElement("Quest"))
    {
        int id = 0;
        q->QueryIntAttribute("m_id", &id);
        if (id == 0)
        {
            continue;
        }
        TaskPtr task = boost::make_shared<Task>();
        task->fillData(q);
        m_todaySceneQuests[id] = task;
    }
}

void ClientLogic::updateDayly()
{
    WebCall::post(WebCall::serviceUrl(s_myDomain, kDaylyService, "getUserDayly"), uidForm(m_uid),
                  this, HTTPRESPONSE_SEL(ClientLogic::updateDaylyResult));
}

// Combines two sources: the shipped file describes each activity, and the answer says which ones
// the player has and how often they were used. The old list is replaced when the answer holds a
// "Dayly" list and kept otherwise.
void ClientLogic::updateDaylyResult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    // Created before the transfer is judged, so the manager exists even after a failed request.
    if (!m_daylyManager)
    {
        m_daylyManager = boost::make_shared<DaylyManager>();
    }
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    // The shipped rows, not a refreshed copy.
    const FileUtils& files = FileUtils::getInstance();
    std::string dataText;
    TiXmlDocument data;
    if (!files.getFileData(files.fullPathForFilename(kDaylyData), dataText) ||
        !WebCall::parseText(dataText, data))
    {
        engine::logError("daily data: %s is missing or broken", kDaylyData);
        return;
    }
    // The pointers lead into data, which therefore has to outlive every lookup in this map.
    std::map<int, TiXmlElement*> rows;
    for (TiXmlElement* row = data.RootElement()->FirstChildElement(); row != nullptr;
         row = row->NextSiblingElement())
    {
        int id = 0;
        row->QueryIntAttribute("id", &id);
        rows[id] = row;
    }

    TiXmlDocument doc;
    const bool parsed = WebCall::parseAnswer(response, doc);
    int vip = 0;
    if (parsed)
    {
        const TiXmlElement* root = doc.RootElement();
        if (root->FirstChildElement("result") != nullptr)
        {
            int result = 0;
            readNumberChild(root, "result", result);
            // Ends here without the closing event: listeners are not told, and the list stays.
            if (result == kDaylyIgnored)
            {
                return;
            }
            // Read just when the answer has a "result"; otherwise the level stays 0 and is stored
            // as such with the list.
            readNumberChild(root, "vip", vip);
        }
        TiXmlDocument dayly;
        const std::string daylyText = WebCall::elementText(root, "daylyStr");
        TiXmlElement* list = nullptr;
        if (!daylyText.empty() && WebCall::parseText(daylyText, dayly))
        {
            list = dayly.RootElement()->ValueStr() == "Dayly"
                       ? dayly.RootElement()
                       : dayly.RootElement()->FirstChildElement("Dayly");
        }
        if (list != nullptr)
        {
            m_daylyManager->m_vip = vip;
            m_daylyManager->m_daylys.clear();
            for (TiXmlElement* user = list->FirstChildElement("UserDayly"); user != nullptr;
                 user = user->NextSiblingElement("UserDayly"))
            {
                // A user entry without an id counts as activity 1, and one without "times" as not
                // used.
                int id = kDefaultDaylyId;
                int times = 0;
                user->QueryIntAttribute("id", &id);
                user->QueryIntAttribute("times", &times);
                auto found = rows.find(id);
                if (found == rows.end())
                {
                    engine::logWarning("daily data: no activity %d", id);
                    continue;
                }
                TiXmlElement* row = found->second;
                DaylyDataPtr record;
                // The row's rules decide the kind of record, together with the player's own rules
                // when present. If no record comes from them, a plain one is made below.
                if (TiXmlElement* rules = row->FirstChildElement("Rules"))
                {
                    record = DaylyManager::CreateDaylyDataByRule(id, rules,
                                                                 user->FirstChildElement("Rules"));
                }
                if (!record)
                {
                    record = boost::make_shared<DaylyData>(id);
                }
                record->m_times = times;
                if (const char* icon = row->Attribute("iconName"))
                {
                    record->m_iconName = icon;
                }
                row->QueryIntAttribute("baseTime", &record->m_baseTime);
                for (int k = 1; k <= DaylyData::VIP_LEVELS; ++k)
                {
                    // "vip1Add" goes to index 0, "vip2Add" to index 1. A missing attribute leaves
                    // the record's own value.
                    const std::string name = "vip" + std::to_string(k) + "Add";
                    row->QueryIntAttribute(name.c_str(), &record->m_vipAdd[k - 1]);
                }
                m_daylyManager->m_daylys.push_back(record);
            }
        }
    }
    // Sent after an answer that did not parse, too, so that listeners are told the request has
    // ended.
    notify(boost::make_shared<EV_ReceiveDaylyData>());
}

// Adds one reward to the session's data by its kind. The popup is the caller's business, so a
// reward can be applied without being shown.
void ClientLogic::getRewardUpdate(const RewardPtr& reward)
{
    // Rewards come from web answers and data files: an empty one is dropped.
    if (!reward)
    {
        engine::logWarning("reward: an empty reward is not applied");
        return;
    }
    const int type = reward->RewardType;
    // Catches a missing hero for the three kinds that need one, so the branches below may use
    // m_localRole untested. A card goes to the card manager and needs no hero.
    if (!m_localRole && (type == kRewardExperience || type == kRewardGold || type == kRewardItem))
    {
        engine::logWarning("reward of kind %d: no hero to receive it", type);
    }
    else if (type == kRewardExperience)
    {
        m_localRole->addExp(reward->RewardValue);
    }
    else if (type == kRewardGold)
    {
        // Widened before adding, so a sum beyond the int range ends at its limit instead of
        // wrapping.
        m_localRole->m_money = CombatMath::saturate(static_cast<long long>(m_localRole->m_money) +
                                                    reward->RewardValue);
    }
    else if (type == kRewardItem)
    {
        m_localRole->m_itemManager->addItem(reward->RewardId, reward->RewardValue);
    }
    else if (type == kRewardCard && reward->RewardCard)
    {
        m_cardManager->AddLocalCard(reward->RewardCard);
    }
    notify(boost::make_shared<EV_ReceiveRoleData>());
}

// Reports the won battle and asks what it pays. The overlay stays up until ongetRewardRolesult()
// closes it.
void ClientLogic::getReward()
{
    if (engine::Scene* running = engine::Director::getInstance().getRunningScene())
    {
        Transferring::onTransferring(running, true);
    }
    engine::HttpForm form;
    form.add("uid", m_uid).add("roleState", "");
    WebCall::post(WebCall::gameUrl("winBattle"), form, this,
                  HTTPRESPONSE_SEL(ClientLogic::ongetRewardRolesult));
}

void ClientLogic::ongetRewardRolesult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    // A failed transfer, or another screen: the overlay closes by its time-out.
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    BattleScene* screen = shownScreen<BattleScene>();
    if (screen == nullptr)
    {
        return;
    }
    Transferring::onTransferringClosed();
    // Applies the rewards and opens the popup with them. The test after it sees by
    // RewardView::current() whether any were shown.
    readRewardAnswer(response, screen);
    // A win that paid nothing still ends in its popup, the one way off the
    // battle screen.
    if (RewardView::current() == nullptr)
    {
        showZeroRewards(screen);
    }
}

// Applies the answer to a won step: replaces the pending event with the one sent, hands out its
// rewards, moves the tutorial on and raises the finished level.
void ClientLogic::readRewardAnswer(engine::HttpResponse* response, BattleScene* screen)
{
    TiXmlDocument doc;
    if (!WebCall::parseAnswer(response, doc))
    {
        return;
    }
    TiXmlElement* answer = doc.RootElement();
    if (answer->ValueStr() != "getStepRewardResult")
    {
        answer = answer->FirstChildElement("getStepRewardResult");
    }
    if (answer == nullptr)
    {
        return;
    }
    // Only a pending battle step pays, once, what the answer lists: without
    // "m_ev" nothing.
    StepEvent& step = m_sceneRecord.stepEvent;
    if (step.EventType != StepEvent::BATTLE)
    {
        return;
    }
    // The answer's event overwrites the pending one, so the rewards below are the service's list
    // and not the one recorded on the map.
    step.fromXml(answer->FirstChildElement("m_ev"));
    for (const RewardPtr& reward : step.Rewards)
    {
        if (!reward)
        {
            continue;
        }
        getRewardUpdate(reward);
        RewardView::onSetReward(reward, screen, m_battleWon, kNoPvPValue, kNoPvPValue);
    }
    if (Tutorial::getTutorialStep() == kTutorialFirstWin)
    {
        Tutorial::onSetTutorial(screen, kTutorialFirstWin + 1);
    }
    // Without "levelID" no finished value changes.
    const int level = WebCall::readNumber(WebCall::elementText(answer, "levelID"));
    if (level > 0)
    {
        int* finished = nullptr;
        // The leading place of the code picks the record: 20304 / 10000 is 2, so hardFinished is
        // the one to compare.
        switch (level / kDifficultySpan)
        {
        case kNormalDifficulty:
            finished = &m_sceneRecord.normalFinished;
            break;
        case kHardDifficulty:
            finished = &m_sceneRecord.hardFinished;
            break;
        case kEliteDifficulty:
            finished = &m_sceneRecord.elitFinished;
            break;
        default:
            break;
        }
        // The value can only rise. After 20305 a repeated win at 20304 changes nothing.
        if (finished != nullptr && *finished < level)
        {
            *finished = level;
        }
    }
    // Clears the pending battle, so the same answer arriving again stops at the check above and
    // pays nothing.
    step = StepEvent();
}

void ClientLogic::getOrderState(const std::string& orderId)
{
    engine::HttpForm form;
    form.add("uid", m_uid).add("sId", orderId);
    WebCall::post(WebCall::serviceUrl(s_myDomain, kItemService, "getOrderState"), form, this,
                  HTTPRESPONSE_SEL(ClientLogic::onGetOrderStateResult));
}

// Settles an order once the service calls it paid or closed. Any other state returns early and
// leaves the order as it is in the OrderManager.
void ClientLogic::onGetOrderStateResult(engine::Node* /*node*/, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    if (!WebCall::parseAnswer(response, doc))
    {
        return;
    }
    const TiXmlElement* answer = doc.RootElement();
    if (answer->ValueStr() != "OrderStateResult")
    {
        answer = answer->FirstChildElement("OrderStateResult");
    }
    int result = 0;
    if (answer == nullptr || !WebCall::readCode(WebCall::elementText(answer, "result"), result))
    {
        return;
    }
    if (result != kOrderPaid && result != kOrderClosed)
    {
        return;
    }
    const std::string orderId = WebCall::elementText(answer, "snId");
    if (orderId.empty())
    {
        // Without the order nothing is credited; the poll asks again.
        engine::logWarning("order state %d without an order id ignored", result);
        return;
    }
    if (result == kOrderPaid)
    {
        // A missing element keeps the old first-recharge value.
        readInt(answer, "fstRecharge", m_fstRecharge);
        const std::string balance = WebCall::elementText(answer, "diamend");
        if (!balance.empty())
        {
            // The service sends the whole balance, so it replaces the hero's diamonds; adding it
            // would count the old ones twice. The event goes out even without a hero.
            const int diamonds = WebCall::readNumber(balance);
            if (m_localRole)
            {
                m_localRole->m_diamond = diamonds;
            }
            EV_UpdateDiamendPtr update = boost::make_shared<EV_UpdateDiamend>();
            update->diamonds = diamonds;
            notify(update);
        }
    }
    // Reached by both final states: a closed order is settled without touching the diamonds, a
    // paid one after its balance has been taken over.
    OrderManager::getInstance().setOrderState(orderId, OrderManager::ORDER_SETTLED);
}
