/*
 * Tests of the hub screen: which scenes are open, where its buttons lead, the tutorial steps it
 * begins, the daily icons and the notice board. The fixture logs in a hero past the tutorial; a
 * test then changes the shared session, opens a hub and checks its nodes, the scene stack or the
 * requests logged by the fake web service. Order matters, since a new hub reads the session as it
 * enters and sets the difficulty to 1, so progress, quests and dailies go in before it opens.
 * Later changes show once the hub is told to update or is entered again.
 */
#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/DiffcultyChose.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/FirstRecharge.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/OperationNotice.h"
#include "CommonUI/RoleInfoView.h"
#include "CommonUI/StrokeLabel.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "Dayly/DaylyManager.h"
#include "Dayly/DaylySign.h"
#include "LevelSelect/LevelSelectScene.h"
#include "LoginScene/LoginScene.h"
#include "MainScene/MainScene.h"
#include "Role.h"
#include "ShopScene/ShopScene.h"
#include "SubTask.h"
#include "Task.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Logger.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "skillScene/SkillScene.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Above the last step the hub begins: no tutorial rule applies.
const int kPastTutorial = 55;

class MainSceneTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        login(UserDataAnswer::hero(), kPastTutorial);
        // The welcome overlay would take every tap.
        session().m_showWelcome = false;
    }

    // A new hub as the running scene, entered.
    MainScene* openHub()
    {
        // This helper returns a pointer, and gtest's ASSERT macros work only in functions
        // returning void, hence EXPECT and an explicit return. A null result means that the hub
        // did not come up, so a caller that uses the pointer checks it first.
        engine::Scene* s = MainScene::scene();
        EXPECT_NE(nullptr, s);
        if (s == nullptr)
        {
            return nullptr;
        }
        engine::Director::getInstance().replaceScene(s);
        driver.frame();
        const std::vector<MainScene*> hubs = screens.shown<MainScene>();
        EXPECT_EQ(1u, hubs.size());
        return hubs.size() == 1 ? hubs[0] : nullptr;
    }

    // Sets the last cleared level of each difficulty, coded as difficulty, two digits of scene and
    // two of level: 10110 is normal, scene 1, level 10. Zero means nothing cleared. A hub that is
    // already open needs updateSceneInfo to show the change.
    void finished(int normal, int hard = 0, int elit = 0)
    {
        session().m_sceneRecord.normalFinished = normal;
        session().m_sceneRecord.hardFinished = hard;
        session().m_sceneRecord.elitFinished = elit;
    }

    // The scenes whose buttons are open, each checked against its path.
    static std::vector<int> openScenes(const MainScene& hub)
    {
        std::vector<int> out;
        for (int n = 1; n <= MainScene::SCENES; ++n)
        {
            // Button and path must agree whatever the test expects, so a mismatch fails here with
            // the scene's number, even where the returned list is right.
            EXPECT_EQ(hub.getSceneButton(n)->isEnabled(), hub.getScenePath(n)->isVisible()) << n;
            if (hub.getSceneButton(n)->isEnabled())
            {
                out.push_back(n);
            }
        }
        return out;
    }

    // Whether every scene icon and the difficulty button show the picture.
    static bool showsIcon(const MainScene& hub, const std::string& icon)
    {
        engine::SpriteFrame* frame = findFrame(icon);
        for (int n = 1; n <= MainScene::SCENES; ++n)
        {
            if (!hub.getSceneIcon(n)->isFrameDisplayed(frame))
            {
                return false;
            }
        }
        return hub.getDifficultyIconShown() == icon;
    }

    // The tutorial steps saved on the web service, in order.
    std::vector<int> savedSteps()
    {
        // Delivery comes before the reading, so that a step saved in response to an answer is in
        // the log too. The log goes back to the last clearRequests, which a test that looks at
        // several hubs has to call itself.
        screens.deliverAnswers();
        std::vector<int> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.method == "saveTutorial")
            {
                out.push_back(std::stoi(r.field("iStep")));
            }
        }
        return out;
    }

    // The effect is a tagged child that may be there but hidden, so both a missing and an
    // invisible one count as not glowing.
    static bool glows(engine::Node* node)
    {
        engine::Node* glow = node->getChildByTag(GameAnimationManager::LIGHT_EFFECT_TAG);
        return glow != nullptr && glow->isVisible();
    }

    // A quest counts as done when it has no subtasks: an empty list makes it done, and one new
    // SubTask is enough to keep it open.
    static TaskPtr quest(int id, bool done)
    {
        TaskPtr task = boost::make_shared<Task>();
        task->m_id = id;
        if (!done)
        {
            task->m_subTasks.push_back(boost::make_shared<SubTask>());
        }
        return task;
    }

    static std::vector<std::string> played()
    {
        return engine::AudioEngine::getInstance().getPlayedEffects();
    }

    // Counts one sound among the effects played since the engine was last cleared, so a test
    // compares the count before and after an action instead of expecting a fixed total.
    static long clicks()
    {
        const std::vector<std::string> effects = played();
        return std::count(effects.begin(), effects.end(), "soundeff/soundeff_0001.wav");
    }

    // Replaces the session's whole daily table, with ids counting from 1 in row order. Each row
    // must hold seven numbers, as they are read by index: base, times and one extra allowance per
    // VIP level. An open hub keeps its old icons until they are built again, for example by
    // GetDaylyData.
    void daylies(int vip, const std::vector<std::pair<std::string, std::vector<int>>>& rows)
    {
        DaylyManagerPtr manager = boost::make_shared<DaylyManager>();
        manager->m_vip = vip;
        int id = 1;
        for (const auto& row : rows)
        {
            // row: icon, {base, times, vip1Add..vip5Add}
            DaylyDataPtr d = boost::make_shared<DaylyData>(id++);
            d->m_iconName = row.first;
            d->m_baseTime = row.second[0];
            d->m_times = row.second[1];
            for (int v = 0; v < DaylyData::VIP_LEVELS; ++v)
            {
                d->m_vipAdd[v] = row.second[2 + v];
            }
            manager->m_daylys.push_back(d);
        }
        session().m_daylyManager = manager;
    }
};

TEST_F(MainSceneTest, TheScenesOpenUpToTheLastClearedOne)
{
    struct Case
    {
        int difficulty;
        int normal, hard, elit;
        std::vector<int> open;
        const char* icon;
    };
    // A scene opens once level 10 of the one before is cleared: 10109 leaves only scene 1 open,
    // 10110 adds scene 2, and 10810 opens all eight, there being no ninth. Only the record of the
    // chosen difficulty counts, so 20305 opens three scenes on difficulty 2 although the normal
    // record would open eight.
    const Case cases[] = {
        {1, 0, 0, 0, {1}, "Icon/putong.png"},
        {1, 10105, 0, 0, {1}, "Icon/putong.png"},
        {1, 10109, 0, 0, {1}, "Icon/putong.png"},
        {1, 10110, 0, 0, {1, 2}, "Icon/putong.png"},
        {1, 10810, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}, "Icon/putong.png"},
        {2, 10810, 20305, 0, {1, 2, 3}, "Icon/emeng.png"},
        {3, 10810, 20810, 30210, {1, 2, 3}, "Icon/diyu.png"},
        // A switch to a difficulty without progress closes all but scene 1.
        {2, 10810, 0, 0, {1}, "Icon/emeng.png"},
        {3, 10810, 20810, 0, {1}, "Icon/diyu.png"},
    };
    // One hub serves all the cases, so each update must also close the scenes that the case before
    // had opened.
    MainScene* hub = openHub();
    ASSERT_NE(nullptr, hub);
    for (const Case& c : cases)
    {
        session().m_difficulty = c.difficulty;
        finished(c.normal, c.hard, c.elit);
        hub->updateSceneInfo();
        EXPECT_EQ(c.open, openScenes(*hub)) << c.difficulty << " " << c.normal;
        EXPECT_TRUE(showsIcon(*hub, c.icon)) << c.difficulty << " " << c.normal;
    }
}

TEST_F(MainSceneTest, ANewHubStartsOnTheNormalDifficultyAndEntryKeepsTheChoice)
{
    // Difficulty 3 is set beforehand to show that a new hub overrides it. The normal record 10310
    // opens four scenes and the third difficulty's 30810 opens eight, so the number of open
    // buttons tells which record was read.
    session().m_difficulty = 3;
    finished(10310, 0, 30810);
    MainScene* hub = openHub();
    ASSERT_NE(nullptr, hub);
    EXPECT_EQ(1, session().m_difficulty);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), openScenes(*hub));
    EXPECT_TRUE(showsIcon(*hub, "Icon/putong.png"));

    // A screen pushed over the hub and popped: the chosen difficulty stays.
    session().m_difficulty = 3;
    ASSERT_TRUE(screens.tap("btnSkillView"));
    driver.frame();
    engine::Director::getInstance().popScene();
    driver.frame();
    ASSERT_EQ(hub, screens.shown<MainScene>().at(0));
    EXPECT_EQ(3, session().m_difficulty);
    EXPECT_EQ(8u, openScenes(*hub).size());
    EXPECT_TRUE(showsIcon(*hub, "Icon/diyu.png"));
}

TEST_F(MainSceneTest, TheTutorialRulesBeginTheirSteps)
{
    struct Case
    {
        int step;
        int level, scene; // the session's map position
        int normal;       // normalFinished
        bool questOpen;   // quest 11 listed and not done
        std::vector<int> started;
    };
    // In the row with step 25, 10110 and the open quest, the cleared scene 1 moves the step to 28,
    // and the quest check that follows finds 28 and begins 29. With 10000 no scene is cleared, yet
    // step 28 alone lets the quest rule go on to 29.
    const Case cases[] = {
        // On entry, after the map checks; the first matching rule only.
        {0, 3, 1, 0, false, {21}},
        {20, 3, 1, 0, false, {21}},
        {20, 2, 1, 0, false, {}},
        {21, 3, 1, 0, false, {}},
        {22, 1, 1, 0, false, {23}},
        {24, 1, 1, 0, false, {25}},
        {42, 1, 1, 0, false, {43}},
        // The map checks: scenes cleared, then the first quest.
        {25, 1, 1, 10110, false, {28}},
        {25, 1, 1, 10110, true, {28, 29}},
        {28, 1, 1, 10110, true, {29}},
        {28, 1, 1, 10000, true, {29}},
        {40, 1, 1, 10210, true, {45}},
        {44, 1, 1, 10210, false, {45}},
        {45, 1, 1, 10210, false, {}},
        {46, 1, 1, 10310, false, {47}},
        {49, 1, 1, 0, false, {50}},
        {52, 1, 1, 0, false, {53}},
        // Map checks first: level 3 of scene 1 then finds step 28.
        {20, 3, 1, 10110, false, {28}},
        // Step 51 needs the hard difficulty, which a new hub never has.
        {51, 1, 1, 0, false, {}},
        {kPastTutorial, 3, 1, 10110, true, {}},
    };
    for (const Case& c : cases)
    {
        // The step is static state of Tutorial and outlives a hub, so each case puts its own in
        // place before opening one.
        Tutorial::retTutorialStep();
        Tutorial::setTutorialStep(c.step);
        session().m_levelId = c.level;
        session().m_sceneId = c.scene;
        finished(c.normal);
        session().getLocalRole()->m_tasks.clear();
        // Quest 12 is open in every case, so a rule that took just any unfinished quest would
        // wrongly go on to step 29; only quest 11 may count.
        session().getLocalRole()->m_tasks.push_back(quest(12, false));
        if (c.questOpen)
        {
            session().getLocalRole()->m_tasks.push_back(quest(11, false));
        }
        else
        {
            session().getLocalRole()->m_tasks.push_back(quest(11, true));
        }
        // Without this the steps saved by earlier cases would show up in savedSteps again.
        m_web.clearRequests();
        openHub();
        EXPECT_EQ(c.started, savedSteps()) << "step " << c.step << " at " << c.normal;
        // With no step begun the tutorial has to stand where it was; otherwise it stands at the
        // last one saved, such as 29 after 28 and 29.
        const int last = c.started.empty() ? c.step : c.started.back();
        EXPECT_EQ(last, Tutorial::getTutorialStep()) << "step " << c.step;
    }
}

TEST_F(MainSceneTest, StepFiftyOneGoesOnWhenTheHardDifficultyIsChosen)
{
    Tutorial::retTutorialStep();
    Tutorial::setTutorialStep(51);
    MainScene* hub = openHub();
    ASSERT_NE(nullptr, hub);
    EXPECT_TRUE(savedSteps().empty());
    // What the chooser does on a choice.
    session().m_difficulty = 3;
    // Difficulty 3 is not enough: the rule wants exactly 2, and only the update after that choice
    // saves step 52.
    hub->updateSceneInfo();
    EXPECT_TRUE(savedSteps().empty());
    session().m_difficulty = 2;
    hub->updateSceneInfo();
    EXPECT_EQ((std::vector<int>{52}), savedSteps());
}

TEST_F(MainSceneTest, TheSkillAndQuestButtonsGlowWhileThereIsSomethingToDo)
{
    struct Case
    {
        int skillPoint;
        bool questDone;
    };
    // These are all four mixes of free points and a finished quest, which shows that each button
    // follows its own condition and not the other's.
    const Case cases[] = {{2, false}, {0, true}, {0, false}, {1, true}};
    for (const Case& c : cases)
    {
        session().getLocalRole()->m_skillPoint = c.skillPoint;
        session().getLocalRole()->m_tasks.clear();
        session().getLocalRole()->m_tasks.push_back(quest(3, c.questDone));
        MainScene* hub = openHub();
        ASSERT_NE(nullptr, hub);
        EXPECT_EQ(c.skillPoint > 0, glows(hub->getSkillButton())) << c.skillPoint;
        EXPECT_EQ(c.questDone, glows(hub->getTaskButton())) << c.questDone;
    }
}

TEST_F(MainSceneTest, AHeroBelowTheScenesRankStaysOnTheHub)
{
    // Scene 2 has to be open, or its button would take no tap and the rank check would not be
    // reached.
    finished(10110);
    MainScene* hub = openHub();
    ASSERT_NE(nullptr, hub);
    // The first level of scene 2 needs level 6; the hero has 5.
    ASSERT_TRUE(screens.tap("scene2"));
    driver.frame();
    EXPECT_EQ((std::vector<std::string>{"This scene needs hero Lv.6"}), screens.messageBoxes());
    EXPECT_EQ(hub, screens.shown<MainScene>().at(0));
    EXPECT_TRUE(screens.shown<LevelSelectScene>().empty());
    EXPECT_EQ(1, session().m_sceneId);
}

TEST_F(MainSceneTest, ASceneWithoutAMinimumRankRowLetsEveryHeroIn)
{
    // The downloaded table lacks the first level of scene 2, which needs
    // level 6 in the shipped one; the hero has 5.
    std::ifstream shipped(std::string(GAME_SOURCE_DIR) + "/assets/data/levelMinRank.xml");
    std::ofstream table(data.writableCopy("levelMinRank.xml"), std::ios::binary | std::ios::trunc);
    for (std::string line; std::getline(shipped, line);)
    {
        // The filter drops whole lines, so it relies on the row having a line of its own. The
        // closing quote and the space keep it from matching a longer id.
        if (line.find("<level id=\"10201\" ") == std::string::npos)
        {
            table << line << "\n";
        }
    }
    // Closing flushes the stream; otherwise the reload could read a table cut short.
    table.close();
    GameRes::loadRes(true);
    // Proves that the reload took the filtered table; with the row still there, the test would say
    // nothing about a missing one.
    ASSERT_EQ(nullptr, GameRes::resFindLevelMinRankData(10201));
    finished(10110);
    openHub();
    engine::Logger::getInstance().clear();
    ASSERT_TRUE(screens.tap("scene2"));
    driver.frame();
    EXPECT_TRUE(
        engine::Logger::getInstance().hasLineContaining("no minimum rank row for level 10201"));
    EXPECT_TRUE(screens.messageBoxes().empty());
    const std::vector<LevelSelectScene*> choice = screens.shown<LevelSelectScene>();
    ASSERT_EQ(1u, choice.size());
    EXPECT_EQ(2, choice[0]->getSceneId());
    EXPECT_EQ(2, session().m_sceneId);
}

TEST_F(MainSceneTest, EnteringAnOpenSceneReplacesTheHubByTheLevelChoice)
{
    finished(10110);
    // Exactly the level that scene 2 needs, which shows that the minimum itself is enough.
    session().getLocalRole()->m_level = 6;
    openHub();
    ASSERT_TRUE(screens.tap("scene2"));
    driver.frame();
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_TRUE(screens.shown<MainScene>().empty());
    const std::vector<LevelSelectScene*> choice = screens.shown<LevelSelectScene>();
    ASSERT_EQ(1u, choice.size());
    EXPECT_EQ(1, choice[0]->getDifficulty());
    EXPECT_EQ(2, choice[0]->getSceneId());
    EXPECT_EQ(2, session().m_sceneId);
    // The level choice takes the hub's place on the stack; a pushed screen would make the size 2.
    EXPECT_EQ(1u, engine::Director::getInstance().getSceneStack().size());
}

TEST_F(MainSceneTest, AClosedSceneButtonTakesNoTap)
{
    openHub();
    // The tap returns true for a closed button as well, so its result says nothing about a
    // reaction; the checks that follow do.
    ASSERT_TRUE(screens.tap("scene3"));
    driver.frame();
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_EQ(1u, screens.shown<MainScene>().size());
}

TEST_F(MainSceneTest, TheButtonsOpenTheirScreensAndBoxes)
{
    MainScene* hub = openHub();
    ASSERT_NE(nullptr, hub);
    for (int i = 0; i < MainScene::MENU_BUTTONS; ++i)
    {
        EXPECT_NE(nullptr, hub->getMenuButton(MainScene::MENU_BUTTON_NAMES[i]))
            << MainScene::MENU_BUTTON_NAMES[i];
    }
    ASSERT_TRUE(screens.tap("btnGemView"));
    driver.frame();
    EXPECT_EQ((std::vector<std::string>{GameRes::resGetUIMessage("BetaTestConfinedFunction")}),
              screens.messageBoxes());
    ASSERT_TRUE(screens.tap("ok"));
    driver.frame();
    EXPECT_TRUE(screens.messageBoxes().empty());

    // The skill screen and the shop are pushed over the hub, which stays
    // below.
    ASSERT_TRUE(screens.tap("btnSkillView"));
    driver.frame();
    // Two scenes mean that the hub is still below, so popScene brings it back for the next button.
    EXPECT_EQ(2u, engine::Director::getInstance().getSceneStack().size());
    EXPECT_EQ(1u, screens.shown<SkillScene>().size());
    engine::Director::getInstance().popScene();
    driver.frame();
    ASSERT_TRUE(screens.tap("btnShopView"));
    driver.frame();
    EXPECT_EQ(2u, engine::Director::getInstance().getSceneStack().size());
    EXPECT_EQ(1u, screens.shown<ShopScene>().size());

    // The first top-up button opens one more popup on each press, silently.
    engine::Director::getInstance().popScene();
    driver.frame();
    engine::AudioEngine::getInstance().clear();
    ASSERT_TRUE(screens.tap("btnFirstRecharge"));
    driver.frame();
    ASSERT_TRUE(screens.tap("btnFirstRecharge"));
    driver.frame();
    EXPECT_EQ(2u, screens.shown<FirstRecharge>().size());
    EXPECT_TRUE(played().empty());
    for (FirstRecharge* popup : screens.shown<FirstRecharge>())
    {
        EXPECT_EQ(hub, popup->getParent());
        popup->removeFromParentAndCleanup(true);
    }

    // The back key asks whether to quit.
    driver.backKey();
    driver.frame();
    EXPECT_EQ(1u, screens.shown<ExitBox>().size());
}

TEST_F(MainSceneTest, TheCardMenuButtonPushesNothingWhileAMenuIsOpen)
{
    openHub();
    // The flag alone stands for an open menu; no card scene is on the stack, so a size of 1
    // afterwards shows that the tap pushed none.
    session().m_cardMenuOpen = true;
    ASSERT_TRUE(screens.tap("btnCardMenuView"));
    driver.frame();
    EXPECT_EQ(1u, engine::Director::getInstance().getSceneStack().size());
    EXPECT_TRUE(session().m_cardMenuOpen);
}

TEST_F(MainSceneTest, TheDailyIconsShowTheUsesLeft)
{
    // base, used, extra uses for VIP levels 1 to 5.
    daylies(2, {{"signin.png", {1, 0, 0, 0, 0, 0, 0}},
                {"dig.png", {3, 3, 1, 2, 3, 4, 5}},
                {"energy.png", {2, 2, 0, 0, 0, 0, 0}}});
    MainScene* hub = openHub();
    ASSERT_NE(nullptr, hub);
    const std::vector<engine::Sprite*>& icons = hub->getDaylyIcons();
    ASSERT_EQ(3u, icons.size());
    struct Expect
    {
        float x;
        const char* picture;
        const char* count; // "" for none
    };
    // The uses left are the base plus the extra of the VIP level, minus those used: dig has 3 + 2
    // - 3 = 2. The extra is that level's own entry and not a running sum, as 1 + 2 would leave 3.
    // The icons run leftwards from 830, 70 apart.
    const Expect expected[] = {
        {830, "Icon/dayly/signin.png", "1"},
        // VIP 2 adds two uses to the three spent.
        {760, "Icon/dayly/dig.png", "2"},
        {690, "Icon/dayly/energy.png", ""},
    };
    for (size_t i = 0; i < icons.size(); ++i)
    {
        const Expect& e = expected[i];
        engine::Sprite* icon = icons[i];
        EXPECT_EQ(hub, icon->getParent());
        EXPECT_FLOAT_EQ(e.x, icon->getPosition().x) << i;
        EXPECT_FLOAT_EQ(600, icon->getPosition().y) << i;
        EXPECT_TRUE(icon->isFrameDisplayed(findFrame(e.picture))) << i;
        StrokeLabel* count = nullptr;
        for (engine::Node* child : icon->getChildren())
        {
            if (StrokeLabel* label = dynamic_cast<StrokeLabel*>(child))
            {
                count = label;
            }
        }
        EXPECT_EQ(*e.count != '\0', glows(icon)) << i;
        if (*e.count == '\0')
        {
            EXPECT_EQ(nullptr, count) << i;
            continue;
        }
        ASSERT_NE(nullptr, count) << i;
        EXPECT_EQ(e.count, count->getLabel()->getString());
        EXPECT_FLOAT_EQ(15, count->getPosition().x);
        EXPECT_FLOAT_EQ(icon->getContentSize().height - 15, count->getPosition().y);
    }

    // Built again, the row is replaced, not added to.
    const size_t children = hub->getChildrenCount();
    daylies(0, {{"dig.png", {3, 1, 1, 2, 3, 4, 5}}});
    hub->GetDaylyData();
    ASSERT_EQ(1u, hub->getDaylyIcons().size());
    // Three icons go and one comes, so the hub ends with two children fewer.
    EXPECT_EQ(children - 2, hub->getChildrenCount());
}

// Allowances and uses come from data and answers: the uses left saturate.
TEST_F(MainSceneTest, TheUsesLeftSaturateAtTheIntLimits)
{
    struct Case
    {
        int base, used, vip1Add;
        const char* count; // "" for none
    };
    // In the first row 1 minus INT_MIN is 2147483649, too large for an int, so 2147483647 is
    // shown. In the fourth the exact result is -1, which gives no count, but base plus extra
    // already passes the lower limit on the way. A negative number of uses adds to what is left: 3
    // + 4 = 7.
    const Case cases[] = {
        {1, INT_MIN, 0, "2147483647"},
        {INT_MAX, 0, 5, "2147483647"},
        {INT_MIN, 1, 0, ""},
        {INT_MIN, INT_MIN, -1, ""},
        {3, -4, 0, "7"},
    };
    for (const Case& c : cases)
    {
        daylies(1, {{"dig.png", {c.base, c.used, c.vip1Add, 0, 0, 0, 0}}});
        MainScene* hub = openHub();
        ASSERT_NE(nullptr, hub);
        ASSERT_EQ(1u, hub->getDaylyIcons().size());
        engine::Sprite* icon = hub->getDaylyIcons()[0];
        // Stays empty when no label is found, which matches the empty count of a case without uses
        // left.
        std::string shown;
        for (engine::Node* child : icon->getChildren())
        {
            if (StrokeLabel* label = dynamic_cast<StrokeLabel*>(child))
            {
                shown = label->getLabel()->getString();
            }
        }
        EXPECT_EQ(c.count, shown) << c.base << " " << c.used;
        EXPECT_EQ(*c.count != '\0', glows(icon)) << c.base << " " << c.used;
    }
}

TEST_F(MainSceneTest, AVipLevelOutsideTheTableAddsNoUses)
{
    for (int vip : {-1, 6, 1000})
    {
        // The one base use is spent and every extra is 9, so a single entry read by mistake would
        // leave uses and light the icon.
        daylies(vip, {{"dig.png", {1, 1, 9, 9, 9, 9, 9}}});
        MainScene* hub = openHub();
        ASSERT_NE(nullptr, hub);
        ASSERT_EQ(1u, hub->getDaylyIcons().size());
        EXPECT_FALSE(glows(hub->getDaylyIcons()[0])) << vip;
    }
}

TEST_F(MainSceneTest, ADailyIconTakesTheTapsThatNoButtonClaims)
{
    daylies(0, {{"signin.png", {1, 0, 0, 0, 0, 0, 0}}, {"dig.png", {1, 0, 0, 0, 0, 0, 0}}});
    MainScene* hub = openHub();
    ASSERT_NE(nullptr, hub);
    ASSERT_EQ(2u, hub->getDaylyIcons().size());
    const engine::Rect icon = hub->getDaylyIcons()[0]->boundingBox();
    const engine::Rect button = hub->getDiffButton()->boundingBox();
    // The first icon lies partly over the difficulty button.
    const engine::Point overlap((std::max(icon.getMinX(), button.getMinX()) +
                                 std::min(icon.getMaxX(), button.getMaxX())) / 2,
                                (std::max(icon.getMinY(), button.getMinY()) +
                                 std::min(icon.getMaxY(), button.getMaxY())) / 2);
    // The point is the middle of the shared area, which runs from the larger minimum to the
    // smaller maximum on each axis: spans of 10 to 30 and 20 to 50 share 20 to 30, so 25. Were the
    // two apart, it would fall in the gap between them, and these checks would stop the test.
    ASSERT_TRUE(icon.containsPoint(overlap));
    ASSERT_TRUE(button.containsPoint(overlap));

    // Over the button: the button takes the tap and opens the picker.
    driver.tap(overlap);
    driver.frame();
    EXPECT_NE(nullptr, hub->m_diffcultyChose);
    ASSERT_TRUE(screens.tap("btnDiffView"));
    driver.frame();
    EXPECT_EQ(nullptr, hub->m_diffcultyChose);

    // The hub takes the new page as its child and puts it at 480, 320. From here on the page, not
    // the difficulty button, takes the tap.
    hub->ShowDaylyPage(DaylySign::create());
    ASSERT_NE(nullptr, hub->getDaylyPage());
    EXPECT_EQ(hub, hub->getDaylyPage()->getParent());
    EXPECT_FLOAT_EQ(480, hub->getDaylyPage()->getPosition().x);
    EXPECT_FLOAT_EQ(320, hub->getDaylyPage()->getPosition().y);

    // Under the open page the button takes nothing.
    driver.tap(overlap);
    driver.frame();
    EXPECT_EQ(nullptr, hub->m_diffcultyChose);
    EXPECT_NE(nullptr, hub->getDaylyPage());

    // Beside every icon and button: nothing.
    driver.tap(engine::Point(480, 600));
    driver.frame();
    EXPECT_NE(nullptr, hub->getDaylyPage());

    // At an icon's centre the open page takes the tap: it claims every
    // touch but its buttons'.
    const long before = clicks();
    driver.tapNode(hub->getDaylyIcons()[1]);
    driver.frame();
    EXPECT_NE(nullptr, hub->getDaylyPage());
    EXPECT_EQ(before, clicks());
    // The icon's touch: a click, and the open page is released for the
    // activity.
    hub->DaylyIconTouched(1);
    driver.frame();
    EXPECT_EQ(nullptr, hub->getDaylyPage());
    EXPECT_EQ(before + 1, clicks());

    // Both calls must cope with nothing: releasing when no page is open and showing a null page
    // leave the hub without one.
    hub->ReleaseDaylyPage();
    hub->ShowDaylyPage(nullptr);
    EXPECT_EQ(nullptr, hub->getDaylyPage());
    // Indexes without an icon do nothing.
    hub->DaylyIconTouched(2);
    hub->DaylyIconTouched(-1);
    EXPECT_EQ(before + 1, clicks());
}

TEST_F(MainSceneTest, TheAnswerOfADailyPostRefreshesTheHeaderAndTheIcons)
{
    daylies(0, {{"dig.png", {3, 0, 0, 0, 0, 0, 0}}});
    MainScene* hub = openHub();
    ASSERT_NE(nullptr, hub);
    ASSERT_NE(nullptr, hub->getHead());
    Transferring::onTransferring(hub, true);
    ASSERT_NE(nullptr, Transferring::current());

    // What the post's answer changed.
    session().getLocalRole()->m_money = 4321;
    session().m_daylyManager->m_daylys[0]->m_times = 3;
    // Called directly with null for both arguments, so what the hub then shows must come from the
    // session and not from an answer passed in.
    hub->onDaylyPostRequest(nullptr, nullptr);
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_EQ("4321", hub->getHead()->getGold()->getString());
    ASSERT_EQ(1u, hub->getDaylyIcons().size());
    EXPECT_FALSE(glows(hub->getDaylyIcons()[0]));

    // The end of a floating text takes the node off the hub.
    engine::Node* text = engine::Node::create();
    hub->addChild(text);
    hub->removeChildCallBack(nullptr, text);
    EXPECT_EQ(nullptr, text->getParent());
}

TEST_F(MainSceneTest, TheNoticeIsAskedOnceASessionAndAgainAfterAFailure)
{
    long asked = 0;
    // Counts over the whole test, as asked is kept outside, and empties the log on each call so
    // that no request is counted twice: the results run 1, 2, 2.
    auto noticeRequests = [this, &asked]()
    {
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.method == "GetOperationNotice")
            {
                EXPECT_EQ("GET", r.httpMethod);
                EXPECT_TRUE(r.body.empty());
                ++asked;
            }
        }
        m_web.clearRequests();
        return asked;
    };

    // A failed transfer: the board stays hidden and the next hub asks again.
    m_web.setFailTransfer(true);
    MainScene* hub = openHub();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(1, noticeRequests());
    EXPECT_FALSE(hub->getNotice()->isVisible());
    // The flag is not set by the request alone but only once the notice has come, which is what
    // lets the next hub ask again.
    EXPECT_FALSE(session().m_noticeShown);
    m_web.setFailTransfer(false);

    hub = openHub();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(2, noticeRequests());
    EXPECT_TRUE(hub->getNotice()->isVisible());
    EXPECT_TRUE(session().m_noticeShown);

    // Once shown, later hubs of the session do not ask.
    hub = openHub();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(2, noticeRequests());
    EXPECT_FALSE(hub->getNotice()->isVisible());
}

TEST_F(MainSceneTest, AfterALoginTheHubRunsAndAnswersTaps)
{
    // No saved map position: the login leads to the hub, scene 1 cleared.
    FakeWebService::Answer record;
    record.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NewDataSet><Table>"
                  "<mapid>0</mapid><step>0</step><totalStep>0</totalStep>"
                  "<isStepClear>0</isStepClear><normalFinished>10110</normalFinished>"
                  "<hardFinished>0</hardFinished><elitFinished>0</elitFinished>"
                  "</Table></NewDataSet>";
    m_web.addRoute("magic.asmx", "getSceneRecord", record);
    // This login goes through the service, so the step past the tutorial has to come in the
    // answer; the one given to the fixture's login does not carry over.
    m_web.setGameAnswer(
        "getUserData",
        UserDataAnswer::hero().set("tutorialStep", std::to_string(kPastTutorial)).xml());
    engine::Director::getInstance().replaceScene(LoginScene::scene());
    driver.frame();
    // Drops what was asked before this login, so that the notice is counted for this one alone.
    m_web.clearRequests();
    session().loginBySid("sid-1");
    driver.frame();
    ASSERT_TRUE(screens.deliverAnswers());
    // A little longer than the change of scene lasts, so that rounding cannot leave the login
    // screen still shown.
    driver.advance(LoginScene::LEAVE_SECONDS + 0.1f);
    driver.frame();
    ASSERT_TRUE(screens.deliverAnswers());

    const std::vector<MainScene*> hubs = screens.shown<MainScene>();
    ASSERT_EQ(1u, hubs.size());
    MainScene* hub = hubs[0];
    EXPECT_TRUE(screens.shown<LoginScene>().empty());
    const std::vector<std::string> asked = methods();
    EXPECT_EQ(1, std::count(asked.begin(), asked.end(), "GetOperationNotice"));
    // The shipped activities, all unused today.
    EXPECT_EQ(3u, hub->getDaylyIcons().size());
    EXPECT_EQ((std::vector<int>{1, 2}), openScenes(*hub));

    // Scene 2 needs level 6; the hero has 5.
    ASSERT_TRUE(screens.tap("scene2"));
    driver.frame();
    EXPECT_EQ(1u, screens.messageBoxes().size());
    ASSERT_TRUE(screens.tap("ok"));
    driver.frame();
    EXPECT_TRUE(screens.messageBoxes().empty());

    // The notice came with the hub; its OK hides it.
    OperationNotice* board = hub->getNotice();
    ASSERT_TRUE(board->isVisible());
    // The button is searched for by type among the board's children; with more than one, the last
    // would be taken.
    engine::ControlButton* ok = nullptr;
    for (engine::Node* child : board->getChildren())
    {
        if (engine::ControlButton* b = dynamic_cast<engine::ControlButton*>(child))
        {
            ok = b;
        }
    }
    ASSERT_NE(nullptr, ok);
    driver.tapNode(ok);
    driver.frame();
    EXPECT_FALSE(board->isVisible());

    // The chooser: hard is not open yet; close it again.
    ASSERT_TRUE(screens.tap("btnDiffView"));
    driver.frame();
    ASSERT_NE(nullptr, hub->m_diffcultyChose);
    ASSERT_TRUE(screens.tap("btnClose"));
    driver.frame();
    EXPECT_EQ(nullptr, hub->m_diffcultyChose);
    EXPECT_TRUE(screens.shown<DiffcultyChose>().empty());

    // The message box, the board and the chooser have to be gone by now, as each could keep this
    // tap from the scene button.
    ASSERT_TRUE(screens.tap("scene1"));
    driver.frame();
    EXPECT_EQ(1u, screens.shown<LevelSelectScene>().size());
    EXPECT_TRUE(screens.shown<MainScene>().empty());
}

} // namespace
