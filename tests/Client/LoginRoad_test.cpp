// The roads from the login screen into the game, end to end against the
// fake web service, driven as a player and the platform drive them.
#include "BattleScene.h"
#include "LevelSelect/LevelScene.h"
#include "LoginFixture.h"
#include "LoginScene/CreateRoleScene.h"
#include "NTF_BattleBegin.h"
#include "engine/app/Director.h"
#include "engine/widgets/EditBox.h"
#include "support/EventRecorder.h"
#include "support/UserDataAnswer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class LoginRoadTest : public LoginFixture
{
};

TEST_F(LoginRoadTest, ASessionIdFromThePlatformLeadsToTheMapWalk)
{
    Transferring::onTransferring(login, true);
    m_web.setGameAnswer("getUserData", UserDataAnswer::hero().xml());
    sceneRecordAt(20304);
    GameApp::DC_c()->loginBySid("sid-9");
    driver.frame();
    ASSERT_TRUE(screens.deliverAnswers());
    driver.frame();
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_TRUE(engine::Director::getInstance().isInTransition());
    driver.advance(1.5f);
    EXPECT_EQ(1u, screens.shown<LevelScene>().size());
    EXPECT_EQ(2, session().m_difficulty);
    EXPECT_EQ(3, session().m_sceneId);
    EXPECT_EQ(4, session().m_levelId);
}

// Register, pick a class and a name, and the tutorial's first battle begins.
TEST_F(LoginRoadTest, ANewAccountCreatesItsHeroAndStartsTheTutorialsFirstBattle)
{
    testsupport::EventRecorder<NTF_BattleBegin> begun;
    app->installRemoteEventHandle(begun.callback());
    sceneRecordAt(0);
    toRegistration();
    registerAccount("ann", "pw", "pw", "ann@example.com");
    driver.frame();
    ASSERT_EQ(1u, screens.shown<CreateRoleScene>().size());
    CreateRoleScene* create = screens.shown<CreateRoleScene>()[0];

    // The service has the hero from now on.
    m_web.setGameAnswer("getUserData", UserDataAnswer::hero().xml());
    ASSERT_TRUE(screens.tap("class2", create));
    create->getNameBox()->setText("Ann");
    ASSERT_TRUE(screens.tap("btnCreateRole", create));
    ASSERT_TRUE(screens.deliverAnswers());
    driver.frames(10);
    // The battle screen's tutorial step is saved.
    ASSERT_TRUE(screens.deliverAnswers());

    const std::vector<std::string> expected = {
        "registAccount", "login",        "getUserData",    "getSceneRecord", "createRole",
        "getUserData",   "getUserDayly", "getSceneRecord", "userEnterMap",   "userMove",
        // The battle screen, once up, starts the tutorial's first step.
        "saveTutorial"};
    EXPECT_EQ(expected, methods());
    EXPECT_EQ("2", requestsOf("createRole").at(0).field("_class"));
    ASSERT_EQ(1u, begun.seen.size());
    EXPECT_EQ(1u, screens.shown<BattleScene>().size());
    app->uninstallRemoteEventHandle(begun.callback());
}

} // namespace
