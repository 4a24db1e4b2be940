#include "BattleScene.h"
#include "CommonUI/RewardItem.h"
#include "LevelSelect/LevelItem.h"
#include "LevelSelect/LevelScene.h"
#include "LevelSelect/LevelSelectScene.h"
#include "LevelSelect/RewardView.h"
#include "MainScene/MainScene.h"
#include "NTF_BattleEnd.h"
#include "Role.h"
#include "engine/app/Director.h"
#include "engine/nodes/Scene.h"
#include "support/EventRecorder.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A computer-played battle ends well within this (simulated) time.
const int kMaxBattleFrames = 60 * 60 * 20;
// Each touch shows the next reward of a collected result.
const int kMaxRewardTouches = 20;

class GameLoopTest : public SessionFixture
{
protected:
    // Taps a bound control and delivers what it asked for.
    void press(const std::string& member)
    {
        ASSERT_TRUE(screens.tap(member)) << member;
        ASSERT_TRUE(screens.deliverAnswers());
        driver.frame();
    }

    // Outlives the application, which it stays installed on.
    testsupport::EventRecorder<NTF_BattleEnd> ended;

    template <typename T> T* shownOne() const
    {
        const std::vector<T*> all = screens.shown<T>();
        return all.size() == 1 ? all[0] : nullptr;
    }
};

// Driven by taps only, from the hub: scene 1, its first level, the map
// walk, a step that meets a monster, the fight, the battle screen and the
// battle played out by the computer.
TEST_F(GameLoopTest, FromTheHubThroughTheFirstMonstersBattle)
{
    // Past the tutorial's steps, and no welcome overlay over the hub.
    login(UserDataAnswer::hero(), 55);
    session().m_showWelcome = false;
    session().m_difficulty = 1;
    session().m_sceneRecord.normalFinished = 0;
    engine::Scene* hub = MainScene::scene();
    ASSERT_NE(nullptr, hub);
    engine::Director::getInstance().replaceScene(hub);
    driver.frame();
    ASSERT_TRUE(screens.deliverAnswers());
    ASSERT_TRUE(screens.tap("scene1"));
    driver.frame();
    LevelSelectScene* choice = shownOne<LevelSelectScene>();
    ASSERT_NE(nullptr, choice);
    EXPECT_EQ(1, choice->getSceneId());
    m_web.clearRequests();

    driver.tapNode(choice->getLevelItem(1));
    m_web.setGameAnswer("userEnterMap", FakeWebService::xmlString("4"));
    press("btnEnter");
    driver.advance(1.1f);
    driver.frame();
    LevelScene* walk = shownOne<LevelScene>();
    ASSERT_NE(nullptr, walk);
    EXPECT_EQ(4, session().m_sceneRecord.totalStep);
    EXPECT_EQ(1, session().m_levelId);

    // The fake service's first step meets monster 2.
    press("onGoBtn");
    ASSERT_TRUE(walk->isFightPending());
    press("onGoBtn");
    driver.frames(30);
    ASSERT_TRUE(screens.deliverAnswers());
    driver.advance(2.0f);
    driver.frame();
    EXPECT_NE(nullptr, shownOne<BattleScene>());
    const std::vector<std::string> expected = {"userEnterMap", "userMove", "startBattleEnegy"};
    std::vector<std::string> walked;
    for (const std::string& m : methods())
    {
        if (m != "saveTutorial")
        {
            walked.push_back(m);
        }
    }
    EXPECT_EQ(expected, walked);

    // The hero handed to the computer through the battle screen's button:
    // the battle is played out to its end.
    app->installRemoteEventHandle(ended.callback());
    driver.frames(10);
    ASSERT_TRUE(ended.seen.empty());
    ASSERT_TRUE(screens.tap("btnHosting"));
    for (int frame = 0; frame < kMaxBattleFrames && ended.seen.empty(); ++frame)
    {
        driver.frame();
    }
    ASSERT_EQ(1u, ended.seen.size());

    // The result popup, collected, leads back onto the map walk: steps
    // remain after a win, and a defeat always returns there.
    for (int frame = 0; frame < kMaxBattleFrames && RewardView::current() == nullptr; ++frame)
    {
        driver.frame();
    }
    ASSERT_TRUE(screens.deliverAnswers());
    ASSERT_NE(nullptr, RewardView::current());
    ASSERT_TRUE(screens.tap("rewardGet", RewardView::current()));
    for (int touch = 0; touch < kMaxRewardTouches && RewardView::current() != nullptr; ++touch)
    {
        driver.tap(engine::Point(100, 100));
        driver.frame();
    }
    EXPECT_EQ(nullptr, RewardView::current());
    EXPECT_EQ(nullptr, RewardItem::current());
    ASSERT_TRUE(screens.deliverAnswers());
    driver.advance(1.1f);
    driver.frame();
    EXPECT_NE(nullptr, shownOne<LevelScene>());
    EXPECT_TRUE(shownOne<BattleScene>() == nullptr);
}

} // namespace
