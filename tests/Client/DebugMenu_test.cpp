#include "Battle.h"
#include "BattleScene.h"
#include "BattleSvr.h"
#include "BejeweledBoardC.h"
#include "BoardRandom.h"
#include "CBejeweledTable.h"
#include "ClientLogic.h"
#include "GameScene.h"
#include "LevelSelect/LevelSelectScene.h"
#include "LevelSelect/RewardView.h"
#include "LocalNetWork.h"
#include "MapScene.h"
#include "NTF_BBAnalysis.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "NTF_ChangeTurn.h"
#include "REQ_CreateBattle.h"
#include "REQ_EnterScene.h"
#include "REQ_RandomJoinBattle.h"
#include "REQ_SceneMove.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "RSP_EnterScene.h"
#include "RelaySetting.h"
#include "Role.h"
#include "ServerLogic.h"
#include "Team.h"
#include "engine/base/Logger.h"
#include "engine/nodes/Label.h"
#include "engine/widgets/MenuItemLabel.h"
#include "support/ColourSwap.h"
#include "support/ComputerBattle.h"
#include "support/EventRecorder.h"
#include "support/RelayTestServer.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>

using testsupport::EventRecorder;

namespace
{

// Frames of 16 ms within which a screen shows or an answer arrives.
const int kMaxFrames = 1000;
// Frames within which a battle played by touches ends.
const int kMaxBattleFrames = 120000;
const int kPastTheTutorial = 1000;
const long kSeed = 4242;
// A seasoned hero, who outlasts the monster.
const int kSeasonedHp = 5000;
// A fresh hero strikes with nothing; on the server, this is what its grey
// runs strike with.
const int kStrike = 50;

// The requests that reach the in-process server behind the application.
struct ServerRequests
{
    EventRecorder<REQ_SelectRole> select;
    EventRecorder<REQ_CreateBattle> create;
    EventRecorder<REQ_StartBattle> start;
    EventRecorder<REQ_RandomJoinBattle> join;
    EventRecorder<REQ_EnterScene> enter;
    EventRecorder<REQ_SceneMove> move;

    void watch(const ServerLogicPtr& server)
    {
        server->installRemoteEventHandle(select.callback());
        server->installRemoteEventHandle(create.callback());
        server->installRemoteEventHandle(start.callback());
        server->installRemoteEventHandle(join.callback());
        server->installRemoteEventHandle(enter.callback());
        server->installRemoteEventHandle(move.callback());
    }
};

class DebugMenuTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        GameScene::s_hotSeatPid = 1;
        openMenu();
    }
    void TearDown() override
    {
        session().m_playerIdFilter = false;
        GameScene::s_hotSeatPid = 1;
        RelaySetting::getInstance().reset();
        BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
        SessionFixture::TearDown();
    }

    void openMenu()
    {
        engine::Scene* scene = GameScene::scene();
        ASSERT_NE(nullptr, scene);
        engine::Director::getInstance().replaceScene(scene);
        driver.frames(2);
        menu = dynamic_cast<GameScene*>(
            engine::Director::getInstance().getRunningScene()->getChildren().front());
        ASSERT_NE(nullptr, menu);
        requests.reset(new ServerRequests);
        requests->watch(server());
    }

    ServerLogicPtr server()
    {
        LocalNetWorkPtr local = boost::dynamic_pointer_cast<LocalNetWork>(app->getNetWork());
        return local ? local->serverLogic : ServerLogicPtr();
    }

    engine::MenuItemLabel* item(const std::string& text)
    {
        for (engine::MenuItemLabel* i : screens.shown<engine::MenuItemLabel>())
        {
            engine::Label* label = dynamic_cast<engine::Label*>(i->getLabel());
            if (label != nullptr && label->getString() == text)
            {
                return i;
            }
        }
        return nullptr;
    }

    void tap(const std::string& text)
    {
        engine::MenuItemLabel* i = item(text);
        ASSERT_NE(nullptr, i) << text;
        driver.tapNode(i);
    }

    template <typename T> static T* shown()
    {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        return scene == nullptr || scene->getChildren().empty()
                   ? nullptr
                   : dynamic_cast<T*>(scene->getChildren().front());
    }

    // Deals, draws and the computer's choices from the seed.
    void seedBattles()
    {
        BoardRandom::SourcePtr source(new testsupport::SeededClock(kSeed));
        source->seed(kSeed);
        BoardRandom::getInstance().setSource(source);
        app->installRemoteEventHandle(begun.callback());
        app->installRemoteEventHandle(ended.callback());
        app->installRemoteEventHandle(turns.callback());
        app->installRemoteEventHandle(analyses.callback());
    }

    struct Play
    {
        int frames = 0;
        // Swaps by the object id of the hero that made them.
        std::map<int, int> swaps;
        // Queue entries that the safety time-out ended.
        int timedOut = 0;
        std::string failure;
    };

    // Plays the shown battle by touches until it has ended and its queue
    // has been played: on each move of the hero of the session's player,
    // the swap with the most grey stones, whose runs strike.
    Play playByTouches()
    {
        Play play;
        size_t turnsAtSwap = 0;
        size_t analysesAtSwap = 0;
        bool answered = true;
        for (; play.frames < kMaxBattleFrames; ++play.frames)
        {
            driver.frame();
            // The log is read each frame, before it can fill.
            engine::Logger& log = engine::Logger::getInstance();
            play.timedOut += log.hasLineContaining("timed out") ? 1 : 0;
            log.clear();
            BattleScene* layer = shown<BattleScene>();
            if (layer == nullptr)
            {
                if (!ended.seen.empty())
                {
                    break;
                }
                continue;
            }
            const std::deque<CNventCachePtr>& queue = layer->m_pBoard->m_qeNventCache;
            if (!ended.seen.empty())
            {
                if (queue.empty())
                {
                    break;
                }
                continue;
            }
            // The server answers a swap with its analysis or a change of turn.
            answered = answered || turns.seen.size() != turnsAtSwap ||
                       analyses.seen.size() != analysesAtSwap;
            const RolePtr turn = session().getCurrentRole();
            if (!answered || !queue.empty() || !turn || layer->m_nTurnRoleId != turn->m_oid)
            {
                continue;
            }
            CCXY a;
            CCXY b;
            if (!testsupport::findColourSwap(*layer->m_pBoard, BC_GREY, a, b))
            {
                play.failure = "no swap with a run on the view's board";
                break;
            }
            turnsAtSwap = turns.seen.size();
            analysesAtSwap = analyses.seen.size();
            answered = false;
            ++play.swaps[turn->m_oid];
            const engine::Point from =
                layer->m_pBoard->convertToWorldSpace(CBejeweledBoardC::getPoint(a.x, a.y));
            const engine::Point to =
                layer->m_pBoard->convertToWorldSpace(CBejeweledBoardC::getPoint(b.x, b.y));
            driver.touchBegan(from);
            driver.touchMoved(to);
            driver.touchEnded(to);
        }
        return play;
    }

    GameScene* menu = nullptr;
    std::unique_ptr<ServerRequests> requests;
    // Outlive the application, which they stay installed on.
    EventRecorder<NTF_BattleBegin> begun;
    EventRecorder<NTF_BattleEnd> ended;
    EventRecorder<NTF_ChangeTurn> turns;
    EventRecorder<NTF_BBAnalysis> analyses;
};

TEST_F(DebugMenuTest, EightRedItemsOnANewInProcessTransport)
{
    const char* const texts[] = {"Login", "New Game", "Exit",     "Host",
                                 "Join",  "Battle",   "Hot seat", "Scene Test"};
    float above = 1e9f;
    for (const char* text : texts)
    {
        engine::MenuItemLabel* i = item(text);
        ASSERT_NE(nullptr, i) << text;
        engine::Label* label = dynamic_cast<engine::Label*>(i->getLabel());
        EXPECT_EQ(32, label->getFontSize()) << text;
        EXPECT_EQ("微软雅黑", label->getFontName()) << text;
        EXPECT_LT(i->getPositionY(), above) << text;
        above = i->getPositionY();
    }
    const INetWork* first = app->getNetWork().get();
    openMenu();
    EXPECT_NE(first, app->getNetWork().get());
}

TEST_F(DebugMenuTest, BattleSendsOnlyTheStartOutsideLocalMode)
{
    session().m_localMode = false;
    tap("Battle");
    EXPECT_TRUE(requests->select.seen.empty());
    EXPECT_TRUE(requests->create.seen.empty());
    EXPECT_EQ(1u, requests->start.seen.size());

    session().m_localMode = true;
    openMenu();
    tap("Battle");
    ASSERT_EQ(1u, requests->create.seen.size());
    EXPECT_EQ(0, requests->create.seen[0].mode);
    EXPECT_EQ(101, requests->create.seen[0].roleDataId);
    EXPECT_EQ(1u, requests->select.seen.size());
    EXPECT_EQ(1u, requests->start.seen.size());
}

TEST_F(DebugMenuTest, HotSeatPlaysAsTheBattlesCreatorAndEntersTwoPlayersOnlyTheFirstTime)
{
    app->installRemoteEventHandle(begun.callback());
    const struct
    {
        int pid;
        std::size_t players;
    } cases[] = {{1, 2}, {3, 3}, {5, 3}};
    for (const auto& c : cases)
    {
        openMenu();
        begun.seen.clear();
        tap("Hot seat");
        EXPECT_TRUE(session().m_playerIdFilter);
        ASSERT_TRUE(server());
        EXPECT_EQ(c.players, server()->getPlayers().size()) << c.pid;
        // The ids count on over the servers of the run: the session takes
        // the one its new server gave the battle's creator.
        std::vector<int> ids;
        for (const auto& player : server()->getPlayers())
        {
            ids.push_back(player.first);
        }
        ASSERT_EQ(c.players, ids.size());
        EXPECT_EQ(ids[ids.size() - 2], session().m_playerId) << c.pid;
        EXPECT_TRUE(server()->getBattleSvr()->findBattleWithPlayer(session().m_playerId));
        ASSERT_EQ(1u, begun.seen.size()) << c.pid;
        EXPECT_EQ(session().m_playerId, begun.seen[0].m_playerId);
        EXPECT_TRUE(session().m_battle);
        session().m_playerIdFilter = false;
        driver.frames(2);
    }
    EXPECT_EQ(7, GameScene::s_hotSeatPid);
}

// No map step started it: the win pays nothing, and its popup, closed by
// its button, leads to the level choice.
TEST_F(DebugMenuTest, TheMenusBattleWonByTouchesOpensTheResultPopupWhoseButtonLeadsOn)
{
    Tutorial::setTutorialStep(kPastTheTutorial);
    seedBattles();
    ASSERT_TRUE(session().m_localMode);
    tap("Battle");
    ASSERT_EQ(1u, begun.seen.size());
    const BattlePtr fight = server()->getBattleSvr()->findBattleWithPlayer(session().m_playerId);
    ASSERT_TRUE(fight);
    // The menu's fresh hero, seasoned on the server and on the screen alike.
    const RolePtr hero = fight->findPlayerRole(session().m_playerId);
    ASSERT_TRUE(hero);
    hero->m_ad = kStrike;
    ASSERT_TRUE(session().m_battle);
    for (const RolePtr& role : {hero, session().m_battle->findPlayerRole(session().m_playerId)})
    {
        ASSERT_TRUE(role);
        role->m_maxHp = kSeasonedHp;
        role->recover(-1);
    }
    m_web.clearRequests();
    const Play play = playByTouches();
    EXPECT_EQ("", play.failure);
    EXPECT_LT(play.frames, kMaxBattleFrames);
    EXPECT_EQ(0, play.timedOut);
    ASSERT_EQ(1u, ended.seen.size());
    EXPECT_EQ(hero->m_oid, ended.seen[0].winnerOid);
    // Only the hero is played from this screen.
    ASSERT_EQ(1u, play.swaps.size());
    EXPECT_EQ(hero->m_oid, play.swaps.begin()->first);
    BattleScene* layer = shown<BattleScene>();
    ASSERT_NE(nullptr, layer);
    for (int frame = 0; frame < kMaxFrames && RewardView::current() == nullptr; ++frame)
    {
        driver.frame();
        ASSERT_TRUE(screens.deliverAnswers());
    }
    EXPECT_TRUE(session().m_battleWon);
    ASSERT_NE(nullptr, RewardView::current());
    EXPECT_EQ(layer, RewardView::current()->getParent());
    EXPECT_TRUE(RewardView::current()->isRunning());
    EXPECT_TRUE(RewardView::current()->getMoneyValue()->isVisible());
    EXPECT_EQ("+0", RewardView::current()->getMoneyValue()->getString());
    EXPECT_EQ("0", RewardView::current()->getExpValue()->getString());
    EXPECT_TRUE(RewardView::current()->getItems().empty());
    EXPECT_TRUE(RewardView::current()->getCards().empty());
    // The session's clock sync may have gone out during the battle.
    const std::vector<std::string> sent = methods();
    EXPECT_EQ(1, std::count(sent.begin(), sent.end(), "winBattle"));

    ASSERT_TRUE(screens.tap("rewardGet", RewardView::current()));
    driver.frames(2);
    EXPECT_EQ(nullptr, RewardView::current());
    EXPECT_EQ(nullptr, shown<BattleScene>());
    EXPECT_NE(nullptr, shown<LevelSelectScene>());
    EXPECT_FALSE(session().m_battleWon);
}

// Both heroes are players on this screen: the move of whichever's turn it
// is is played by touches, and the end leads back to the menu.
TEST_F(DebugMenuTest, AHotSeatBattlePlayedByTouchesEndsBackOnTheMenu)
{
    Tutorial::setTutorialStep(kPastTheTutorial);
    seedBattles();
    // The second player's join asks the service to start a PvP battle; the
    // menu is played without the service, which refuses here.
    m_web.setGameAnswer("startPvP", "<?xml version=\"1.0\"?><int>1</int>");
    tap("Hot seat");
    ASSERT_EQ(1u, begun.seen.size());
    ASSERT_TRUE(screens.deliverAnswers());
    const BattlePtr fight = server()->getBattleSvr()->findBattleWithPlayer(session().m_playerId);
    ASSERT_TRUE(fight);
    for (int side : {1, 2})
    {
        const RolePtr hero = fight->getTeam(side)->getRoleByIndex(0);
        ASSERT_TRUE(hero) << side;
        hero->m_ad = kStrike;
    }
    const Play play = playByTouches();
    EXPECT_EQ("", play.failure);
    EXPECT_LT(play.frames, kMaxBattleFrames);
    EXPECT_EQ(0, play.timedOut);
    ASSERT_EQ(1u, ended.seen.size());
    // Each hero was played from this screen.
    ASSERT_EQ(2u, play.swaps.size());
    for (const auto& swaps : play.swaps)
    {
        EXPECT_GT(swaps.second, 0) << swaps.first;
    }
    EXPECT_EQ(1u, play.swaps.count(ended.seen[0].winnerOid));
    // The refusal started no second battle.
    EXPECT_EQ(1u, begun.seen.size());
    for (int frame = 0; frame < kMaxFrames && shown<GameScene>() == nullptr; ++frame)
    {
        driver.frame();
    }
    EXPECT_NE(nullptr, shown<GameScene>());
}

TEST_F(DebugMenuTest, HostAndJoinLeaveLocalModeOffEvenWhenTheMenuIsBuiltAgain)
{
    // Our relay on loopback; the room's host is gone by the time the guest
    // joins, so the admission never comes and Join gives up in its bound.
    peertest::RelayTestServer relay;
    ASSERT_TRUE(relay.started());
    RelaySetting::getInstance().set("127.0.0.1", relay.port());
    tap("Host");
    EXPECT_FALSE(session().m_localMode);
    ASSERT_TRUE(session().getLocalRole());
    EXPECT_EQ(2, session().getLocalRole()->m_dataId);
    EXPECT_EQ(1, session().getLocalRole()->m_party);
    EXPECT_EQ("monster/datianshi", session().getLocalRole()->m_pic);
    openMenu();
    EXPECT_FALSE(session().m_localMode);

    GameScene::s_joinWaitMs = 300;
    engine::Logger::getInstance().clear();
    const auto started = std::chrono::steady_clock::now();
    tap("Join");
    const auto waited = std::chrono::steady_clock::now() - started;
    GameScene::s_joinWaitMs = 10000;
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_FALSE(session().m_localMode);
    EXPECT_EQ(menu, engine::Director::getInstance().getRunningScene()->getChildren().front());
    EXPECT_EQ(2, session().getLocalRole()->m_dataId) << "the guest's hero is not taken";
    EXPECT_TRUE(engine::Logger::getInstance().hasLineContaining("nothing joined"));
    openMenu();
    EXPECT_FALSE(session().m_localMode);
}

TEST_F(DebugMenuTest, NewGameOpensTheSceneWalkWhoseTouchesEachSendOneMove)
{
    tap("New Game");
    ASSERT_EQ(1u, requests->enter.seen.size());
    EXPECT_EQ(1, requests->enter.seen[0].param1);
    EXPECT_EQ(0, requests->enter.seen[0].param2);
    driver.frames(90);
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    MapScene* walk = dynamic_cast<MapScene*>(running->getChildren().front());
    ASSERT_NE(nullptr, walk);
    ASSERT_EQ(1u, walk->getChildren().size());

    const engine::Point middle(100, 100);
    driver.touchBegan(middle);
    driver.touchMoved(engine::Point(120, 100));
    driver.touchEnded(engine::Point(120, 100));
    driver.tap(middle);
    EXPECT_EQ(2u, requests->move.seen.size());

    // Outside local mode nothing is sent, and the touch is still taken.
    session().m_localMode = false;
    EXPECT_TRUE(walk->onTouchBegan(nullptr, nullptr));
    driver.tap(middle);
    EXPECT_EQ(2u, requests->move.seen.size());
    session().m_localMode = true;

    // Off stage and back: the picture again, once.
    walk->retain();
    running->removeChild(walk, false);
    EXPECT_TRUE(walk->getChildren().empty());
    running->addChild(walk);
    walk->release();
    EXPECT_EQ(1u, walk->getChildren().size());
}

TEST_F(DebugMenuTest, AnEnterSceneAnswerAfterTheMenuLeftOpensNothing)
{
    engine::Scene* other = engine::Scene::create();
    other->addChild(engine::Layer::create());
    engine::Director::getInstance().replaceScene(other);
    driver.frames(2);
    RSP_EnterScene answer;
    app->receiveServerEvent(&answer);
    driver.frames(90);
    EXPECT_EQ(other, engine::Director::getInstance().getRunningScene());
}

} // namespace
