/*
 * Checks what a service answer does when it arrives after the screen that asked for it has gone.
 * Most tests are tables of rows: a row opens its screen and sends one request while answers are
 * held, the shared runner takes the screen away, lets the answer in, compares the nodes on stage
 * before and after, and has the row check the session's records. Two fixtures supply the starting
 * point, the hub or the login screen. The order matters throughout: hold before sending, leave
 * before releasing, and take the snapshot between those two.
 */
#include "Battle.h"
#include "BattleMode.h"
#include "BattleScene.h"
#include "CBBInit.h"
#include "CardMenu/CardCashaponPage.h"
#include "CardMenu/CardEquipPage.h"
#include "CardMenu/CardMenuScene.h"
#include "CardPageFixture.h"
#include "CommonUI/FirstRecharge.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/MessageBox3.h"
#include "CommonUI/PvP.h"
#include "CommonUI/RewardItem.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "Dayly/DaylyData.h"
#include "Dayly/DaylyManager.h"
#include "EV_ReceiveRoleData.h"
#include "EV_ReceiveSceneData.h"
#include "Equipment.h"
#include "EquipmentScene/EquipmentGemReplace.h"
#include "EquipmentScene/EquipmentGemSingle.h"
#include "EquipmentScene/EquipmentScene.h"
#include "GameRes.h"
#include "GemScene/GemScene.h"
#include "GemScene/GemSingle.h"
#include "GemScene/GemView.h"
#include "ItemManager.h"
#include "ItemScene/ItemBuySlotCheck.h"
#include "ItemScene/ItemScene.h"
#include "ItemScene/ItemSingle.h"
#include "LevelSelect/LevelItem.h"
#include "LevelSelect/LevelScene.h"
#include "LevelSelect/LevelSelectScene.h"
#include "LocalNetWork.h"
#include "LoginFixture.h"
#include "LoginScene/CreateRoleScene.h"
#include "LoginScene/LoginScene.h"
#include "MainScene/MainScene.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "PvPScene/PvPRankingItem.h"
#include "PvPScene/PvPSceneManager.h"
#include "Role.h"
#include "ShopScene/OrderManager.h"
#include "ShopScene/ShopScene.h"
#include "StepEvent.h"
#include "TaskScene/TaskItem.h"
#include "TaskScene/TaskScene.h"
#include "TaskScene/TaskView.h"
#include "Team.h"
#include "engine/app/Director.h"
#include "engine/files/UserDefault.h"
#include "engine/http/HttpClient.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "skillScene/LearnItem.h"
#include "skillScene/SkillDesc.h"
#include "skillScene/SkillScene.h"
#include "support/UserDataAnswer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{

// The shop's buy button on its dialog.
const engine::Point kShopBuy(358, 180);
// The session's first top-up states: topped up, reward claimed.
const int kClaimableFirstRecharge = 1;
const int kClaimedFirstRecharge = 2;
// The potions (item 1) of the first top-up reward.
const int kFirstRechargePotions = 5;
// The rankings' reward button and the gold the service's reward pays.
const engine::Point kRankingReward(650, 60);
// The rankings' button that opens the matchmaking box.
const engine::Point kSearching(460, 60);
const int kRankingRewardGold = 100;
// The white school's row on the skill screen.
const int kWhiteSchool = 1;
// A little past the end of a cross-fade.
const float kPastFade = 0.1f;

// How the player leaves the screen while its answer is on the way.
enum class Leave
{
    // The host logs out: the running scene is replaced.
    LOG_OUT,
    // The wait overlay times out and the player closes the screen.
    TIME_OUT_AND_CLOSE,
};

// Names the way of leaving in a failure's trace, where the enum would print as a bare number.
const char* nameOf(Leave leave)
{
    return leave == Leave::LOG_OUT ? "log-out" : "time-out and close";
}

} // namespace

// Sends a screen's request with its answer held back by the service, takes
// the screen away, then lets the answer in: nothing breaks, the session's
// records follow the answer and the screen now up gets nothing new.
template <typename Fixture> class LateAnswers : public Fixture
{
protected:
    // One request under test. The last two fields have defaults, so a row may stop after overlay,
    // but a row that sets goesOn must also give close, as nullptr if the screen is simply to be
    // popped.
    struct Row
    {
        const char* what;
        // Opens the screen by taps and sends the request, holding answers
        // from just before it.
        std::function<void()> send;
        // The session's records after the answer.
        std::function<void()> applied;
        // The request shows the wait overlay and the screen can be closed
        // under it.
        bool overlay;
        // Closes the screen as the player would; the pushed screen is
        // popped when there is none.
        std::function<void()> close = nullptr;
        // The answers go on by their own rule on whatever screen is up:
        // applied checks what they do there.
        bool goesOn = false;
    };

    void TearDown() override
    {
        // A row that stopped at a failed assertion may have left the hold on, so it is lifted
        // before the base fixture tears down. The base class depends on the template parameter,
        // which is why its members are reached through this.
        this->m_web.holdAnswers(false);
        Fixture::TearDown();
    }

    // Before each row: the screen the row starts from.
    virtual void start() = 0;

    // Every node on the running scene.
    static std::set<engine::Node*> onStage()
    {
        std::set<engine::Node*> out;
        collect(engine::Director::getInstance().getRunningScene(), out);
        return out;
    }
    // Walks the tree depth first and adds each node's address. A null node adds nothing, so
    // onStage gives an empty set when no scene is running.
    static void collect(engine::Node* node, std::set<engine::Node*>& out)
    {
        if (node == nullptr)
        {
            return;
        }
        out.insert(node);
        for (engine::Node* child : node->getChildren())
        {
            collect(child, out);
        }
    }

    // Takes the screen away while its answer is still held. A log-out needs one frame for the
    // scene change; the other way plays through the time-out, clears the boxes and closes the
    // screen by the row's own rule.
    void leave(const Row& row, Leave how)
    {
        engine::Director& director = engine::Director::getInstance();
        if (how == Leave::LOG_OUT)
        {
            this->session().logOut();
            this->driver.frame();
            return;
        }
        // Moves the driver's time on by the overlay's full time-out, after which the overlay must
        // have closed itself although no answer has come.
        this->driver.advance(Transferring::TIME_OUT);
        EXPECT_EQ(nullptr, Transferring::current());
        // Boxes left from the time-out are removed here, so that the runner's later check for
        // empty message boxes sees only what the late answer puts up. The template keyword is
        // needed because the type of screens depends on Fixture.
        for (MessageBox2* box : this->screens.template shown<MessageBox2>())
        {
            box->removeFromParentAndCleanup(true);
        }
        if (row.close)
        {
            row.close();
        }
        else
        {
            // Fits screens that the hub pushed: popping them brings the same hub back. Rows whose
            // screen replaced the hub, or is only a popup on it, give their own close.
            director.popScene();
        }
        this->driver.frame();
    }

    // Plays one row in one way of leaving. The steps are: start afresh, send with the answer held,
    // leave, take the snapshot, release, compare, and check the records last.
    void run(const Row& row, Leave how)
    {
        // Marks each failure below with the row and the way of leaving, such as "sell, log-out".
        SCOPED_TRACE(std::string(row.what) + ", " + nameOf(how));
        // The starting screen needs its own answers, so nothing is held yet; each row turns the
        // hold on itself just before its request.
        this->m_web.holdAnswers(false);
        start();
        // A failed ASSERT leaves only the function it stands in, so the runner has to ask for it
        // after each call. The state covers the whole test: once one run has failed this way, the
        // following runs end here too, before sending anything.
        if (this->HasFatalFailure())
        {
            return;
        }
        row.send();
        if (this->HasFatalFailure())
        {
            return;
        }
        // Proves that the answer is still on its way. If it were already in, the screen would have
        // been up to receive it and the row would test nothing.
        ASSERT_GT(engine::HttpClient::getInstance().pending(), 0u);
        leave(row, how);
        // The login screen's own overlay waits for its own answers.
        Transferring* const overlay = Transferring::current();
        // Taken after leaving and before the release, so the nodes of the screen now up count as
        // old and only what the answer adds counts as new.
        const std::set<engine::Node*> before = onStage();
        this->m_web.holdAnswers(false);
        ASSERT_TRUE(this->screens.deliverAnswers());
        // Gives nodes or scene changes set off by the answer time to reach the stage before they
        // are looked for.
        this->driver.frames(2);
        // Such an answer may rightly change the stage, for example by bringing up a battle, so the
        // checks for an untouched screen below do not apply.
        if (row.goesOn)
        {
            row.applied();
            return;
        }
        std::size_t added = 0;
        for (engine::Node* node : onStage())
        {
            // Only additions count. With nodes A and B before and B and C now, the sum is 1 for C;
            // the vanished A is ignored.
            added += before.count(node) == 0 ? 1 : 0;
        }
        EXPECT_EQ(0u, added) << "nodes put on the screen now up";
        EXPECT_TRUE(this->screens.messageBoxes().empty());
        EXPECT_TRUE(this->screens.template shown<MessageBox3>().empty());
        // Compares with the overlay seen before the release instead of with null. If the screen
        // now up is waiting, its overlay must survive; if it is not, none may appear.
        EXPECT_EQ(overlay, Transferring::current()) << "the wait overlay of the screen now up";
        row.applied();
    }

    // Plays each row from the start by log-out and, where the request shows the wait overlay, a
    // second time by time-out and close. The eleven hub rows, two of them without an overlay, make
    // 9 * 2 + 2 = 20 runs.
    void runAll(const std::vector<Row>& rows)
    {
        for (const Row& row : rows)
        {
            for (Leave how : {Leave::LOG_OUT, Leave::TIME_OUT_AND_CLOSE})
            {
                if (how == Leave::TIME_OUT_AND_CLOSE && !row.overlay)
                {
                    continue;
                }
                run(row, how);
            }
        }
    }
};

// The hub's screens, from a hero past the tutorial with set money.
class LateAnswersTest : public LateAnswers<CardPageFixture>
{
protected:
    void SetUp() override
    {
        LateAnswers<CardPageFixture>::SetUp();
        // With the notice counted as shown, the hub does not ask for the board in rows about other
        // requests. The notice row clears this itself.
        session().m_noticeShown = true;
        // Orders and the shop's page live outside the fixture, in a singleton and a static, so
        // they are reset both before and after each test.
        OrderManager::getInstance().clear();
        ShopScene::setPage(1);
    }

    // Undoes the shared shop state first and leaves the rest to the base, so the next test finds
    // page 1 and no orders.
    void TearDown() override
    {
        ShopScene::setPage(1);
        OrderManager::getInstance().clear();
        LateAnswers<CardPageFixture>::TearDown();
    }

    // A fresh hero and the hub as the only scene, its own answers in.
    void start() override
    {
        // The log-out starts the tutorial over.
        Tutorial::retTutorialStep();
        // Past the tutorial, the hub's buttons lead to their screens without a lesson stepping in.
        Tutorial::setTutorialStep(kPastTutorial);
        // Runs within a test share one role, so cards, money and bag are replaced each time.
        // Without this, cards and items from the previous run would still be there and counts such
        // as one potion bought would not hold.
        session().m_cardManager = boost::make_shared<CardManager>();
        role().m_money = kGold;
        role().m_diamond = kDiamonds;
        // Empties the equip slots together with the card collection, so that no slot keeps a card
        // of the collection just dropped.
        role().m_equipCards.clear();
        role().m_itemManager = boost::make_shared<ItemManager>();
        engine::Scene* s = MainScene::scene();
        ASSERT_NE(nullptr, s);
        // The hub layer is the scene's first child. The cast gives null for another type, and rows
        // would then search for their buttons without the hub as parent.
        m_hub = dynamic_cast<MainScene*>(s->getChildren()[0]);
        engine::Director::getInstance().replaceScene(s);
        driver.frame();
        // The hub's own requests are answered before the list is cleared, so that the recorded
        // methods begin with those of the row.
        ASSERT_TRUE(screens.deliverAnswers());
        m_web.clearRequests();
    }

    // A screen pushed by the hub's button, with its first answers in.
    void fromHub(const std::string& button)
    {
        // Searches for the button under the hub only. A failure here ends this helper but not the
        // calling row; the runner notices it once send returns.
        ASSERT_TRUE(screens.tap(button, m_hub)) << button;
        driver.frame();
        // The pushed screen's loading requests are answered here, which leaves the request under
        // test as the one to be held.
        ASSERT_TRUE(screens.deliverAnswers());
    }

    // The bag's first cell chosen and its button pressed, the answer held.
    void fromBagCell(const std::string& button)
    {
        fromHub("btnItemView");
        const std::vector<ItemScene*> shown = screens.shown<ItemScene>();
        ASSERT_EQ(1u, shown.size());
        // start() has given the hero a new bag, so the first cell holds the item that the row has
        // just added.
        driver.tapNode(shown[0]->getCell(0));
        driver.frame();
        // Choosing the cell comes before the hold and pressing the button after it, so the
        // button's request is the one caught.
        m_web.holdAnswers(true);
        ASSERT_TRUE(tapButton(button)) << button;
    }

    // Opens the card menu from the hub and turns it to a page. The result may be null, so callers
    // assert on it before choosing cards.
    CardMenuScene* cardMenu(int page)
    {
        fromHub("btnCardMenuView");
        return shownOnPage(page);
    }

    // Gives the topmost shop, or null when none is up.
    ShopScene* shop()
    {
        const std::vector<ShopScene*> shown = screens.shown<ShopScene>();
        return shown.empty() ? nullptr : shown.back();
    }

    // The starting money differs from every total the answers name, so an unchanged record cannot
    // pass for an applied one. The battle test relies on the reverse: gold still at 20000 means
    // that nothing was applied.
    static constexpr int kGold = 20000;
    static constexpr int kDiamonds = 200;
    // The service's answers: the level-up's and the slot purchase's money,
    // the skill points a reset gives.
    static constexpr int kGoldAfterLevelUp = 640;
    // The equipment piece the level-up answer names.
    static constexpr int kLifePiece = 1;
    static constexpr int kGoldAfterSlot = 1000;
    static constexpr int kDiamondsAfterSlot = 8;
    static constexpr int kPointsAfterReset = 40;
    static constexpr int kEnergyAfterFight = 90;
    // The steps the level entry answers; the monster of the first step.
    static constexpr int kMapSteps = 4;
    static constexpr int kFirstMonster = 2;
    // The collection slot of the first card put on the map.
    static constexpr int kFirstCard = 11;
    // The bag's items: a potion, ore, a lucky box, rubies and the sapphire
    // two rubies make, a gem to set.
    static constexpr int kPotion = 1;
    static constexpr int kOre = 4;
    static constexpr int kLuckyBox = 9;
    static constexpr int kRuby = 201;
    static constexpr int kSapphire = 203;
    static constexpr int kGem = 1;
    // The service's answers: the power a smithing gives, the money after a
    // composition, a sale and a box.
    static constexpr int kSmithedPower = 3;
    static constexpr int kGoldAfterComposition = 900;
    static constexpr int kGoldAfterSale = 1200;
    static constexpr int kGoldAfterBox = 1000;
    // The white school's first skill.
    static constexpr int kWhiteSkill = 101;
    // The skill lesson whose equip walks to the first map's third level.
    static constexpr int kSkillLessonStep = 14;
    static constexpr int kSkillLessonLevel = 3;
    // The service's quests: 5 is done, 21 open; the claim's gold and
    // potions; the level of quest 5's map.
    static constexpr int kDoneQuest = 5;
    static constexpr int kOpenQuest = 21;
    static constexpr int kQuestGold = 150;
    static constexpr int kQuestPotions = 2;
    static constexpr int kQuestLevel = 2;

    // The matchmaking box of the rankings, its first request answered.
    PvP* searching()
    {
        fromHub("btnBattleView");
        // The button is hit by its screen position, so the rankings must already be up, which
        // fromHub has seen to.
        driver.tap(kSearching);
        driver.frame();
        EXPECT_TRUE(screens.deliverAnswers());
        m_web.clearRequests();
        // Null when the box did not come up; callers assert on it.
        return PvP::current();
    }

    bool onLocalNetWork() const
    {
        // The cast gives an empty pointer for any other kind of network, which turns into false.
        return bool(boost::dynamic_pointer_cast<LocalNetWork>(app->getNetWork()));
    }

    // The service's session answers: the hero's gold, the energy, the map
    // of the scene record; an order and the diamonds its payment leaves.
    static constexpr int kServiceGold = 1000;
    static constexpr int kServiceEnergy = 100;
    static constexpr int kServiceMap = 10101;
    static constexpr const char* kOrder = "order-1";
    static constexpr int kPaidDiamonds = 321;
    // The service's clock, as the store keeps it.
    static constexpr const char* kServerTimeKey = "svrLastUpdateTime";
    static constexpr const char* kServerTime = "2014-01-01 00:00:00";

    // The tutorial's walk: level 2 of the first map and its steps; frames
    // enough for its battle to come up.
    static constexpr int kTutorialLevel = 2;
    static constexpr int kTutorialSteps = 12;
    static constexpr int kBattleFrames = 30;
    // The scene record's finished value before a battle.
    static constexpr int kFinishedBefore = 10210;

    // The hero against a computer's hero on the battle screen, a step of
    // the map pending.
    bool beginBattle(int mode)
    {
        // Prepares the record as if the hero had just stepped onto a battle, so that winning has a
        // step to finish.
        session().m_sceneRecord.stepEvent.EventType = StepEvent::BATTLE;
        // A known value to compare with later: if the reward is not applied, it must read the same
        // after the battle.
        session().m_sceneRecord.normalFinished = kFinishedBefore;
        m_battle = boost::make_shared<Battle>(1, session().m_playerId);
        m_battle->m_mode = mode;
        // The hero is in team 1 and the opponent in team 2; the numbers given to addRole below
        // match these.
        m_battle->m_team1 = boost::make_shared<Team>(1);
        m_battle->m_team2 = boost::make_shared<Team>(2);
        m_enemy = boost::make_shared<Role>();
        m_enemy->m_pic = "role/enemy";
        m_enemy->m_power = 1;
        m_battle->addRole(1, session().getLocalRole());
        m_battle->addRole(2, m_enemy);
        NTF_BattleBegin notice;
        notice.battle = m_battle;
        notice.board = boost::make_shared<CBBInit>();
        // The notice is handed straight to the session, so the battle begins without a service
        // answer. The notice itself lives only for this call, while battle and board are held by
        // shared pointers.
        session().handelBattleBegin(&notice);
        driver.frames(kBattleFrames);
        // Whatever the battle screen asks for while coming up is answered and forgotten, so that
        // only the requests sent at its end are held and listed.
        EXPECT_TRUE(screens.deliverAnswers());
        m_web.clearRequests();
        return screens.shown<BattleScene>().size() == 1;
    }

    // Ends the battle by a notice through the application, the way a server event comes in. The
    // rows pass the hero's own id as winner, so the hero wins.
    void endBattle(int winner)
    {
        NTF_BattleEnd notice;
        notice.winnerOid = winner;
        notice.m_playerId = session().m_playerId;
        app->receiveServerEvent(&notice);
        driver.frames(2);
    }

    // The skill screen of a white-school hero with nothing learned.
    SkillScene* skillScreen()
    {
        role().m_party = kWhiteSchool;
        // Magic and skills are wiped before the screen opens. Runs share the role, so a skill
        // equipped by an earlier run would otherwise still be there.
        role().m_mag_w = role().m_mag_r = role().m_mag_b = role().m_mag_g = role().m_mag_bk = 0;
        role().m_skills.clear();
        fromHub("btnSkillView");
        const std::vector<SkillScene*> shown = screens.shown<SkillScene>();
        // Exactly one skill screen is expected; anything else gives null, which the rows assert
        // on.
        return shown.size() == 1 ? shown[0] : nullptr;
    }

    // The quest screen's row of a quest.
    TaskItem* questRow(int quest)
    {
        fromHub("btnTaskView");
        const std::vector<TaskScene*> shown = screens.shown<TaskScene>();
        if (shown.size() != 1)
        {
            return nullptr;
        }
        for (TaskItem* row : shown[0]->getTaskView()->getRows())
        {
            // A row may carry no task, so that is tested before its id is read.
            if (row->getTask() && row->getTask()->m_id == quest)
            {
                return row;
            }
        }
        // Reached when the list has no row for this quest.
        return nullptr;
    }

    // The first level of scene 1 chosen; its map entered when asked.
    LevelSelectScene* levelChoice()
    {
        // Sets difficulty 1 and nothing finished, so the choice starts from the same point in each
        // run whatever earlier walks recorded.
        session().m_difficulty = 1;
        session().m_sceneRecord.normalFinished = 0;
        // EXPECT is used here because a failed ASSERT returns without a value, which a function
        // with a result does not allow. The null result carries the failure to the caller instead.
        EXPECT_TRUE(screens.tap("scene1", m_hub));
        driver.frame();
        const std::vector<LevelSelectScene*> shown = screens.shown<LevelSelectScene>();
        EXPECT_EQ(1u, shown.size());
        if (shown.size() != 1)
        {
            return nullptr;
        }
        driver.tapNode(shown[0]->getLevelItem(1));
        driver.frame();
        return shown[0];
    }

    // Goes through the level choice into the map and returns the map screen, or null if either
    // step failed. The entry is answered on the way, so callers hold only what they send from the
    // map.
    LevelScene* mapWalk()
    {
        if (levelChoice() == nullptr)
        {
            return nullptr;
        }
        EXPECT_TRUE(screens.tap("btnEnter"));
        EXPECT_TRUE(screens.deliverAnswers());
        // During the cross-fade both scenes can be around; waiting it out leaves the map as the
        // screen that takes taps.
        driver.advance(kWalkFade);
        const std::vector<LevelScene*> shown = screens.shown<LevelScene>();
        EXPECT_EQ(1u, shown.size());
        return shown.size() == 1 ? shown[0] : nullptr;
    }

    // The methods asked since the requests were cleared, but the log-out's
    // own leave of a PvP match.
    std::vector<std::string> screenMethods() const
    {
        std::vector<std::string> out;
        // Dropping that one call gives the same list for both ways of leaving, so a row can
        // compare it with one exact expectation.
        for (const std::string& method : methods())
        {
            if (method != "leavePvP")
            {
                out.push_back(method);
            }
        }
        return out;
    }

    // Leaves a replacing screen for the hub, as its back button does.
    static void backToHub() { engine::Director::getInstance().replaceScene(MainScene::scene()); }

    // Longer than the cross-fade into the map walk.
    static constexpr float kWalkFade = 1.1f;

    // Not owned. It points into the hub made by the latest start() and must not be used once that
    // scene has been replaced, by a log-out for example; popping a pushed screen leaves it valid.
    MainScene* m_hub = nullptr;
    // Set by the sign-in row's send and read by its applied, which run as separate calls and so
    // cannot share a local.
    DaylyDataPtr m_sign;
    // Battle and opponent are kept here so that they outlive beginBattle, which returns long
    // before the row ends the fight.
    BattlePtr m_battle;
    RolePtr m_enemy;
};

// The login screen's requests, from a fresh login screen.
class LateLoginAnswersTest : public LateAnswers<LoginFixture>
{
protected:
    void start() override
    {
        // Forgets the user of the previous run, so an id found afterwards must come from this
        // run's answer.
        session().m_uid.clear();
        openLogin();
    }

    // The new hero's walk: the first map's first level and its steps.
    static constexpr int kNewHeroLevel = 1;
    static constexpr int kNewHeroSteps = 12;

    // Counts the requests for a method since the list was last cleared. The cast lets it be
    // compared with plain int literals.
    int asked(const std::string& method) const
    {
        return static_cast<int>(requestsOf(method).size());
    }
};

// The five card pages change money and cards, so each row checks both the service's new total and
// which cards are left.
TEST_F(LateAnswersTest, CardPagesApplyTheirAnswersAfterTheMenuHasGone)
{
    const std::vector<Row> rows = {
        {"sell",
         [this]
         {
             addCard(1, kFootman);
             addCard(2, kFootman);
             CardMenuScene* menu = cardMenu(CardMenuScene::PAGE_SELL);
             ASSERT_NE(nullptr, menu);
             // Only card 1 is picked from two of the same kind. Card 2 must survive, which shows
             // that the answer removes the card sold and not its like.
             tapCard(*menu, 1);
             m_web.holdAnswers(true);
             ASSERT_TRUE(tapButton("Sell"));
         },
         [this]
         {
             // The money goes from 20000 to 1500 although a sale pays, because the answer's total
             // replaces the old amount.
             EXPECT_EQ(1500, role().m_money);
             EXPECT_EQ(nullptr, cards().FindLocalCard(1));
             EXPECT_NE(nullptr, cards().FindLocalCard(2));
         },
         true},
        {"equip save",
         [this]
         {
             addCard(1, kFootman);
             CardMenuScene* menu = cardMenu(CardMenuScene::PAGE_EQUIP);
             ASSERT_NE(nullptr, menu);
             CardEquipPage* page = pageOf<CardEquipPage>(menu);
             ASSERT_NE(nullptr, page);
             // The equip slot is chosen first and the card for it second; Save then sends the
             // result.
             driver.tapNode(page->getSlotSprite(0));
             driver.frame();
             choose(*menu, 1);
             m_web.holdAnswers(true);
             ASSERT_TRUE(tapButton("Save"));
         },
         [this]
         {
             ASSERT_TRUE(role().m_equipCards[0]);
             // The index is the equip position and the slot field is the card's place in the
             // collection: position 0 now holds collection card 1.
             EXPECT_EQ(1, role().m_equipCards[0]->slot);
         },
         true},
        {"draw",
         [this]
         {
             // The new bag holds no tickets, so the one for the golden kind is added before the
             // menu opens.
             role().m_itemManager->SetItemNum(
                 CardChashaponPage::ticketOf(CardChashaponPage::KIND_GOLDEN), 1);
             ASSERT_NE(nullptr, cardMenu(CardMenuScene::PAGE_DRAW));
             m_web.holdAnswers(true);
             ASSERT_TRUE(screens.tap("btnG"));
             driver.frame();
         },
         [this]
         {
             EXPECT_EQ(5000, role().m_money);
             EXPECT_EQ(100, role().m_diamond);
             // No card was added in this row, so one found under 501 can only be the card drawn.
             EXPECT_NE(nullptr, cards().FindLocalCard(501));
         },
         true},
        {"intensify",
         [this]
         {
             addCard(1, kFootman);
             addCard(2, kFootman);
             CardMenuScene* menu = cardMenu(CardMenuScene::PAGE_INTENSIFY);
             ASSERT_NE(nullptr, menu);
             // The order of choosing decides the roles: card 1 is raised, here to level 3, and
             // card 2 is used up for it.
             choose(*menu, 1);
             choose(*menu, 2);
             m_web.holdAnswers(true);
             ASSERT_TRUE(tapButton("Intensify"));
         },
         [this]
         {
             EXPECT_EQ(500, role().m_money);
             ASSERT_NE(nullptr, cards().FindLocalCard(1));
             EXPECT_EQ(3, cards().FindLocalCard(1)->level);
             EXPECT_EQ(nullptr, cards().FindLocalCard(2));
         },
         true},
        {"fusion",
         [this]
         {
             addCard(1, kFootman, 1, 10, 4);
             addCard(2, kFootman, 1, 10, 4);
             CardMenuScene* menu = cardMenu(CardMenuScene::PAGE_FUSION);
             ASSERT_NE(nullptr, menu);
             // Only the card to be raised is chosen. The second one of the same kind is used up
             // without being picked, as the checks below show.
             choose(*menu, 1);
             m_web.holdAnswers(true);
             ASSERT_TRUE(tapButton("Fuse"));
         },
         [this]
         {
             EXPECT_EQ(2000, role().m_money);
             ASSERT_NE(nullptr, cards().FindLocalCard(1));
             EXPECT_EQ(2, cards().FindLocalCard(1)->start);
             EXPECT_EQ(nullptr, cards().FindLocalCard(2));
         },
         true},
    };
    runAll(rows);
}

// The first row has no records to check, so for it the runner's own checks are the whole test; the
// second also follows the purchase into money and bag.
TEST_F(LateAnswersTest, TheShopAppliesItsAnswersAfterItHasGone)
{
    const std::vector<Row> rows = {
        {"product list",
         [this]
         {
             // Opening the shop sends this request by itself, so the hold has to be on before the
             // button is tapped.
             m_web.holdAnswers(true);
             ASSERT_TRUE(screens.tap("btnShopView", m_hub));
             driver.frame();
         },
         [] {}, true},
        {"buy",
         [this]
         {
             fromHub("btnShopView");
             ASSERT_NE(nullptr, shop());
             ASSERT_TRUE(screens.tap("shopItem4", shop()));
             m_web.holdAnswers(true);
             // Choosing the product above only opens its dialog; this tap on the dialog's button
             // sends the purchase.
             driver.tap(kShopBuy);
         },
         [this]
         {
             EXPECT_EQ(4700, role().m_money);
             EXPECT_EQ(15, role().m_diamond);
             // The bag was empty at the start, so a count of 1 is exactly the item bought.
             EXPECT_EQ(1, role().m_itemManager->findItemNum(1));
         },
         true},
    };
    runAll(rows);
}

// Covers the screens and popups reached from the hub. Rows that hold before tapping a hub button
// test the request a screen sends on opening; the others let the screen load first and hold a
// later one.
TEST_F(LateAnswersTest, HubScreensApplyTheirAnswersAfterTheyHaveGone)
{
    const std::vector<Row> rows = {
        {"quest list",
         [this]
         {
             m_web.holdAnswers(true);
             ASSERT_TRUE(screens.tap("btnTaskView", m_hub));
             driver.frame();
         },
         [] {}, true},
        {"equipment level-up",
         [this]
         {
             // start() leaves the equipment alone, so the piece may already exist from an earlier
             // run and is added only when absent.
             if (role().m_equipments.count(kLifePiece) == 0)
             {
                 role().m_equipments[kLifePiece] = boost::make_shared<Equipment>();
             }
             fromHub("btnEquipmentView");
             // Result 0 stands with the piece the hero owns and the new gold, so the answer
             // applies to part 1 and sets the money to 640.
             m_web.setGameAnswer("levelUpEquipMent",
                                 "<EquipmentUpResult><result>0</result><part>1</part><level>4"
                                 "</level><gold>" +
                                     std::to_string(kGoldAfterLevelUp) +
                                     "</gold></EquipmentUpResult>");
             m_web.holdAnswers(true);
             ASSERT_TRUE(screens.tap("btnUpgrade"));
             driver.frame();
         },
         [this] { EXPECT_EQ(kGoldAfterLevelUp, role().m_money); }, true},
        {"skill learning",
         [this]
         {
             fromHub("btnSkillView");
             const std::vector<SkillScene*> shown = screens.shown<SkillScene>();
             ASSERT_EQ(1u, shown.size());
             // The first tap opens the lesson's dialog and is left unheld; the learning request
             // goes out with the second.
             ASSERT_TRUE(screens.tap("learnBtnAddClick", shown[0]->GetLearnItem(kWhiteSchool)));
             driver.frame();
             m_web.holdAnswers(true);
             ASSERT_TRUE(screens.tap("btnLearn"));
             driver.frame();
         },
         [] {}, true},
        {"skill reset",
         [this]
         {
             fromHub("btnSkillView");
             const std::vector<SkillScene*> shown = screens.shown<SkillScene>();
             ASSERT_EQ(1u, shown.size());
             m_web.holdAnswers(true);
             // Calls the button's handler directly, with no sender, once the hold is on.
             shown[0]->onResetSkill(nullptr, 0);
         },
         [this]
         {
             EXPECT_EQ(kPointsAfterReset, role().m_skillPoint);
             EXPECT_TRUE(role().m_skills.empty());
         },
         true},
        {"bag slot purchase",
         [this]
         {
             fromHub("btnItemView");
             const std::vector<ItemScene*> shown = screens.shown<ItemScene>();
             ASSERT_EQ(1u, shown.size());
             m_web.holdAnswers(true);
             shown[0]->getBuySlotCheck()->onBuySlotCheck(nullptr, 0);
         },
         [this]
         {
             EXPECT_EQ(kGoldAfterSlot, role().m_money);
             EXPECT_EQ(kDiamondsAfterSlot, role().m_diamond);
         },
         true},
        {"notice board",
         [this]
         {
             // The flag is cleared before a new hub is built, since it is the new hub that decides
             // whether to ask for the board.
             session().m_noticeShown = false;
             m_web.holdAnswers(true);
             engine::Director::getInstance().replaceScene(MainScene::scene());
             driver.frame();
         },
         // Never shown: the next hub asks again.
         [this] { EXPECT_FALSE(session().m_noticeShown); }, false},
        {"daily sign-in",
         [this]
         {
             // Builds a manager with the sign-in as its only entry, so that the hub's first icon
             // is sure to be the one this row needs.
             DaylyManagerPtr manager = boost::make_shared<DaylyManager>();
             TiXmlElement* rules = GameRes::resFindDaylyData(DaylyManager::SIGN);
             ASSERT_NE(nullptr, rules);
             m_sign = DaylyManager::CreateDaylyDataByRule(
                 DaylyManager::SIGN, rules->FirstChildElement("Rules"), nullptr);
             ASSERT_TRUE(m_sign);
             // Starts from no sign-ins, so that the count of 1 checked later is the one this
             // answer adds.
             m_sign->m_times = 0;
             m_sign->m_baseTime = 1;
             manager->m_daylys.push_back(m_sign);
             session().m_daylyManager = manager;
             // The hub made before this row had no such entry. A second start builds one that
             // reads the new manager; it resets money and bag again but does not touch the daily
             // data.
             start();
             // Also catches a second start that failed part way, because its assertion would have
             // returned only from start().
             ASSERT_FALSE(m_hub->getDaylyIcons().empty());
             driver.tapNode(m_hub->getDaylyIcons()[0]);
             driver.frame();
             ASSERT_NE(nullptr, m_hub->getDaylyPage());
             m_web.holdAnswers(true);
             ASSERT_TRUE(screens.tap("btnSign", m_hub->getDaylyPage()));
             driver.frame();
         },
         // The service's answer: no money left.
         [this]
         {
             EXPECT_EQ(1, m_sign->m_times);
             EXPECT_EQ(0, role().m_money);
             EXPECT_EQ(0, role().m_diamond);
         },
         // Its answer goes to the hub, which stays up when the page closes.
         false},
        {"rankings",
         [this]
         {
             m_web.holdAnswers(true);
             ASSERT_TRUE(screens.tap("btnBattleView", m_hub));
             driver.frame();
         },
         [] {}, true},
        {"ranking reward",
         [this]
         {
             // This reward is added to what the hero has, giving 20000 + 100 = 20100, unlike the
             // answers that name a new total.
             fromHub("btnBattleView");
             ASSERT_EQ(1u, screens.shown<PvPScene>().size());
             m_web.holdAnswers(true);
             driver.tap(kRankingReward);
             driver.frame();
         },
         [this] { EXPECT_EQ(kGold + kRankingRewardGold, role().m_money); }, true},
        {"challenge",
         [this]
         {
             fromHub("btnBattleView");
             const std::vector<PvPScene*> shown = screens.shown<PvPScene>();
             ASSERT_EQ(1u, shown.size());
             m_web.holdAnswers(true);
             // The challenge is sent from the first row of the rankings. Its answer would lead
             // into a battle, so the row checks that no battle screen comes up elsewhere.
             ASSERT_TRUE(screens.tap("btnChallenge", shown[0]->getRow(1)));
             driver.frame();
         },
         [this] { EXPECT_TRUE(screens.shown<BattleScene>().empty()); }, true},
        {"first recharge reward",
         [this]
         {
             // Set after start() and before the popup opens. The claim then moves the state from 1
             // to 2, which applied checks.
             session().m_fstRecharge = kClaimableFirstRecharge;
             ASSERT_TRUE(screens.tap("btnFirstRecharge", m_hub));
             driver.frame();
             const std::vector<FirstRecharge*> shown = screens.shown<FirstRecharge>();
             ASSERT_EQ(1u, shown.size());
             m_web.holdAnswers(true);
             ASSERT_TRUE(screens.tap("btnGet", shown[0]));
             driver.frame();
         },
         [this]
         {
             EXPECT_EQ(kClaimedFirstRecharge, session().m_fstRecharge);
             EXPECT_EQ(kFirstRechargePotions, role().m_itemManager->findItemNum(1));
         },
         true,
         [this]
         {
             // The popup sits on the hub itself, so popping the scene would take the hub away.
             // Removing the popup from its parent is what closing it comes to.
             for (FirstRecharge* popup : screens.shown<FirstRecharge>())
             {
                 popup->removeFromParentAndCleanup(true);
             }
         }},
    };
    runAll(rows);
}

// The login screen chains its requests, so an answer taken normally would set off the next one.
// The rows check that the chain stops once the screen has gone, mostly by counting requests that
// must not have been sent.
TEST_F(LateLoginAnswersTest, LoginAnswersOpenNothingAfterTheLoginScreenHasGone)
{
    const std::vector<Row> rows = {
        {"log in",
         [this]
         {
             frame()->getAccountBox()->setText("player");
             frame()->getPasswordBox()->setText("secret");
             m_web.holdAnswers(true);
             ASSERT_TRUE(press(frame(), "Log in"));
             driver.frame();
         },
         [this]
         {
             // The log-in itself counts, so the id is stored, but the hero's data is not asked for
             // because no login screen is left to go on from.
             EXPECT_EQ("10001", session().m_uid);
             EXPECT_EQ(0, asked("getUserData"));
         },
         true, [this] { toRegistration(); }},
        {"register",
         [this]
         {
             toRegistration();
             registration()->getAccountBox()->setText("player");
             registration()->getPasswordBox()->setText("secret");
             registration()->getPassword2Box()->setText("secret");
             registration()->getEmailBox()->setText("player@example.com");
             m_web.holdAnswers(true);
             ASSERT_TRUE(press(registration(), "Register"));
             driver.frame();
         },
         [this]
         {
             // A registration on its screen is followed by a log-in and then by the hero's data;
             // here neither may go out.
             EXPECT_EQ(0, asked("login"));
             EXPECT_EQ(0, asked("getUserData"));
         },
         true, [this] { toAccount(); }},
        {"role creation",
         [this]
         {
             // With the service's usual answers this player has no hero, so the log-in ends at
             // role creation.
             logIn("player", "secret");
             driver.frame();
             const std::vector<CreateRoleScene*> shown = screens.shown<CreateRoleScene>();
             ASSERT_EQ(1u, shown.size());
             shown[0]->getNameBox()->setText("Hero");
             // The log-in has just asked for the hero's data. Clearing the list keeps that request
             // out of the count of zero checked at the end.
             m_web.clearRequests();
             m_web.holdAnswers(true);
             ASSERT_TRUE(screens.tap("btnCreateRole", shown[0]));
             driver.frame();
         },
         // Dropped off its screen: the role is not read again.
         [this] { EXPECT_EQ(0, asked("getUserData")); }, false},
        {"new hero's walk",
         [this]
         {
             logIn("player", "secret");
             driver.frame();
             ASSERT_EQ(1u, screens.shown<CreateRoleScene>().size());
             // No map and a tutorial at its beginning are what mark the hero as new, so both are
             // put back before the data is announced.
             session().m_sceneRecord.mapid = 0;
             Tutorial::retTutorialStep();
             m_web.clearRequests();
             m_web.holdAnswers(true);
             // The new hero's data in: the walk to the first battle starts.
             session().notify(boost::make_shared<EV_ReceiveRoleData>());
             // Role and scene data are announced by hand, which starts the walk without further
             // answers; the level entry it sends is then the request held.
             session().notify(boost::make_shared<EV_ReceiveSceneData>());
             driver.frame();
         },
         // The walk stops at its first answer off the screen.
         [this]
         {
             // The first answer still sets the level and its 12 steps. The walk's next request
             // would be a move, and none may follow.
             EXPECT_EQ(kNewHeroLevel, session().m_levelId);
             EXPECT_EQ(kNewHeroSteps, session().m_sceneRecord.totalStep);
             EXPECT_EQ(0, asked("userMove"));
             EXPECT_TRUE(screens.shown<BattleScene>().empty());
         },
         true, [this] { openLogin(); }},
    };
    runAll(rows);
}

// The map replaces the hub instead of being pushed on it, so these rows close through backToHub.
// That helper is static, which lets its plain address serve as the close function.
TEST_F(LateAnswersTest, TheMapAppliesItsAnswersAfterItHasGone)
{
    const std::vector<Row> rows = {
        {"level entry",
         [this]
         {
             ASSERT_NE(nullptr, levelChoice());
             // The answer is just the number of steps, 4, which must reach the scene record even
             // though no map opens.
             m_web.setGameAnswer("userEnterMap",
                                 FakeWebService::xmlString(std::to_string(kMapSteps)));
             m_web.holdAnswers(true);
             ASSERT_TRUE(screens.tap("btnEnter"));
             driver.frame();
         },
         [this]
         {
             EXPECT_EQ(kMapSteps, session().m_sceneRecord.totalStep);
             EXPECT_EQ(1, session().m_levelId);
             EXPECT_TRUE(screens.shown<LevelScene>().empty());
         },
         true, &LateAnswersTest::backToHub},
        {"map step",
         [this]
         {
             ASSERT_NE(nullptr, mapWalk());
             m_web.holdAnswers(true);
             // The press asks for the next step. Its answer records monster 2 as the event met,
             // although no map is left to show it.
             ASSERT_TRUE(screens.tap("onGoBtn"));
             driver.frame();
         },
         [this] { EXPECT_EQ(kFirstMonster, session().m_sceneRecord.stepEvent.EventID); }, true,
         &LateAnswersTest::backToHub},
        {"fight",
         [this]
         {
             LevelScene* walk = mapWalk();
             ASSERT_NE(nullptr, walk);
             // The first press takes the step and meets the monster; only when that is answered is
             // a fight pending and the second press starts it.
             ASSERT_TRUE(screens.tap("onGoBtn"));
             ASSERT_TRUE(screens.deliverAnswers());
             ASSERT_TRUE(walk->isFightPending());
             // Drops the requests of the walk so far, so that the exact list compared in applied
             // holds only what the fight sends.
             m_web.clearRequests();
             m_web.holdAnswers(true);
             ASSERT_TRUE(screens.tap("onGoBtn"));
             driver.frame();
         },
         // The energy is spent; no battle starts off the map.
         [this]
         {
             // One request and no more: the energy answer is applied, leaving 90, and nothing
             // after it is asked.
             EXPECT_EQ(std::vector<std::string>{"startBattleEnegy"}, screenMethods());
             EXPECT_EQ(kEnergyAfterFight, role().m_enegy);
             EXPECT_TRUE(screens.shown<BattleScene>().empty());
         },
         true, &LateAnswersTest::backToHub},
        {"card order",
         [this]
         {
             // Cards 11 and 12 fill the first two equip positions and leave the third empty, as a
             // target for the drag.
             role().SetEquipCard(0, addCard(kFirstCard, kFootman));
             role().SetEquipCard(1, addCard(kFirstCard + 1, kFootman));
             LevelScene* walk = mapWalk();
             ASSERT_NE(nullptr, walk);
             // The first card dragged onto the empty third slot.
             const engine::Point from = walk->getSlotSprite(0, LevelScene::PLAYER_SIDE)
                                            ->convertToWorldSpaceAR(engine::Point(0, 0));
             const engine::Point to = walk->getSlotSprite(2, LevelScene::PLAYER_SIDE)
                                          ->convertToWorldSpaceAR(engine::Point(0, 0));
             // A drag is a touch that begins on the card, moves to the target and ends there; the
             // points are the slots' anchors in screen coordinates.
             driver.touchBegan(from);
             driver.touchMoved(to);
             driver.touchEnded(to);
             driver.frame();
             // The drag only marks the cards as moved. The new order is sent with the next fight,
             // which is why the step and its monster are played first.
             ASSERT_TRUE(walk->areCardsMoved());
             ASSERT_TRUE(screens.tap("onGoBtn"));
             ASSERT_TRUE(screens.deliverAnswers());
             ASSERT_TRUE(walk->isFightPending());
             m_web.clearRequests();
             m_web.holdAnswers(true);
             ASSERT_TRUE(screens.tap("onGoBtn"));
             driver.frame();
         },
         // The order is the hero's; no energy is spent off the map.
         [this]
         {
             // The order goes out before the energy, so seeing only this method shows that the
             // fight stopped after its first answer.
             EXPECT_EQ(std::vector<std::string>{"equipCard"}, screenMethods());
             // The card has moved and was not copied: position 2 holds card 11 and position 0 is
             // empty.
             ASSERT_TRUE(role().m_equipCards[2]);
             EXPECT_EQ(kFirstCard, role().m_equipCards[2]->slot);
             EXPECT_FALSE(role().m_equipCards[0]);
         },
         true, &LateAnswersTest::backToHub},
        {"leaving the map",
         [this]
         {
             LevelScene* walk = mapWalk();
             ASSERT_NE(nullptr, walk);
             m_web.holdAnswers(true);
             // The exit handler is called directly; it has no records to check, so the runner's
             // stage checks do the work.
             walk->onExitMap(nullptr, 0);
         },
         [] {}, true, &LateAnswersTest::backToHub},
    };
    runAll(rows);
}

TEST_F(LateLoginAnswersTest, TheHubOpensTheCardMenuAgainAfterALogOutWithTheMenuOpen)
{
    // Gives the service a ready hero, so that the log-in leads to the hub and not to role
    // creation.
    m_web.setGameAnswer("getUserData", UserDataAnswer::hero().xml());
    sceneRecordAt(0);
    session().m_showWelcome = false;
    session().m_noticeShown = true;
    // The second round is the point of the test: a log-out with the card menu open must leave
    // nothing behind that keeps the next hub from opening it.
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        logIn("player", "secret");
        // Waits a little beyond the login screen's leaving time, so that the change to the hub is
        // over before it is tapped.
        driver.advance(LoginScene::LEAVE_SECONDS + kPastFade);
        const std::vector<MainScene*> hubs = screens.shown<MainScene>();
        ASSERT_EQ(1u, hubs.size());
        ASSERT_TRUE(screens.tap("btnCardMenuView", hubs[0]));
        driver.frame();
        ASSERT_EQ(1u, screens.shown<CardMenuScene>().size());
        session().logOut();
        driver.frame();
        // Lets in everything still on its way from the old session and the new login screen before
        // the screens are counted.
        ASSERT_TRUE(screens.deliverAnswers());
        ASSERT_EQ(1u, screens.shown<LoginScene>().size());
        // The fixture's helpers work on this pointer, and the old login screen went when the hub
        // came, so it has to follow the new one for the next round.
        login = screens.shown<LoginScene>()[0];
        // The login screen's wait, closed as the host's next login would.
        Transferring::onTransferringClosed();
        driver.frame();
    }
}

// Two requests overlap here: the shop's late answer arrives while the quest list is waiting under
// its own overlay. The table runner cannot express this, because it releases every answer at once.
TEST_F(LateAnswersTest, ALateAnswerLeavesTheWaitOverlayOfTheScreenNowUp)
{
    // An upper limit on waiting in real time, since the requests travel to the service outside the
    // driver's frames.
    const std::chrono::milliseconds wait(20000);
    start();
    m_web.holdAnswers(true);
    ASSERT_TRUE(screens.tap("btnShopView", m_hub));
    driver.frame();
    // Makes sure that the shop's request has reached the service and is held there before the
    // screen is closed.
    ASSERT_TRUE(m_web.waitForHeld(1, wait));
    // leave() reads only the close field of the row, which is empty here, so the shop is popped
    // and the hub returns.
    leave(Row{"product list", [] {}, [] {}, true}, Leave::TIME_OUT_AND_CLOSE);
    ASSERT_TRUE(screens.shown<ShopScene>().empty());

    // The quest list's own request waits behind the shop's.
    ASSERT_TRUE(screens.tap("btnTaskView", m_hub));
    driver.frame();
    Transferring* const overlay = Transferring::current();
    ASSERT_NE(nullptr, overlay);
    engine::HttpClient& http = engine::HttpClient::getInstance();
    // Counted with both requests outstanding, to be compared once the shop's answer is in: 2 must
    // have become 1.
    const std::size_t pending = http.pending();
    // Lets the held answer go but keeps holding later ones, so the quest list stays unanswered.
    m_web.releaseHeld();
    // The next request reaches the service once the shop's answer is in.
    ASSERT_TRUE(m_web.waitForHeld(1, wait));
    driver.frame();
    ASSERT_EQ(pending - 1, http.pending());
    // The same overlay must still be up: the shop's answer may not close a wait that belongs to
    // another screen.
    EXPECT_EQ(overlay, Transferring::current());

    m_web.holdAnswers(false);
    ASSERT_TRUE(screens.deliverAnswers());
    // The quest list's own answer is the one that ends its wait.
    EXPECT_EQ(nullptr, Transferring::current());
}

// Besides records, some of these answers would open a reward window, so the box row also checks
// that none is up.
TEST_F(LateAnswersTest, EquipmentGemAndBagScreensApplyTheirAnswersAfterTheyHaveGone)
{
    const std::vector<Row> rows = {
        {"smithing",
         [this]
         {
             if (role().m_equipments.count(kLifePiece) == 0)
             {
                 role().m_equipments[kLifePiece] = boost::make_shared<Equipment>();
             }
             fromHub("btnEquipmentView");
             // The answer names part 1, the piece ensured above, and power 3, which applied then
             // reads from that piece.
             m_web.setGameAnswer("powerUpEquipMent",
                                 "<EquipmentUpResult><result>0</result><part>1</part><power>" +
                                     std::to_string(kSmithedPower) +
                                     "</power></EquipmentUpResult>");
             m_web.holdAnswers(true);
             ASSERT_TRUE(screens.tap("btnSmithing"));
             driver.frame();
         },
         [this] { EXPECT_EQ(kSmithedPower, role().m_equipments[kLifePiece]->power); }, true},
        {"gem replace",
         [this]
         {
             if (role().m_equipments.count(kLifePiece) == 0)
             {
                 role().m_equipments[kLifePiece] = boost::make_shared<Equipment>();
             }
             // The gem and its effect are in place before the equipment screen opens, so that one
             // of the screen's cells can show it.
             role().m_itemManager->addItem(kGem, 1);
             role().m_itemManager->findItem(kGem)->m_gemEffects[1] = 1;
             fromHub("btnEquipmentView");
             ASSERT_TRUE(screens.tap("menuItem4"));
             driver.frame();
             const std::vector<EquipmentScene*> shown = screens.shown<EquipmentScene>();
             ASSERT_EQ(1u, shown.size());
             EquipmentGemSingle* gem = nullptr;
             // Cells are numbered from 1 up to and including GEM_CELLS. The search stops at the
             // first one with the gem and passes over absent cells and other gems.
             for (int n = 1; n <= EquipmentScene::GEM_CELLS && gem == nullptr; ++n)
             {
                 EquipmentGemSingle* cell = shown[0]->getGemSingle(n);
                 gem = cell != nullptr && cell->getItemId() == kGem ? cell : nullptr;
             }
             ASSERT_NE(nullptr, gem);
             driver.tapNode(gem);
             driver.frame();
             const std::vector<EquipmentGemReplace*> boxes = screens.shown<EquipmentGemReplace>();
             ASSERT_EQ(1u, boxes.size());
             // The answer counts gem slots from 1 while the piece's array counts from 0, so slot 1
             // here is index 0 in the check below.
             m_web.setGameAnswer("replaceGem", "<ReplaceGemResult><result>0</result><part>1"
                                               "</part><slot>1</slot><gemid>" +
                                                   std::to_string(kGem) +
                                                   "</gemid></ReplaceGemResult>");
             m_web.holdAnswers(true);
             boxes[0]->onReplace(nullptr, 0);
         },
         [this] {
             // Compares the item objects themselves: the piece must refer to the very gem in the
             // hero's bag.
             EXPECT_EQ(role().m_itemManager->findItem(kGem),
                       role().m_equipments[kLifePiece]->m_gems[0]);
         },
         true},
        {"gem composition",
         [this]
         {
             // The ingredients go into the bag before the screen is built: two rubies to combine
             // and the ore used with them.
             role().m_itemManager->addItem(kRuby, 2);
             role().m_itemManager->addItem(kOre, 3);
             engine::Scene* gems = GemScene::scene();
             ASSERT_NE(nullptr, gems);
             // Pushed straight onto the hub without a button, so the default close, popping the
             // scene, still leads back to the hub.
             engine::Director::getInstance().pushScene(gems);
             driver.frame();
             const std::vector<GemScene*> shown = screens.shown<GemScene>();
             ASSERT_EQ(1u, shown.size());
             GemSingle* sapphire = nullptr;
             for (GemSingle* row : shown[0]->getGemView()->getRows())
             {
                 // Keeps an earlier match when the current row is another gem; no match leaves
                 // null for the assertion.
                 sapphire = row->getItemId() == kSapphire ? row : sapphire;
             }
             ASSERT_NE(nullptr, sapphire);
             driver.tapNode(sapphire);
             driver.frame();
             m_web.holdAnswers(true);
             ASSERT_TRUE(tapButton("Compose"));
         },
         [this]
         {
             EXPECT_EQ(kGoldAfterComposition, role().m_money);
             // The bag had no sapphire before, so 1 is the result of this composition.
             EXPECT_EQ(1, role().m_itemManager->findItemNum(kSapphire));
         },
         true},
        {"item sale",
         [this]
         {
             role().m_itemManager->addItem(kPotion, 2);
             fromBagCell("Sell");
         },
         [this]
         {
             EXPECT_EQ(kGoldAfterSale, role().m_money);
             // Both potions of the cell are sold at once, taking the count from 2 to 0.
             EXPECT_EQ(0, role().m_itemManager->findItemNum(kPotion));
         },
         true},
        {"box opening",
         [this]
         {
             role().m_itemManager->addItem(kLuckyBox, 1);
             fromBagCell("Open");
         },
         [this]
         {
             EXPECT_EQ(kGoldAfterBox, role().m_money);
             // The box is used up and its five potions are in the bag, all without the reward
             // window that would show them.
             EXPECT_EQ(kFirstRechargePotions, role().m_itemManager->findItemNum(kPotion));
             EXPECT_EQ(0, role().m_itemManager->findItemNum(kLuckyBox));
             EXPECT_EQ(nullptr, RewardItem::current());
         },
         true},
    };
    runAll(rows);
}

TEST_F(LateAnswersTest, SkillAndQuestScreensApplyTheirAnswersAfterTheyHaveGone)
{
    const std::vector<Row> rows = {
        {"skill equip",
         [this]
         {
             SkillScene* skills = skillScreen();
             ASSERT_NE(nullptr, skills);
             // Choosing the skill opens its description, whose button sends the request; the
             // description is therefore checked before the hold.
             skills->selectSkill(kWhiteSkill);
             ASSERT_NE(nullptr, skills->getDesc());
             m_web.holdAnswers(true);
             driver.tapNode(skills->getDesc()->getBtnOk());
             driver.frame();
         },
         [this]
         {
             // The skill ends in slot 1. The pointer is tested first because the slot was empty
             // before.
             ASSERT_TRUE(role().m_skills[1]);
             EXPECT_EQ(kWhiteSkill, role().m_skills[1]->id);
         },
         false},
        {"skill unequip",
         [this]
         {
             SkillScene* skills = skillScreen();
             ASSERT_NE(nullptr, skills);
             // The skill is equipped on the role directly, without a request, so that the unequip
             // is the one to be held.
             ASSERT_EQ(1, role().equipSkillById(kWhiteSkill, 1));
             // The screen was opened with no skill equipped and has to take over the change; the
             // same button then unequips instead of equipping.
             skills->resetEquipedSkill();
             skills->selectSkill(kWhiteSkill);
             ASSERT_NE(nullptr, skills->getDesc());
             m_web.holdAnswers(true);
             driver.tapNode(skills->getDesc()->getBtnOk());
             driver.frame();
         },
         [this] { EXPECT_FALSE(role().m_skills[1]); }, false},
        {"skill lesson walk",
         [this]
         {
             SkillScene* skills = skillScreen();
             ASSERT_NE(nullptr, skills);
             // The lesson is set only after the screen is up, because start() and the way to the
             // screen need a hero past the tutorial.
             Tutorial::retTutorialStep();
             Tutorial::setTutorialStep(kSkillLessonStep);
             m_web.holdAnswers(true);
             // The lesson's equip walks to the third level.
             skills->onDescOk(kWhiteSkill, SKILL_DESC_EQUIP);
             driver.frame();
         },
         // The walk stops at its first answer off the screen.
         [this]
         {
             // As with the new hero, the level and its 12 steps are recorded, but no move follows.
             EXPECT_EQ(kTutorialSteps, session().m_sceneRecord.totalStep);
             EXPECT_EQ(kSkillLessonLevel, session().m_levelId);
             const std::vector<std::string> asked = methods();
             EXPECT_EQ(0, std::count(asked.begin(), asked.end(), "userMove"));
             EXPECT_TRUE(screens.shown<BattleScene>().empty());
         },
         true},
        {"quest reward",
         [this]
         {
             TaskItem* row = questRow(kDoneQuest);
             ASSERT_NE(nullptr, row);
             m_web.holdAnswers(true);
             ASSERT_TRUE(screens.tap("taskItemGetReward", row));
             driver.frame();
         },
         [this]
         {
             // The reward is added to the starting gold: 20000 + 150 = 20150.
             EXPECT_EQ(kGold + kQuestGold, role().m_money);
             EXPECT_EQ(kQuestPotions, role().m_itemManager->findItemNum(kPotion));
             // The finished quest has left the list. The size is asserted first, since front() on
             // an empty list is not allowed.
             ASSERT_EQ(1u, role().m_tasks.size());
             EXPECT_EQ(kOpenQuest, role().m_tasks.front()->m_id);
             EXPECT_EQ(nullptr, RewardItem::current());
         },
         true},
        {"quest walk",
         [this]
         {
             TaskItem* row = questRow(kDoneQuest);
             ASSERT_NE(nullptr, row);
             // Sets the map's length to 4 steps, so that the value checked later can be told from
             // the 12 steps of the other walks.
             m_web.setGameAnswer("userEnterMap",
                                 FakeWebService::xmlString(std::to_string(kMapSteps)));
             m_web.holdAnswers(true);
             ASSERT_TRUE(screens.tap("taskItemGoToTask", row));
             driver.frame();
         },
         [this]
         {
             EXPECT_EQ(kMapSteps, session().m_sceneRecord.totalStep);
             EXPECT_EQ(kQuestLevel, session().m_levelId);
             EXPECT_TRUE(screens.shown<LevelScene>().empty());
         },
         true},
    };
    runAll(rows);
}

// The box shows no wait overlay, so these rows run by log-out only. Each checks that the session
// is still on its local network and has not joined a match.
TEST_F(LateAnswersTest, TheMatchmakingBoxTakesNoRoomAfterItHasGone)
{
    const std::vector<Row> rows = {
        {"enter",
         [this]
         {
             fromHub("btnBattleView");
             // Opens the box by hand instead of through searching(), which would let in the very
             // first answer that this row has to hold.
             m_web.holdAnswers(true);
             driver.tap(kSearching);
             driver.frame();
             ASSERT_NE(nullptr, PvP::current());
         },
         [this] { EXPECT_TRUE(onLocalNetWork()); }, false},
        {"poll",
         [this]
         {
             ASSERT_NE(nullptr, searching());
             // This answer offers a room with the hero as host. On a live box it would lead to a
             // request to host, which applied looks for.
             m_web.setGameAnswer("requestPvP", "<PvPResult><result>0</result><host>1</host>"
                                               "<room>room-1</room></PvPResult>");
             m_web.holdAnswers(true);
             // The poll is sent by the passing of time and not by a tap, so the hold is on before
             // the clock moves.
             driver.advance(PvP::FIRST_POLL);
         },
         // No room is taken for a box that has gone.
         [this]
         {
             EXPECT_TRUE(onLocalNetWork());
             EXPECT_TRUE(session().m_localMode);
             const std::vector<std::string> asked = methods();
             EXPECT_EQ(0, std::count(asked.begin(), asked.end(), "hostPvP"));
         },
         false},
        {"cancel",
         [this]
         {
             PvP* box = searching();
             ASSERT_NE(nullptr, box);
             m_web.holdAnswers(true);
             // Cancelling sends a request of its own; its late answer must leave the session in
             // local mode.
             box->onPvPCancel(nullptr, 0);
         },
         [this]
         {
             EXPECT_TRUE(onLocalNetWork());
             EXPECT_TRUE(session().m_localMode);
         },
         false},
    };
    runAll(rows);
}

// The opposite case to the login and skill walks: this walk belongs to the tutorial and not to a
// screen, so it continues on whatever is up. The row sets goesOn, and its applied checks expect a
// battle.
TEST_F(LateAnswersTest, TheTutorialsWalkGoesOnUpToItsBattleAfterItsOverlayHasGone)
{
    const std::vector<Row> rows = {
        {"walk to level 2",
         [this]
         {
             Tutorial::retTutorialStep();
             // Reaches the walk's step first and has its answers delivered, so that only the
             // request set off by the following step is held.
             Tutorial::onSetTutorial(m_hub, Tutorial::LEVEL2_STEP);
             driver.frame();
             ASSERT_TRUE(screens.deliverAnswers());
             m_web.clearRequests();
             m_web.holdAnswers(true);
             // The next step ends the walk's step.
             Tutorial::onSetTutorial(m_hub, Tutorial::LEVEL2_STEP + 1);
             driver.frame();
         },
         [this]
         {
             EXPECT_EQ(kTutorialLevel, session().m_levelId);
             EXPECT_EQ(kTutorialSteps, session().m_sceneRecord.totalStep);
             const std::vector<std::string> asked = methods();
             // Exactly one move is asked, after the entry's answer, where the walks tied to a
             // screen ask for none.
             EXPECT_EQ(1, std::count(asked.begin(), asked.end(), "userMove"));
             // The battle needs frames to come up after the move, more than the two the runner has
             // played.
             driver.frames(kBattleFrames);
             EXPECT_EQ(1u, screens.shown<BattleScene>().size());
         },
         true, &LateAnswersTest::backToHub, true},
    };
    runAll(rows);
}

TEST_F(LateAnswersTest, TheBattleAppliesNothingOffItsScreen)
{
    const std::vector<Row> rows = {
        {"reward",
         [this]
         {
             // The battle is fully up before the hold, so that only what its end sends is caught.
             ASSERT_TRUE(beginBattle(BattleMode_Monster));
             m_web.holdAnswers(true);
             endBattle(role().m_oid);
         },
         // Off the battle screen nothing is applied.
         [this]
         {
             // Unlike the other tests, this one expects unchanged records: gold as start() set it
             // and the finished value as beginBattle set it.
             EXPECT_EQ(kGold, role().m_money);
             EXPECT_EQ(kFinishedBefore, session().m_sceneRecord.normalFinished);
         },
         true, &LateAnswersTest::backToHub},
        {"PvP leave",
         [this]
         {
             // Turned off before the battle, so that finding it on again shows the late answer has
             // returned the session to local play.
             session().m_localMode = false;
             ASSERT_TRUE(beginBattle(BattleMode_Player));
             m_web.holdAnswers(true);
             endBattle(role().m_oid);
         },
         [this]
         {
             EXPECT_TRUE(onLocalNetWork());
             EXPECT_TRUE(session().m_localMode);
         },
         true, &LateAnswersTest::backToHub},
    };
    runAll(rows);
}

// These calls are made on the session itself, without a screen or an overlay, so its eleven rows
// run by log-out only. Most rows first put the record into a state that differs from the answer,
// which makes the change visible.
TEST_F(LateAnswersTest, TheSessionsOwnCallsApplyTheirAnswersAfterTheScreenHasGone)
{
    const std::vector<Row> rows = {
        {"data check",
         [this]
         {
             // Starts from an unchecked state; the late answer has to move it to current.
             GameRes::s_DataCheckState = GameRes::CHECK_NONE;
             m_web.holdAnswers(true);
             session().dataCheck();
         },
         [] { EXPECT_EQ(GameRes::CHECK_CURRENT, GameRes::s_DataCheckState); }, false},
        {"server time",
         [this]
         {
             // Overwrites any time stored earlier, so the one read back must be the one this
             // answer brought.
             engine::UserDefault::getInstance().setStringForKey(kServerTimeKey, "");
             m_web.setServerTime(kServerTime);
             m_web.holdAnswers(true);
             session().getSvrUpdateTime();
         },
         [] {
             EXPECT_EQ(kServerTime,
                       engine::UserDefault::getInstance().getStringForKey(kServerTimeKey, ""));
         },
         false},
        {"version check",
         [this]
         {
             m_web.holdAnswers(true);
             session().getVisionCheck();
         },
         // This build is current.
         [] {}, false},
        {"user data",
         [this]
         {
             m_web.holdAnswers(true);
             session().updateRole();
         },
         // The service's hero.
         [this] { EXPECT_EQ(kServiceGold, role().m_money); }, false},
        {"energy",
         [this]
         {
             // Starts at none, so that the 100 read later is the service's figure.
             role().m_enegy = 0;
             m_web.holdAnswers(true);
             session().getUserEnegy();
         },
         [this] { EXPECT_EQ(kServiceEnergy, role().m_enegy); }, false},
        {"scene record",
         [this]
         {
             session().m_sceneRecord.mapid = 0;
             m_web.holdAnswers(true);
             session().updateSceneRecord();
         },
         [this] { EXPECT_EQ(kServiceMap, session().m_sceneRecord.mapid); }, false},
        {"daily data",
         [this]
         {
             // Removes the manager altogether; finding one with entries afterwards shows that the
             // answer built it anew.
             session().m_daylyManager.reset();
             m_web.holdAnswers(true);
             session().updateDayly();
         },
         [this]
         {
             ASSERT_TRUE(session().m_daylyManager);
             EXPECT_FALSE(session().m_daylyManager->m_daylys.empty());
         },
         false},
        {"order state",
         [this]
         {
             // The order has to be known before its state is asked for, because the answer settles
             // it in this list and applied looks it up there.
             OrderManager::getInstance().addNewOrder(kOrder);
             m_web.setGameAnswer("getOrderState", "<OrderStateResult><result>2</result><snId>" +
                                                      std::string(kOrder) + "</snId><diamend>" +
                                                      std::to_string(kPaidDiamonds) +
                                                      "</diamend></OrderStateResult>");
             m_web.holdAnswers(true);
             session().getOrderState(kOrder);
         },
         [this]
         {
             EXPECT_EQ(kPaidDiamonds, role().m_diamond);
             EXPECT_EQ(OrderManager::ORDER_SETTLED,
                       OrderManager::getInstance().getOrders().at(kOrder));
         },
         false},
        {"entrance",
         [this]
         {
             // Cleared so that the name found afterwards comes from the answer, which must point
             // at the test's own service.
             ClientLogic::s_myDomain.clear();
             m_web.holdAnswers(true);
             session().getMainEntrance();
         },
         // It names the game service for every screen; its close of the wait
         // is the login screen's.
         [this]
         {
             EXPECT_EQ(m_web.host(), ClientLogic::s_myDomain);
             EXPECT_TRUE(screens.messageBoxes().empty());
         },
         false, nullptr, true},
        {"login by session id",
         [this]
         {
             session().loginBySid("sid-1");
             // The id is handed over before the hold; the log-in request held is the one sent by
             // the next call.
             m_web.holdAnswers(true);
             session().realLoginBySid();
         },
         [this] { EXPECT_EQ("10001", session().m_uid); }, false},
        {"PvP start",
         [this]
         {
             m_web.holdAnswers(true);
             // An answer that would begin a match must not bring up a battle once the player has
             // logged out.
             session().startPvP();
         },
         [this] { EXPECT_TRUE(screens.shown<BattleScene>().empty()); }, false},
    };
    runAll(rows);
}
