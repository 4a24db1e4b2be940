/*
 * Drives the quest screen against a fake web service and checks what the player sees, what is
 * asked of the service and what changes in the session. The usual path is to set the service's
 * answers, open the screen, let the answers arrive, then call or tap the screen and read its rows,
 * message boxes and recorded requests. An answer must be set before the call that asks for it, and
 * it takes effect once deliverAnswers() and a frame have run. Tests that loop over cases reuse one
 * session, so they reset the bag, boxes or scenes between turns. The later tests add level-up
 * notices, the tutorial, closing and a full walk from the hub into a battle.
 */
#include "CardMenu/CardManager.h"
#include "ClientLogic.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/RewardItem.h"
#include "CommonUI/StrokeLabel.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "CommonUI/UIText.h"
#include "EV_UserLevelUp.h"
#include "ItemManager.h"
#include "ItemScene/ItemScene.h"
#include "LevelSelect/LevelScene.h"
#include "LocalNetWork.h"
#include "MainScene/MainScene.h"
#include "REQ_StartBattle.h"
#include "Role.h"
#include "SceneRecord.h"
#include "TaskScene/TaskItem.h"
#include "TaskScene/TaskScene.h"
#include "TaskScene/TaskView.h"
#include "engine/app/Director.h"
#include "engine/base/Logger.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/ScrollView.h"
#include "support/EventRecorder.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The shipped quests these tests use: difficulty 1 role quests 1, 5, 12, 21
// (12 gives only class-1 rewards, an item and a card), 5 pays two item
// rewards; scene quests 2 and 6 (6 asks for 5 wolf pelts, item 5), 3, 7
// and 8 of difficulty 2 opening at scenes 2, 3 and 4 (7 gives a class-3
// card), 9 of difficulty 3; 4 goes nowhere.
const int kPelt = 5;

// A quest element of the quest list answer, with one plain condition.
std::string questXml(int id, bool done)
{
    // The single condition decides the whole quest: questXml(5, true) yields quest 5 with one task
    // whose flag is the word True. Name, rewards and difficulty are not in the answer; they come
    // from the quest data found by the id.
    return "<Quest m_id=\"" + std::to_string(id) + "\"><tasks><task m_isDone=\"" +
           (done ? "True" : "False") + "\"/></tasks></Quest>";
}

// The getUserQuest answer: the role's quests, the scene quests it took and
// today's scene quests.
std::string questAnswer(const std::vector<std::pair<int, bool>>& roleQuests,
                        const std::vector<int>& taken, const std::vector<int>& today)
{
    // The place of a quest in the answer tells its kind. Role quests sit directly in the Quests
    // element, taken scene quests in a SceneQuest element inside it, and today's offers in a
    // SeverSceneQuest element beside it. An empty list still leaves its empty element.
    std::string inner = "<QuestData><Quests>";
    for (const auto& q : roleQuests)
    {
        inner += questXml(q.first, q.second);
    }
    inner += "<SceneQuest>";
    for (int id : taken)
    {
        // Scene quests travel as a bare id without a done flag, so whether one is done has to be
        // worked out on the client.
        inner += "<Quest m_id=\"" + std::to_string(id) + "\"/>";
    }
    inner += "</SceneQuest></Quests><SeverSceneQuest>";
    for (int id : today)
    {
        inner += "<Quest m_id=\"" + std::to_string(id) + "\"/>";
    }
    // This answer is wrapped by xmlString, unlike the claim answer, which is a document of its
    // own.
    return FakeWebService::xmlString(inner + "</SeverSceneQuest></QuestData>");
}

// The body goes in unchanged. A quest list that should arrive as text inside the quests element
// must therefore be escaped by the caller first.
std::string claimAnswer(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GetQuestRewardResult>" + body +
           "</GetQuestRewardResult>";
}

// Gives the tests a logged-in hero, a way to open the quest screen and small readers for its rows
// and requests. It also sets up exact bag and card counts, which decide whether claims and map
// entries go through.
class TaskSceneTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the login and the session used below belong to
        // the base fixture.
        SessionFixture::SetUp();
        login(UserDataAnswer::hero());
        session().m_showWelcome = false;
        session().m_noticeShown = true;
        // The number of unlocked bag cells is static and outlives a test, so it is set to the
        // starting value here and again in TearDown. Without that, a test that lowers it to 2
        // could make later claims fail for lack of room.
        ItemScene::assignItemAvailableSlot(ItemScene::START_SLOTS);
    }

    void TearDown() override
    {
        // Done before the base tear-down, so the next test of another fixture also finds the
        // starting number of cells.
        ItemScene::assignItemAvailableSlot(ItemScene::START_SLOTS);
        SessionFixture::TearDown();
    }

    Role& hero() { return *session().getLocalRole(); }

    // The screen pushed over the running scene, with its quest list in.
    TaskScene* open()
    {
        // A null scene is passed on as a null screen, which is why callers assert on the result
        // before using it.
        engine::Scene* s = TaskScene::scene();
        if (s == nullptr)
        {
            return nullptr;
        }
        engine::Director::getInstance().pushScene(s);
        // This frame lets the pushed scene run before running() delivers the quest answer and
        // builds the rows.
        driver.frame();
        return running();
    }

    // Delivers the waiting answers, then returns the quest screen now on show. Null means either
    // that the answers could not be delivered or that no quest screen is shown, so it also serves
    // tests that reach the screen by a tap.
    TaskScene* running()
    {
        if (!screens.deliverAnswers())
        {
            return nullptr;
        }
        driver.frame();
        // The last entry is taken, so with several quest screens found the result is the final one
        // in the list.
        const std::vector<TaskScene*> shown = screens.shown<TaskScene>();
        return shown.empty() ? nullptr : shown.back();
    }

    // Reads the ids in row order and keeps duplicates, so a comparison checks order and count as
    // well as content.
    static std::vector<int> rowIds(TaskScene* screen)
    {
        std::vector<int> ids;
        for (TaskItem* row : screen->getTaskView()->getRows())
        {
            ids.push_back(row->getTask()->m_id);
        }
        return ids;
    }

    // Returns the bodies of the requests made to one method, in the order they were recorded.
    // Comparing the whole vector also proves that nothing was sent twice. Call clearRequests()
    // first when earlier requests must not count.
    std::vector<std::string> requested(const std::string& method) const
    {
        std::vector<std::string> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.method == method)
            {
                out.push_back(r.body);
            }
        }
        return out;
    }

    // Replaces the card manager instead of adding to it, so the hero holds exactly count cards
    // whatever came before. The cards share one index and differ in their slot, numbered from 1.
    void setCards(int count)
    {
        CardManagerPtr cards = boost::make_shared<CardManager>();
        for (int i = 0; i < count; ++i)
        {
            CardDataPtr card = boost::make_shared<CardData>();
            card->slot = i + 1;
            card->cardIndex = 1005;
            cards->AddLocalCard(card);
        }
        session().m_cardManager = cards;
    }

    // A bag of count stacks of different items.
    void setStacks(int count)
    {
        // Emptying the bag first makes count exact when the helper is called again for the next
        // case.
        hero().m_itemManager->m_items.clear();
        for (int i = 0; i < count; ++i)
        {
            // Each id is added once, so nothing can merge into one stack: setStacks(3) adds one
            // piece each of 100, 101 and 102 and fills three cells.
            hero().m_itemManager->addItem(100 + i, 1);
        }
    }

    // The battle starts the in-process server received; it outlives the
    // application, which has no way to take it off.
    testsupport::EventRecorder<REQ_StartBattle> start;
};

TEST_F(TaskSceneTest, OpeningAsksForTheQuestsUnderTheWaitOverlayAndListsTheFirstDifficulty)
{
    // Money and diamonds are set before the scene is built, so the labels checked at the end must
    // come from the hero and not from fixed text.
    hero().m_money = 1234;
    hero().m_diamond = 56;
    engine::Scene* s = TaskScene::scene();
    ASSERT_NE(nullptr, s);
    // Answers come only with frames: the overlay is up before the first.
    TaskScene* screen = dynamic_cast<TaskScene*>(s->getChildren().at(0));
    ASSERT_NE(nullptr, screen);
    ASSERT_NE(nullptr, Transferring::current());
    EXPECT_EQ(screen, Transferring::current()->getParent());
    // -1 stands for no claim waiting for an answer. The matching value for a map entry is 0.
    EXPECT_EQ(-1, screen->getPendingQuest());
    EXPECT_EQ(touchpriority::kCell, screen->getScrollView()->getTouchPriority());
    for (int d = 1; d <= TaskScene::DIFFICULTIES; ++d)
    {
        // Before the quest list arrives no tab is chosen yet, so the captions of the difficulties
        // are all dimmed to 120. A chosen tab's caption has 255.
        EXPECT_EQ(120, screen->getCaption(d)->getOpacity()) << d;
    }
    engine::Director::getInstance().pushScene(s);
    driver.frame();
    // The screen that shows the rows must be the very object built by scene(), so the answer
    // filled it in place.
    ASSERT_EQ(running(), screen);
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_EQ((std::vector<std::string>{"uid=10001"}), requested("getUserQuest"));
    // The fake service's hero has quests 5 and 21; scene quests are closed
    // without progress.
    EXPECT_EQ((std::vector<int>{5, 21}), rowIds(screen));
    // The taken and offered scene quests are stored although none got a row. Progress decides what
    // is listed, not what is kept.
    EXPECT_EQ(1u, hero().m_sceneQuests.size());
    EXPECT_EQ(3u, session().m_todaySceneQuests.size());
    EXPECT_EQ("1234", screen->getGold()->getString());
    EXPECT_EQ("56", screen->getDiamond()->getString());
}

TEST_F(TaskSceneTest, RowsStackDownFromTheTopOfTheList)
{
    struct Case
    {
        std::vector<std::pair<int, bool>> quests;
        std::vector<float> ys;
        float height;
    };
    // Rows are 166 apart and the first centre lies 81 below the top of the content. The height is
    // 166 for each row less 9, but at least 489: three rows give 498 - 9 = 489, and four give 664
    // - 9 = 655. With four rows the first centre is at 655 - 81 = 574.
    const Case cases[] = {
        {{}, {}, 489},
        {{{1, false}}, {408}, 489},
        {{{1, false}, {5, true}}, {408, 242}, 489},
        {{{1, false}, {5, true}, {12, false}}, {408, 242, 76}, 489},
        {{{1, false}, {5, true}, {12, false}, {21, false}}, {574, 408, 242, 76}, 655},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quests.size());
        m_web.setGameAnswer("getUserQuest", questAnswer(c.quests, {}, {}));
        TaskScene* screen = open();
        ASSERT_NE(nullptr, screen);
        std::vector<float> ys;
        for (TaskItem* row : screen->getTaskView()->getRows())
        {
            EXPECT_EQ(437, row->getPosition().x);
            EXPECT_TRUE(row->isVisible());
            EXPECT_EQ(screen->getTaskView(), row->getParent());
            ys.push_back(row->getPosition().y);
        }
        EXPECT_EQ(c.ys, ys);
        engine::ScrollView* list = screen->getScrollView();
        EXPECT_EQ(c.height, list->getContentSize().height);
        EXPECT_EQ(874, list->getContentSize().width);
        // The top of the list shows.
        EXPECT_EQ(489 - c.height, list->getContentOffset().y);
        // The screen is closed before the next case, so that case opens its own screen and asks
        // for its own quest list.
        engine::Director::getInstance().popScene();
        driver.frame();
    }
}

TEST_F(TaskSceneTest, RoleQuestsComeFirstThenOpenSceneQuestsNotTakenInAscendingOrder)
{
    // A finished value packs difficulty, scene and level: 10105 is difficulty 1, scene 1, level 5.
    // That opens the offers of scene 1.
    session().m_sceneRecord.normalFinished = 10105;
    // Scene quest 2 was taken already.
    m_web.setGameAnswer("getUserQuest", questAnswer({{21, false}, {5, true}}, {2}, {6, 2, 1}));
    TaskScene* screen = open();
    ASSERT_NE(nullptr, screen);
    // Role quests keep the order of the answer, so 21 stays before 5. Of the offers 6, 2 and 1,
    // quest 2 drops out as taken and the rest are sorted to 1, 6.
    EXPECT_EQ((std::vector<int>{21, 5, 1, 6}), rowIds(screen));
    const std::vector<TaskItem*>& rows = screen->getTaskView()->getRows();
    struct Look
    {
        bool daily;
        const char* back;
        const char* titleBack;
        const char* title;
    };
    const Look main = {false, "n_renwutiao_bj2.png", "n_renwutiao2.png", "n_zhuxianrenwu_zi.png"};
    const Look daily = {true, "n_renwutiao_bj1.png", "n_renwutiao1.png", "n_richangrenwu_zi.png"};
    // The look follows the list a quest came from, not its id: quest 1 was sent among today's
    // offers here and so gets the daily pictures.
    const Look expected[] = {main, main, daily, daily};
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].daily, rows[i]->isDaily());
        EXPECT_EQ(expected[i].back, rows[i]->getBack()->getPictureName());
        EXPECT_EQ(expected[i].titleBack, rows[i]->getTitleBack()->getPictureName());
        EXPECT_EQ(expected[i].title, rows[i]->getTitle()->getPictureName());
    }
}

TEST_F(TaskSceneTest, SceneQuestsOpenWithTheProgressOfTheirDifficulty)
{
    struct Case
    {
        int normal, hard, elite;
        int quest;
        bool open;
    };
    // Quests 3, 7 and 8 need hard scenes 2, 3 and 4. The value 20305 reaches scene 3, which opens
    // 3 and 7 but not 8. The last case shows that the first level of the scene is enough: 10101
    // opens quest 6.
    const Case cases[] = {
        // Hard progress at scene 3, level 5.
        {0, 20305, 0, 3, true},
        {0, 20305, 0, 7, true},
        {0, 20305, 0, 8, false},
        {0, 0, 0, 3, false},
        // A finished value of a lower difficulty does not count.
        {0, 10305, 0, 3, false},
        // Each difficulty reads its own value.
        {20305, 0, 30305, 3, false},
        {0, 0, 30101, 9, true},
        {10101, 0, 0, 6, true},
    };
    for (const Case& c : cases)
    {
        SceneRecord record;
        record.normalFinished = c.normal;
        record.hardFinished = c.hard;
        record.elitFinished = c.elite;
        TaskPtr task = boost::make_shared<Task>();
        TiXmlElement quest("Quest");
        quest.SetAttribute("m_id", c.quest);
        // The element carries nothing but the id. fillData looks up the rest, such as difficulty
        // and opening scene, and reports failure if it cannot.
        ASSERT_TRUE(task->fillData(&quest));
        EXPECT_EQ(c.open, TaskView::CanGetSceneQuest(&record, task))
            << c.quest << " " << c.normal << " " << c.hard << " " << c.elite;
    }
}

TEST_F(TaskSceneTest, TabsRebuildTheListForTheirDifficulty)
{
    // Hard progress at scene 3 opens offers 3 and 7 and leaves 8 shut. Normal progress stays as
    // the login gave it, so offer 6 does not appear under the first tab.
    session().m_sceneRecord.hardFinished = 20305;
    session().m_sceneRecord.elitFinished = 30101;
    m_web.setGameAnswer("getUserQuest", questAnswer({{5, true}, {9, false}}, {}, {3, 6, 7, 8}));
    TaskScene* screen = open();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ((std::vector<int>{5}), rowIds(screen));
    struct Case
    {
        int tab;
        std::vector<int> rows;
    };
    // The first difficulty is shown on opening, so it is tapped last to prove that the list can
    // also be rebuilt on the way back. Quest 9 is a role quest, which is listed under its
    // difficulty without being offered today.
    const Case cases[] = {{2, {3, 7}}, {3, {9}}, {1, {5}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(screens.tap("menuItemDiff" + std::to_string(c.tab), screen));
        driver.frame();
        EXPECT_EQ(c.tab, screen->getDifficulty());
        EXPECT_EQ(c.rows, rowIds(screen));
        for (int d = 1; d <= TaskScene::DIFFICULTIES; ++d)
        {
            // Caption and button must change together: the tapped tab is bright and selected, and
            // the two others go back to 120 and unselected.
            EXPECT_EQ(d == c.tab ? 255 : 120, screen->getCaption(d)->getOpacity()) << d;
            EXPECT_EQ(d == c.tab, screen->getTab(d)->isSelected()) << d;
        }
    }
}

TEST_F(TaskSceneTest, ARowShowsItsProgressRewardsAndWhetherItCanBeClaimed)
{
    session().m_sceneRecord.normalFinished = 10105;
    // Quest 6 asks for five pelts. Two in the bag leave it undone and give the 2/5 in its name.
    hero().m_itemManager->addItem(kPelt, 2);
    m_web.setGameAnswer("getUserQuest", questAnswer({{5, true}, {21, false}}, {}, {6}));
    TaskScene* screen = open();
    ASSERT_NE(nullptr, screen);
    // Rewards of one type overwrite each other, in order.
    TaskPtr twice = boost::make_shared<Task>();
    // This task gets no conditions, and a task without any counts as done, so its row can be
    // claimed. Its id repeats quest 5 on purpose, which the list allows.
    twice->m_id = 5;
    twice->difficulty = 1;
    twice->name = "Twice";
    for (int value : {10, 20})
    {
        RewardPtr gold = boost::make_shared<Reward>();
        gold->RewardType = 2;
        gold->RewardValue = value;
        twice->m_rewards.push_back(gold);
    }
    // Added straight to the hero's quests after the answer came, so updateQuest() must rebuild the
    // rows for it to show. It lands after 5 and 21 and before the scene quest.
    hero().m_tasks.push_back(twice);
    screen->updateQuest();
    ASSERT_EQ((std::vector<int>{5, 21, 5, 6}), rowIds(screen));
    struct Case
    {
        const char* name;
        bool done;
        const char* gold;
        const char* exp;
        bool gift;
    };
    // For the row with rewards of 10 and 20 gold the label reads 20, the last value, and not their
    // sum of 30. A reward type that is missing shows as 0, and the gift mark needs an item reward,
    // as quest 5 has.
    const Case cases[] = {
        {"Valley Patrol", true, "150", "80", true},
        {"Learn the Ropes", false, "100", "0", false},
        {"Twice", true, "20", "0", false},
        // An item condition shows what the bag holds of what it needs.
        {"Pelts for the Tanner(2/5)", false, "300", "100", false},
    };
    const std::vector<TaskItem*>& rows = screen->getTaskView()->getRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        TaskItem* row = rows[i];
        EXPECT_EQ(c.name, row->getName()->getString());
        EXPECT_EQ(c.done, row->getDoneMark()->isVisible());
        EXPECT_EQ(c.done, row->getRewardButton()->isEnabled());
        // The glow is found by its tag among the button's children. A row that cannot be claimed
        // may have no such child or a hidden one; both pass.
        engine::Node* glow =
            row->getRewardButton()->getChildByTag(GameAnimationManager::LIGHT_EFFECT_TAG);
        EXPECT_EQ(c.done, glow != nullptr && glow->isVisible());
        if (c.done)
        {
            EXPECT_FLOAT_EQ(0.6f, glow->getScaleX());
            EXPECT_EQ(-1, glow->getZOrder());
        }
        EXPECT_EQ(c.gold, row->getGold()->getString());
        EXPECT_EQ(c.exp, row->getExp()->getString());
        EXPECT_EQ(c.gift, row->getGift()->isVisible());
        EXPECT_EQ(touchpriority::kScreen, row->getRewardButton()->getDefaultTouchPriority());
    }
}

TEST_F(TaskSceneTest, ARowSwallowsTheTouchesThatBeginOnItsUpperPart)
{
    TaskScene* screen = open();
    ASSERT_NE(nullptr, screen);
    TaskItem* row = screen->getTaskView()->getRows().at(0);
    const engine::Size size = row->getContentSize();
    // Converting the zero point relative to the anchor gives the row's anchor in world
    // coordinates, from which the cases measure their distances.
    const engine::Point centre = row->convertToWorldSpaceAR(engine::Point());
    struct Case
    {
        float dx, dy;
        bool claimed;
    };
    // The claimed area is centred on the anchor sideways but reaches from the anchor upwards by
    // the full content height. One unit below the anchor or one unit past the right edge already
    // falls outside.
    const Case cases[] = {{0, 1, true},
                          {-size.width / 2 + 1, size.height - 1, true},
                          {0, -1, false},
                          {size.width / 2 + 1, 1, false}};
    for (const Case& c : cases)
    {
        engine::Touch touch;
        // A touch holds screen coordinates, so the world point is converted before it is stored.
        const engine::Point at = engine::Director::getInstance().convertToUI(
            engine::Point(centre.x + c.dx, centre.y + c.dy));
        touch.setTouchInfo(0, at.x, at.y);
        EXPECT_EQ(c.claimed, row->onTouchBegan(&touch, nullptr)) << c.dx << " " << c.dy;
    }
}

TEST_F(TaskSceneTest, AClaimNeedsRoomForTheRewardsOfTheRolesClass)
{
    struct Case
    {
        int quest;
        int unlocked, stacks, cards;
        const char* refusal; // nullptr: the claim is asked
    };
    // The item rule is stacks in the bag plus item rewards against unlocked cells: quest 5 with
    // one stack needs 1 + 2 = 3 of 3 and passes, with two stacks it needs 4 and is refused. For
    // cards the limit is 50: 49 + 1 passes, 50 + 1 does not. A full bag or card set blocks nothing
    // when the quest pays none of that kind, as quest 2 with 52 cards shows.
    const Case cases[] = {
        // Quest 5 gives two items.
        {5, 3, 1, 0, nullptr},
        {5, 3, 2, 0, "TaskDoneError3"},
        // A bag already over its unlocked cells.
        {5, 2, 3, 0, "TaskDoneError3"},
        // Quest 7 gives the hero's class a card.
        {7, 20, 0, 49, nullptr},
        {7, 20, 0, 50, "TaskDoneError4"},
        {7, 20, 0, 51, "TaskDoneError4"},
        // Quest 12 gives only class 1: no room needed.
        {12, 2, 2, 50, nullptr},
        {12, 2, 3, 51, nullptr},
        // Quest 1 gives neither items nor cards, quest 2 one item.
        {1, 2, 3, 51, nullptr},
        {2, 2, 3, 0, "TaskDoneError3"},
        {2, 2, 2, 0, "TaskDoneError3"},
        {2, 3, 2, 52, nullptr},
        {5, 2, 2, 0, "TaskDoneError3"},
    };
    TaskScene* screen = open();
    ASSERT_NE(nullptr, screen);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.quest) + " " + std::to_string(c.stacks) + " " +
                     std::to_string(c.cards));
        ItemScene::assignItemAvailableSlot(c.unlocked);
        setStacks(c.stacks);
        setCards(c.cards);
        // Cleared for each case, so the exact comparison below sees this claim and no earlier one.
        m_web.clearRequests();
        // The answer changes nothing here.
        m_web.setGameAnswer("getquestReward", claimAnswer("<result>7</result>"));
        screen->finishTask(c.quest);
        // Read before any answer is delivered: a refusal for lack of room is decided on the client
        // at once.
        const std::vector<std::string> boxes = screens.messageBoxes();
        if (c.refusal == nullptr)
        {
            EXPECT_EQ(std::vector<std::string>(), boxes);
            // The quest id is held while the claim is on its way, because the answer itself does
            // not name the quest.
            EXPECT_EQ(c.quest, screen->getPendingQuest());
            EXPECT_NE(nullptr, Transferring::current());
            ASSERT_TRUE(screens.deliverAnswers());
            EXPECT_EQ((std::vector<std::string>{"uid=10001&questid=" + std::to_string(c.quest)}),
                      requested("getquestReward"));
        }
        else
        {
            EXPECT_EQ((std::vector<std::string>{GameRes::resGetUIMessage(c.refusal)}), boxes);
            // This also covers the claims asked in earlier cases: their answers must have cleared
            // the pending quest even though the result was not a success.
            EXPECT_EQ(-1, screen->getPendingQuest());
            ASSERT_TRUE(screens.deliverAnswers());
            EXPECT_TRUE(requested("getquestReward").empty());
        }
        EXPECT_EQ(nullptr, Transferring::current());
        // Boxes stay until removed, so they are taken off here or the next case would find them
        // again.
        for (MessageBox2* box : screens.shown<MessageBox2>())
        {
            EXPECT_EQ(screen, box->getParent());
            box->removeFromParentAndCleanup(true);
        }
    }
}

TEST_F(TaskSceneTest, AQuestWithoutQuestDataIsNeitherClaimedNorEntered)
{
    TaskScene* screen = open();
    ASSERT_NE(nullptr, screen);
    m_web.clearRequests();
    screen->finishTask(999);
    screen->gotoTask(999);
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(0u, m_web.requestCount());
    EXPECT_EQ(-1, screen->getPendingQuest());
    // 0 stands for no map entry waiting.
    EXPECT_EQ(0, screen->getPendingMap());
    EXPECT_TRUE(screens.messageBoxes().empty());
    // The two log lines prove that the missing quest data stopped the calls, and not some other
    // check that happens to stay silent.
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("quest 999: no quest data, no reward asked"));
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("quest 999: no quest data, no map entered"));
}

TEST_F(TaskSceneTest, AClaimThatIsRefusedOrUnreadableChangesNothing)
{
    struct Case
    {
        std::string body;
        const char* shown; // nullptr: no box
    };
    // The results -1, 1 and 2 pick their message by appending the number to one key, while 3 has
    // no box. The 0x answer carries an empty quest list and 5 gold: if it were read as 0, the
    // money would be 1005 and the rows would be gone.
    const Case cases[] = {
        {claimAnswer("<result>-1</result>"), "TaskDoneError-1"},
        {claimAnswer("<result>1</result>"), "TaskDoneError1"},
        {claimAnswer("<result>2</result>"), "TaskDoneError2"},
        {claimAnswer("<result>3</result>"), nullptr},
        // Only a whole number is a result.
        {claimAnswer("<result>0x</result><quests>&lt;Quests/&gt;</quests>"
                     "<m_rewards><Reward><RewardType>2</RewardType><RewardValue>5</RewardValue>"
                     "</Reward></m_rewards>"),
         nullptr},
        {claimAnswer("<quests>&lt;Quests/&gt;</quests>"), nullptr},
        {"not xml", nullptr},
    };
    TaskScene* screen = open();
    ASSERT_NE(nullptr, screen);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        m_web.setGameAnswer("getquestReward", c.body);
        screen->finishTask(5);
        // Quest 5 is claimed again in every turn, which works because the earlier failures left it
        // in the list and still done.
        ASSERT_TRUE(screens.deliverAnswers());
        EXPECT_EQ(nullptr, Transferring::current());
        EXPECT_EQ((std::vector<int>{5, 21}), rowIds(screen));
        EXPECT_EQ(2u, hero().m_tasks.size());
        EXPECT_EQ(1000, hero().m_money);
        const std::vector<MessageBox2*> boxes = screens.shown<MessageBox2>();
        // The count is asserted before the box is used, so an unexpected silence ends the test
        // instead of reading an empty vector.
        ASSERT_EQ(c.shown != nullptr ? 1u : 0u, boxes.size());
        if (c.shown != nullptr)
        {
            EXPECT_EQ(GameRes::resGetUIMessage(c.shown), boxes[0]->getMessage()->getString());
            // On the screen's parent.
            EXPECT_EQ(screen->getParent(), boxes[0]->getParent());
            // The box hangs on the scene, not on the screen as the boxes for lack of room do, and
            // would be found again in the next case.
            boxes[0]->removeFromParentAndCleanup(true);
        }
    }
}

TEST_F(TaskSceneTest, AClaimAppliesTheRolesRewardsAndRebuildsTheList)
{
    TaskScene* screen = open();
    ASSERT_NE(nullptr, screen);
    // With an empty bag there is room for the two items, and the counts checked later come from
    // this claim alone.
    hero().m_itemManager->m_items.clear();
    const int experience = hero().m_exp;
    // The hero is of class 3, so the rewards marked 3 and those without a class are his. The
    // unmarked 150 gold makes 1000 + 150 = 1150; the 500 for class 1 is left out. The new quest
    // list replaces the old one, so quest 5 disappears because it is not in it.
    m_web.setGameAnswer(
        "getquestReward",
        claimAnswer("<result>0</result><quests>" +
                    FakeWebService::xmlEscape("<Quests>" + questXml(21, false) + "</Quests>") +
                    "</quests><m_rewards>"
                    "<Reward><RewardType>1</RewardType><RewardValue>7</RewardValue></Reward>"
                    "<Reward><RewardType>2</RewardType><RewardValue>150</RewardValue></Reward>"
                    "<Reward><RewardType>2</RewardType><RewardValue>500</RewardValue>"
                    "<RewardClass>1</RewardClass></Reward>"
                    "<Reward><RewardType>3</RewardType><RewardId>1</RewardId><RewardValue>2"
                    "</RewardValue><RewardClass>3</RewardClass></Reward>"
                    "<Reward><RewardType>3</RewardType><RewardId>4</RewardId><RewardValue>1"
                    "</RewardValue></Reward></m_rewards>"));
    screen->finishTask(5);
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_EQ((std::vector<int>{21}), rowIds(screen));
    EXPECT_EQ(-1, screen->getPendingQuest());
    // The class-1 gold is not the hero's.
    EXPECT_EQ(1150, hero().m_money);
    EXPECT_EQ("1150", screen->getGold()->getString());
    EXPECT_EQ(experience + 7, hero().m_exp);
    EXPECT_EQ(2, hero().m_itemManager->findItemNum(1));
    EXPECT_EQ(1, hero().m_itemManager->findItemNum(4));
    ASSERT_NE(nullptr, RewardItem::current());
    EXPECT_EQ(screen, RewardItem::current()->getParent());
    // The notice rises over the screen and goes.
    auto notices = [screen]()
    {
        std::vector<std::string> out;
        // Only direct children are looked at, which is enough because the notice is put on the
        // screen itself.
        for (engine::Node* child : screen->getChildren())
        {
            if (StrokeLabel* label = dynamic_cast<StrokeLabel*>(child))
            {
                out.push_back(label->getLabel()->getString());
            }
        }
        return out;
    };
    EXPECT_EQ((std::vector<std::string>{GameRes::resGetUIMessage("TaskDone")}), notices());
    // One second and a frame are enough for the notice to finish and take itself off.
    driver.advance(1.0f);
    driver.frame();
    EXPECT_TRUE(notices().empty());
}

TEST_F(TaskSceneTest, OnlyAClaimedSceneQuestTakesItsCollectedItemsOutOfTheBag)
{
    struct Case
    {
        bool sceneQuest;
        int left;
    };
    // Quest 6 collects five pelts: claimed as a scene quest it leaves 7 - 5 = 2, claimed as a role
    // quest it leaves all 7.
    const Case cases[] = {{true, 2}, {false, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sceneQuest);
        session().m_sceneRecord.normalFinished = 10105;
        hero().m_itemManager->m_items.clear();
        hero().m_itemManager->addItem(kPelt, 7);
        // The same quest is sent once as today's offer and once as a role quest. The role quest
        // needs its done flag in the answer, while the offer is done because the bag holds enough
        // pelts.
        m_web.setGameAnswer("getUserQuest", c.sceneQuest ? questAnswer({}, {}, {6})
                                                         : questAnswer({{6, true}}, {}, {}));
        m_web.setGameAnswer("getquestReward",
                            claimAnswer("<result>0</result><quests>" +
                                        FakeWebService::xmlEscape("<Quests/>") + "</quests>"));
        TaskScene* screen = open();
        ASSERT_NE(nullptr, screen);
        ASSERT_EQ((std::vector<int>{6}), rowIds(screen));
        // Asserted before the tap, since a quest that is not done has a disabled reward button and
        // no claim would be sent.
        ASSERT_TRUE(screen->getTaskView()->getRows()[0]->getTask()->isDone());
        ASSERT_TRUE(screens.tap("taskItemGetReward", screen->getTaskView()->getRows()[0]));
        ASSERT_TRUE(screens.deliverAnswers());
        EXPECT_EQ(c.left, hero().m_itemManager->findItemNum(kPelt));
        EXPECT_EQ(-1, screen->getPendingQuest());
        // Closing the screen lets the next turn open a new one, which asks for the other quest
        // list.
        engine::Director::getInstance().popScene();
        driver.frame();
    }
}

TEST_F(TaskSceneTest, GoingToAQuestsMapChecksBagCardsAndLevelFirst)
{
    struct Case
    {
        int quest;
        int unlocked, stacks, cards;
        std::string shown; // "" no box
        const char* sent;  // nullptr: nothing asked
    };
    const std::string rank = GameRes::resGetUIMessage("LevelMinRank");
    // The shown field covers just the box that comes after the bag and card checks; the loop works
    // out the boxes for a full bag or card set itself. So the second row for quest 4 still expects
    // the full-bag box: the bag is checked before the quest is found to have no map.
    const Case cases[] = {
        {5, 3, 3, 0, "", nullptr},
        {5, 3, 2, 50, "", nullptr},
        {5, 3, 2, 49, "", "uid=10001&diff=1&mapid=10102"},
        // No map: nothing after the bag and card checks.
        {4, 3, 2, 0, "", nullptr},
        {4, 3, 3, 0, "", nullptr},
        // Stone Pass on hard wants level 21; the hero has 5.
        {7, 20, 0, 0, rank + "21", nullptr},
    };
    const std::string full = GameRes::resGetUIMessage("EnterMapError2");
    const std::string cardsFull = GameRes::resGetUIMessage("EnterMapError3");
    TaskScene* screen = open();
    ASSERT_NE(nullptr, screen);
    // A 0 from the service refuses the entry, so the one case that gets as far as asking stays on
    // this screen and the loop can go on.
    m_web.setGameAnswer("userEnterMap", FakeWebService::xmlString("0"));
    for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        ItemScene::assignItemAvailableSlot(c.unlocked);
        setStacks(c.stacks);
        setCards(c.cards);
        m_web.clearRequests();
        screen->gotoTask(c.quest);
        std::vector<std::string> expected;
        // Entering a map needs one free cell and a card count below 50, whatever the quest pays.
        // The bag comes first, so a full bag hides a full card set.
        if (c.stacks >= c.unlocked)
        {
            expected.push_back(full);
        }
        else if (c.cards > 49)
        {
            expected.push_back(cardsFull);
        }
        else if (!c.shown.empty())
        {
            expected.push_back(c.shown);
        }
        EXPECT_EQ(expected, screens.messageBoxes());
        // The wait overlay must be up exactly when a request was sent; a refusal on the client
        // must not leave the screen covered.
        EXPECT_EQ(c.sent != nullptr, Transferring::current() != nullptr);
        ASSERT_TRUE(screens.deliverAnswers());
        if (c.sent != nullptr)
        {
            EXPECT_EQ((std::vector<std::string>{c.sent}), requested("userEnterMap"));
            // Refused by the service: the screen stays.
            expected.push_back(GameRes::resGetUIMessage("EnterMapError"));
            EXPECT_EQ(expected, screens.messageBoxes());
            EXPECT_EQ(0, screen->getPendingMap());
        }
        else
        {
            EXPECT_EQ(0u, m_web.requestCount());
        }
        EXPECT_EQ(nullptr, Transferring::current());
        // The boxes here sit on the screen, including the one for the service's refusal, and must
        // go before the next case counts its own.
        for (MessageBox2* box : screens.shown<MessageBox2>())
        {
            EXPECT_EQ(screen, box->getParent());
            box->removeFromParentAndCleanup(true);
        }
    }
}

TEST_F(TaskSceneTest, AnAcceptedMapEntryWalksTheQuestsSceneAndLevel)
{
    session().m_sceneRecord.normalFinished = 10105;
    // Step, scene and level start with values the entry would not set, so the checks below can
    // tell a field that was written from one left alone.
    session().m_sceneRecord.step = 3;
    session().m_difficulty = 1;
    session().m_sceneId = 5;
    session().m_levelId = 9;
    m_web.setGameAnswer("getUserQuest", questAnswer({}, {}, {6}));
    TaskScene* screen = open();
    ASSERT_NE(nullptr, screen);
    // An answer without a value changes nothing.
    m_web.setGameAnswer("userEnterMap", "<?xml version=\"1.0\"?><string/>");
    screen->gotoTask(6);
    ASSERT_TRUE(screens.deliverAnswers());
    // The map code stays pending after an answer without a value. It is built like the progress
    // values: 10104 is difficulty 1, scene 1, level 4.
    EXPECT_EQ(10104, screen->getPendingMap());
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_TRUE(screens.messageBoxes().empty());

    // The second try starts while the first map is still pending, so an unreadable answer must not
    // block a new entry. The 9 is the number of steps of the walk and becomes totalStep.
    m_web.setGameAnswer("userEnterMap", FakeWebService::xmlString("9"));
    screen->gotoTask(6);
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(0, screen->getPendingMap());
    EXPECT_EQ(9, session().m_sceneRecord.totalStep);
    EXPECT_EQ(1, session().m_sceneId);
    EXPECT_EQ(4, session().m_levelId);
    EXPECT_EQ(1, session().m_difficulty);
    // The walk's own step is left for the walk.
    EXPECT_EQ(3, session().m_sceneRecord.step);
    // The change to the level screen takes time, so the clock is moved on before the new scene is
    // looked for.
    driver.advance(1.1f);
    driver.frame();
    ASSERT_EQ(1u, screens.shown<LevelScene>().size());
    EXPECT_TRUE(screens.shown<TaskScene>().empty());
}

TEST_F(TaskSceneTest, TheListShowsLevelUpsWhileOnStage)
{
    TaskScene* screen = open();
    ASSERT_NE(nullptr, screen);
    TaskView* view = screen->getTaskView();
    auto texts = [view]()
    {
        std::vector<std::string> out;
        // The rows are children of the view as well; keeping just the plain labels separates the
        // notices from them.
        for (engine::Node* child : view->getChildren())
        {
            if (engine::Label* label = dynamic_cast<engine::Label*>(child))
            {
                out.push_back(label->getString());
            }
        }
        return out;
    };
    // Two levels gained give one label for the whole event, and an event with 0 levels gives none.
    // That is why a single text is expected after both.
    for (int levels : {2, 0})
    {
        EV_UserLevelUpPtr up = boost::make_shared<EV_UserLevelUp>();
        up->levels = levels;
        session().notify(up);
    }
    const std::string energy = uitext::fillNumbers(GameRes::resGetUIMessage("GetEnegy"), {80});
    EXPECT_EQ("Energy +80", energy);
    EXPECT_EQ((std::vector<std::string>{energy}), texts());

    // Off the stage the rows go and the notices no longer reach the view.
    view->retain();
    // The view was retained just above because popping the scene drops the scene's hold on it, and
    // the checks below still read it. The release at the end of the test balances that.
    engine::Director::getInstance().popScene();
    driver.frame();
    EXPECT_TRUE(view->getRows().empty());
    EV_UserLevelUpPtr up = boost::make_shared<EV_UserLevelUp>();
    // One level would add a label on stage, so an unchanged child count means that the view
    // stopped listening when it left.
    up->levels = 1;
    const std::size_t children = view->getChildrenCount();
    session().notify(up);
    EXPECT_EQ(children, view->getChildrenCount());
    view->release();
}

TEST_F(TaskSceneTest, TheTutorialMovesOnFromTheScreensSteps)
{
    struct Case
    {
        int step;
        bool tutorialQuestDone;
        int after;
    };
    // Step 21 moves on to 22. Step 45 moves to 46 only while quest 21 is still undone; with the
    // quest done it stays. Step 44 belongs to none of the screen's steps and does not change.
    const Case cases[] = {{21, false, 22}, {45, false, 46}, {45, true, 45}, {44, false, 44}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        Tutorial::retTutorialStep();
        // Set before the screen opens, so that both the opening and the claim run with this step.
        Tutorial::setTutorialStep(c.step);
        m_web.setGameAnswer("getUserQuest", questAnswer({{21, c.tutorialQuestDone}}, {}, {}));
        TaskScene* screen = open();
        ASSERT_NE(nullptr, screen);
        // Any claim answer, also a refusal, moves step 45 on.
        m_web.setGameAnswer("getquestReward", claimAnswer("<result>1</result>"));
        screen->finishTask(21);
        ASSERT_TRUE(screens.deliverAnswers());
        EXPECT_EQ(c.after, Tutorial::getTutorialStep());
        // Not every step leaves a tutorial overlay, but one that is there must go before the next
        // case.
        if (Tutorial::current() != nullptr)
        {
            Tutorial::current()->removeFromParentAndCleanup(true);
        }
        // The message box of the refused claim hangs on this scene, so closing the scene clears it
        // too.
        engine::Director::getInstance().popScene();
        driver.frame();
    }
}

TEST_F(TaskSceneTest, CloseGoesBackAndTheBackKeyAsksToQuit)
{
    TaskScene* screen = open();
    ASSERT_NE(nullptr, screen);
    // Counted with the quest screen open, so closing it must leave exactly one scene fewer.
    const std::size_t scenes = engine::Director::getInstance().getSceneCount();
    driver.backKey();
    ASSERT_NE(nullptr, ExitBox::current());
    EXPECT_EQ(screen, ExitBox::current()->getParent());
    // The quit box goes first, so the next tap is made on the quest screen and not with the box
    // over it.
    ExitBox::current()->removeFromParentAndCleanup(true);
    // The close button, top right.
    driver.tap(engine::Point(910, 600));
    driver.frame();
    EXPECT_EQ(scenes - 1, engine::Director::getInstance().getSceneCount());
}

// By taps from the hub against the fake service: a done quest claimed, its
// items shown one per tap, then a scene quest's map walked into its first
// battle.
TEST_F(TaskSceneTest, FromTheHubClaimAQuestThenWalkAnotherQuestsMap)
{
    LocalNetWorkPtr local = boost::dynamic_pointer_cast<LocalNetWork>(app->getNetWork());
    ASSERT_TRUE(local != nullptr);
    // Installed before anything can start a battle, so the recorder sees the first start request.
    local->serverLogic->installRemoteEventHandle(start.callback());
    // An empty bag leaves room for the two item rewards and makes the later count of item 1 exact.
    hero().m_itemManager->m_items.clear();
    session().m_sceneRecord.normalFinished = 10105;
    engine::Scene* hubScene = MainScene::scene();
    ASSERT_NE(nullptr, hubScene);
    engine::Director::getInstance().replaceScene(hubScene);
    driver.frame();
    ASSERT_TRUE(screens.deliverAnswers());
    MainScene* hub = dynamic_cast<MainScene*>(hubScene->getChildren()[0]);
    // The hub opens the quest screen itself here, so running() is used and not open(), which would
    // push a second one.
    ASSERT_TRUE(screens.tap("btnTaskView", hub));
    driver.frame();
    TaskScene* screen = running();
    ASSERT_NE(nullptr, screen);
    // The role's 5 (done) and 21, and today's 6; 7 was taken, 8 is hard.
    ASSERT_EQ((std::vector<int>{5, 21, 6}), rowIds(screen));

    ASSERT_TRUE(screens.tap("taskItemGetReward", screen->getTaskView()->getRows()[0]));
    ASSERT_TRUE(screens.deliverAnswers());
    driver.frame();
    EXPECT_EQ(1150, hero().m_money);
    EXPECT_EQ((std::vector<int>{21, 6}), rowIds(screen));
    // Two potions and an iron ore, one entry per tap.
    ASSERT_NE(nullptr, RewardItem::current());
    // The count goes by reward entry, not by piece: two potions are one entry and the ore another.
    // The first tap moves on to the second entry, and the second tap closes the display.
    EXPECT_EQ(1, RewardItem::shownCount());
    driver.tap(engine::Point(100, 100));
    driver.frame();
    ASSERT_NE(nullptr, RewardItem::current());
    EXPECT_EQ(2, RewardItem::shownCount());
    driver.tap(engine::Point(100, 100));
    driver.frame();
    EXPECT_EQ(nullptr, RewardItem::current());
    EXPECT_EQ(2, hero().m_itemManager->findItemNum(1));

    // Quest 6 leads to the fourth level of scene 1.
    m_web.clearRequests();
    // The rows are read again because the claim rebuilt them. With quest 5 gone, quest 6 has moved
    // from the third row to the second.
    ASSERT_TRUE(screens.tap("taskItemGoToTask", screen->getTaskView()->getRows()[1]));
    ASSERT_TRUE(screens.deliverAnswers());
    driver.advance(1.1f);
    driver.frame();
    ASSERT_EQ(1u, screens.shown<LevelScene>().size());
    // The number of steps is the one the fake service answered to the map entry.
    EXPECT_EQ(12, session().m_sceneRecord.totalStep);
    EXPECT_EQ(1, session().m_sceneId);
    EXPECT_EQ(4, session().m_levelId);
    // The fake service's first step meets a monster; fighting it starts the
    // battle of that level.
    ASSERT_TRUE(screens.tap("onGoBtn"));
    ASSERT_TRUE(screens.deliverAnswers());
    driver.frame();
    ASSERT_TRUE(screens.tap("onGoBtn"));
    ASSERT_TRUE(screens.deliverAnswers());
    // The battle start has to pass through the in-process server, which takes some frames after
    // the answer.
    driver.frames(3);
    ASSERT_EQ(1u, start.seen.size());
    // The battle carries the code of the map entered from the quest: 10104, the fourth level of
    // scene 1 on difficulty 1.
    EXPECT_EQ(10104, start.seen[0].stageCode);
}

} // namespace
