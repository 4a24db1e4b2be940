/*
 * Shows a start menu whose entries either open another screen or drive a game by sending request
 * events through GameApp's current transport. Creating the menu selects the local transport; Host
 * and Join swap it for the two ends of a peer room, and Hot seat selects the local one again.
 * Where a battle is set up, the role is sent first, then the create or join request, and the start
 * request last. The session from GameApp::DC() carries state between entries: Host and Join clear
 * m_localMode, and Battle reads it. The change to the map happens in onEnterScene, when the
 * server's answer arrives.
 */
#include "GameScene.h"

#include "ClientLogic.h"
#include "GameApp.h"
#include "GameRes.h"
#include "LocalNetWork.h"
#include "LoginScene/LoginScene.h"
#include "MapScene.h"
#include "REQ_CreateBattle.h"
#include "REQ_EnterScene.h"
#include "REQ_RandomJoinBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "RSP_EnterScene.h"
#include "Role.h"
#include "ServerLogic.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TintBy.h"
#include "engine/app/Director.h"
#include "engine/base/Logger.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemLabel.h"
#include "skillScene/SkillScene.h"

#include <boost/make_shared.hpp>

#include <cassert>
#include <chrono>
#include <thread>
#include <vector>

// The id the next hot-seat game begins with; it lives as long as the process, so it keeps counting
// when the menu is left and built anew.
int GameScene::s_hotSeatPid = 1;
// Upper bound, in milliseconds, on the time menuClientCallback holds up its caller while
// connecting.
int GameScene::s_joinWaitMs = 10000;

namespace
{
const char* const kFont = "微软雅黑";
const float kFontSize = 32;
const engine::Color3B kItemColour(255, 0, 0);
const char* const kPicture = "Bejeweled.png";
const int kPictureZ = 0;
// Above kPictureZ, so the entries are drawn over the picture.
const int kMenuZ = 1;
const float kTintSeconds = 0.5f;
const short kTintRed = 0;
const short kTintGreen = -255;
const short kTintBlue = -255;
const float kFadeSeconds = 1.2f;
const char* const kRoom = "Magic";
// The two phones' heroes: role data, class and picture.
const int kHostRoleData = 2;
// Handed to takeRole as the party, so it ends up in m_party: 1 for the host, 2 for the guest.
const int kHostClass = 1;
const char* const kHostPicture = "monster/datianshi";
const int kGuestRoleData = 3;
const int kGuestClass = 2;
const char* const kGuestPicture = "monster/meimo";
const int kMonsterRoleData = 101;
const int kOpponentRoleData = 1;
const int kFirstScene = 1;
const int kFirstEntry = 0;
// One hot-seat game uses two players, so successive games begin at ids 1, 3, 5 and so on.
const int kHotSeatStep = 2;
// "Join"'s pause between its own ticks of the transport.
const int kJoinPauseMs = 20;

// With no GameApp the event is dropped silently; callers get no sign of it.
void send(const GameEventPtr& event)
{
    if (GameApp* app = GameApp::App())
    {
        app->sentToServer(event);
    }
}

void sendSelectRole(const RolePtr& role)
{
    REQ_SelectRolePtr select = boost::make_shared<REQ_SelectRole>();
    select->role = role;
    send(select);
}

void sendCreateBattle(int mode, int roleDataId)
{
    REQ_CreateBattlePtr create = boost::make_shared<REQ_CreateBattle>();
    create->mode = mode;
    create->roleDataId = roleDataId;
    send(create);
}

// One more player entered into the in-process server; its answer makes it
// the session's player.
void enterPlayer()
{
    GameApp* app = GameApp::App();
    // The cast yields an empty pointer when the current transport is not a LocalNetWork, so on a
    // peer transport no player is entered.
    LocalNetWorkPtr local = app != nullptr
                                ? boost::dynamic_pointer_cast<LocalNetWork>(app->getNetWork())
                                : LocalNetWorkPtr();
    if (local && local->serverLogic)
    {
        local->serverLogic->playerEnter(ServerLogic::nextPID());
    }
}

// A phone's hero from a row of role data.
void takeRole(int roleDataId, int party, const char* picture)
{
    const ClientLogicPtr session = GameApp::DC();
    if (!session)
    {
        return;
    }
    RolePtr role = boost::make_shared<Role>();
    role->m_dataId = roleDataId;
    if (TiXmlElement* row = GameRes::resFindRoleData(roleDataId))
    {
        role->import(row);
    }
    else
    {
        // A missing row is not fatal: the role still becomes the session's, carrying just its data
        // id, party and picture.
        engine::logWarning("debug menu: no role data %d", roleDataId);
    }
    // Set after import, so these two values win over anything the row may have put there.
    role->m_party = party;
    role->m_pic = picture;
    session->m_localRole = role;
}
} // namespace

engine::Scene* GameScene::scene()
{
    engine::Scene* scene = engine::Scene::create();
    GameScene* menu = node();
    if (scene == nullptr || menu == nullptr)
    {
        return nullptr;
    }
    scene->addChild(menu);
    return scene;
}

// Gives null when init fails; the half-built menu is deleted here, before it is handed to
// autorelease.
GameScene* GameScene::node()
{
    GameScene* menu = new GameScene;
    if (!menu->init())
    {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

GameScene::~GameScene()
{
}

bool GameScene::init()
{
    if (!engine::Layer::init())
    {
        return false;
    }
    if (GameApp* app = GameApp::App())
    {
        // Done on each creation of the menu, so coming back after a peer game starts from the
        // local transport again.
        app->useLocalNetWork();
    }
    const engine::Size window = engine::Director::getInstance().getWinSize();
    // The picture is optional: without it the menu still works, whereas a label or item that can't
    // be made fails init.
    if (engine::Sprite* picture = engine::Sprite::create(kPicture))
    {
        picture->setPosition(window.width / 2, window.height / 2);
        addChild(picture, kPictureZ);
    }
    struct Item
    {
        const char* text;
        engine::SEL_MenuHandler action;
    };
    // Table order is menu order, and the first row is the one that gets the pulsing tint. A new
    // entry needs just a row here and its callback.
    const Item table[] = {
        {"Login", MENU_SEL(GameScene::menuLogin)},
        {"New Game", MENU_SEL(GameScene::menuSinglePlayCallback)},
        {"Exit", MENU_SEL(GameScene::menuExitCallback)},
        {"Host", MENU_SEL(GameScene::menuServerCallback)},
        {"Join", MENU_SEL(GameScene::menuClientCallback)},
        {"Battle", MENU_SEL(GameScene::menuBattleCallback)},
        {"Hot seat", MENU_SEL(GameScene::menuHotSeatCallback)},
        {"Scene Test", MENU_SEL(GameScene::menuSceneTest)},
    };
    std::vector<engine::MenuItem*> items;
    for (const Item& entry : table)
    {
        engine::Label* label = engine::Label::create(entry.text, kFont, kFontSize);
        if (label == nullptr)
        {
            return false;
        }
        label->setColor(kItemColour);
        engine::MenuItemLabel* item = engine::MenuItemLabel::create(label, this, entry.action);
        if (item == nullptr)
        {
            return false;
        }
        items.push_back(item);
    }
    // The reverse undoes the change, so each cycle of 0.5 + 0.5 seconds ends where it began and
    // can repeat without drifting.
    engine::TintBy* tint = engine::TintBy::create(kTintSeconds, kTintRed, kTintGreen, kTintBlue);
    items.front()->runAction(
        engine::RepeatForever::create(engine::Sequence::create(tint, tint->reverse())));
    engine::Menu* menu = engine::Menu::create(items);
    if (menu == nullptr)
    {
        return false;
    }
    menu->alignItemsVertically();
    addChild(menu, kMenuZ);
    return true;
}

void GameScene::onEnter()
{
    engine::Layer::onEnter();
    if (GameApp* app = GameApp::App())
    {
        // Registered only between onEnter and onExit, so an answer can't reach a menu that has
        // left the stage.
        app->installRemoteEventHandle(EventCallback(this, &GameScene::onEnterScene));
    }
}

void GameScene::onExit()
{
    if (GameApp* app = GameApp::App())
    {
        // The callback is built anew, so it must name the same object and method as in onEnter to
        // match the one installed there.
        app->uninstallRemoteEventHandle(EventCallback(this, &GameScene::onEnterScene));
    }
    engine::Layer::onExit();
}

void GameScene::onEnterScene(RSP_EnterScene*)
{
    engine::Scene* scene = engine::Scene::create();
    MapScene* walk = MapScene::node();
    if (scene == nullptr || walk == nullptr)
    {
        // Stops a build with asserts on; with NDEBUG the current screen simply stays.
        assert(false);
        return;
    }
    scene->addChild(walk);
    engine::Director::getInstance().replaceScene(scene, engine::TransitionType::CROSS_FADE,
                                                 kFadeSeconds);
}

void GameScene::menuLogin(engine::Object*)
{
    if (engine::Scene* login = LoginScene::scene())
    {
        engine::Director::getInstance().replaceScene(login, engine::TransitionType::CROSS_FADE,
                                                     kFadeSeconds);
    }
}

// Sends the two requests and leaves the screen alone; the role goes first, so that it is chosen
// before the scene is entered.
void GameScene::menuSinglePlayCallback(engine::Object*)
{
    sendSelectRole(boost::make_shared<Role>());
    boost::shared_ptr<REQ_EnterScene> enter = boost::make_shared<REQ_EnterScene>();
    enter->param1 = kFirstScene;
    enter->param2 = kFirstEntry;
    send(enter);
}

void GameScene::menuExitCallback(engine::Object*)
{
    engine::Director::getInstance().end();
}

void GameScene::menuServerCallback(engine::Object*)
{
    const ClientLogicPtr session = GameApp::DC();
    GameApp* app = GameApp::App();
    if (!session || app == nullptr)
    {
        return;
    }
    session->m_localMode = false;
    app->useP2PServer(kRoom);
    // Must come before sendSelectRole, which sends the m_localRole that this call replaces. No
    // start request follows here: the Battle entry sends it.
    takeRole(kHostRoleData, kHostClass, kHostPicture);
    sendSelectRole(session->m_localRole);
    sendCreateBattle(BattleMode_Player, kOpponentRoleData);
}

void GameScene::menuClientCallback(engine::Object*)
{
    const ClientLogicPtr session = GameApp::DC();
    GameApp* app = GameApp::App();
    if (!session || app == nullptr)
    {
        return;
    }
    session->m_localMode = false;
    app->useP2PClient(kRoom);
    // The relay may be unreachable: wait a bounded time, pausing between
    // the transport's own ticks.
    const std::chrono::steady_clock::time_point until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(s_joinWaitMs);
    // Fetched after useP2PClient, so the loop waits on the transport just chosen.
    const INetWorkPtr network = app->getNetWork();
    // Needs both the link and m_playerEntered, since a connection alone doesn't mean the session
    // has its player. This callback doesn't return meanwhile, so the loop has to tick the
    // transport itself. With 10000 ms and pauses of 20 ms it makes at most about 500 rounds.
    while (network && !(network->isConnect() && session->m_playerEntered))
    {
        if (std::chrono::steady_clock::now() >= until)
        {
            engine::logError("debug menu: no connection to room %s, nothing joined", kRoom);
            return;
        }
        network->tick(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(kJoinPauseMs));
    }
    if (!network)
    {
        return;
    }
    // Reached only once connected, so a timeout leaves the session's former role in place.
    takeRole(kGuestRoleData, kGuestClass, kGuestPicture);
    sendSelectRole(session->m_localRole);
    send(boost::make_shared<REQ_RandomJoinBattle>());
}

void GameScene::menuBattleCallback(engine::Object*)
{
    const ClientLogicPtr session = GameApp::DC();
    if (!session)
    {
        return;
    }
    // In local mode the battle against the monster is created on the spot. After Host or Join the
    // flag is false and the battle has been requested already, so just the start request goes out.
    if (session->m_localMode)
    {
        sendSelectRole(boost::make_shared<Role>());
        sendCreateBattle(BattleMode_Monster, kMonsterRoleData);
    }
    send(boost::make_shared<REQ_StartBattle>());
}

void GameScene::menuHotSeatCallback(engine::Object*)
{
    const ClientLogicPtr session = GameApp::DC();
    GameApp* app = GameApp::App();
    if (!session || app == nullptr)
    {
        return;
    }
    session->m_playerId = s_hotSeatPid;
    // Off while two players act in turn through this one session; it goes back on once the
    // creator's id is restored.
    session->m_playerIdFilter = false;
    app->useLocalNetWork();
    // The first game, at id 1, skips this; later ones, at 3, 5 and so on, enter their first player
    // explicitly.
    if (s_hotSeatPid != 1)
    {
        enterPlayer();
    }
    // The player ids count on across servers: the battle's creator is the
    // player this server handed out last.
    const int creator = session->m_playerId;
    sendSelectRole(boost::make_shared<Role>());
    sendCreateBattle(BattleMode_Player, kOpponentRoleData);
    // Makes the second player the session's, so the role and join requests below are sent as that
    // player. This is why the creator's id was saved beforehand.
    enterPlayer();
    sendSelectRole(boost::make_shared<Role>());
    send(boost::make_shared<REQ_RandomJoinBattle>());
    // Back to the creator before the start request, so that the battle is started by the player
    // who created it.
    session->m_playerId = creator;
    session->m_playerIdFilter = true;
    send(boost::make_shared<REQ_StartBattle>());
    s_hotSeatPid += kHotSeatStep;
}

void GameScene::menuSceneTest(engine::Object*)
{
    if (engine::Scene* skills = SkillScene::scene())
    {
        engine::Director::getInstance().replaceScene(skills, engine::TransitionType::CROSS_FADE,
                                                     kFadeSeconds);
    }
}
