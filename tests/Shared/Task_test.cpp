/*
 * Fills quests from web-service elements and checks their conditions, rewards and progress against
 * a small set of definitions. The element supplies the id and the done flags; the id selects a
 * definition row, which supplies the texts, the item conditions and the rewards. Item conditions
 * come first in the list and count the local hero's bag each time they are asked, while plain ones
 * keep the flag they were sent. The fixture must write its quest file before the resources are
 * loaded and needs a local hero in the session for the bag.
 */
#include "Task.h"

#include "GameApp.h"
#include "GameRes.h"
#include "ItemManager.h"
#include "Role.h"
#include "SubTaskGetItem.h"
#include "engine/base/Logger.h"
#include "support/ScopedGameData.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace
{
// Quest definitions for these tests.
const char* const kQuests = R"(<quests>
  <quest id="10" name="Nothing To Do" showType="1" difficulty="2" openScnen="3"/>
  <quest id="11" name="Pelts" showType="2">
    <task><getItem itemID="5" num="5"/></task>
    <rewards>
      <reward RewardType="1" RewardId="0" RewardValue="50" RewardClass="0"/>
      <reward RewardType="3" RewardId="201" RewardValue="2" RewardClass="4"/>
    </rewards>
  </quest>
  <quest id="12">
    <task>
      <note itemID="7" num="7"/>
      <getItem itemID="5" num="2"/>
      <getItem itemID="201" num="1"/>
      <other itemID="9" num="3"/>
    </task>
    <rewards><reward RewardValue="9"/></rewards>
  </quest>
</quests>)";

// The shipped data with the quests above, and a launched application whose
// session holds a hero with an empty bag.
class TaskTest : public ::testing::Test
{
protected:
    // The order is fixed: the quest file has to be in place before loadRes reads it, and the log
    // is cleared last so that start-up lines cannot satisfy a later log check.
    TaskTest()
        : m_data(false)
    {
        // Opening an output stream does not create directories, so the folder must exist first.
        std::filesystem::create_directories(m_data.writablePath() + "data");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before loading begins.
        std::ofstream(m_data.writableCopy("quest.xml")) << kQuests;
        GameRes::loadRes(true);
        m_app.run();
        DC()->m_localRole.reset(new Role);
        engine::Logger::getInstance().clear();
    }

    // A web-service quest element.
    static TiXmlElement questElement(const std::string& id,
                                     const std::vector<const char*>& doneFlags)
    {
        // Leaves things out on purpose: an empty id gives no m_id attribute, a null flag gives a
        // task without m_isDone, and no flags at all give no tasks element.
        TiXmlElement quest("quest");
        if (!id.empty())
        {
            quest.SetAttribute("m_id", id);
        }
        TiXmlElement tasks("tasks");
        for (const char* flag : doneFlags)
        {
            TiXmlElement t("task");
            if (flag != nullptr)
            {
                t.SetAttribute("m_isDone", flag);
            }
            tasks.InsertEndChild(t);
        }
        if (!doneFlags.empty())
        {
            // TinyXML inserts a copy, so tasks must be complete by now; children added to it
            // afterwards would not show up in the quest.
            quest.InsertEndChild(tasks);
        }
        return quest;
    }

    ItemManager& bag() { return *DC()->getLocalRole()->m_itemManager; }

    // Declared before the application, hence destroyed after it, so the data stays in place while
    // the application shuts down.
    ScopedGameData m_data;
    GameApp m_app;
};

TEST_F(TaskTest, AQuestWithoutConditionsIsDone)
{
    Task task;
    TiXmlElement quest = questElement("10", {});
    ASSERT_TRUE(task.fillData(&quest));
    EXPECT_EQ(10, task.m_id);
    EXPECT_EQ("Nothing To Do", task.name);
    EXPECT_EQ(1, task.showType);
    EXPECT_EQ(2, task.difficulty);
    EXPECT_EQ(3, task.openScnen);
    EXPECT_TRUE(task.m_subTasks.empty());
    EXPECT_TRUE(task.m_rewards.empty());
    // With an empty condition list nothing can fail, so the quest counts as done.
    EXPECT_TRUE(task.isDone());
}

TEST_F(TaskTest, ItemConditionsCountTheHerosBag)
{
    Task task;
    TiXmlElement quest = questElement("11", {"True"});
    ASSERT_TRUE(task.fillData(&quest));
    ASSERT_EQ(2u, task.m_subTasks.size());
    // The item condition of the definition precedes the plain one of the web service, whatever
    // their order of arrival.
    SubTaskPtr items = task.m_subTasks[0];
    SubTaskPtr plain = task.m_subTasks[1];
    EXPECT_EQ(SubTask::TYPE_GET_ITEM, items->m_nType);
    EXPECT_EQ(SubTask::TYPE_PLAIN, plain->m_nType);
    EXPECT_TRUE(plain->isDone());
    EXPECT_EQ("", plain->getOutString());

    const struct
    {
        int held;
        bool done;
        const char* text;
    } cases[] = {{0, false, "(0/5)"}, {3, false, "(3/5)"}, {5, true, "(5/5)"}, {7, true, "(7/5)"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.held);
        bag().SetItemNum(5, c.held);
        // Asked before m_isDone is read, because asking is what refreshes that field from the bag.
        // The text is not capped: 7 held of 5 reads (7/5).
        EXPECT_EQ(c.done, task.isDone());
        EXPECT_EQ(c.done, items->m_isDone);
        EXPECT_EQ(c.text, items->getOutString());
    }
}

TEST_F(TaskTest, OnlyTheExactTextTrueMarksAPlainConditionDone)
{
    const struct
    {
        const char* flag;
        bool done;
    } cases[] = {{"True", true}, {"true", false}, {"TRUE", false},
                 {"1", false},   {"", false},     {nullptr, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flag != nullptr ? c.flag : "(missing)");
        // A new quest each time, so a flag left from an earlier case cannot pass for this one.
        Task task;
        // Quest 10 has no item conditions, which leaves the plain flag alone to decide the result.
        TiXmlElement quest = questElement("10", {c.flag});
        ASSERT_TRUE(task.fillData(&quest));
        ASSERT_EQ(1u, task.m_subTasks.size());
        EXPECT_EQ(c.done, task.isDone());
    }
}

TEST_F(TaskTest, IsDoneAsksEveryConditionEvenAfterOneFails)
{
    Task task;
    TiXmlElement quest = questElement("12", {"False"});
    ASSERT_TRUE(task.fillData(&quest));
    // Item 201 is now satisfied, while item 5, asked before it, still lacks both of its pieces.
    bag().SetItemNum(201, 1);
    // Conditions: item 5, item 201, item 9, then the plain one.
    boost::shared_ptr<SubTaskGetItem> ruby =
        boost::dynamic_pointer_cast<SubTaskGetItem>(task.m_subTasks[1]);
    ASSERT_TRUE(ruby);
    EXPECT_FALSE(ruby->m_isDone);
    EXPECT_FALSE(task.isDone());
    // The field turned true although the condition in front had failed. Stopping at the first
    // failure would leave later conditions with stale progress.
    EXPECT_TRUE(ruby->m_isDone);
}

TEST_F(TaskTest, ItemConditionsStartAtTheFirstGetItemAndTakeEveryElementAfterIt)
{
    Task task;
    TiXmlElement quest = questElement("12", {"True", "False"});
    ASSERT_TRUE(task.fillData(&quest));
    // Three item conditions plus two flags. The note element stands before the first getItem and
    // is passed over, while the element called other comes after it and is taken in spite of its
    // name.
    ASSERT_EQ(5u, task.m_subTasks.size());
    const int ids[] = {5, 201, 9};
    const int nums[] = {2, 1, 3};
    for (int i = 0; i < 3; ++i)
    {
        boost::shared_ptr<SubTaskGetItem> item =
            boost::dynamic_pointer_cast<SubTaskGetItem>(task.m_subTasks[i]);
        ASSERT_TRUE(item) << i;
        EXPECT_EQ(ids[i], item->itemID);
        EXPECT_EQ(nums[i], item->num);
    }
    // The plain conditions follow in the order they were sent, done first and then not done.
    EXPECT_FALSE(boost::dynamic_pointer_cast<SubTaskGetItem>(task.m_subTasks[3]));
    EXPECT_TRUE(task.m_subTasks[3]->isDone());
    EXPECT_FALSE(task.m_subTasks[4]->isDone());
    // Missing attributes of the definition.
    EXPECT_EQ("", task.name);
    EXPECT_EQ(0, task.showType);
    ASSERT_EQ(1u, task.m_rewards.size());
    EXPECT_EQ(9, task.m_rewards[0]->RewardValue);
    EXPECT_EQ(0, task.m_rewards[0]->RewardType);
}

TEST_F(TaskTest, FillingTwiceKeepsOneSetOfConditionsAndRewards)
{
    Task task;
    TiXmlElement first = questElement("11", {"False"});
    TiXmlElement again = questElement("11", {"True"});
    ASSERT_TRUE(task.fillData(&first));
    ASSERT_TRUE(task.fillData(&again));
    // Adding to the old lists would give 4 conditions and 4 rewards. The second fill replaces
    // them, and its flag is the one in force.
    ASSERT_EQ(2u, task.m_subTasks.size());
    EXPECT_EQ(SubTask::TYPE_GET_ITEM, task.m_subTasks[0]->m_nType);
    EXPECT_TRUE(task.m_subTasks[1]->isDone());
    ASSERT_EQ(2u, task.m_rewards.size());
    EXPECT_EQ(1, task.m_rewards[0]->RewardType);
    EXPECT_EQ(50, task.m_rewards[0]->RewardValue);
    EXPECT_EQ(3, task.m_rewards[1]->RewardType);
    EXPECT_EQ(201, task.m_rewards[1]->RewardId);
    EXPECT_EQ(2, task.m_rewards[1]->RewardValue);
    EXPECT_EQ(4, task.m_rewards[1]->RewardClass);
}

// The second definition has no difficulty and no openScnen, so the 2 and 3 of the first stay,
// while showType goes from 1 to 2. Reusing a quest object can therefore carry these two values
// over.
TEST_F(TaskTest, ADefinitionKeepsDifficultyAndSceneWhenItHasNone)
{
    Task task;
    TiXmlElement first = questElement("10", {});
    ASSERT_TRUE(task.fillData(&first));
    TiXmlElement second = questElement("11", {});
    ASSERT_TRUE(task.fillData(&second));
    EXPECT_EQ(11, task.m_id);
    EXPECT_EQ("Pelts", task.name);
    EXPECT_EQ(2, task.showType);
    EXPECT_EQ(2, task.difficulty);
    EXPECT_EQ(3, task.openScnen);
}

TEST_F(TaskTest, AQuestIdWithoutDefinitionIsSkippedAndLogged)
{
    Task task;
    TiXmlElement known = questElement("11", {"True"});
    ASSERT_TRUE(task.fillData(&known));
    for (const char* id : {"999", "-1", "0"})
    {
        SCOPED_TRACE(id);
        // Three flags where the quest holds two conditions: had the failed fill touched the list,
        // its size would change.
        TiXmlElement unknown = questElement(id, {"True", "True", "True"});
        EXPECT_FALSE(task.fillData(&unknown));
        // The row is looked up before the quest is altered, so after a refusal the old id,
        // conditions and rewards are intact.
        EXPECT_EQ(11, task.m_id);
        EXPECT_EQ(2u, task.m_subTasks.size());
        EXPECT_EQ(2u, task.m_rewards.size());
    }
    EXPECT_TRUE(
        engine::Logger::getInstance().hasLine("quest 999 is not in the quest data, skipped"));
    // A missing or unreadable id leaves the quest's own id, as for any
    // attribute; a fresh quest's 0 has no row.
    TiXmlElement noId = questElement("", {"True"});
    EXPECT_TRUE(task.fillData(&noId));
    EXPECT_EQ(11, task.m_id);
    Task fresh;
    TiXmlElement notANumber = questElement("x", {});
    EXPECT_FALSE(fresh.fillData(&notANumber));
    EXPECT_EQ(0, fresh.m_id);
}

TEST_F(TaskTest, WithoutAHeroItemConditionsHoldNothing)
{
    // With no local hero there is no bag to count in; the condition must then report 0 held and
    // not follow an empty pointer.
    DC()->m_localRole.reset();
    SubTaskGetItem item;
    TiXmlElement row("getItem");
    row.SetAttribute("itemID", 5);
    row.SetAttribute("num", 1);
    item.import(&row);
    EXPECT_FALSE(item.isDone());
    EXPECT_EQ("(0/1)", item.getOutString());

    // Both the number held and the number needed are 0, and holding as many as needed is enough.
    SubTaskGetItem none; // needs nothing
    EXPECT_TRUE(none.isDone());
    EXPECT_EQ("(0/0)", none.getOutString());
}

// EXPECT_DEATH runs each call in a child process and looks for the given text in its error output.
// GoogleTest also runs suites whose names end in DeathTest ahead of the others.
TEST(TaskDeathTest, NullElementsAreInvariantFailures)
{
    Task task;
    EXPECT_DEATH(task.fillData(nullptr), "false");
    EXPECT_DEATH(task.import(nullptr), "false");
    SubTask plain;
    EXPECT_DEATH(plain.fillData(nullptr), "false");
}
} // namespace
