/*
 * Plays the end of a battle on the client and checks what follows: sound, web call, rewards, popup
 * and next screen. A test calls begin to put a battle on screen, sets the web answer, calls end to
 * deliver the result notice, and then lets screens.deliverAnswers bring the answer in. Closing the
 * popup and running frames leads to the next screen, which shown identifies. The session, the
 * tutorial step and the current popup outlive a single battle, so tests that loop over cases set
 * them again each round.
 */
#include "Battle.h"
#include "BattleMode.h"
#include "BattleScene.h"
#include "BejeweledBoardC.h"
#include "CBBInit.h"
#include "CommonUI/Transferring.h"
#include "EV_Attack.h"
#include "EV_ReceiveRoleData.h"
#include "CommonUI/RewardItem.h"
#include "GameScene.h"
#include "HostHandOff.h"
#include "ItemManager.h"
#include "LevelSelect/LevelScene.h"
#include "LevelSelect/LevelSelectScene.h"
#include "LevelSelect/RewardView.h"
#include "LoginScene/LoginScene.h"
#include "MainScene/MainScene.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "Role.h"
#include "StepEvent.h"
#include "Team.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "skillScene/SkillScene.h"
#include "support/ComputerBattle.h"
#include "support/EventRecorder.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testsupport::EventRecorder;

namespace
{
// The tests tell a win from a loss by looking for these two names among the effects the audio
// engine has played.
const char* const kWin = "soundeff/soundeff_0006.wav";
const char* const kLose = "soundeff/soundeff_0007.wav";
// A tutorial step that a battle's start leaves alone.
const int kQuietTutorial = 30;

// Builds the answer to winBattle. rewards is a run of reward() elements and may be empty. An empty
// level leaves the levelID element out altogether, which is a different case from a level of "0".
std::string rewardAnswer(const std::string& rewards, const std::string& level)
{
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<getStepRewardResult><m_ev>"
                       "<EventType>1</EventType><EventID>2</EventID><Rewards>" +
                       rewards + "</Rewards></m_ev>";
    if (!level.empty())
    {
        body += "<levelID>" + level + "</levelID>";
    }
    return body + "</getStepRewardResult>";
}

// As the tests below show, type 2 adds value to the hero's money and ignores the id of 0, type 3
// adds value pieces of item id, and type 9 is unknown to the session. reward(3, 13, 2) therefore
// pays two of item 13.
std::string reward(int type, int id, int value)
{
    return "<Reward><RewardType>" + std::to_string(type) + "</RewardType><RewardId>" +
           std::to_string(id) + "</RewardId><RewardValue>" + std::to_string(value) +
           "</RewardValue></Reward>";
}

// Builds the answer to leavePvP. A result of "0" opens the popup with point and glory; "2" sends
// the player to the hub without one.
std::string leaveAnswer(const std::string& result, int point, int glory)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<LeavePvPResult><result>" + result +
           "</result><point>" + std::to_string(point) + "</point><glory>" + std::to_string(glory) +
           "</glory></LeavePvPResult>";
}

// The player's own hero (side 1) against a computer's hero (side 2), on the
// battle screen, a step of the map pending.
class BattleEndTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // Logs in first, so that the scene record set up below belongs to a session that already
        // has its hero.
        login(UserDataAnswer::hero(), kQuietTutorial);
        session().m_localOperator.install(roleData.callback());
        // EventType 1 stands for a battle step waiting to be paid. With 0 a reward answer pays
        // nothing.
        session().m_sceneRecord.stepEvent.EventType = 1;
        // Step 8 of 8 is the last one, so closing the popup of a won battle leads to the level
        // choice and not back to the map.
        session().m_sceneRecord.step = 8;
        session().m_sceneRecord.totalStep = 8;
        // The starting point for the finished value: an answer of 10305 lies above it and raises
        // it, 10103 lies below and does not.
        session().m_sceneRecord.normalFinished = 10210;
        session().m_difficulty = 1;
        session().m_sceneId = 2;
        session().m_levelId = 4;
        engine::AudioEngine::getInstance().clear();
    }
    void TearDown() override
    {
        // The popup is held by the process until it closes.
        screens.deliverAnswers();
        // Looked at after the answers are delivered, since a pending answer can itself open the
        // popup.
        if (RewardView::current() != nullptr)
        {
            RewardView::current()->ExitScene();
            driver.frames(2);
        }
        // The recorder is a member of the fixture, so its callback must leave the session before
        // the fixture is destroyed.
        session().m_localOperator.uninstall(roleData.callback());
        SessionFixture::TearDown();
    }

    RolePtr own() { return session().getLocalRole(); }
    static void tutorialAt(int step)
    {
        Tutorial::retTutorialStep();
        Tutorial::setTutorialStep(step);
    }

    // Builds a battle of two one-hero teams and shows it. An ASSERT that fails in here ends begin
    // but not the calling test, which would go on with layer null.
    void begin(int mode = BattleMode_Monster)
    {
        battle = boost::make_shared<Battle>(1, session().m_playerId);
        battle->m_mode = mode;
        battle->m_team1 = boost::make_shared<Team>(1);
        battle->m_team2 = boost::make_shared<Team>(2);
        enemy = boost::make_shared<Role>();
        enemy->m_pic = "role/enemy";
        enemy->m_power = 1;
        battle->addRole(1, own());
        battle->addRole(2, enemy);
        NTF_BattleBegin notice;
        notice.battle = battle;
        notice.board = boost::make_shared<CBBInit>();
        session().handelBattleBegin(&notice);
        // The battle screen is up after these frames; layer is read from the running scene, not
        // handed over by the session.
        driver.frames(30);
        layer = shown<BattleScene>();
        ASSERT_NE(nullptr, layer);
        ASSERT_TRUE(screens.deliverAnswers());
        // Login and battle start make requests and sounds of their own. Clearing both lets a test
        // count from the end of the battle.
        m_web.clearRequests();
        engine::AudioEngine::getInstance().clear();
    }

    // The notice, then a few frames (none: the wait overlay is still up).
    void end(int winner, int frames = 2)
    {
        NTF_BattleEnd notice;
        // winner is a role's m_oid: the player's own means a win, the enemy's a loss, and 0 means
        // that neither hero is left.
        notice.winnerOid = winner;
        notice.m_playerId = session().m_playerId;
        app->receiveServerEvent(&notice);
        driver.frames(frames);
    }

    // Returns the first child of the running scene if it is a T, otherwise null. A non-null
    // shown<MainScene>() thus says that the hub is the screen now running.
    template <typename T> static T* shown()
    {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        return scene == nullptr || scene->getChildren().empty()
                   ? nullptr
                   : dynamic_cast<T*>(scene->getChildren().front());
    }

    static std::vector<std::string> sounds()
    {
        return engine::AudioEngine::getInstance().getPlayedEffects();
    }
    static bool played(const char* sound)
    {
        // Covers the effects since the last clear(), which SetUp and begin both call.
        const std::vector<std::string> all = sounds();
        return std::find(all.begin(), all.end(), sound) != all.end();
    }

    void closePopup()
    {
        ASSERT_NE(nullptr, RewardView::current());
        RewardView::current()->ExitScene();
        // Long enough for the change of screen: the slowest one checked here is a fade of 1.0 s
        // that is still running after 30 frames.
        driver.frames(90);
    }

    EventRecorder<EV_ReceiveRoleData> roleData;
    BattlePtr battle;
    RolePtr enemy;
    // Set by begin and not owned. Tests compare it with the popup's parent to see that the popup
    // hangs on this battle's screen.
    BattleScene* layer = nullptr;
};

TEST_F(BattleEndTest, AWonMapStepPaysOnceIntoThePopupAndRaisesItsFinishedValue)
{
    begin();
    // Read after the battle has begun, so the differences below come from the reward alone.
    const int gold = own()->m_money;
    const int stones = own()->m_itemManager->findItemNum(13);
    m_web.setGameAnswer("winBattle", rewardAnswer(reward(2, 0, 50) + reward(3, 13, 2), "10305"));
    // No frames are run, so the checks up to the delivery see the state right after the notice:
    // sound played, battle detached from the hero, overlay up, nothing paid.
    end(own()->m_oid, 0);
    EXPECT_TRUE(played(kWin));
    EXPECT_FALSE(played(kLose));
    EXPECT_TRUE(session().m_battleWon);
    EXPECT_EQ(BattleMode_Monster, session().m_battleMode);
    EXPECT_EQ(nullptr, own()->m_battle);
    EXPECT_NE(nullptr, Transferring::current());
    ASSERT_TRUE(screens.deliverAnswers());
    ASSERT_EQ(std::vector<std::string>{"winBattle"}, methods());
    EXPECT_EQ("10001", m_web.requests().front().field("uid"));
    // hasField tells a roleState that was sent empty from one that was not sent.
    EXPECT_TRUE(m_web.requests().front().hasField("roleState"));
    EXPECT_EQ("", m_web.requests().front().field("roleState"));
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_EQ(gold + 50, own()->m_money);
    EXPECT_EQ(stones + 2, own()->m_itemManager->findItemNum(13));
    // One notice for each of the two rewards.
    EXPECT_EQ(2u, roleData.seen.size());
    ASSERT_NE(nullptr, RewardView::current());
    EXPECT_EQ(layer, RewardView::current()->getParent());
    EXPECT_EQ(10305, session().m_sceneRecord.normalFinished);
    // Paying uses the step up. The second answer below finds EventType 0, so the money and the two
    // notices stay as they are.
    EXPECT_EQ(0, session().m_sceneRecord.stepEvent.EventType);

    // The same step answered again pays nothing.
    session().getReward();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(gold + 50, own()->m_money);
    EXPECT_EQ(2u, roleData.seen.size());
}

TEST_F(BattleEndTest, TheFinishedValueOnlyRisesAndTheRewardsArePaidWhateverTheLevel)
{
    struct Case
    {
        const char* level;
        int normal;
        int hard;
    };
    // 10305 is above 10210 and is taken; 10103, 0, -3, empty and non-numeric texts leave the value
    // alone. 20101 goes to the hard value and leaves the normal one at 10210.
    const Case cases[] = {
        {"10305", 10305, 0}, {"10103", 10210, 0}, {"0", 10210, 0},         {"-3", 10210, 0},
        {"", 10210, 0},      {"x", 10210, 0},     {"20101", 10210, 20101},
    };
    begin();
    for (const Case& c : cases)
    {
        // Set back in each round, because the values only rise and the payment of the previous
        // round has used up the step.
        session().m_sceneRecord.normalFinished = 10210;
        session().m_sceneRecord.hardFinished = 0;
        session().m_sceneRecord.stepEvent.EventType = 1;
        const int gold = own()->m_money;
        m_web.setGameAnswer("winBattle", rewardAnswer(reward(2, 0, 5), c.level));
        // Asks for the reward directly, without an end notice. The battle screen from begin has to
        // stay up, since an answer that arrives on another screen pays nothing.
        session().getReward();
        ASSERT_TRUE(screens.deliverAnswers());
        EXPECT_EQ(c.normal, session().m_sceneRecord.normalFinished) << c.level;
        EXPECT_EQ(c.hard, session().m_sceneRecord.hardFinished) << c.level;
        // The 5 are paid in each case, including those whose level is refused.
        EXPECT_EQ(gold + 5, own()->m_money) << c.level;
    }
}

TEST_F(BattleEndTest, WhatARewardAnswerPaysByStepScreenAndDocument)
{
    // The four parts below share one battle and build on each other: the first uses up the step,
    // the second runs without one, the third sets it again, and the fourth finds it still set.
    begin();
    const int gold = own()->m_money;
    // A kind the session does not know still raises the notice.
    m_web.setGameAnswer("winBattle", rewardAnswer(reward(9, 1, 1), "10101"));
    session().getReward();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(gold, own()->m_money);
    // One notice although the money did not change: it follows the listed reward, not the payment.
    EXPECT_EQ(1u, roleData.seen.size());

    // No battle step pending: nothing, even with rewards listed.
    m_web.setGameAnswer("winBattle", rewardAnswer(reward(2, 0, 50), "10999"));
    session().getReward();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(gold, own()->m_money);
    // Level 10999 is above 10210 but is not taken, because no step was pending.
    EXPECT_EQ(10210, session().m_sceneRecord.normalFinished);

    // Without the answer's element the overlay closes and nothing changes.
    session().m_sceneRecord.stepEvent.EventType = 1;
    m_web.setGameAnswer("winBattle", "<?xml version=\"1.0\"?><other/>");
    session().getReward();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(nullptr, Transferring::current());
    // The step was not used up, so a later proper answer could still pay it.
    EXPECT_EQ(1, session().m_sceneRecord.stepEvent.EventType);

    // A failed transfer leaves the overlay to its time-out.
    m_web.setFailTransfer(true);
    session().getReward();
    screens.deliverAnswers();
    // Switched back before the checks, so that a failed one cannot leave later requests failing in
    // this test.
    m_web.setFailTransfer(false);
    EXPECT_NE(nullptr, Transferring::current());
    EXPECT_EQ(1, session().m_sceneRecord.stepEvent.EventType);
}

TEST_F(BattleEndTest, AWinThatPaysNothingOpensItsPopupWhoseButtonLeadsOn)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    struct Case
    {
        const char* what;
        int stepType;
        std::string answer;
    };
    // Four ways for a won battle to pay nothing: no pending step, an empty reward list, no m_ev
    // element, and a document of another kind. The popup must open in each of them.
    const Case cases[] = {
        {"no map step, rewards listed", 0, rewardAnswer(reward(2, 0, 50), "10305")},
        {"a step without rewards", 1, rewardAnswer("", "10305")},
        {"no step event", 1, head + "<getStepRewardResult><levelID>10305</levelID></getStepRewardResult>"},
        {"another document", 1, head + "<other/>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The previous round ended on the level choice, so each case needs a battle and a battle
        // screen of its own.
        begin();
        // The step as the map walk's answer left it, with its rewards.
        StepEvent& step = session().m_sceneRecord.stepEvent;
        step = StepEvent();
        step.EventType = c.stepType;
        // A reward of 50 is stored in the step itself. The unchanged money below shows that what
        // is paid comes from the answer and not from this list.
        RewardPtr cached = boost::make_shared<Reward>();
        cached->RewardType = 2;
        cached->RewardValue = 50;
        step.Rewards.push_back(cached);
        // The recorder collects over the whole test; without this a notice from an earlier case
        // would count for this one.
        roleData.seen.clear();
        const int gold = own()->m_money;
        m_web.setGameAnswer("winBattle", c.answer);
        end(own()->m_oid);
        ASSERT_TRUE(screens.deliverAnswers());
        EXPECT_EQ(gold, own()->m_money);
        EXPECT_TRUE(roleData.seen.empty());
        EXPECT_EQ(nullptr, Transferring::current());
        ASSERT_NE(nullptr, RewardView::current());
        EXPECT_EQ(layer, RewardView::current()->getParent());
        EXPECT_TRUE(RewardView::current()->getMoneyValue()->isVisible());
        // The rows show zero instead of the cached 50 or the listed 50.
        EXPECT_EQ("+0", RewardView::current()->getMoneyValue()->getString());
        EXPECT_EQ("0", RewardView::current()->getExpValue()->getString());
        // Uses the popup's own button, where other tests call ExitScene directly.
        ASSERT_TRUE(screens.tap("rewardGet", RewardView::current()));
        driver.frames(90);
        EXPECT_EQ(nullptr, RewardView::current());
        EXPECT_NE(nullptr, shown<LevelSelectScene>());
        // Closing the popup takes the win mark back, so it cannot colour the next battle.
        EXPECT_FALSE(session().m_battleWon);
    }
}

TEST_F(BattleEndTest, ALogOutDuringThePopupLeavesTheNextBattlesPopupToShow)
{
    begin();
    // Includes an item on purpose: the button then opens the item view on top of the popup, so two
    // views are open when the log out comes.
    m_web.setGameAnswer("winBattle", rewardAnswer(reward(2, 0, 50) + reward(3, 13, 2), "10305"));
    end(own()->m_oid);
    ASSERT_TRUE(screens.deliverAnswers());
    ASSERT_NE(nullptr, RewardView::current());
    ASSERT_TRUE(screens.tap("rewardGet", RewardView::current()));
    ASSERT_NE(nullptr, RewardItem::current());

    // The log out is posted and takes effect in the frames that follow, not inside this call.
    HostHandOff::getInstance().postLogOut();
    driver.frames(2);
    ASSERT_TRUE(screens.deliverAnswers());
    driver.frames(2);
    EXPECT_NE(nullptr, shown<LoginScene>());
    // Both views are reachable through a process-wide current(). If either pointer survived the
    // log out, the next battle would find a view of a screen that is gone.
    EXPECT_EQ(nullptr, RewardView::current());
    EXPECT_EQ(nullptr, RewardItem::current());

    // Back in, the next won step.
    tutorialAt(kQuietTutorial);
    // The first win used the step up, so it is made pending again.
    session().m_sceneRecord.stepEvent.EventType = 1;
    begin();
    m_web.setGameAnswer("winBattle", rewardAnswer(reward(3, 13, 1), "10305"));
    end(own()->m_oid);
    ASSERT_TRUE(screens.deliverAnswers());
    ASSERT_NE(nullptr, RewardView::current());
    EXPECT_EQ(layer, RewardView::current()->getParent());
    // Belonging to the new layer is not enough: the popup must also run on the live scene to take
    // the tap below.
    EXPECT_TRUE(RewardView::current()->isRunning());
    ASSERT_TRUE(screens.tap("rewardGet", RewardView::current()));
    ASSERT_NE(nullptr, RewardItem::current());
    EXPECT_TRUE(RewardItem::current()->isRunning());
    // Exactly one item view, so none is left over from before the log out.
    EXPECT_EQ(1, RewardItem::shownCount());
    // A single tap on the screen closes the item view and, through it, the popup.
    driver.tap(engine::Point(100, 100));
    driver.frames(90);
    EXPECT_EQ(nullptr, RewardItem::current());
    EXPECT_EQ(nullptr, RewardView::current());
    EXPECT_NE(nullptr, shown<LevelSelectScene>());
}

TEST_F(BattleEndTest, ARewardAnswerOnAnotherScreenPaysNothing)
{
    // begin is not called, so the answer arrives while another screen than the battle is running.
    m_web.setGameAnswer("winBattle", rewardAnswer(reward(2, 0, 50), "10305"));
    const int gold = own()->m_money;
    session().getReward();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(gold, own()->m_money);
    // The step stays pending and the overlay stays up, unlike on the battle screen, where even a
    // document of another kind closes the overlay.
    EXPECT_EQ(1, session().m_sceneRecord.stepEvent.EventType);
    EXPECT_NE(nullptr, Transferring::current());
}

TEST_F(BattleEndTest, TheFirstRewardedWinMovesTheTutorialFromTwoToThree)
{
    tutorialAt(2);
    begin();
    // Set a second time because the start of a battle can move the step; the quiet step used
    // elsewhere avoids that.
    tutorialAt(2);
    end(own()->m_oid);
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(3, Tutorial::getTutorialStep());
}

TEST_F(BattleEndTest, TheWinSoundWaitsForTheEntriesQueuedBeforeTheEnd)
{
    begin();
    // An attack of 1 point is queued ahead of the result, so the board still has something to show
    // when the end notice comes.
    CNventCachePtr busy = boost::make_shared<CNventCache>();
    busy->m_emType = NCT_ATTACK;
    busy->m_pAttack = boost::make_shared<EV_Attack>();
    busy->m_pAttack->attackerOid = enemy->m_oid;
    busy->m_pAttack->targetOid = own()->m_oid;
    busy->m_pAttack->amount = 1;
    busy->m_pAttack->targetHp = 10;
    layer->m_pBoard->pushNventCache(busy);
    NTF_BattleEnd notice;
    notice.winnerOid = own()->m_oid;
    notice.m_playerId = session().m_playerId;
    // Sent without running a frame. Touch is blocked at once, while the sound has to wait for its
    // turn in the queue.
    app->receiveServerEvent(&notice);
    EXPECT_FALSE(played(kWin));
    EXPECT_FALSE(layer->isTouchEnabled());
    // At most 600 frames, so a result that never sounds fails the check after the loop instead of
    // hanging the test.
    for (int frame = 0; frame < 600 && !played(kWin); ++frame)
    {
        // Tested before each frame while the sound is missing: the sound must not come later than
        // the frame in which the queue runs empty.
        EXPECT_FALSE(layer->m_pBoard->m_qeNventCache.empty());
        driver.frame();
    }
    EXPECT_TRUE(played(kWin));
}

TEST_F(BattleEndTest, ALostMonsterBattleShowsTheDefeatWithoutAWebCallAndReturnsToTheMap)
{
    begin();
    end(enemy->m_oid);
    EXPECT_TRUE(played(kLose));
    EXPECT_FALSE(played(kWin));
    EXPECT_FALSE(session().m_battleWon);
    // The popup is already there before any answer is delivered, because a lost map battle asks
    // the web for nothing.
    ASSERT_NE(nullptr, RewardView::current());
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_TRUE(RewardView::current()->getFailLab()->isVisible());
    EXPECT_TRUE(m_web.requests().empty());
    RewardView::current()->ExitScene();
    // Read before a frame runs: closing the popup sets the mark, and entering the map clears it
    // again further below.
    EXPECT_TRUE(session().m_resourcesDirty);
    driver.frames(90);
    EXPECT_NE(nullptr, shown<LevelScene>());
    // The map walk, once entered, has dropped the battle's pictures.
    EXPECT_FALSE(session().m_resourcesDirty);
}

TEST_F(BattleEndTest, BothHeroesDeadCountsAsLost)
{
    begin();
    // 0 is the oid of neither hero, so the session's own hero is not the winner.
    end(0);
    EXPECT_TRUE(played(kLose));
    EXPECT_FALSE(played(kWin));
    EXPECT_FALSE(session().m_battleWon);
    EXPECT_NE(nullptr, RewardView::current());
}

TEST_F(BattleEndTest, ABattleAgainstAStoredRoleReportsItsModeAndEndsOnTheHub)
{
    begin(BattleMode_StoredRole);
    // This mode reports through leavePvP and not through winBattle, even though the opponent is
    // run by the computer.
    m_web.setGameAnswer("leavePvP", leaveAnswer("0", 7, 3));
    end(own()->m_oid, 0);
    EXPECT_TRUE(played(kWin));
    EXPECT_FALSE(played(kLose));
    EXPECT_NE(nullptr, Transferring::current());
    ASSERT_TRUE(screens.deliverAnswers());
    ASSERT_EQ(std::vector<std::string>{"leavePvP"}, methods());
    EXPECT_EQ("2", m_web.requests().front().field("battleMod"));
    EXPECT_EQ("1", m_web.requests().front().field("isWinner"));
    // Compares the whole body, which fixes the order of the fields as well as their values.
    EXPECT_EQ("uid=10001&isWinner=1&battleMod=2", m_web.requests().front().body);
    EXPECT_EQ(nullptr, Transferring::current());
    ASSERT_NE(nullptr, RewardView::current());
    // Point 7 and glory 3 come straight from the answer set above.
    EXPECT_EQ("7", RewardView::current()->getPvPPointValue()->getString());
    EXPECT_EQ("3", RewardView::current()->getPvPGloryValue()->getString());
    closePopup();
    EXPECT_NE(nullptr, shown<MainScene>());
    EXPECT_TRUE(session().m_localMode);
}

TEST_F(BattleEndTest, ThePlayerBattleLeaveAnswerDecidesPopupOrHub)
{
    struct Case
    {
        bool won;
        std::string answer;
        bool popup;
        bool failed;
    };
    // Result "0" opens the popup, for a win or a loss. Result "2", an answer without a result and
    // a text that cannot be parsed all lead to the hub without one; failed has no meaning in those
    // rows.
    const Case cases[] = {
        {true, leaveAnswer("0", 12, 4), true, false},
        {false, leaveAnswer("0", 0, 0), true, true},
        {true, leaveAnswer("2", 12, 4), false, false},
        {true, "<?xml version=\"1.0\"?><LeavePvPResult><point>1</point></LeavePvPResult>", false,
         false},
        {true, "not a document", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        // Each round ends in local mode, so it has to be switched off again before the next player
        // battle.
        session().m_localMode = false;
        begin(BattleMode_Player);
        // Kept as an address to compare with later and not used to reach the object, which may be
        // replaced by then.
        const INetWork* transport = app->getNetWork().get();
        m_web.setGameAnswer("leavePvP", c.answer);
        end(c.won ? own()->m_oid : enemy->m_oid);
        ASSERT_TRUE(screens.deliverAnswers());
        ASSERT_EQ(std::vector<std::string>{"leavePvP"}, methods());
        EXPECT_EQ(c.won ? "1" : "0", m_web.requests().front().field("isWinner"));
        EXPECT_EQ("1", m_web.requests().front().field("battleMod"));
        if (c.popup)
        {
            ASSERT_NE(nullptr, RewardView::current());
            EXPECT_EQ(c.failed, RewardView::current()->getFailLab()->isVisible());
            if (!c.failed)
            {
                EXPECT_EQ("12", RewardView::current()->getPvPPointValue()->getString());
            }
            // With the popup open the network object has already been exchanged; without a popup
            // the old one is still in place at this point.
            EXPECT_NE(transport, app->getNetWork().get());
            closePopup();
        }
        else
        {
            EXPECT_EQ(nullptr, RewardView::current());
            EXPECT_EQ(transport, app->getNetWork().get());
            // No popup has to be closed in this branch, so frames alone lead to the hub.
            driver.frames(30);
        }
        EXPECT_NE(nullptr, shown<MainScene>());
        EXPECT_TRUE(session().m_localMode);
    }
}

TEST_F(BattleEndTest, AFailedLeaveTransferKeepsThePlayerOnTheBattleScreen)
{
    session().m_localMode = false;
    begin(BattleMode_Player);
    // Switched on after begin, so that the battle's start still gets its answers and the leave
    // request is the one that fails.
    m_web.setFailTransfer(true);
    end(own()->m_oid);
    screens.deliverAnswers();
    m_web.setFailTransfer(false);
    driver.frames(30);
    EXPECT_EQ(layer, shown<BattleScene>());
    EXPECT_EQ(nullptr, RewardView::current());
    // Unlike a failed winBattle transfer, which leaves the overlay standing, this one takes it
    // down.
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_FALSE(session().m_localMode);
}

TEST_F(BattleEndTest, ClosingThePopupOfAWonMapBattleLeadsToTheNextScreenInOrder)
{
    enum Next
    {
        MAP,
        CHOICE,
        HUB,
        HUB_FADE,
        SKILLS
    };
    struct Case
    {
        int step;
        int tutorial;
        int scene;
        int level;
        Next next;
    };
    // Step 5 of 8 returns to the map, while a finished level leads to the choice. Level 2-10 goes
    // to the hub with a fade, and 1-3 goes there at tutorial 20 but not at 21. Tutorial 3 on 1-3
    // and 11 on 2-10 lead to the skills, so the tutorial comes before the rule for level 10.
    const Case cases[] = {
        {5, 30, 2, 4, MAP},    {8, 30, 2, 4, CHOICE}, {8, 30, 2, 10, HUB_FADE}, {8, 20, 1, 3, HUB},
        {8, 21, 1, 3, CHOICE}, {8, 3, 1, 3, SKILLS},  {8, 11, 2, 10, SKILLS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "step " << c.step << " tutorial " << c.tutorial
                                          << " level " << c.scene << "-" << c.level);
        begin();
        session().m_sceneRecord.step = c.step;
        session().m_sceneId = c.scene;
        session().m_levelId = c.level;
        // Cleared so that the check after ExitScene shows that closing the popup sets it.
        session().m_resourcesDirty = false;
        tutorialAt(c.tutorial);
        session().m_sceneRecord.stepEvent.EventType = 1;
        end(own()->m_oid);
        ASSERT_TRUE(screens.deliverAnswers());
        if (Tutorial::current() != nullptr)
        {
            // The win may have opened a tutorial view and moved its step. The view is removed and
            // the step set again, so that ExitScene decides by this case's values.
            Tutorial::current()->removeFromParentAndCleanup(true);
        }
        tutorialAt(c.tutorial);
        ASSERT_NE(nullptr, RewardView::current());
        RewardView::current()->ExitScene();
        // Read before any frame runs, since entering the map clears the mark.
        EXPECT_TRUE(session().m_resourcesDirty);
        EXPECT_FALSE(session().m_battleWon);
        if (c.next == HUB_FADE)
        {
            // Tells the two ways to the hub apart: after 30 frames the fade must still be running.
            driver.frames(30);
            EXPECT_TRUE(engine::Director::getInstance().isInTransition()) << "the fade takes 1.0 s";
        }
        driver.frames(90);
        switch (c.next)
        {
        case MAP:
            EXPECT_NE(nullptr, shown<LevelScene>());
            break;
        case CHOICE:
            ASSERT_NE(nullptr, shown<LevelSelectScene>());
            // The choice must open on the difficulty and scene just played: difficulty 1 from
            // SetUp and the scene of this case.
            EXPECT_EQ(1, shown<LevelSelectScene>()->getDifficulty());
            EXPECT_EQ(c.scene, shown<LevelSelectScene>()->getSceneId());
            break;
        case HUB:
        case HUB_FADE:
            EXPECT_NE(nullptr, shown<MainScene>());
            break;
        case SKILLS:
            EXPECT_NE(nullptr, shown<SkillScene>());
            // The skill screen is pushed on top of the battle's scene instead of replacing it,
            // hence two scenes.
            EXPECT_EQ(2u, engine::Director::getInstance().getSceneCount());
            // Popping it finds the ended battle: the hub instead.
            engine::Director::getInstance().popScene();
            driver.frames(30);
            EXPECT_NE(nullptr, shown<MainScene>());
            break;
        }
    }
}

TEST_F(BattleEndTest, AHotSeatBattleReturnsToTheMenuWithoutASoundOrAWebCall)
{
    begin(BattleMode_Player);
    // With the filter set, a player battle is treated as two players on one device. It is set
    // after the battle has begun and cleared right after the notice, so the rest of the test runs
    // with the usual value.
    session().m_playerIdFilter = true;
    end(own()->m_oid);
    session().m_playerIdFilter = false;
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_FALSE(played(kWin));
    EXPECT_FALSE(played(kLose));
    EXPECT_TRUE(m_web.requests().empty());
    EXPECT_EQ(nullptr, RewardView::current());
    driver.frames(2);
    EXPECT_NE(nullptr, shown<GameScene>());
}

TEST_F(BattleEndTest, ThePeerLostDuringTheBattleShowsZeroRowsAndMarksTheWin)
{
    session().m_localMode = false;
    begin(BattleMode_Player);
    session().m_pvpPeerJoined = true;
    const int gold = own()->m_money;
    // No end notice was sent: losing the peer ends the battle by itself, marks the win and opens
    // the popup at once, with no web answer involved.
    session().enemyLostConnect();
    EXPECT_TRUE(session().m_battleWon);
    EXPECT_FALSE(session().m_pvpPeerJoined);
    ASSERT_NE(nullptr, RewardView::current());
    EXPECT_EQ(layer, RewardView::current()->getParent());
    driver.frames(2);
    EXPECT_EQ("+0", RewardView::current()->getMoneyValue()->getString());
    EXPECT_EQ("0", RewardView::current()->getExpValue()->getString());
    // The point and glory rows belong to a leavePvP answer, and there was none.
    EXPECT_FALSE(RewardView::current()->getPvPPointValue()->isVisible());
    EXPECT_EQ(gold, own()->m_money);
    closePopup();
    EXPECT_NE(nullptr, shown<MainScene>());
    EXPECT_TRUE(session().m_localMode);
}

TEST_F(BattleEndTest, ThePeerLostAfterTheEndNoticeLeavesALostBattleLost)
{
    session().m_localMode = false;
    begin(BattleMode_Player);
    session().m_pvpPeerJoined = true;
    m_web.setGameAnswer("leavePvP", leaveAnswer("0", 0, 0));
    // No frames are run, so the leave answer is still outstanding when the peer is lost.
    end(enemy->m_oid, 0);
    session().enemyLostConnect();
    EXPECT_FALSE(session().m_battleWon);
    // The lost peer opens no popup of its own here; the one checked below comes with the leave
    // answer and shows the defeat.
    EXPECT_EQ(nullptr, RewardView::current());
    ASSERT_TRUE(screens.deliverAnswers());
    ASSERT_NE(nullptr, RewardView::current());
    EXPECT_TRUE(RewardView::current()->getFailLab()->isVisible());
}

// The whole road on the in-process server: a hero handed to the computer
// against monster 101, every event shown by the screen, then the result as
// the server's winner says. Paladin on seed 9 wins; a fresh hero loses.
TEST_F(BattleEndTest, ABattlePlayedByTheComputerEndsWithTheServersResult)
{
    struct Case
    {
        int heroRow;
        long seed;
        bool won;
    };
    const Case cases[] = {{1, 9, true}, {0, 7, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "hero " << c.heroRow << " seed " << c.seed);
        session().m_sceneRecord.stepEvent.EventType = 1;
        // A seeded source makes the board, and with it the outcome, the same in each run. Another
        // seed or hero row could turn the expected winner round.
        BoardRandom::SourcePtr source(new testsupport::SeededClock(c.seed));
        source->seed(c.seed);
        BoardRandom::getInstance().setSource(source);
        testsupport::ComputerBattleSetup setup;
        setup.heroRow = c.heroRow;
        testsupport::ComputerBattle run(setup);
        run.start(*app);
        driver.frames(30);
        layer = shown<BattleScene>();
        ASSERT_NE(nullptr, layer);
        ASSERT_TRUE(screens.deliverAnswers());
        m_web.clearRequests();
        engine::AudioEngine::getInstance().clear();
        // From this request on the computer plays the hero, so the battle needs no input and runs
        // by frames alone.
        boost::shared_ptr<REQ_BackControl> hosted(new REQ_BackControl);
        hosted->roleOid = run.heroOid;
        app->sentToServer(hosted);
        // A battle that does not finish stops here and fails the two checks after the loop.
        const int kMaxFrames = 200000;
        bool resultSounded = false;
        for (int frame = 0; frame < kMaxFrames && !resultSounded; ++frame)
        {
            driver.frame();
            resultSounded = played(kWin) || played(kLose);
        }
        // Put back before the ASSERTs: a failing one returns from the test and would leave the
        // seeded source to the tests that follow.
        BoardRandom::getInstance().setSource(BoardRandom::SourcePtr());
        ASSERT_TRUE(run.ended);
        ASSERT_TRUE(resultSounded);
        // Every entry before the end was shown first.
        EXPECT_TRUE(layer->m_pBoard->m_qeNventCache.empty() ||
                    layer->m_pBoard->m_qeNventCache.front()->m_emType == NCT_BATTLEEND);
        // First the server's winner must be the one expected for the seed; the sound and the win
        // mark are then held against the same value.
        ASSERT_EQ(c.won, run.winnerOid == run.heroOid);
        EXPECT_EQ(c.won, played(kWin));
        EXPECT_EQ(c.won, session().m_battleWon);
        ASSERT_TRUE(screens.deliverAnswers());
        const std::vector<std::string> sent = methods();
        // A win asks for its reward exactly once, a loss not at all.
        EXPECT_EQ(c.won ? 1 : 0, std::count(sent.begin(), sent.end(), "winBattle"));
        EXPECT_EQ(0, std::count(sent.begin(), sent.end(), "leavePvP"));
        ASSERT_NE(nullptr, RewardView::current());
        closePopup();
        // Both branches are cast to Node so that the conditional has one type. A win on step 8 of
        // 8 leads to the level choice, a loss back to the map.
        EXPECT_NE(nullptr, c.won ? static_cast<engine::Node*>(shown<LevelSelectScene>())
                                 : static_cast<engine::Node*>(shown<LevelScene>()));
    }
}

} // namespace
