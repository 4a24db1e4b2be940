/*
 * Drives the hub, the map walk, the level choice and the matchmaking box through a running app and
 * compares what they show with values written into DC(). The hub and the map walk read their
 * position from that shared state, so a test fills it before it creates or refreshes the screen.
 * The layer under test is the first child of the scene that the static scene() call returns.
 */
#include "ClientLogic.h"
#include "CommonUI/PvP.h"
#include "GameApp.h"
#include "LevelSelect/LevelScene.h"
#include "LevelSelect/LevelSelectScene.h"
#include "MainScene/MainScene.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "support/ScopedGameData.h"

#include <gtest/gtest.h>

namespace
{

class MenuScreensTest : public ::testing::Test
{
protected:
    MenuScreensTest() { app.run(); }

    // Declaration order matters: the driver and the game data are built before the app and outlive
    // it, and the constructor body runs the app once all three exist.
    engine::TestDriver driver;
    ScopedGameData data;
    GameApp app;
};

TEST_F(MenuScreensTest, TheHubOpensTheScenesUpToTheFurthestFinished)
{
    struct Case
    {
        int difficulty;
        int normal, hard, elit;
        int open;
        const char* icon;
    };
    // Only the record of the chosen difficulty counts: at difficulty 2 the normal record 10810 is
    // ignored and 20210 opens 3 scenes.
    const Case cases[] = {
        {1, 0, 0, 0, 1, "Icon/putong.png"},
        {1, 10101, 0, 0, 1, "Icon/putong.png"},
        {1, 10110, 0, 0, 2, "Icon/putong.png"},
        {1, 10305, 0, 0, 3, "Icon/putong.png"},
        {2, 10810, 20210, 0, 3, "Icon/emeng.png"},
        {3, 10810, 20210, 30810, 8, "Icon/diyu.png"},
        // Another difficulty: no progress, the icon stays.
        {4, 10810, 20210, 30810, 1, "Icon/diyu.png"},
    };
    engine::Scene* s = MainScene::scene();
    ASSERT_NE(nullptr, s);
    MainScene* hub = dynamic_cast<MainScene*>(s->getChildren()[0]);
    ASSERT_NE(nullptr, hub);
    EXPECT_EQ(nullptr, hub->m_diffcultyChose);
    for (const Case& c : cases)
    {
        DC()->m_difficulty = c.difficulty;
        DC()->m_sceneRecord.normalFinished = c.normal;
        DC()->m_sceneRecord.hardFinished = c.hard;
        DC()->m_sceneRecord.elitFinished = c.elit;
        // One hub serves all cases, so a refresh must also close scenes that the previous case
        // opened. The last case depends on this order, as its icon is the one left by the case
        // before.
        hub->updateSceneInfo();
        for (int n = 1; n <= MainScene::SCENES; ++n)
        {
            ASSERT_NE(nullptr, hub->getSceneButton(n));
            EXPECT_EQ(n <= c.open, hub->getSceneButton(n)->isEnabled()) << c.difficulty << " " << n;
            EXPECT_EQ(n <= c.open, hub->getScenePath(n)->isVisible()) << c.difficulty << " " << n;
        }
        EXPECT_EQ(c.icon, hub->getDifficultyIconShown());
    }
}

TEST_F(MenuScreensTest, TheMapWalkAndTheLevelChoiceTakeTheirPosition)
{
    DC()->m_difficulty = 2;
    DC()->m_sceneId = 3;
    DC()->m_levelId = 4;
    engine::Scene* s = LevelScene::scene();
    ASSERT_NE(nullptr, s);
    LevelScene* walk = dynamic_cast<LevelScene*>(s->getChildren()[0]);
    ASSERT_NE(nullptr, walk);
    EXPECT_EQ(2, walk->getDifficulty());
    EXPECT_EQ(3, walk->getSceneId());
    EXPECT_EQ(4, walk->getLevelId());

    LevelSelectScene* choice = LevelSelectScene::Load();
    ASSERT_NE(nullptr, choice);
    // The arguments are the difficulty and then the scene, and they win over the 2 and 3 set in
    // DC() above.
    choice->selectScene(3, 5);
    EXPECT_EQ(3, choice->getDifficulty());
    EXPECT_EQ(5, choice->getSceneId());
}

TEST_F(MenuScreensTest, ResetPvPRestartsTheSearchOnlyOnAnOpenBox)
{
    PvP::resetPvP();
    EXPECT_EQ(nullptr, PvP::current());
    driver.frame();
    PvP* box = PvP::Load();
    ASSERT_NE(nullptr, box);
    ASSERT_NE(nullptr, engine::Director::getInstance().getRunningScene());
    engine::Director::getInstance().getRunningScene()->addChild(box);
    EXPECT_EQ(box, PvP::current());
    PvP::resetPvP();
    // Opening the box adds nothing to this count; the reset made it 1.
    EXPECT_EQ(1, box->getSearches());
    // The other phone gone before the battle: the search starts over.
    DC()->enemyLostConnect();
    EXPECT_EQ(2, box->getSearches());
    box->removeFromParentAndCleanup(true);
    EXPECT_EQ(nullptr, PvP::current());
    PvP::resetPvP();
}

} // namespace
