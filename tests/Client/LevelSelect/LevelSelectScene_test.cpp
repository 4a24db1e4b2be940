#include "CardData.h"
#include "CardMenu/CardManager.h"
#include "CommonUI/Transferring.h"
#include "GameRes.h"
#include "ItemManager.h"
#include "ItemScene/ItemScene.h"
#include "LevelSelect/LevelItem.h"
#include "LevelSelect/LevelScene.h"
#include "LevelSelect/LevelSelectScene.h"
#include "MainScene/MainScene.h"
#include "Role.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

class LevelSelectTest : public SessionFixture
{
protected:
    void loginAt(int heroLevel)
    {
        UserDataAnswer answer = UserDataAnswer::hero();
        answer.set("lv", std::to_string(heroLevel));
        login(answer);
    }

    // A level choice on the fixture's screen, on stage.
    LevelSelectScene* open(int difficulty, int scene)
    {
        session().m_difficulty = difficulty;
        session().m_sceneId = scene;
        LevelSelectScene* choice = LevelSelectScene::Load();
        EXPECT_NE(nullptr, choice);
        if (choice != nullptr)
        {
            choice->selectScene(difficulty, scene);
            screen->addChild(choice);
            driver.frame();
        }
        return choice;
    }

    void tapTile(LevelSelectScene* choice, int level)
    {
        driver.tapNode(choice->getLevelItem(level));
        driver.frame();
    }

    void fillBag(int stacks)
    {
        ItemManagerPtr bag = boost::make_shared<ItemManager>();
        for (int id = 1; id <= stacks; ++id)
        {
            bag->addItem(id, 1);
        }
        session().getLocalRole()->m_itemManager = bag;
    }

    void addCards(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            CardDataPtr card = boost::make_shared<CardData>();
            card->slot = 100 + i;
            card->cardIndex = 1001;
            session().GetCardManager()->AddLocalCard(card);
        }
    }

    std::string minRankText(int rank) const
    {
        return GameRes::resGetUIMessage("LevelMinRank") + std::to_string(rank);
    }
};

// Levels 1-4 of scene 1 need hero level 1, 5-8 level 2, 9-10 level 3; scene 2
// starts at 6.
TEST_F(LevelSelectTest, TheTilesFollowTheFinishedLevelAndTheHeroLevel)
{
    struct Case
    {
        int difficulty;
        int normal, hard;
        int scene;
        int heroLevel;
        int open;                  // levels 1..open are open
        std::set<int> labelsShown; // minimum-rank labels shown
        int selected;
    };
    const std::set<int> from2 = {2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::set<int> from6 = {6, 7, 8, 9, 10};
    const Case cases[] = {
        {1, 0, 0, 1, 5, 1, from2, 1},
        {1, 10104, 0, 1, 5, 5, from6, 5},
        {1, 10110, 0, 1, 5, 10, {}, 10},
        // The same record on scene 2: its first level needs level 6.
        {1, 10110, 0, 2, 5, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1},
        {1, 10110, 0, 2, 6, 1, from2, 1},
        // Level 5 is reachable but above the hero: open, labelled, not selected.
        {1, 10104, 0, 1, 1, 5, {5, 6, 7, 8, 9, 10}, 4},
        // Hard reads its own record.
        {2, 10810, 20103, 1, 40, 4, {5, 6, 7, 8, 9, 10}, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.difficulty) + " " + std::to_string(c.normal) + " " +
                     std::to_string(c.hard) + " scene " + std::to_string(c.scene) + " lv " +
                     std::to_string(c.heroLevel));
        loginAt(c.heroLevel);
        session().m_sceneRecord.normalFinished = c.normal;
        session().m_sceneRecord.hardFinished = c.hard;
        LevelSelectScene* choice = open(c.difficulty, c.scene);
        ASSERT_NE(nullptr, choice);
        for (int level = 1; level <= LevelSelectScene::LEVELS; ++level)
        {
            LevelItem* tile = choice->getLevelItem(level);
            ASSERT_NE(nullptr, tile);
            EXPECT_TRUE(tile->isVisible());
            EXPECT_EQ(level > c.open, tile->isLocked()) << level;
            EXPECT_EQ(level > c.open, tile->getLock()->isVisible()) << level;
            EXPECT_EQ(level > c.open, tile->getLevelNameSmall()->isVisible()) << level;
            EXPECT_EQ(level <= c.open, tile->getLevelName()->isVisible()) << level;
            EXPECT_EQ(std::to_string(level), tile->getLevelName()->getString());
            EXPECT_EQ(c.labelsShown.count(level) == 1, choice->getMinRankLabel(level)->isVisible())
                << level;
        }
        EXPECT_EQ(c.selected, choice->getSelectedLevel());
        EXPECT_EQ(choice->getLevelItem(c.selected)->getPosition() + engine::Point(6, -3),
                  choice->getSelection()->getPosition());
        choice->removeFromParentAndCleanup(true);
    }
}

TEST_F(LevelSelectTest, AMinimumRankLabelShowsTheRankInGold)
{
    loginAt(5);
    LevelSelectScene* choice = open(1, 1);
    ASSERT_NE(nullptr, choice);
    EXPECT_EQ(minRankText(3), choice->getMinRankLabel(10)->getString());
    EXPECT_EQ(engine::Color3B(255, 209, 37), choice->getMinRankLabel(10)->getColor());
    // A zero rank leaves the label as it was.
    choice->setupLevelMinRank(0, 9);
    EXPECT_EQ(minRankText(3), choice->getMinRankLabel(10)->getString());
    EXPECT_FALSE(choice->selectLevel(0));
    EXPECT_FALSE(choice->selectLevel(11));
    EXPECT_EQ(1, choice->getSelectedLevel());
}

TEST_F(LevelSelectTest, OnlyATapThatEndsOnAnOpenTileSelectsIt)
{
    loginAt(5);
    session().m_sceneRecord.normalFinished = 10104;
    LevelSelectScene* choice = open(1, 1);
    ASSERT_NE(nullptr, choice);
    ASSERT_EQ(5, choice->getSelectedLevel());
    tapTile(choice, 2);
    EXPECT_EQ(2, choice->getSelectedLevel());
    // Locked.
    tapTile(choice, 7);
    EXPECT_EQ(2, choice->getSelectedLevel());
    // Begun on level 3, ended on level 4.
    const engine::Point start = choice->getLevelItem(3)->convertToWorldSpaceAR(engine::Point(0, 0));
    const engine::Point end = choice->getLevelItem(4)->convertToWorldSpaceAR(engine::Point(0, 0));
    driver.touchBegan(start);
    driver.touchMoved(end);
    driver.touchEnded(end);
    driver.frame();
    EXPECT_EQ(2, choice->getSelectedLevel());
}

TEST_F(LevelSelectTest, EnteringChecksBagCardsAndRankInThatOrderBeforeAsking)
{
    loginAt(1);
    session().m_sceneRecord.normalFinished = 10104;
    const int cells = ItemScene::getItemAvailableSlot();
    struct Case
    {
        int stacks;
        int cards;
        int level;
        std::string message;
    };
    const Case cases[] = {
        {cells, 50, 5, GameRes::resGetUIMessage("EnterMapError2")},
        {cells - 1, 50, 5, GameRes::resGetUIMessage("EnterMapError3")},
        {cells - 1, 49, 5, minRankText(2)},
    };
    int cardsHeld = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        fillBag(c.stacks);
        if (c.cards > cardsHeld)
        {
            addCards(c.cards - cardsHeld);
        }
        else
        {
            session().m_cardManager = boost::make_shared<CardManager>();
            addCards(c.cards);
        }
        cardsHeld = c.cards;
        LevelSelectScene* choice = open(1, 1);
        ASSERT_NE(nullptr, choice);
        ASSERT_TRUE(choice->selectLevel(c.level));
        ASSERT_TRUE(screens.tap("btnEnter", choice));
        EXPECT_EQ(std::vector<std::string>{c.message}, screens.messageBoxes());
        EXPECT_EQ(nullptr, Transferring::current());
        choice->removeFromParentAndCleanup(true);
    }
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_TRUE(methods().empty());
}

TEST_F(LevelSelectTest, ARefusedMapShowsItsMessageAndAnAcceptedOneIsWalked)
{
    loginAt(5);
    session().m_sceneRecord.normalFinished = 10104;
    session().m_levelId = 9;
    m_web.setGameAnswer("userEnterMap", FakeWebService::xmlString("0"));
    LevelSelectScene* choice = open(1, 1);
    ASSERT_NE(nullptr, choice);
    choice->selectLevel(3);
    ASSERT_TRUE(screens.tap("btnEnter", choice));
    EXPECT_NE(nullptr, Transferring::current());
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_EQ(std::vector<std::string>{GameRes::resGetUIMessage("EnterMapError")},
              screens.messageBoxes());
    EXPECT_EQ(9, session().m_levelId);
    ASSERT_EQ(1u, m_web.requests().size());
    const FakeWebService::Request enter = m_web.requests()[0];
    EXPECT_EQ("userEnterMap", enter.method);
    EXPECT_EQ("10001", enter.field("uid"));
    EXPECT_EQ("1", enter.field("diff"));
    EXPECT_EQ("10103", enter.field("mapid"));
    EXPECT_EQ("uid=10001&diff=1&mapid=10103", enter.body);

    m_web.setGameAnswer("userEnterMap", FakeWebService::xmlString("4"));
    // Under the message box the button does nothing.
    ASSERT_TRUE(screens.tap("btnEnter", choice));
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(1u, m_web.requests().size());
    ASSERT_TRUE(screens.tap("ok"));
    driver.frame();
    ASSERT_TRUE(screens.tap("btnEnter", choice));
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(4, session().m_sceneRecord.totalStep);
    EXPECT_EQ(3, session().m_levelId);
    driver.advance(1.1f);
    driver.frame();
    EXPECT_EQ(1u, screens.shown<LevelScene>().size());
    EXPECT_TRUE(screens.shown<LevelSelectScene>().empty());
}

TEST_F(LevelSelectTest, LeavingGoesBackToTheHubAtOnce)
{
    loginAt(5);
    session().m_showWelcome = false;
    LevelSelectScene* choice = open(1, 1);
    ASSERT_NE(nullptr, choice);
    // The leave button, which the layer does not bind.
    driver.tap(engine::Point(100, 70));
    EXPECT_FALSE(engine::Director::getInstance().isInTransition());
    driver.frame();
    EXPECT_EQ(1u, screens.shown<MainScene>().size());
    EXPECT_TRUE(screens.shown<LevelSelectScene>().empty());
}

} // namespace
