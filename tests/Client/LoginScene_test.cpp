/*
 * Tests of how the login screen opens and when it leaves. Each test starts with a login screen
 * that is running and entered, kept in the fixture's login pointer. Two tests send the session's
 * notices by hand instead of waiting for web answers, and step the driver frame by frame to see
 * which scene the director runs next. The session is shared state: its saved map position decides
 * between the map walk and the hub, so it is set before the last notice.
 */
#include "ClientLogic.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/Transferring.h"
#include "EV_ReceiveDaylyData.h"
#include "EV_ReceiveRoleData.h"
#include "EV_ReceiveSceneData.h"
#include "LevelSelect/LevelScene.h"
#include "LoginScene/LoginFrame.h"
#include "LoginScene/LoginRegister.h"
#include "LoginScene/LoginScene.h"
#include "MainScene/MainScene.h"
#include "engine/app/Director.h"
#include "engine/nodes/Scene.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace
{

class LoginSceneTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        openLogin();
    }

    // A frame runs between the replacement and the lookup, so that the new screen is up when it is
    // searched for. A failed check returns from this helper only, and login then keeps its former
    // value.
    void openLogin()
    {
        engine::Scene* scene = LoginScene::scene();
        ASSERT_NE(nullptr, scene);
        engine::Director::getInstance().replaceScene(scene);
        driver.frame();
        ASSERT_EQ(1u, screens.shown<LoginScene>().size());
        login = screens.shown<LoginScene>()[0];
    }

    // Stands in for one of the three kinds of data the screen waits for: r for role, s for scene,
    // and any other letter for daily data; the tests pass d.
    void notice(char kind)
    {
        switch (kind)
        {
        case 'r':
            session().notify(boost::make_shared<EV_ReceiveRoleData>());
            break;
        case 's':
            session().notify(boost::make_shared<EV_ReceiveSceneData>());
            break;
        default:
            session().notify(boost::make_shared<EV_ReceiveDaylyData>());
            break;
        }
    }

    engine::Scene* running() const { return engine::Director::getInstance().getRunningScene(); }

    LoginScene* login = nullptr;
};

TEST_F(LoginSceneTest, TheScreenOpensUnderTheOverlayWithTheTitleBound)
{
    EXPECT_NE(nullptr, Transferring::current());
    EXPECT_NE(nullptr, login->getTopic());
    ASSERT_NE(nullptr, login->getLoginFrame());
    EXPECT_EQ(login, login->getLoginFrame()->getParent());
    EXPECT_EQ(nullptr, login->getLoginRegister());
    EXPECT_TRUE(login->isKeypadEnabled());
    EXPECT_FALSE(login->hasRoleData() || login->hasSceneData() || login->hasDaylyData());
}

// The screen leaves once, on the last missing kind of notice, whatever the
// order and however often a kind repeats.
TEST_F(LoginSceneTest, TheThreeNoticesInAnyOrderLeaveOnce)
{
    // The last letter is the kind still missing: in srrsd the first four notices bring only s and
    // r, so d must be the one that leaves.
    const std::vector<std::string> orders = {"rsd", "dsr", "srrsd", "ddrs"};
    for (const std::string& order : orders)
    {
        openLogin();
        session().m_sceneRecord.mapid = 0;
        engine::Scene* before = running();
        for (std::size_t i = 0; i + 1 < order.size(); ++i)
        {
            notice(order[i]);
            driver.frame();
            EXPECT_EQ(before, running()) << order;
        }
        notice(order.back());
        driver.frame();
        engine::Scene* after = running();
        EXPECT_NE(before, after) << order;
        EXPECT_TRUE(engine::Director::getInstance().isInTransition()) << order;
        // Notices that come after the leaving must not start a second change of scene, so the
        // running scene has to stay the same.
        notice('r');
        notice('s');
        notice('d');
        driver.frame();
        EXPECT_EQ(after, running()) << order;
        driver.frames(2);
    }
}

TEST_F(LoginSceneTest, TheSavedMapPositionLeadsToTheMapWalkAndNoneToTheHub)
{
    struct Case
    {
        int mapid;
        bool map;
        int difficulty, scene, level;
    };
    const Case cases[] = {
        // A new hub starts on the normal difficulty.
        {0, false, 1, 8, 9},
        {20304, true, 2, 3, 4},
        {10101, true, 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        openLogin();
        // Starting values that show what was touched: with mapid 0 the scene 8 and level 9 survive
        // while difficulty 7 becomes 1; with 20304 the digits split into 2, 03 and 04.
        session().m_difficulty = 7;
        session().m_sceneId = 8;
        session().m_levelId = 9;
        session().m_sceneRecord.mapid = c.mapid;
        notice('r');
        notice('s');
        notice('d');
        driver.frame();
        engine::Director& director = engine::Director::getInstance();
        ASSERT_TRUE(director.isInTransition()) << c.mapid;
        EXPECT_EQ(engine::TransitionType::CROSS_FADE, director.getTransitionType());
        EXPECT_FLOAT_EQ(1.2f, director.getTransitionDuration());
        EXPECT_EQ(c.map ? 1u : 0u, screens.shown<LevelScene>().size()) << c.mapid;
        EXPECT_EQ(c.map ? 0u : 1u, screens.shown<MainScene>().size()) << c.mapid;
        EXPECT_EQ(c.difficulty, session().m_difficulty) << c.mapid;
        EXPECT_EQ(c.scene, session().m_sceneId) << c.mapid;
        EXPECT_EQ(c.level, session().m_levelId) << c.mapid;
        driver.frames(2);
    }
}

// The launch opens on the login screen; the entrance answer lifts its overlay.
TEST_F(LoginSceneTest, TheLaunchWaitsOnTheLoginScreenForTheEntrance)
{
    app->run();
    ASSERT_NE(nullptr, Transferring::current());
    // The overlay is a child of the scene it covers, so its parent tells which screen the launch
    // opened.
    EXPECT_NE(nullptr, dynamic_cast<LoginScene*>(Transferring::current()->getParent()));
    ASSERT_TRUE(screens.deliverAnswers());
    driver.frame();
    EXPECT_EQ(1u, screens.shown<LoginScene>().size());
    EXPECT_EQ(nullptr, Transferring::current());
}

TEST_F(LoginSceneTest, TheBackKeyShowsOneExitBox)
{
    // Through the engine's key dispatch, as the phone's back key comes.
    driver.backKey();
    driver.frame();
    ASSERT_EQ(1u, screens.shown<ExitBox>().size());
    EXPECT_EQ(login, screens.shown<ExitBox>()[0]->getParent());
    driver.backKey();
    driver.frame();
    // The second press finds a box already up and adds no other.
    EXPECT_EQ(1u, screens.shown<ExitBox>().size());
}

} // namespace
