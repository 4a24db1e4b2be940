// A battle between two phones through our relay server, in one process: the
// application is the hosting phone, on the headless engine with its screens
// and the fake web service; the guest phone speaks the relay protocol by hand.

#include "Battle.h"
#include "BattleScene.h"
#include "BattleSvr.h"
#include "CBBInit.h"
#include "ClientLogic.h"
#include "GameRes.h"
#include "LevelSelect/RewardView.h"
#include "LocalNetWork.h"
#include "MainScene/MainScene.h"
#include "NTF_BattleEnd.h"
#include "P2PServer.h"
#include "REQ_BackControl.h"
#include "REQ_CreateBattle.h"
#include "REQ_RandomJoinBattle.h"
#include "REQ_SelectRole.h"
#include "RSP_PlayerEnter.h"
#include "RelaySetting.h"
#include "Role.h"
#include "ServerLogic.h"
#include "Team.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "peer/RelayMessage.h"
#include "support/ComputerBattle.h"
#include "support/FrameBytes.h"
#include "support/PeerTestKit.h"
#include "support/RelayTestServer.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

const char* const kRoom = "duel-end";
const char* const kWin = "soundeff/soundeff_0006.wav";
const char* const kLose = "soundeff/soundeff_0007.wav";
const int kQuietTutorial = 30;
// Time for each exchange over the relay.
const unsigned kExchangeMs = 10000;
// Frames of the battle played by the computer before giving up.
const int kMaxBattleFrames = 200000;
// Frames for a battle's end to show on the screen.
const int kMaxEndFrames = 2000;

std::string leaveAnswer(int point, int glory)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<LeavePvPResult><result>0</result><point>" +
           std::to_string(point) + "</point><glory>" + std::to_string(glory) +
           "</glory></LeavePvPResult>";
}

class TwoPhoneBattleTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        login(UserDataAnswer::hero(), kQuietTutorial);
        ASSERT_TRUE(relay.started());
        // The host's side of the debug menu: off local mode, hosting a room.
        RelaySetting::getInstance().set("127.0.0.1", relay.port());
        session().m_localMode = false;
        app->useP2PServer(kRoom);
        RelaySetting::getInstance().reset();
        ASSERT_TRUE(relay.waitForLog("as host"));
        m_web.setGameAnswer("startPvP", "<?xml version=\"1.0\"?><int>0</int>");
    }
    void TearDown() override
    {
        screens.deliverAnswers();
        if (RewardView::current() != nullptr)
        {
            RewardView::current()->ExitScene();
            driver.frames(2);
        }
        BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
        SessionFixture::TearDown();
    }

    P2PServer* host() { return dynamic_cast<P2PServer*>(app->getNetWork().get()); }

    // A frame, then whatever the guest phone was sent.
    void tick()
    {
        driver.frame();
        peertest::Received r;
        while (peertest::next(guest.peer.get(), r, 0))
        {
            GameEventPtr e = testsupport::readFrame(r.bytes);
            if (RSP_PlayerEnter* enter = dynamic_cast<RSP_PlayerEnter*>(e.get()))
            {
                guestId = enter->playerId;
            }
            if (dynamic_cast<NTF_BattleEnd*>(e.get()) != nullptr)
            {
                guestHeardTheEnd = true;
            }
        }
    }

    bool pump(const std::function<bool()>& done)
    {
        P2PServer* net = host();
        return net != nullptr &&
               peertest::pumpFrames([this] { tick(); }, net->peer, done, kExchangeMs);
    }

    bool guestSends(const GameEventPtr& e)
    {
        e->m_playerId = guestId;
        const testsupport::Bytes frame = testsupport::frameBytes(e);
        return guest.send(RelayMessage::EVENT, kRoom, std::string(frame.begin(), frame.end()));
    }

    static RolePtr hero(int row, int power)
    {
        RolePtr role = boost::make_shared<Role>();
        role->import(GameRes::resFindRoleData(row));
        role->m_power = power;
        role->recover(-1);
        return role;
    }

    // The host creates a player battle; the guest joins the room, selects its
    // hero and joins the battle; the host's session asks the service to
    // start; the battle screen shows. The battle on the host's server.
    BattlePtr meet(int hostPower, int guestPower)
    {
        REQ_SelectRolePtr select = boost::make_shared<REQ_SelectRole>();
        RolePtr own = hero(1, hostPower);
        select->role = own;
        app->sentToServer(select);
        REQ_CreateBattlePtr create = boost::make_shared<REQ_CreateBattle>();
        create->mode = BattleMode_Player;
        app->sentToServer(create);
        BattlePtr battle =
            host()->serverLogic->getBattleSvr()->findBattleWithPlayer(session().m_playerId);
        EXPECT_TRUE(battle);
        if (!battle)
        {
            return battle;
        }

        EXPECT_TRUE(guest.connect(relay.port()));
        EXPECT_TRUE(guest.send(RelayMessage::JOIN, kRoom));
        EXPECT_TRUE(pump([&] { return guestId > 0; })) << "the guest was not admitted";
        REQ_SelectRolePtr guestSelect = boost::make_shared<REQ_SelectRole>();
        guestSelect->role = hero(2, guestPower);
        EXPECT_TRUE(guestSends(guestSelect));
        EXPECT_TRUE(guestSends(boost::make_shared<REQ_RandomJoinBattle>()));
        EXPECT_TRUE(pump([&] { return battle->m_team2 && battle->m_team2->getRoleCount() == 1; }))
            << "the guest's hero did not join";
        EXPECT_TRUE(session().m_pvpPeerJoined);

        EXPECT_TRUE(screens.deliverAnswers());
        const std::vector<std::string> sent = methods();
        EXPECT_EQ(1, std::count(sent.begin(), sent.end(), "startPvP"));
        EXPECT_TRUE(battle->m_running) << "started only by the service's answer";
        driver.frames(30);
        battleScreen = shownFirst<BattleScene>();
        EXPECT_NE(nullptr, battleScreen);
        EXPECT_TRUE(screens.deliverAnswers());
        m_web.clearRequests();
        engine::AudioEngine::getInstance().clear();
        return battle;
    }

    // Both heroes handed to the computer; frames until the end is sounded.
    bool playOut(const BattlePtr& battle)
    {
        boost::shared_ptr<REQ_BackControl> own(new REQ_BackControl);
        own->roleOid = session().getLocalRole()->m_oid;
        app->sentToServer(own);
        boost::shared_ptr<REQ_BackControl> other(new REQ_BackControl);
        other->roleOid = battle->m_team2->getRoleByIndex(0)->m_oid;
        EXPECT_TRUE(guestSends(other));
        for (int frame = 0; frame < kMaxBattleFrames; ++frame)
        {
            tick();
            if (played(kWin) || played(kLose))
            {
                return true;
            }
        }
        return false;
    }

    template <typename T> static T* shownFirst()
    {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        return scene == nullptr || scene->getChildren().empty()
                   ? nullptr
                   : dynamic_cast<T*>(scene->getChildren().front());
    }

    static bool played(const char* sound)
    {
        const std::vector<std::string> all = engine::AudioEngine::getInstance().getPlayedEffects();
        return std::find(all.begin(), all.end(), sound) != all.end();
    }

    void closePopupToTheHub()
    {
        ASSERT_NE(nullptr, RewardView::current());
        RewardView::current()->ExitScene();
        driver.frames(90);
        EXPECT_NE(nullptr, shownFirst<MainScene>());
        EXPECT_TRUE(session().m_localMode);
        EXPECT_TRUE(boost::dynamic_pointer_cast<LocalNetWork>(app->getNetWork()));
    }

    peertest::RelayTestServer relay;
    peertest::TestPhone guest;
    int guestId = 0;
    bool guestHeardTheEnd = false;
    BattleScene* battleScreen = nullptr;
};

// The computer plays both heroes to the end; the host's result goes to the
// service, whose point and glory fill the popup. The stronger hero wins.
TEST_F(TwoPhoneBattleTest, ABattlePlayedByTheComputerReportsItsResultAndEndsOnTheHub)
{
    struct Case
    {
        int hostPower;
        int guestPower;
        bool won;
    };
    const Case cases[] = {{500, 1, true}, {1, 500, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.won ? "won" : "lost");
        if (!host())
        {
            // Back on the hub after the first battle: host the room again.
            RelaySetting::getInstance().set("127.0.0.1", relay.port());
            session().m_localMode = false;
            app->useP2PServer(kRoom);
            RelaySetting::getInstance().reset();
            ASSERT_TRUE(host());
            guest.peer = peertest::startPeer();
            guestId = 0;
            guestHeardTheEnd = false;
        }
        BoardRandom::SourcePtr source(new testsupport::SeededClock(9));
        source->seed(9);
        BoardRandom::getInstance().setSource(source);
        BattlePtr battle = meet(c.hostPower, c.guestPower);
        ASSERT_TRUE(battle);
        ASSERT_NE(nullptr, battleScreen);
        m_web.setGameAnswer("leavePvP", leaveAnswer(c.won ? 12 : 0, c.won ? 4 : 0));
        ASSERT_TRUE(playOut(battle)) << "the computer did not finish";
        EXPECT_TRUE(battle->m_ended);
        EXPECT_TRUE(pump([&] { return guestHeardTheEnd; })) << "the guest never heard the end";
        EXPECT_EQ(c.won, played(kWin));
        EXPECT_EQ(c.won, session().m_battleWon);
        ASSERT_TRUE(screens.deliverAnswers());
        // The hub of the case before may still be asking for its own data.
        std::vector<FakeWebService::Request> leaves;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.method == "leavePvP")
            {
                leaves.push_back(r);
            }
        }
        ASSERT_EQ(1u, leaves.size());
        EXPECT_EQ(c.won ? "1" : "0", leaves[0].field("isWinner"));
        EXPECT_EQ("1", leaves[0].field("battleMod"));
        ASSERT_NE(nullptr, RewardView::current());
        EXPECT_EQ(!c.won, RewardView::current()->getFailLab()->isVisible());
        if (c.won)
        {
            EXPECT_EQ("12", RewardView::current()->getPvPPointValue()->getString());
            EXPECT_EQ("4", RewardView::current()->getPvPGloryValue()->getString());
        }
        closePopupToTheHub();
        m_web.clearRequests();
    }
}

TEST_F(TwoPhoneBattleTest, TheGuestLostDuringTheBattleShowsZeroRowsAndMarksTheWin)
{
    BattlePtr battle = meet(1, 1);
    ASSERT_TRUE(battle);
    ASSERT_NE(nullptr, battleScreen);
    const int gold = session().getLocalRole()->m_money;
    m_web.setGameAnswer("leavePvP", leaveAnswer(9, 2));
    ASSERT_TRUE(guest.send(RelayMessage::LEAVE, kRoom));
    ASSERT_TRUE(pump([&] { return RewardView::current() != nullptr; }));
    EXPECT_TRUE(session().m_battleWon);
    EXPECT_FALSE(session().m_pvpPeerJoined);
    EXPECT_EQ(battleScreen, RewardView::current()->getParent());
    driver.frames(2);
    EXPECT_EQ("+0", RewardView::current()->getMoneyValue()->getString());
    EXPECT_EQ("0", RewardView::current()->getExpValue()->getString());
    EXPECT_EQ(gold, session().getLocalRole()->m_money);

    // The host's server ends the battle for the one hero left; its end,
    // once the screen plays it, still reports the win.
    const std::vector<std::string> leave{"leavePvP"};
    for (int frame = 0; frame < kMaxEndFrames && methods() != leave; ++frame)
    {
        tick();
    }
    EXPECT_TRUE(battle->m_ended);
    ASSERT_EQ(leave, methods());
    EXPECT_EQ("1", m_web.requests().front().field("isWinner"));
    ASSERT_TRUE(screens.deliverAnswers());
    ASSERT_NE(nullptr, RewardView::current());
    EXPECT_FALSE(RewardView::current()->getFailLab()->isVisible());
    closePopupToTheHub();
}

} // namespace
