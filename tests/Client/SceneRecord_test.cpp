/*
 * Checks how XML from a service answer ends up in a session's scene record, its step event with
 * rewards, and the quest lists. The plain tests parse literals with TinyXML and call the readers
 * on objects that already hold values, so that a kept field can be told from a reset one. The
 * scene-record tests take the long way: an answer is registered on the fake web service, the
 * session sends its request, the answer is delivered, and the test looks at the record and at the
 * recorded notices. The quest tests need no web service and hand parsed elements straight to the
 * session.
 */
#include "ClientLogic.h"
#include "EV_ReceiveSceneData.h"
#include "GameRes.h"
#include "Role.h"
#include "SceneRecord.h"
#include "StepEvent.h"
#include "Task.h"
#include "engine/app/TestDriver.h"
#include "engine/http/HttpClient.h"
#include "support/EventRecorder.h"
#include "support/FakeWebServiceTest.h"
#include "support/ScopedGameData.h"
#include "support/ScreenDriver.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

using testsupport::EventRecorder;

namespace
{

// An element of a parsed text; the document lives as long as the holder.
struct Xml
{
    // A parse error is not reported here; a text without any element, such as an empty one, shows
    // only as a null root().
    explicit Xml(const std::string& text) { doc.Parse(text.c_str()); }
    TiXmlElement* root() { return doc.RootElement(); }
    TiXmlDocument doc;
};

// Each field differs from a new StepEvent, which has 0, 0, 1, 1, 0 and no rewards. A reader that
// keeps a field therefore leaves another value than one that resets it.
StepEvent previousEvent()
{
    StepEvent e;
    e.EventType = 1;
    e.EventID = 7;
    e.Level = 5;
    e.Power = 4;
    e.CurrentStep = 3;
    e.Rewards.push_back(boost::make_shared<Reward>());
    return e;
}

TEST(StepEvent, StartsAsNoEventAtLevelAndPowerOne)
{
    StepEvent e;
    EXPECT_EQ(0, e.EventType);
    EXPECT_EQ(0, e.EventID);
    EXPECT_EQ(1, e.Level);
    EXPECT_EQ(1, e.Power);
    EXPECT_EQ(0, e.CurrentStep);
    EXPECT_TRUE(e.Rewards.empty());
}

// Type, id and rewards describe one event and are cleared before reading, even for a null element.
// Level, power and current step carry over from the event before unless the XML names them.
TEST(StepEvent, FromXmlResetsKindEnemyAndRewardsAndKeepsTheRestUnlessGiven)
{
    struct Case
    {
        const char* xml; // "" for a null element
        int type, id, level, power, step;
        size_t rewards;
    };
    // The columns after the text are type, id, level, power, step and reward count, and each row
    // starts from 1, 7, 5, 4, 3 and 1. The third row gives no EventType, so 1 falls back to 0
    // although an id is read, and "6x" is read up to its first non-digit as 6. A leading blank and
    // a plus sign are accepted, so " +3" gives 3.
    const Case cases[] = {
        {"", 0, 0, 5, 4, 3, 0},
        {"<e><EventType>1</EventType><EventID>2001</EventID></e>", 1, 2001, 5, 4, 3, 0},
        {"<e><EventID>9</EventID><Level>8</Level><Power>-2</Power><CurrentStep>6x</CurrentStep></"
         "e>",
         0, 9, 8, -2, 6, 0},
        // No text, or no leading digits, reads as 0.
        {"<e><EventType/><Level>abc</Level><Power> +3</Power></e>", 0, 0, 0, 3, 3, 0},
        // Only the rewards inside "Rewards".
        {"<e><Reward><RewardType>2</RewardType></Reward><Rewards><Reward><RewardType>2</RewardType>"
         "</Reward><Other/><Reward/></Rewards></e>",
         0, 0, 5, 4, 3, 2},
        {"<e><Reward><RewardType>2</RewardType></Reward></e>", 0, 0, 5, 4, 3, 0},
    };
    for (const Case& c : cases)
    {
        StepEvent e = previousEvent();
        Xml xml(c.xml);
        // The first row passes a real null, which still has to clear type, id and rewards.
        e.fromXml(*c.xml ? xml.root() : nullptr);
        EXPECT_EQ(c.type, e.EventType) << c.xml;
        EXPECT_EQ(c.id, e.EventID) << c.xml;
        EXPECT_EQ(c.level, e.Level) << c.xml;
        EXPECT_EQ(c.power, e.Power) << c.xml;
        EXPECT_EQ(c.step, e.CurrentStep) << c.xml;
        EXPECT_EQ(c.rewards, e.Rewards.size()) << c.xml;
    }
}

TEST(StepEvent, AnAssignedCopySharesTheRewardsButNotTheList)
{
    StepEvent a = previousEvent();
    StepEvent b;
    b = a;
    EXPECT_EQ(5, b.Level);
    ASSERT_EQ(1u, b.Rewards.size());
    // Comparing the two pointers compares addresses: both events refer to one Reward object, so a
    // change to it through a would show in b as well. Clearing a's vector only drops a's own
    // references.
    EXPECT_EQ(a.Rewards[0], b.Rewards[0]);
    a.Rewards.clear();
    EXPECT_EQ(1u, b.Rewards.size());
}

// Unlike the step event, a reward resets nothing: a field whose child is absent keeps its value.
// The card is opened by the type just read, not by the old one, since every row starts from type 9
// and the row with RewardType 4 gets its card, while RewardType 3 ignores the card it is given.
TEST(Reward, FromXmlReadsPresentChildrenAndTheCardOnlyOfACardReward)
{
    struct Case
    {
        const char* xml;
        int type, id, value, rewardClass;
        // The order is that of the checks below, not of the XML: the card with slot 5, index 2001,
        // start 3, level 7 and exp 40 is written here as 2001, 3, 7, 5, 40. An unread card stays
        // at 0, 1, 1, 0, 0.
        int cardIndex, start, level, slot, exp;
    };
    // Starting from type 9, id 1, value 2, class 3 and a default card.
    const Case cases[] = {
        {"<Reward/>", 9, 1, 2, 3, 0, 1, 1, 0, 0},
        {"<Reward><RewardType>3</RewardType><RewardId>12</RewardId><RewardValue>-4z</RewardValue>"
         "</Reward>",
         3, 12, -4, 3, 0, 1, 1, 0, 0},
        // A present child without text keeps the field; no digits read as 0.
        {"<Reward><RewardId/><RewardValue>x</RewardValue><RewardClass>+2</RewardClass></Reward>", 9,
         1, 0, 2, 0, 1, 1, 0, 0},
        {"<Reward><RewardType>4</RewardType><RewardCard><slot>5</slot><cardIndex>2001</cardIndex>"
         "<start>3</start><level>7</level><exp>40</exp></RewardCard></Reward>",
         4, 1, 2, 3, 2001, 3, 7, 5, 40},
        {"<Reward><RewardType>3</RewardType><RewardCard><cardIndex>2001</cardIndex></RewardCard>"
         "</Reward>",
         3, 1, 2, 3, 0, 1, 1, 0, 0},
        // A card reward without its card keeps the card's defaults.
        {"<Reward><RewardType>4</RewardType></Reward>", 4, 1, 2, 3, 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A new object for each row, because fromXml keeps what it does not find and values would
        // otherwise leak from one row into the next.
        Reward r;
        r.RewardType = 9;
        r.RewardId = 1;
        r.RewardValue = 2;
        r.RewardClass = 3;
        Xml xml(c.xml);
        r.fromXml(xml.root());
        EXPECT_EQ(c.type, r.RewardType) << c.xml;
        EXPECT_EQ(c.id, r.RewardId) << c.xml;
        EXPECT_EQ(c.value, r.RewardValue) << c.xml;
        EXPECT_EQ(c.rewardClass, r.RewardClass) << c.xml;
        // The card exists from construction on, so it can be read here even when the XML has none.
        EXPECT_EQ(c.cardIndex, r.RewardCard->cardIndex) << c.xml;
        EXPECT_EQ(c.start, r.RewardCard->start) << c.xml;
        EXPECT_EQ(c.level, r.RewardCard->level) << c.xml;
        EXPECT_EQ(c.slot, r.RewardCard->slot) << c.xml;
        EXPECT_EQ(c.exp, r.RewardCard->exp) << c.xml;
    }
    Reward r;
    r.RewardValue = 6;
    r.fromXml(nullptr);
    EXPECT_EQ(6, r.RewardValue);
}

// The local form keeps its values in attributes of the element instead of in child elements. An
// absent attribute leaves its field alone, so type 2 and value 5 survive.
TEST(Reward, FromLocalXmlWithOnlyTheIdChangesOnlyTheId)
{
    Reward r;
    r.RewardType = 2;
    r.RewardValue = 5;
    Xml xml("<reward RewardId=\"8\"/>");
    r.fromLocalXml(xml.root());
    EXPECT_EQ(2, r.RewardType);
    EXPECT_EQ(8, r.RewardId);
    EXPECT_EQ(5, r.RewardValue);
    EXPECT_EQ(0, r.RewardClass);
}

// A session talking to the fake web service on a running headless engine.
class SceneRecordTest : public FakeWebServiceTest
{
protected:
    SceneRecordTest()
        : screens(driver)
    {
    }
    void SetUp() override
    {
        FakeWebServiceTest::SetUp();
        ClientLogic::s_myDomain = m_web.host();
        session = new ClientLogic;
        session->m_uid = "10001";
        // received is a member of the fixture and still exists when TearDown gives the session up,
        // so the callback does not outlive its recorder.
        session->m_localOperator.install(received.callback());
    }
    // The order matters. Waiting answers are delivered first, then what is left for this session
    // is cancelled in the shared HttpClient, and only then is the session's reference given back,
    // so that no late answer reaches a session that is gone. The domain is static and has to be
    // emptied, or the next test would inherit this host.
    void TearDown() override
    {
        screens.deliverAnswers();
        engine::HttpClient::getInstance().cancel(session);
        session->release();
        ClientLogic::s_myDomain.clear();
        FakeWebServiceTest::TearDown();
    }

    // The scene-record answer with this table (inner XML), or no table.
    void answerTable(const std::string& table)
    {
        // The table goes in unescaped, so a caller who wants XML as text inside an element has to
        // escape it. A further call changes the answer for the fetches after it.
        FakeWebService::Answer a;
        a.body = "<NewDataSet>" + table + "</NewDataSet>";
        m_web.addRoute("magic.asmx", "getSceneRecord", a);
    }
    // The delivery has to succeed even where the transfer itself is made to fail. A failed
    // assertion here leaves only this helper, not the calling test.
    void fetch()
    {
        session->updateSceneRecord();
        ASSERT_TRUE(screens.deliverAnswers());
    }

    // Members are built in this order and destroyed in reverse; screens is constructed from
    // driver, so driver has to stand before it.
    engine::TestDriver driver;
    ScopedGameData data;
    ScreenDriver screens;
    ClientLogic* session = nullptr;
    EventRecorder<EV_ReceiveSceneData> received;
};

TEST_F(SceneRecordTest, StartsAtZeroWithANewStepEvent)
{
    const SceneRecord& r = session->m_sceneRecord;
    EXPECT_EQ(0, r.mapid);
    EXPECT_EQ(0, r.step);
    EXPECT_FALSE(r.isStepClear);
    EXPECT_EQ(0, r.normalFinished + r.hardFinished + r.elitFinished + r.totalStep);
    EXPECT_EQ(1, r.stepEvent.Level);
    EXPECT_FALSE(session->m_daylyManager);
}

TEST_F(SceneRecordTest, TheAnswerFillsTheRecordAndRaisesTheNotice)
{
    // No answer is registered in this test, so the numbers below are those of the fake service's
    // stock answer.
    fetch();
    ASSERT_EQ(1u, m_web.requestCount());
    const FakeWebService::Request req = m_web.requests()[0];
    EXPECT_EQ("POST", req.httpMethod);
    EXPECT_EQ("getSceneRecord", req.method);
    EXPECT_EQ("10001", req.field("uid"));

    const SceneRecord& r = session->m_sceneRecord;
    EXPECT_EQ(10101, r.mapid);
    EXPECT_EQ(2, r.step);
    EXPECT_EQ(8, r.totalStep);
    EXPECT_FALSE(r.isStepClear);
    EXPECT_EQ(10100, r.normalFinished);
    EXPECT_EQ(1, r.stepEvent.EventType);
    EXPECT_EQ(2001, r.stepEvent.EventID);
    EXPECT_EQ(3, r.stepEvent.Level);
    ASSERT_EQ(1u, r.stepEvent.Rewards.size());
    EXPECT_EQ(50, r.stepEvent.Rewards[0]->RewardValue);
    EXPECT_EQ(1u, received.seen.size());
}

TEST_F(SceneRecordTest, StepClearIsAnyNumberButZero)
{
    // The 2 shows that the flag is not a comparison with 1. The expected values alternate, so a
    // flag merely kept from the fetch before would fail.
    const std::pair<const char*, bool> cases[] = {{"2", true}, {"0", false}, {"1", true}};
    for (const auto& c : cases)
    {
        answerTable(std::string("<Table><isStepClear>") + c.first + "</isStepClear></Table>");
        fetch();
        EXPECT_EQ(c.second, session->m_sceneRecord.isStepClear) << c.first;
    }
}

// A missing element keeps its field, one without text reads as 0; a step
// event that is empty or no XML keeps the event.
TEST_F(SceneRecordTest, MissingElementsKeepTheirFieldsAndABadStepEventKeepsTheEvent)
{
    SceneRecord& r = session->m_sceneRecord;
    // The step event travels as escaped XML in the text of its element and is parsed a second
    // time. The four forms are no text, text that is no XML, two elements opened but never closed,
    // and no element at all.
    const char* events[] = {"<stepEvent/>", "<stepEvent>not xml &lt;</stepEvent>",
                            "<stepEvent>&lt;a&gt;&lt;b&gt;</stepEvent>", ""};
    for (const char* ev : events)
    {
        // The fields are set again in each round, because the answer of the round before has
        // already turned step into 0.
        r.mapid = 20305;
        r.step = 4;
        r.hardFinished = 20304;
        r.stepEvent = previousEvent();
        answerTable(std::string("<Table><step/><normalFinished>10108</normalFinished>") + ev +
                    "</Table>");
        fetch();
        EXPECT_EQ(20305, r.mapid) << ev;
        // The step element is present but has no text, which reads as 0, whereas mapid is absent
        // and keeps 20305.
        EXPECT_EQ(0, r.step) << ev;
        EXPECT_EQ(20304, r.hardFinished) << ev;
        EXPECT_EQ(10108, r.normalFinished) << ev;
        EXPECT_EQ(1, r.stepEvent.EventType) << ev;
        EXPECT_EQ(7, r.stepEvent.EventID) << ev;
        EXPECT_EQ(1u, r.stepEvent.Rewards.size()) << ev;
    }
    // A bad step event does not hold back the notice: four answers, four notices.
    EXPECT_EQ(4u, received.seen.size());
}

TEST_F(SceneRecordTest, NoTableOrAFailedTransferRaisesNothing)
{
    session->m_sceneRecord.mapid = 30101;
    // The wrongly named element carries a mapid of its own, so a reader that took the first child
    // whatever its name would turn 30101 into 10101.
    answerTable("<Other><mapid>10101</mapid></Other>");
    fetch();
    m_web.setFailTransfer(true);
    fetch();
    // The transfer has to work again before the third fetch, which is about the body alone.
    m_web.setFailTransfer(false);
    m_web.setMalformedBody(true);
    fetch();
    EXPECT_EQ(30101, session->m_sceneRecord.mapid);
    EXPECT_TRUE(received.seen.empty());
}

// The quest readers: every quest of the main list, only non-zero ids of the
// scene quests and of today's quests.
class QuestDataTest : public ::testing::Test
{
protected:
    QuestDataTest()
        : session(new ClientLogic)
        , role(boost::make_shared<Role>())
    {
    }
    // The session is counted by reference and is released, not deleted. This happens while data
    // still exists, since members are destroyed after the destructor's body.
    ~QuestDataTest() override { session->release(); }

    ScopedGameData data;
    ClientLogic* session;
    RolePtr role;
};

TEST_F(QuestDataTest, EveryMainQuestCountsAndSceneQuestIdsSkipZero)
{
    // The old 9 shows that a SceneQuest list replaces the ids instead of adding to them. The main
    // list takes 1, 0 and 2 as three tasks, while the scene list drops the 0 and the quest without
    // an id and keeps 3 and 4.
    role->m_sceneQuests = {9};
    Xml xml("<Quests><Quest m_id=\"1\"/><Quest m_id=\"0\"/><Quest m_id=\"2\"/>"
            "<SceneQuest><Quest m_id=\"3\"/><Quest m_id=\"0\"/><Quest/><Quest m_id=\"4\"/>"
            "</SceneQuest></Quests>");
    session->fillQuestData(role, xml.root());
    ASSERT_EQ(3u, role->m_tasks.size());
    EXPECT_EQ(1, role->m_tasks.front()->m_id);
    EXPECT_EQ(2, role->m_tasks.back()->m_id);
    EXPECT_EQ((std::list<int>{3, 4}), role->m_sceneQuests);

    // Without a SceneQuest element the ids stay as they were, although the main list is rebuilt
    // and shrinks from three tasks to one.
    Xml noScene("<Quests><Quest m_id=\"2\"/></Quests>");
    session->fillQuestData(role, noScene.root());
    ASSERT_EQ(1u, role->m_tasks.size());
    EXPECT_EQ((std::list<int>{3, 4}), role->m_sceneQuests);

    // A null element returns before the old tasks are cleared.
    session->fillQuestData(role, nullptr);
    EXPECT_EQ(1u, role->m_tasks.size());
}

TEST_F(QuestDataTest, TodaysQuestsSkipZeroAndKeepTheLastOfEqualIds)
{
    // Quest 4 is not in the XML, so its absence afterwards shows that the map is emptied before it
    // is filled. Of the ids 1, 0, none, 1 and 2 two keys remain.
    session->m_todaySceneQuests[4] = boost::make_shared<Task>();
    Xml xml("<Quests><Quest m_id=\"1\"><tasks><t/></tasks></Quest><Quest m_id=\"0\"/><Quest/>"
            "<Quest m_id=\"1\"/><Quest m_id=\"2\"/></Quests>");
    session->filltodaySceneQuests(xml.root());
    ASSERT_EQ(2u, session->m_todaySceneQuests.size());
    EXPECT_EQ(1u, session->m_todaySceneQuests.count(1));
    EXPECT_EQ(1u, session->m_todaySceneQuests.count(2));
    // The second quest 1 has no condition of its own.
    Task plain;
    // The expected count comes from a Task filled from an equal element, so the test does not
    // depend on how many subtasks such a quest gets. The first quest 1, with its tasks child,
    // would show if it had won.
    Xml second1("<Quest m_id=\"1\"/>");
    plain.fillData(second1.root());
    EXPECT_EQ(1, session->m_todaySceneQuests[1]->m_id);
    EXPECT_EQ(plain.m_subTasks.size(), session->m_todaySceneQuests[1]->m_subTasks.size());
    // Holding the pointer lets the last check compare identity: a null element must leave the very
    // same Task in the map, not an equal one.
    const TaskPtr second = session->m_todaySceneQuests[1];
    session->filltodaySceneQuests(nullptr);
    EXPECT_EQ(second, session->m_todaySceneQuests[1]);
}

} // namespace
