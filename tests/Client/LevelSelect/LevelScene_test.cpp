#include "CommonUI/SmallHead.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "CreatureCard.h"
#include "GameRes.h"
#include "LevelSelect/LevelScene.h"
#include "LocalNetWork.h"
#include "MainScene/MainScene.h"
#include "REQ_CreateBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "Role.h"
#include "engine/base/Logger.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "support/EventRecorder.h"
#include "support/SessionFixture.h"

#include <boost/pointer_cast.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

std::string stepAnswer(int type, int eventId, int step, int level = 3, int power = 10)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><StepEvent><EventType>" +
           std::to_string(type) + "</EventType><EventID>" + std::to_string(eventId) +
           "</EventID><CurrentStep>" + std::to_string(step) + "</CurrentStep><Level>" +
           std::to_string(level) + "</Level><Power>" + std::to_string(power) +
           "</Power></StepEvent></root>";
}

std::string energyAnswer(int result, int energy)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><result>" + std::to_string(result) +
           "</result><enegy>" + std::to_string(energy) + "</enegy></root>";
}

// Monster rows of the shipped data: 101 holds two cards, 2 none.
const int kTwoCardMonster = 101;
const int kNoCardMonster = 2;

class LevelSceneTest : public SessionFixture
{
protected:
    // A hero whose battle slots 1-3 hold the cards of slot ids 11, 12, 13;
    // slot 4 is empty.
    void loginWithCards(int tutorialStep = 0)
    {
        UserDataAnswer answer = UserDataAnswer::hero();
        answer.withCards({{11, 1001}, {12, 1002}, {13, 1003}})
            .set("equipCard1", "11")
            .set("equipCard2", "12")
            .set("equipCard3", "13");
        login(answer, tutorialStep);
        session().m_difficulty = 1;
        session().m_sceneId = 2;
        session().m_levelId = 3;
    }

    LevelScene* open()
    {
        LevelScene* walk = LevelScene::Load();
        EXPECT_NE(nullptr, walk);
        if (walk != nullptr)
        {
            screen->addChild(walk);
            driver.frame();
        }
        return walk;
    }

    // A press of the go button with its answers delivered.
    void go(LevelScene* walk)
    {
        ASSERT_TRUE(screens.tap("onGoBtn", walk));
        ASSERT_TRUE(screens.deliverAnswers());
        driver.frame();
    }

    void meet(LevelScene* walk, int monster)
    {
        m_web.setGameAnswer("userMove", stepAnswer(1, monster, 2));
        go(walk);
    }

    engine::Point slotCentre(LevelScene* walk, int slot) const
    {
        return walk->getSlotSprite(slot, LevelScene::PLAYER_SIDE)
            ->convertToWorldSpaceAR(engine::Point(0, 0));
    }

    void drag(const engine::Point& from, const engine::Point& to)
    {
        driver.touchBegan(from);
        driver.touchMoved((from + to) * 0.5f);
        driver.touchMoved(to);
        driver.touchEnded(to);
        driver.frame();
    }

    std::vector<int> headSlots(LevelScene* walk) const
    {
        std::vector<int> out;
        for (int slot = 0; slot < LevelScene::SLOTS; ++slot)
        {
            SmallHead* head = walk->getHead(slot, LevelScene::PLAYER_SIDE);
            out.push_back(head != nullptr ? head->getCardSlot() : -1);
            if (head != nullptr)
            {
                EXPECT_EQ(walk->getSlotSprite(slot, LevelScene::PLAYER_SIDE), head->getParent());
            }
        }
        return out;
    }

    // The battle requests the in-process server received; they outlive the
    // application, which has no way to take them off.
    std::vector<std::string> log;
    testsupport::EventRecorder<REQ_SelectRole> select{&log, "select"};
    testsupport::EventRecorder<REQ_CreateBattle> create{&log, "create"};
    testsupport::EventRecorder<REQ_StartBattle> start{&log, "start"};

    std::vector<FakeWebService::Request> requestsOf(const std::string& method) const
    {
        std::vector<FakeWebService::Request> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.method == method)
            {
                out.push_back(r);
            }
        }
        return out;
    }
};

TEST_F(LevelSceneTest, TheProgressIsTheShareOfStepsWalked)
{
    loginWithCards();
    struct Case
    {
        int totalStep, step;
        bool cleared;
        const char* shown;
    };
    const Case cases[] = {
        {4, 1, false, "0%"},
        {4, 3, false, "50%"},
        {4, 4, true, "100%"},
        {3, 2, false, "33%"},
        // No step count: the label keeps the layout's text.
        {0, 2, false, ""},
        // Steps from the answer at the int limits: the share saturates.
        {1, INT_MIN, false, "-2147483648%"},
        {1, INT_MAX, true, "2147483647%"},
        {INT_MAX, INT_MAX, true, "100%"},
    };
    for (const Case& c : cases)
    {
        session().m_sceneRecord.totalStep = c.totalStep;
        session().m_sceneRecord.step = c.step;
        session().m_sceneRecord.isStepClear = c.cleared;
        LevelScene* walk = open();
        ASSERT_NE(nullptr, walk);
        EXPECT_EQ(c.shown, walk->getFinish()->getString()) << c.totalStep << " " << c.step;
        EXPECT_EQ(GameRes::resGetUIMessage("sceneName2") + "3", walk->getTitle()->getString());
        walk->removeFromParentAndCleanup(true);
    }
}

TEST_F(LevelSceneTest, EnteringShowsTheHeroAndItsCards)
{
    loginWithCards();
    LevelScene* walk = open();
    ASSERT_NE(nullptr, walk);
    EXPECT_EQ(std::to_string(session().getLocalRole()->getBattlePoint()),
              walk->getBattlePointLeft()->getString());
    EXPECT_EQ("?????", walk->getBattlePointRight()->getString());
    EXPECT_EQ((std::vector<int>{11, 12, 13, -1}), headSlots(walk));
    EXPECT_FALSE(walk->isFightPending());
}

TEST_F(LevelSceneTest, AMonsterStepShowsTheEnemyAndTurnsTheButtonToFight)
{
    loginWithCards();
    LevelScene* walk = open();
    ASSERT_NE(nullptr, walk);
    m_web.setGameAnswer("userMove", stepAnswer(1, kTwoCardMonster, 2, 4, 10));
    ASSERT_TRUE(screens.tap("onGoBtn", walk));
    EXPECT_NE(nullptr, Transferring::current());
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_EQ((std::vector<std::string>{"userMove"}), methods());
    EXPECT_EQ("10001", m_web.requests()[0].field("uid"));
    EXPECT_EQ("uid=10001", m_web.requests()[0].body);

    EXPECT_EQ(2, session().m_sceneRecord.step);
    EXPECT_EQ(kTwoCardMonster, session().m_sceneRecord.stepEvent.EventID);
    EXPECT_TRUE(walk->isFightPending());
    ASSERT_NE(nullptr, walk->getEventCard()->getCreature());
    EXPECT_EQ(4, walk->getEventCard()->getCreature()->m_level);
    // Power 10.
    EXPECT_EQ("1900", walk->getBattlePointRight()->getString());
    for (engine::ControlButton::State state :
         {engine::ControlButton::STATE_NORMAL, engine::ControlButton::STATE_HIGHLIGHTED,
          engine::ControlButton::STATE_DISABLED, engine::ControlButton::STATE_SELECTED})
    {
        EXPECT_EQ(GameRes::resGetUIMessage("ButtonFight"),
                  walk->getGoButton()->getTitleForState(state));
    }
    SmallHead* first = walk->getHead(0, LevelScene::ENEMY_SIDE);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, walk->getHead(1, LevelScene::ENEMY_SIDE));
    EXPECT_EQ(nullptr, walk->getHead(2, LevelScene::ENEMY_SIDE));
    EXPECT_TRUE(first->isFlip());
    EXPECT_EQ(walk->getSlotSprite(0, LevelScene::ENEMY_SIDE), first->getParent());
    // Hidden for 0.8 s, then faded in over 0.4 s.
    driver.advance(0.7f);
    EXPECT_EQ(0, first->getOpacity());
    driver.advance(0.5f);
    driver.frame();
    EXPECT_EQ(255, first->getOpacity());
}

TEST_F(LevelSceneTest, AStepOfAnotherKindIsOnlyStored)
{
    loginWithCards();
    LevelScene* walk = open();
    ASSERT_NE(nullptr, walk);
    const std::string title =
        walk->getGoButton()->getTitleForState(engine::ControlButton::STATE_NORMAL);
    m_web.setGameAnswer("userMove", stepAnswer(2, 0, 3));
    go(walk);
    EXPECT_EQ(3, session().m_sceneRecord.step);
    EXPECT_EQ(2, session().m_sceneRecord.stepEvent.EventType);
    EXPECT_FALSE(walk->isFightPending());
    EXPECT_EQ(nullptr, walk->getEventCard()->getCreature());
    EXPECT_EQ("?????", walk->getBattlePointRight()->getString());
    EXPECT_EQ(title, walk->getGoButton()->getTitleForState(engine::ControlButton::STATE_NORMAL));
    for (int slot = 0; slot < LevelScene::SLOTS; ++slot)
    {
        EXPECT_EQ(nullptr, walk->getHead(slot, LevelScene::ENEMY_SIDE));
    }
}

TEST_F(LevelSceneTest, AMonsterWithoutARowIsAStepWithoutAFight)
{
    loginWithCards();
    LevelScene* walk = open();
    ASSERT_NE(nullptr, walk);
    engine::Logger::getInstance().clear();
    meet(walk, 9999);
    EXPECT_TRUE(engine::Logger::getInstance().hasLineContaining("map walk: no role data 9999"));
    EXPECT_EQ(9999, session().m_sceneRecord.stepEvent.EventID);
    EXPECT_FALSE(walk->isFightPending());
    EXPECT_EQ("?????", walk->getBattlePointRight()->getString());
    // The next press walks on.
    m_web.clearRequests();
    m_web.setGameAnswer("userMove", stepAnswer(2, 0, 3));
    go(walk);
    EXPECT_EQ((std::vector<std::string>{"userMove"}), methods());
}

TEST_F(LevelSceneTest, TheTutorialMovesOnOnlyForAnEnemyWithoutCards)
{
    struct Case
    {
        int monster;
        int stepAfter;
    };
    for (const Case& c : {Case{kNoCardMonster, 27}, Case{kTwoCardMonster, 26}})
    {
        loginWithCards(26);
        LevelScene* walk = open();
        ASSERT_NE(nullptr, walk);
        meet(walk, c.monster);
        EXPECT_TRUE(walk->isFightPending());
        EXPECT_EQ(c.stepAfter, Tutorial::getTutorialStep()) << c.monster;
        if (Tutorial::current() != nullptr)
        {
            Tutorial::current()->removeFromParentAndCleanup(true);
        }
        walk->removeFromParentAndCleanup(true);
        ASSERT_TRUE(screens.deliverAnswers());
    }
}

// Cards are dragged from slot to slot; the order saved at the fight is the
// order shown.
TEST_F(LevelSceneTest, DraggedCardsAreSavedInTheirNewOrderAtTheFight)
{
    struct Case
    {
        const char* name;
        int from;
        int to; // -1: off every slot
        std::vector<int> shown;
        bool moved;
    };
    const Case cases[] = {
        {"onto another card", 0, 2, {13, 12, 11, -1}, true},
        {"onto the empty slot", 0, 3, {-1, 12, 13, 11}, true},
        {"onto its own slot", 1, 1, {11, 12, 13, -1}, false},
        {"off every slot", 1, -1, {11, 12, 13, -1}, false},
        {"from the empty slot", 3, 0, {11, 12, 13, -1}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        loginWithCards();
        // No battle begins: the next case walks on the same screen.
        m_web.setGameAnswer("startBattleEnegy", energyAnswer(2, 5));
        LevelScene* walk = open();
        ASSERT_NE(nullptr, walk);
        const engine::Point to = c.to < 0 ? engine::Point(480, 400) : slotCentre(walk, c.to);
        drag(slotCentre(walk, c.from), to);
        EXPECT_EQ(c.shown, headSlots(walk));
        EXPECT_EQ(c.moved, walk->areCardsMoved());
        EXPECT_EQ(-1, walk->getDraggedSlot());

        meet(walk, kTwoCardMonster);
        m_web.clearRequests();
        go(walk);
        const std::vector<FakeWebService::Request> order = requestsOf("equipCard");
        if (c.moved)
        {
            ASSERT_EQ(1u, order.size());
            EXPECT_EQ("CardService.asmx", order[0].service);
            for (int slot = 0; slot < LevelScene::SLOTS; ++slot)
            {
                EXPECT_EQ(std::to_string(c.shown[slot]),
                          order[0].field("cardSlot" + std::to_string(slot + 1)));
            }
            EXPECT_EQ((std::vector<std::string>{"equipCard", "startBattleEnegy"}), methods());
            // The saved order is the hero's.
            const RolePtr hero = session().getLocalRole();
            for (int slot = 0; slot < LevelScene::SLOTS; ++slot)
            {
                const auto card = hero->m_equipCards.find(slot);
                const int shown =
                    card != hero->m_equipCards.end() && card->second ? card->second->slot : -1;
                EXPECT_EQ(c.shown[slot], shown) << slot;
            }
        }
        else
        {
            EXPECT_EQ((std::vector<std::string>{"startBattleEnegy"}), methods());
        }
        EXPECT_EQ(nullptr, Transferring::current());
        // The walk and its energy box.
        screen->removeAllChildren();
        driver.frame();
    }
}

// A drag that never ends puts its card back: cancelled, or the screen taken
// off the stage under it.
TEST_F(LevelSceneTest, AnUnfinishedDragPutsTheCardBack)
{
    loginWithCards();
    LevelScene* walk = open();
    ASSERT_NE(nullptr, walk);
    driver.touchBegan(slotCentre(walk, 1));
    driver.touchMoved(engine::Point(480, 400));
    ASSERT_EQ(1, walk->getDraggedSlot());
    EXPECT_EQ(walk, walk->getHead(1, LevelScene::PLAYER_SIDE)->getParent());
    driver.touchCancelled();
    EXPECT_EQ((std::vector<int>{11, 12, 13, -1}), headSlots(walk));
    EXPECT_EQ(-1, walk->getDraggedSlot());

    const engine::Point first = slotCentre(walk, 0);
    driver.touchBegan(slotCentre(walk, 2));
    ASSERT_EQ(2, walk->getDraggedSlot());
    walk->retain();
    walk->removeFromParentAndCleanup(true);
    EXPECT_EQ((std::vector<int>{11, 12, 13, -1}), headSlots(walk));
    EXPECT_FALSE(walk->areCardsMoved());
    walk->release();
    driver.touchEnded(first);
    driver.frame();
}

TEST_F(LevelSceneTest, ARefusedCardOrderShowsWhyAndStartsNoBattle)
{
    struct Case
    {
        const char* result;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"-1", {GameRes::resGetUIMessage("TaskDoneError-1")}},
        {"-2", {GameRes::resGetUIMessage("OverLeadership")}},
        {"0", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.result);
        loginWithCards();
        LevelScene* walk = open();
        ASSERT_NE(nullptr, walk);
        drag(slotCentre(walk, 0), slotCentre(walk, 1));
        meet(walk, kTwoCardMonster);
        m_web.setGameAnswer("equipCard", std::string("<?xml version=\"1.0\"?><root><result>") +
                                             c.result + "</result></root>");
        m_web.clearRequests();
        go(walk);
        EXPECT_EQ((std::vector<std::string>{"equipCard"}), methods());
        EXPECT_EQ(c.boxes, screens.messageBoxes());
        EXPECT_FALSE(walk->isFightPending());
        EXPECT_EQ(nullptr, Transferring::current());
        screen->removeAllChildren();
    }
}

TEST_F(LevelSceneTest, TooLittleEnergySaysSoAndTheNextPressWalksOn)
{
    loginWithCards();
    LevelScene* walk = open();
    ASSERT_NE(nullptr, walk);
    meet(walk, kTwoCardMonster);
    m_web.setGameAnswer("startBattleEnegy", energyAnswer(2, 3));
    m_web.clearRequests();
    go(walk);
    EXPECT_EQ(3, session().getLocalRole()->m_enegy);
    EXPECT_EQ(std::vector<std::string>{GameRes::resGetUIMessage("EnegyNotEnough")},
              screens.messageBoxes());
    EXPECT_FALSE(walk->isFightPending());
    m_web.clearRequests();
    m_web.setGameAnswer("userMove", stepAnswer(2, 0, 3));
    // Under the message box the button does nothing; once it is closed the
    // press walks on.
    go(walk);
    EXPECT_TRUE(methods().empty());
    ASSERT_TRUE(screens.tap("ok"));
    driver.frame();
    go(walk);
    EXPECT_EQ((std::vector<std::string>{"userMove"}), methods());
}

TEST_F(LevelSceneTest, OtherEnergyAnswersKeepTheEnergyUnlessTheyGiveIt)
{
    struct Case
    {
        const char* body;
        int energy;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"<root><result>0</result><enegy>7</enegy></root>",
         50,
         {GameRes::resGetUIMessage("TaskDoneError-1")}},
        {"<root><result>2</result></root>", 50, {GameRes::resGetUIMessage("EnegyNotEnough")}},
        {"<root><enegy>7</enegy></root>", 50, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        loginWithCards();
        session().getLocalRole()->m_enegy = 50;
        LevelScene* walk = open();
        ASSERT_NE(nullptr, walk);
        meet(walk, kTwoCardMonster);
        m_web.setGameAnswer("startBattleEnegy", c.body);
        go(walk);
        EXPECT_EQ(c.energy, session().getLocalRole()->m_enegy);
        EXPECT_EQ(c.boxes, screens.messageBoxes());
        screen->removeAllChildren();
    }
}

TEST_F(LevelSceneTest, SpentEnergyStartsTheBattleOnTheNextFrame)
{
    LocalNetWorkPtr local = boost::dynamic_pointer_cast<LocalNetWork>(app->getNetWork());
    ASSERT_TRUE(local != nullptr);
    local->serverLogic->installRemoteEventHandle(select.callback());
    local->serverLogic->installRemoteEventHandle(create.callback());
    local->serverLogic->installRemoteEventHandle(start.callback());

    loginWithCards();
    LevelScene* walk = open();
    ASSERT_NE(nullptr, walk);
    meet(walk, kTwoCardMonster);
    m_web.setGameAnswer("startBattleEnegy", energyAnswer(1, 42));
    ASSERT_TRUE(screens.tap("onGoBtn", walk));
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(42, session().getLocalRole()->m_enegy);
    driver.frames(2);
    ASSERT_EQ((std::vector<std::string>{"select " + std::to_string(session().m_playerId),
                                        "create " + std::to_string(session().m_playerId),
                                        "start " + std::to_string(session().m_playerId)}),
              log);
    ASSERT_TRUE(select.seen[0].role != nullptr);
    EXPECT_EQ("Role", select.seen[0].role->getName());
    EXPECT_EQ(0, create.seen[0].mode);
    EXPECT_EQ(kTwoCardMonster, create.seen[0].roleDataId);
    EXPECT_EQ(3, create.seen[0].level);
    EXPECT_EQ(10, create.seen[0].power);
    EXPECT_TRUE(create.seen[0].role == nullptr);
    EXPECT_EQ(10203, start.seen[0].stageCode);
    // Once only.
    driver.frames(3);
    EXPECT_EQ(3u, log.size());
}

TEST_F(LevelSceneTest, LeavingGoesToTheHubOnlyOnTrue)
{
    for (const char* answer : {"false", "true"})
    {
        SCOPED_TRACE(answer);
        loginWithCards();
        LevelScene* walk = open();
        ASSERT_NE(nullptr, walk);
        m_web.setGameAnswer("userLeaveMap", FakeWebService::xmlString(answer));
        m_web.clearRequests();
        // The exit button, which the screen does not bind.
        driver.tap(engine::Point(880, 600));
        EXPECT_NE(nullptr, Transferring::current());
        ASSERT_TRUE(screens.deliverAnswers());
        // The hub asks for its own data when it comes up.
        EXPECT_EQ("userLeaveMap", methods().at(0));
        EXPECT_EQ(1u, requestsOf("userLeaveMap").size());
        EXPECT_EQ(nullptr, Transferring::current());
        driver.advance(1.1f);
        driver.frame();
        EXPECT_EQ(std::string(answer) == "true", !screens.shown<MainScene>().empty());
        EXPECT_EQ(std::string(answer) != "true", !screens.shown<LevelScene>().empty());
    }
}

} // namespace
