/*
 * Drives a two-player session against scripted web answers and a recording local server, checking
 * what is sent when a peer joins, when the start answer arrives, and what is kept when a leave is
 * refused or the peer is lost. Tests set the session's flags, call one of its methods, and where a
 * web answer is due let deliverAnswers() hand it over before reading the results. The three
 * recorders belong to the fixture and must be emptied between cases that share a test.
 */
#include "Battle.h"
#include "ClientLogic.h"
#include "LevelSelect/RewardView.h"
#include "LocalNetWork.h"
#include "MainScene/MainScene.h"
#include "REQ_CreateBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "Role.h"
#include "SEV_PvPRoleJoin.h"
#include "ServerLogic.h"
#include "support/EventRecorder.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>

using testsupport::EventRecorder;

namespace
{

class PvPSessionTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        login(UserDataAnswer::hero(), 30);
        watchServer();
    }

    // Needs the app's transport to be a LocalNetWork, since the recorders are hooked to the server
    // logic inside it. The loop below calls this again after SetUp, and its counts of 1 hold only
    // if installing a callback twice does not deliver an event twice.
    void watchServer()
    {
        select.seen.clear();
        create.seen.clear();
        start.seen.clear();
        LocalNetWorkPtr local = boost::dynamic_pointer_cast<LocalNetWork>(app->getNetWork());
        ASSERT_TRUE(local);
        local->serverLogic->installRemoteEventHandle(select.callback());
        local->serverLogic->installRemoteEventHandle(create.callback());
        local->serverLogic->installRemoteEventHandle(start.callback());
    }

    // The running scene must have at least one child, because front() on an empty container is
    // undefined. Callers compare the pointer only, to see whether something new took the first
    // place.
    static engine::Node* firstChild()
    {
        return engine::Director::getInstance().getRunningScene()->getChildren().front();
    }

    EventRecorder<REQ_SelectRole> select;
    EventRecorder<REQ_CreateBattle> create;
    EventRecorder<REQ_StartBattle> start;
};

TEST_F(PvPSessionTest, TheSecondPlayersRoleAsksTheServiceToStart)
{
    SEV_PvPRoleJoin joined;
    session().handelPvPRoleJoin(&joined);
    EXPECT_TRUE(session().m_pvpPeerJoined);
    ASSERT_TRUE(screens.deliverAnswers());
    // The whole list is compared, so an extra web call would fail here as well.
    ASSERT_EQ(std::vector<std::string>{"startPvP"}, methods());
    EXPECT_EQ("10001", m_web.requests().front().field("uid"));
}

TEST_F(PvPSessionTest, TheStartAnswerSendsByResultAndMode)
{
    struct Case
    {
        const char* answer;
        bool localMode;
        std::size_t selects;
        std::size_t starts;
    };
    // With "0" in local mode one select, one create and one start go out; with "0" in remote mode
    // only the start does. The other answers send nothing, and "0x" shows that a leading zero is
    // not enough.
    const Case cases[] = {
        {"0", true, 1, 1}, {"0", false, 0, 1}, {"1", true, 0, 0},
        {"", true, 0, 0},  {"0x", true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.answer) + (c.localMode ? " local" : " remote"));
        watchServer();
        session().m_localMode = c.localMode;
        m_web.setGameAnswer("startPvP",
                            std::string("<?xml version=\"1.0\"?><int>") + c.answer + "</int>");
        session().startPvP();
        ASSERT_TRUE(screens.deliverAnswers());
        EXPECT_EQ(c.selects, select.seen.size());
        EXPECT_EQ(c.selects, create.seen.size());
        EXPECT_EQ(c.starts, start.seen.size());
        // Only a local start is expected to record a select and a create, so their first entries
        // are read in that case alone.
        if (c.selects > 0)
        {
            EXPECT_NE(session().getLocalRole(), select.seen[0].role) << "a fresh hero";
            EXPECT_EQ(1, create.seen[0].mode);
            EXPECT_EQ(101, create.seen[0].roleDataId);
        }
    }
}

TEST_F(PvPSessionTest, ALeaveAnswerOtherThanDoneKeepsTheTransport)
{
    session().m_localMode = false;
    // Kept as a raw pointer purely for an identity check: an equal address afterwards means the
    // transport was not swapped.
    const INetWork* transport = app->getNetWork().get();
    m_web.setGameAnswer(
        "leavePvP", "<?xml version=\"1.0\"?><LeavePvPResult><result>2</result></LeavePvPResult>");
    session().onLogOutPvPLeave();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(transport, app->getNetWork().get());
    EXPECT_FALSE(session().m_localMode);
}

TEST_F(PvPSessionTest, APeerLostBeforeAnyoneJoinedWithNoBoxOpenDoesNothing)
{
    engine::Node* before = firstChild();
    session().enemyLostConnect();
    // Frames run before the comparison so that a box added on a later frame would still be
    // noticed.
    driver.frames(2);
    EXPECT_EQ(before, firstChild());
    EXPECT_FALSE(session().m_battleWon);
    EXPECT_EQ(nullptr, RewardView::current());
}

TEST_F(PvPSessionTest, APeerLostBeforeTheBattleScreenShowsOnlyMarksTheWin)
{
    // Set by hand in place of a real join. This flag is what makes the loss count as a win, and
    // handling the loss clears it again.
    session().m_pvpPeerJoined = true;
    session().m_localMode = false;
    engine::Node* before = firstChild();
    const INetWork* transport = app->getNetWork().get();
    session().enemyLostConnect();
    driver.frames(2);
    EXPECT_TRUE(session().m_battleWon);
    EXPECT_FALSE(session().m_pvpPeerJoined);
    EXPECT_EQ(before, firstChild());
    EXPECT_EQ(transport, app->getNetWork().get());
    EXPECT_EQ(nullptr, RewardView::current()) << "the popup takes only the battle screen";
}

} // namespace
