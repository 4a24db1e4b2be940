/*
 * Drives the PvP rankings screen the way a player would, by taps on the running scene, against a
 * fake web service whose answers each test scripts as XML text. The helpers at the top build those
 * answers; the fixture logs in, puts the hub on screen and then opens or closes the rankings. A
 * request reaches the fake service after a tap, and its answer takes effect once deliverAnswers()
 * has run, so tests alternate taps, frames and deliveries. The request list, the hero's role and
 * the glory table carry over from one table case to the next, which is why the loops clear or
 * reset them.
 */
#include "BattleScene.h"
#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/OperationNotice.h"
#include "CommonUI/PvP.h"
#include "CommonUI/RewardItem.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "GameRes.h"
#include "ItemManager.h"
#include "LevelSelect/RewardView.h"
#include "LocalNetWork.h"
#include "MainScene/MainScene.h"
#include "NTF_BattleEnd.h"
#include "PvPScene/PvPGlory.h"
#include "PvPScene/PvPRankingItem.h"
#include "PvPScene/PvPSceneManager.h"
#include "REQ_CreateBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "Role.h"
#include "ServerLogic.h"
#include "engine/app/Director.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/ScrollView.h"
#include "support/EventRecorder.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>
#include <string>
#include <vector>

namespace
{

// A computer-played battle ends well within this (simulated) time.
const int kMaxBattleFrames = 60 * 60 * 20;
// Each touch shows the next reward of an open reward popup.
const int kMaxRewardTouches = 20;
// Where the screen's own buttons sit.
const engine::Point kClose(920, 600);
const engine::Point kSearching(460, 60);
const engine::Point kGetReward(650, 60);
const engine::Point kInfo(840, 60);

// One player of a rankings list. The rank is text and not a number so that a case can leave it out
// (empty) or send something that is not a number, such as "x".
struct Ranked
{
    std::string ranking;
    std::string uid;
    std::string name;
};

// Builds the list document from the players in the order given. An empty rank or uid leaves its
// attribute out altogether, which is not the same as sending it empty. Points and level derive
// from the rank text: rank "3" gives point "300" and lv "13", and a missing rank gives "00" and
// "1".
std::string rankingData(const std::vector<Ranked>& players)
{
    std::string list = "<Rankings>";
    for (const Ranked& p : players)
    {
        list += "<RankingData";
        if (!p.ranking.empty())
        {
            list += " ranking=\"" + FakeWebService::xmlEscape(p.ranking) + "\"";
        }
        // The uid is escaped here and once more when the whole list is wrapped, so a uid holding
        // "&" must come out of two rounds of parsing to be itself again.
        if (!p.uid.empty())
        {
            list += " uid=\"" + FakeWebService::xmlEscape(p.uid) + "\"";
        }
        list +=
            " uname=\"" + p.name + "\" point=\"" + p.ranking + "00\" lv=\"1" + p.ranking + "\"/>";
    }
    return list + "</Rankings>";
}

// A rankings answer; an empty result leaves the element out.
std::string rankingsAnswer(const std::string& result, int rewards, int glory, int challenges,
                           const std::vector<Ranked>& players)
{
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PvPRankingsResult>";
    if (!result.empty())
    {
        body += "<result>" + result + "</result>";
    }
    body += "<rewardNum>" + std::to_string(rewards) + "</rewardNum><glory>" +
            std::to_string(glory) + "</glory><offLinePvP>" + std::to_string(challenges) +
            "</offLinePvP>";
    if (!players.empty())
    {
        // The list is a document within the document: it is escaped to travel as the plain text of
        // one element, and the receiver has to parse that text a second time. No players means no
        // element at all, not an empty list.
        body += "<rankings>" + FakeWebService::xmlEscape(rankingData(players)) + "</rankings>";
    }
    return body + "</PvPRankingsResult>";
}

// A result-1 rankings answer around a list document as it stands.
std::string rankingsAnswerWithList(const std::string& list)
{
    // The empty player list makes rankingsAnswer() leave its own rankings element out, so the one
    // inserted below is the sole one in the answer.
    std::string body = rankingsAnswer("1", 2, 50, 1, {});
    const std::string end = "</PvPRankingsResult>";
    // The insertion point is counted back from the end of the body, so it relies on
    // rankingsAnswer() ending exactly with the closing tag, with no newline after it.
    return body.insert(body.size() - end.size(),
                       "<rankings>" + FakeWebService::xmlEscape(list) + "</rankings>");
}

// Ranks count from 0 as the service sends them, so players(7) has ranks 0 to 6 and uids 20001 to
// 20007. The logged-in player's uid, 10001, is not reached by the small counts used here, so these
// rows belong to other players.
std::vector<Ranked> players(int count)
{
    std::vector<Ranked> out;
    for (int i = 0; i < count; ++i)
    {
        out.push_back({std::to_string(i), std::to_string(20001 + i), "P" + std::to_string(i)});
    }
    return out;
}

// A reward answer; rewards are the inner text of its "reward" element.
std::string rewardAnswer(const std::string& result, const std::string& rewards)
{
    // As with the rankings, the inner rewards are escaped and travel as text. They need no root
    // element of their own, so several can stand side by side. An empty result leaves the result
    // element out.
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PvPRankingRewardResult>";
    if (!result.empty())
    {
        body += "<result>" + result + "</result>";
    }
    return body + "<reward>" + FakeWebService::xmlEscape(rewards) +
           "</reward></PvPRankingRewardResult>";
}

// A challenge answer: the stored player's table, when wanted.
std::string challengeAnswer(const std::string& result, bool withTable)
{
    // The stored player is the hero's own user data under the name "Rival", so a test can tell the
    // opponent's role from the player's by its name alone.
    std::string body = withTable ? UserDataAnswer::hero().set("name", "Rival").xml()
                                 : "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NewDataSet>"
                                   "</NewDataSet>";
    if (!result.empty())
    {
        // The result goes in directly after the root's opening tag, ahead of any table. Both
        // bodies have to contain that tag literally, without attributes, for the search to find
        // the right place.
        const std::string root = "<NewDataSet>";
        body.insert(body.find(root) + root.size(), "<result>" + result + "</result>");
    }
    return body;
}

// Starts each test on the hub with a logged-in hero and no requests on record. Tests open the
// rankings from there, so the path by the hub's button is exercised as well as the screen itself.
class PvPSceneTest : public SessionFixture
{
protected:
    // The session flags are set before the hub's scene is made, so that neither the welcome nor
    // the notice gets in the way of the taps. The hub's own requests are answered and then cleared
    // last, so a test that counts requests sees just those it caused.
    void SetUp() override
    {
        SessionFixture::SetUp();
        login(UserDataAnswer::hero(), kPastTutorial);
        session().m_showWelcome = false;
        session().m_noticeShown = true;
        engine::Scene* s = MainScene::scene();
        ASSERT_NE(nullptr, s);
        engine::Director::getInstance().replaceScene(s);
        driver.frame();
        ASSERT_TRUE(screens.deliverAnswers());
        m_web.clearRequests();
    }

    // The rankings pushed by the hub's button, with their answer in.
    PvPScene* open(const std::string& rankings = std::string())
    {
        // An empty argument leaves the fake service's current answer in place: its default one, or
        // whatever an earlier open() in the same test has set.
        if (!rankings.empty())
        {
            m_web.setGameAnswer("GetPvPRankings", rankings);
        }
        if (!screens.tap("btnBattleView"))
        {
            return nullptr;
        }
        // The frame lets the pushed scene start running before the answer arrives, and the one
        // after the delivery lets the screen settle with the answer in. Callers can therefore read
        // labels and rows at once.
        driver.frame();
        if (!screens.deliverAnswers())
        {
            return nullptr;
        }
        driver.frame();
        // Two screens at once count as a failure just like none, so a doubled push shows up as a
        // null result in the caller.
        const std::vector<PvPScene*> shown = screens.shown<PvPScene>();
        return shown.size() == 1 ? shown[0] : nullptr;
    }

    // Back on the hub by the close button.
    void close()
    {
        // The tap goes to a place and not to a named button, so whatever lies over that place
        // takes it. Popups, message boxes and tutorial overlays have to be gone before this is
        // called.
        driver.tap(kClose);
        driver.frame();
        ASSERT_TRUE(screens.shown<PvPScene>().empty());
        m_web.clearRequests();
    }

    // Taps a named button below the given node, which tells the rows' buttons of the same name
    // apart, and then brings in the answer to whatever request the tap has sent.
    void press(const std::string& member, engine::Node* under)
    {
        ASSERT_TRUE(screens.tap(member, under)) << member;
        delivered();
    }
    // For use after a tap that may have sent a request. A frame on both sides of the delivery lets
    // the tap's effects and then the answer's effects take hold before the test looks.
    void delivered()
    {
        driver.frame();
        ASSERT_TRUE(screens.deliverAnswers());
        driver.frame();
    }

    // The result has one entry for each of the screen's rows, hidden ones included, so a
    // comparison also fails when a row beyond the expected ones is showing.
    static std::vector<bool> rowsShown(PvPScene* screen)
    {
        std::vector<bool> out;
        for (int i = 0; i < PvPScene::ROWS; ++i)
        {
            out.push_back(screen->getRow(i)->isVisible());
        }
        return out;
    }

    // Replaces the global glory table with the given rows. It stays in force for later calls in
    // the same test, and a screen that is already open meets the new table at its next refresh.
    static void useGloryTable(const std::string& rows)
    {
        GameRes::doc_glory.Clear();
        GameRes::doc_glory.Parse(("<glorys>" + rows + "</glorys>").c_str());
        ASSERT_NE(nullptr, GameRes::doc_glory.RootElement());
    }

    // One title of the table: gloryRow(200, 12) needs 200 points, is called "T200" and sets
    // leadership to 12. A leadership of 0 stands for a title without any effect element.
    static std::string gloryRow(int points, int leadership = 0)
    {
        std::string row = "<glory gloryPoint=\"" + std::to_string(points) + "\" title=\"T" +
                          std::to_string(points) + "\"";
        if (leadership == 0)
        {
            return row + "/>";
        }
        return row + "><Effect><SetLeadership nValue=\"" + std::to_string(leadership) +
               "\"/></Effect></glory>";
    }

    // Picks out one method's requests in the order they came, so that a test can count them
    // without being disturbed by others the screen or the hub may have sent.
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

    RolePtr hero() { return session().getLocalRole(); }

    // The battle requests the in-process server received, and the battle's
    // end; they outlive the application, which has no way to take them off.
    std::vector<std::string> log;
    // These three recorders write to the same log, which makes the order between the different
    // requests visible. Each one's own list of seen events would show just the order within its
    // type.
    testsupport::EventRecorder<REQ_SelectRole> select{&log, "select"};
    testsupport::EventRecorder<REQ_CreateBattle> create{&log, "create"};
    testsupport::EventRecorder<REQ_StartBattle> start{&log, "start"};
    // Keeps out of the shared log: the test that uses it needs to know that the battle has ended,
    // not where the end falls among the requests.
    testsupport::EventRecorder<NTF_BattleEnd> ended;

    static constexpr int kPastTutorial = 55;
};

// Does by hand what open() does in one go, because it has to look at the screen between the tap
// and the answer. No answer is set, so the figures expected here are those of the fake service's
// default rankings.
TEST_F(PvPSceneTest, TheHubButtonPushesTheRankingsWhichTheAnswerFills)
{
    // Before the answer: zeros, no rows, and the wait overlay on the screen.
    ASSERT_TRUE(screens.tap("btnBattleView"));
    ASSERT_NE(nullptr, Transferring::current());
    // No frame has passed since the tap, so the new screen is reached through the wait overlay,
    // which is its child, instead of through the running scene.
    PvPScene* waiting = dynamic_cast<PvPScene*>(Transferring::current()->getParent());
    ASSERT_NE(nullptr, waiting);
    EXPECT_EQ("0", waiting->getGloryLabel()->getString());
    EXPECT_EQ("0", waiting->getRewardLabel()->getString());
    EXPECT_EQ(std::vector<bool>(PvPScene::ROWS, false), rowsShown(waiting));
    // The board does not exist yet; it comes with the first rankings answer that can be parsed.
    EXPECT_EQ(nullptr, waiting->getNotice());
    driver.frame();
    ASSERT_TRUE(screens.deliverAnswers());
    driver.frame();
    // The screen on show must be the very object that was waiting, so the answer has filled it and
    // has not led to a second one.
    ASSERT_EQ(std::vector<PvPScene*>{waiting}, screens.shown<PvPScene>());
    PvPScene* screen = waiting;
    ASSERT_EQ(std::vector<std::string>{"GetPvPRankings"}, methods());
    EXPECT_EQ("10001", m_web.requests()[0].field("uid"));
    EXPECT_EQ(nullptr, Transferring::current());

    EXPECT_EQ("1", screen->getRewardLabel()->getString());
    EXPECT_EQ("120", screen->getGloryLabel()->getString());
    EXPECT_EQ("3", screen->getChallengeLabel()->getString());
    // The glory is written to the hero's role as well as to the label; later refreshes compare
    // against this stored value.
    EXPECT_EQ(120, hero()->m_glory);
    EXPECT_EQ((std::vector<bool>{true, true, true, false, false}), rowsShown(screen));

    // Rank = "ranking" + 1; the first three with their pictures.
    struct Row
    {
        const char* rank;
        const char* name;
        const char* points;
        const char* level;
        const char* topFrame;
        bool own;
    };
    // The hero stands third, so one row in the table covers both the third picture and the look of
    // the player's own row.
    const Row rows[] = {{"1", "Ace", "900", "30", "n_mingci_1.png", false},
                        {"2", "Blade", "700", "25", "n_mingci_2.png", false},
                        {"3", "Hero", "500", "5", "n_mingci_3.png", true}};
    for (int i = 0; i < 3; ++i)
    {
        const Row& r = rows[i];
        PvPRankingItem* row = screen->getRow(i);
        EXPECT_EQ(r.rank, row->getRankNum()->getString());
        EXPECT_EQ(r.name, row->getUserName()->getString());
        EXPECT_EQ(r.points, row->getPoint()->getString());
        EXPECT_EQ(r.level, row->getUserLv()->getString());
        EXPECT_TRUE(row->getTop()->isVisible()) << i;
        EXPECT_FALSE(row->getNormal()->isVisible()) << i;
        EXPECT_TRUE(row->getTop()->isFrameDisplayed(findFrame(r.topFrame))) << i;
        // The player's own row cannot be challenged.
        EXPECT_EQ(!r.own, row->getChallengeButton()->isVisible()) << i;
        EXPECT_EQ(!r.own, row->getChallengeButton()->isEnabled()) << i;
        EXPECT_TRUE(row->getBack()->isFrameDisplayed(
            findFrame(r.own ? PvPRankingItem::OWN_BACK : PvPRankingItem::OTHER_BACK)))
            << i;
    }

    // The notice board waits hidden in the middle.
    OperationNotice* board = screen->getNotice();
    ASSERT_NE(nullptr, board);
    EXPECT_EQ(screen, board->getParent());
    EXPECT_FALSE(board->isVisible());
    EXPECT_EQ(engine::Point(480, 320), board->getPosition());

    close();
    // The hub was kept beneath the pushed screen, so closing must bring back exactly one.
    EXPECT_EQ(1u, screens.shown<MainScene>().size());
}

// Each case opens a new screen with its own answer and closes it again, so nothing filled in by
// one case can pass for the result of the next.
TEST_F(PvPSceneTest, TheRankingsAnswerFillsAtMostFiveRowsAndOnlyOnResultOne)
{
    // Entries two to four lack a usable rank or a uid. The rows are filled without gaps: the fifth
    // entry, rank 4, lands in the second row and shows "5", so the case expects two visible rows
    // and not the first and the fifth.
    std::vector<Ranked> gapped = {{"0", "20001", "A"},
                                  {"", "20002", "no rank"},
                                  {"x", "20003", "rank not a number"},
                                  {"3", "", "no uid"},
                                  {"4", "20005", "E"}};
    struct Case
    {
        const char* what;
        std::string answer;
        std::vector<bool> shown;
        std::vector<std::string> ranks;
        const char* rewards;
        // Whether the notice board exists afterwards. It depends on the answer being parsed and
        // not on its result: "0" or a missing result still brings the board, while the malformed
        // body does not.
        bool board;
    };
    const std::vector<bool> none(PvPScene::ROWS, false);
    const Case cases[] = {
        {"seven players",
         rankingsAnswer("1", 2, 50, 1, players(7)),
         std::vector<bool>(PvPScene::ROWS, true),
         {"1", "2", "3", "4", "5"},
         "2",
         true},
        {"players without uid or rank are skipped",
         rankingsAnswer("1", 2, 50, 1, gapped),
         {true, true, false, false, false},
         {"1", "5"},
         "2",
         true},
        {"elements of other names after the first RankingData",
         rankingsAnswerWithList(
             "<Rankings><Header ranking=\"9\" uid=\"29999\" uname=\"H\"/>"
             "<RankingData ranking=\"0\" uid=\"20001\" uname=\"A\" point=\"1\" lv=\"2\"/>"
             "<Player ranking=\"1\" uid=\"20002\" uname=\"B\" point=\"1\" lv=\"2\"/><Note/>"
             "<RankingData ranking=\"2\" uid=\"20003\" uname=\"C\" point=\"1\" lv=\"2\"/>"
             "</Rankings>"),
         {true, true, true, false, false},
         {"1", "2", "3"},
         "2",
         true},
        {"no rankings element", rankingsAnswer("1", 2, 50, 1, {}), none, {}, "2", true},
        {"result 0", rankingsAnswer("0", 2, 50, 1, players(3)), none, {}, "0", true},
        {"no result", rankingsAnswer("", 2, 50, 1, players(3)), none, {}, "0", true},
        {"result not a whole number",
         rankingsAnswer("1x", 2, 50, 1, players(3)),
         none,
         {},
         "0",
         true},
        {"malformed", FakeWebService::malformedBody(), none, {}, "0", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PvPScene* screen = open(c.answer);
        ASSERT_NE(nullptr, screen);
        EXPECT_EQ(c.shown, rowsShown(screen));
        // The expected ranks cover the filled rows from the top; the visibility check above has
        // already dealt with the rows left over.
        for (std::size_t i = 0; i < c.ranks.size(); ++i)
        {
            PvPRankingItem* row = screen->getRow(static_cast<int>(i));
            EXPECT_EQ(c.ranks[i], row->getRankNum()->getString());
            // Ranks below the third show the plain row.
            const bool top = row->getRank() <= PvPRankingItem::TOP_RANKS;
            EXPECT_EQ(top, row->getTop()->isVisible());
            EXPECT_EQ(!top, row->getNormal()->isVisible());
        }
        EXPECT_EQ(c.rewards, screen->getRewardLabel()->getString());
        // Rewards and glory are taken over together or not at all, so the reward text also tells
        // which glory to expect: "2" goes with 50 and "0" with 0. The std::string makes this a
        // comparison of text and not of pointers.
        EXPECT_EQ(c.rewards == std::string("0") ? "0" : "50", screen->getGloryLabel()->getString());
        EXPECT_EQ(c.board, screen->getNotice() != nullptr);
        close();
    }
}

// Covers the money and items paid, the request sent or withheld, and the count of waiting rewards,
// which falls by the number of elements paid. One waiting and three paid gives 1 - 3 = -2.
TEST_F(PvPSceneTest, RankingRewardsArePaidQueuedAndCounted)
{
    const std::string three = "<reward RewardType=\"2\" RewardId=\"0\" RewardValue=\"100\"/>"
                              "<reward RewardType=\"3\" RewardId=\"1\" RewardValue=\"2\"/>"
                              "<reward RewardType=\"1\" RewardId=\"0\" RewardValue=\"1\"/>";
    struct Case
    {
        const char* what;
        // The number of rewards waiting according to the rankings answer. At 0 the button sends
        // nothing, so the reward answer of that case must stay unused.
        int waiting;
        std::string answer;
        bool asked;
        // The waiting count on the label afterwards. Result 2 brings it to 0 whatever it was, here
        // from 4, and an answer that is refused or has no result leaves it alone. With the extra
        // "bonus" element four are paid, and 1 - 4 = -3.
        const char* shown;
        // The gain in money, not the total. In the last case it is 100 + 50 = 150: the "bonus"
        // after the rewards counts, while the 7 of the leading "note" does not.
        int gold;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"three rewards, one waiting", 1, rewardAnswer("1", three), true, "-2", 100, {}},
        {"result 2", 4, rewardAnswer("2", three), true, "0", 0, {}},
        {"refused",
         1,
         rewardAnswer("5", three),
         true,
         "1",
         0,
         {GameRes::resGetUIMessage("TaskDoneError-1")}},
        {"no result", 1, rewardAnswer("", three), true, "1", 0, {}},
        {"none waiting", 0, rewardAnswer("1", three), false, "0", 0, {}},
        // Anything before the first reward is not one; every element after it is.
        {"elements of other names",
         1,
         rewardAnswer("1", "<note RewardType=\"2\" RewardId=\"0\" RewardValue=\"7\"/>" + three +
                               "<bonus RewardType=\"2\" RewardId=\"0\" RewardValue=\"50\"/>"),
         true,
         "-3",
         150,
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PvPScene* screen = open(rankingsAnswer("1", c.waiting, 0, 0, {}));
        ASSERT_NE(nullptr, screen);
        // Taken anew in each case, because the hero keeps what earlier cases have paid. The checks
        // below compare differences from here.
        const int gold = hero()->m_money;
        const int potions = hero()->m_itemManager->findItemNum(1);
        m_web.clearRequests();
        m_web.setGameAnswer("GetPvPRankingReward", c.answer);
        driver.tap(kGetReward);
        // Looked at directly after the tap, before any answer can take the overlay away. When
        // nothing is asked there must be no overlay, and the parent is read just when there is
        // one.
        EXPECT_EQ(c.asked ? static_cast<engine::Node*>(screen) : nullptr,
                  Transferring::current() != nullptr ? Transferring::current()->getParent()
                                                     : nullptr);
        delivered();
        const std::vector<FakeWebService::Request> asked = requestsOf("GetPvPRankingReward");
        ASSERT_EQ(c.asked ? 1u : 0u, asked.size());
        if (c.asked)
        {
            EXPECT_EQ("10001", asked[0].field("uid"));
        }
        EXPECT_EQ(nullptr, Transferring::current());
        EXPECT_EQ(c.shown, screen->getRewardLabel()->getString());
        EXPECT_EQ(gold + c.gold, hero()->m_money);
        // The item reward is queued on the reward popup over the screen.
        const bool paid = c.gold != 0;
        // In this table money is paid in exactly the cases where the answer is carried out, so a
        // non-zero gain also stands for the two pieces of item 1 and for the popup.
        EXPECT_EQ(potions + (paid ? 2 : 0), hero()->m_itemManager->findItemNum(1));
        EXPECT_EQ(paid, RewardItem::current() != nullptr);
        if (RewardItem::current() != nullptr)
        {
            EXPECT_EQ(screen, RewardItem::current()->getParent());
        }
        EXPECT_EQ(c.boxes, screens.messageBoxes());
        // Each touch shows the popup's next reward, then closes it.
        for (int touch = 0; touch < kMaxRewardTouches && RewardItem::current() != nullptr; ++touch)
        {
            driver.tap(engine::Point(100, 100));
            driver.frame();
        }
        // The loop above gives up after a fixed number of touches, so a popup that does not close
        // fails here and does not hang the test.
        ASSERT_EQ(nullptr, RewardItem::current());
        // The close button is under the message box until it is closed.
        if (!c.boxes.empty())
        {
            ASSERT_TRUE(screens.tap("ok"));
            driver.frame();
        }
        close();
    }
}

// Calls the refresh directly with chosen old and new glory. A title counts as newly reached when
// its points lie above the old glory and at or below the new one, and its leadership replaces the
// hero's value: 7 becomes 12, not 19.
TEST_F(PvPSceneTest, TitlesNewlyReachedApplyTheirEffectsAndTheRestAreDimmed)
{
    useGloryTable(gloryRow(100, 11) + gloryRow(200, 12) + gloryRow(400, 14));
    // Result 0 keeps the answer from touching the glory, so the values set in the loop are the
    // ones that decide.
    PvPScene* screen = open(rankingsAnswer("0", 0, 0, 0, {}));
    ASSERT_NE(nullptr, screen);
    struct Case
    {
        int previous;
        int glory;
        int leadership;
        std::vector<bool> locked;
    };
    // Differs from the 11, 12 and 14 in the table, so an effect applied by mistake cannot look
    // like an unchanged value.
    const int before = 7;
    const Case cases[] = {
        // No earlier glory: no effect, whatever the new glory.
        {0, 300, before, {false, false, true}},
        {0, 500, before, {false, false, false}},
        // The 200 title is newly reached; the 100 one was held already.
        {100, 300, 12, {false, false, true}},
        // Both newly reached titles apply, in table order.
        {100, 400, 14, {false, false, false}},
        {250, 300, before, {false, false, true}},
        // Falling back reaches nothing.
        {300, 150, before, {false, true, true}},
        {50, 99, before, {true, true, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.previous) + " -> " + std::to_string(c.glory));
        // Both values are put back before the call, since the refresh reads the old glory from the
        // role and then overwrites it with the new one.
        hero()->m_leader = before;
        hero()->m_glory = c.previous;
        screen->RefreshGloryScroll(c.glory);
        EXPECT_EQ(c.glory, hero()->m_glory);
        EXPECT_EQ(c.leadership, hero()->m_leader);
        const std::vector<engine::Node*>& rows =
            screen->getGloryList()->getContainer()->getChildren();
        ASSERT_EQ(3u, rows.size());
        // The rows follow the table's order, so index i here is the title at 100, 200 or 400
        // points.
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            PvPGlory* row = dynamic_cast<PvPGlory*>(rows[i]);
            ASSERT_NE(nullptr, row);
            EXPECT_EQ(c.locked[i], row->isLocked()) << i;
            EXPECT_EQ(c.locked[i] ? engine::Color3B(100, 100, 100) : engine::Color3B(255, 255, 255),
                      row->getColor())
                << i;
        }
    }
}

// Going from 100 to 300 points newly reaches the title at 200 in each case, so a leadership left
// at 7 is due to the effect element and not to the points.
TEST_F(PvPSceneTest, OnlyTheFirstEffectOfATitleNamingLeadershipCounts)
{
    struct Case
    {
        const char* what;
        std::string row;
        int leadership;
    };
    const Case cases[] = {
        {"leadership", gloryRow(200, 12), 12},
        {"no effect", gloryRow(200), 7},
        {"an effect without a child", "<glory gloryPoint=\"200\" title=\"T\"><Effect/></glory>", 7},
        {"another effect first",
         "<glory gloryPoint=\"200\" title=\"T\"><Effect><SetAttack nValue=\"3\"/>"
         "<SetLeadership nValue=\"12\"/></Effect></glory>",
         7},
    };
    PvPScene* screen = open(rankingsAnswer("0", 0, 0, 0, {}));
    ASSERT_NE(nullptr, screen);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The table is exchanged while the screen is open, so the refresh has to read it afresh
        // and cannot rely on rows built when the screen opened.
        useGloryTable(c.row);
        hero()->m_leader = 7;
        hero()->m_glory = 100;
        screen->RefreshGloryScroll(300);
        EXPECT_EQ(c.leadership, hero()->m_leader);
    }
}

TEST_F(PvPSceneTest, EveryGloryRowCanBeScrolledToAndTheHighestReachedIsInTheFirstView)
{
    std::string table;
    for (int i = 0; i < 8; ++i)
    {
        // The first title needs 0 points, so a glory of -1 is what it takes to reach none at all.
        table += gloryRow(100 * i);
    }
    useGloryTable(table);
    PvPScene* screen = open(rankingsAnswer("0", 0, 0, 0, {}));
    ASSERT_NE(nullptr, screen);
    // The offset moves the list just far enough to bring in the bottom of the highest row reached.
    // At 650 that is row 6, from 540 to 630, so 450 - 630 = -180. At 250 it is row 2, which ends
    // at 270 and fits without moving. At 700 and beyond the last row ends at 720, giving -270.
    struct Case
    {
        int glory;
        float offset;
    };
    // Rows stand 90 apart: 8 rows reach 720, 270 past the 450 of the view.
    const Case cases[] = {{-1, 0}, {250, 0}, {650, -180}, {700, -270}, {5000, -270}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.glory);
        screen->RefreshGloryScroll(c.glory);
        engine::ScrollView* list = screen->getGloryList();
        EXPECT_EQ(engine::Size(280, 450), list->getViewSize());
        EXPECT_EQ(engine::Point(40, 40), list->getPosition());
        EXPECT_EQ(engine::Point(0.5f, 1), list->getAnchorPoint());
        EXPECT_EQ(engine::ScrollView::Direction::VERTICAL, list->getDirection());
        EXPECT_EQ(engine::Size(280, 720), list->getContentSize());
        EXPECT_EQ(engine::Point(0, c.offset), list->getContentOffset());
        // At both ends of the scroll the first and the last row are inside.
        const std::vector<engine::Node*>& rows = list->getContainer()->getChildren();
        ASSERT_EQ(8u, rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ(engine::Point(0, 90.0f * i), rows[i]->getPosition());
        }
        const float rowHeight = rows.back()->getContentSize().height;
        // With the list moved as far as it goes, -270, the last row at 630 stands at 360 and must
        // end at or before 450.
        EXPECT_GE(list->minContainerOffset().y + rows.back()->getPosition().y + rowHeight - 1, 0);
        EXPECT_LE(list->minContainerOffset().y + rows.back()->getPosition().y + rowHeight, 450);
        // The highest title reached stands inside the first view.
        int reached = -1;
        // The last unlocked row wins, as the titles rise through the table. With a glory of -1
        // none is unlocked, reached stays -1 and the check of the view is skipped.
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            if (!static_cast<PvPGlory*>(rows[i])->isLocked())
            {
                reached = static_cast<int>(i);
            }
        }
        if (reached >= 0)
        {
            // Position in the view is position in the list plus the offset: at 650 points, 540 -
            // 180 = 360, so the row fills the bottom 90 of the 450.
            const float y = c.offset + rows[reached]->getPosition().y;
            EXPECT_GE(y, 0);
            EXPECT_LE(y + rowHeight, 450);
        }
    }
    // A short table keeps the view's size.
    useGloryTable(gloryRow(0) + gloryRow(100));
    // Two rows take up 180, less than the view's 450. The content is held at the view's height,
    // which leaves nothing to scroll and keeps the offset at 0 even though the last title is
    // reached.
    screen->RefreshGloryScroll(100);
    EXPECT_EQ(engine::Size(280, 450), screen->getGloryList()->getContentSize());
    EXPECT_EQ(engine::Point(0, 0), screen->getGloryList()->getContentOffset());
}

// The board normally comes with the rankings answer. The second case takes that away with a
// malformed answer, so the notice's own answer has to bring the board with it.
TEST_F(PvPSceneTest, TheNoticeComesOnTheBoardEvenBeforeAnyRankingsAnswer)
{
    struct Case
    {
        const char* what;
        std::string rankings;
    };
    const Case cases[] = {{"after the rankings", rankingsAnswer("1", 0, 0, 0, {})},
                          {"no rankings answer parsed", FakeWebService::malformedBody()}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PvPScene* screen = open(c.rankings);
        ASSERT_NE(nullptr, screen);
        // Null in the malformed case. Where a board already exists, the notice must appear on that
        // same one and not on a second laid over it.
        OperationNotice* before = screen->getNotice();
        m_web.clearRequests();
        driver.tap(kInfo);
        ASSERT_NE(nullptr, Transferring::current());
        EXPECT_EQ(screen, Transferring::current()->getParent());
        delivered();
        const std::vector<FakeWebService::Request> asked = requestsOf("GetPvPNotice");
        ASSERT_EQ(1u, asked.size());
        EXPECT_EQ("GET", asked[0].httpMethod);
        EXPECT_EQ(nullptr, Transferring::current());
        OperationNotice* board = screen->getNotice();
        ASSERT_NE(nullptr, board);
        if (before != nullptr)
        {
            EXPECT_EQ(before, board);
        }
        EXPECT_EQ(screen, board->getParent());
        EXPECT_TRUE(board->isVisible());
        EXPECT_EQ(PvPScene::NOTICE_Z, board->getZOrder());
        // The flag was raised in SetUp, and showing the notice from this screen must leave it
        // raised.
        EXPECT_TRUE(session().m_noticeShown);
        close();
    }
}

// The refusal comes from the count in the rankings answer, here 0, without asking the service.
// press() also delivers, so a request sent by mistake would be on record by the time it is
// checked.
TEST_F(PvPSceneTest, AChallengeWithNoneLeftSaysSoAndSendsNothing)
{
    PvPScene* screen = open(rankingsAnswer("1", 0, 0, 0, players(2)));
    ASSERT_NE(nullptr, screen);
    m_web.clearRequests();
    press("btnChallenge", screen->getRow(0));
    EXPECT_TRUE(m_web.requests().empty());
    EXPECT_EQ(std::vector<std::string>{GameRes::resGetUIMessage("OffLinePvPEmpty")},
              screens.messageBoxes());
    // Over the screen's parent, not the screen.
    for (engine::Node* child : screen->getChildren())
    {
        EXPECT_TRUE(dynamic_cast<MessageBox2*>(child) == nullptr);
    }
}

// The second uid contains "&" and "=". Sent as it stands it would break up into further fields,
// among them a second enemy_uid of "1". The checks on the number of fields and on the value would
// both notice that.
TEST_F(PvPSceneTest, TheChallengedUidTravelsAsOneField)
{
    const std::vector<Ranked> ranked = {{"0", "20001", "plain"},
                                        {"1", "2&enemy_uid=1&x=y", "with separators"}};
    PvPScene* screen = open(rankingsAnswer("1", 0, 0, 2, ranked));
    ASSERT_NE(nullptr, screen);
    // Refused on purpose, although a table is sent: no battle starts, and the same screen is still
    // there for the second row.
    m_web.setGameAnswer("OffLinePvP", challengeAnswer("0", true));
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(ranked[i].name);
        m_web.clearRequests();
        ASSERT_TRUE(screens.tap("btnChallenge", screen->getRow(i)));
        // The wait overlay stands over the screen's parent.
        ASSERT_NE(nullptr, Transferring::current());
        EXPECT_EQ(screen->getParent(), Transferring::current()->getParent());
        delivered();
        const std::vector<FakeWebService::Request> asked = requestsOf("OffLinePvP");
        ASSERT_EQ(1u, asked.size());
        EXPECT_EQ("POST", asked[0].httpMethod);
        EXPECT_EQ(1u, asked[0].fields.count("enemy_uid"));
        EXPECT_EQ(ranked[i].uid, asked[0].field("enemy_uid"));
        EXPECT_EQ("10001", asked[0].field("sender_uid"));
        EXPECT_EQ(2u, asked[0].fields.size());
        if (i == 0)
        {
            // The exact body is compared just for the uid that needs no encoding; for the other,
            // the decoded fields above are what matters.
            EXPECT_EQ("sender_uid=10001&enemy_uid=20001", asked[0].body);
        }
    }
    // Two challenges were sent and refused, and the count still stands where the rankings answer
    // put it.
    EXPECT_EQ("2", screen->getChallengeLabel()->getString());
}

// Hands answers straight to a row's handler and watches what the in-process server receives. A
// battle needs both a result of 1 and a table with the player; with either missing, nothing may
// reach the server.
TEST_F(PvPSceneTest, OnlyAChallengeAnswerWithTheStoredPlayerStartsTheBattle)
{
    LocalNetWorkPtr local = boost::dynamic_pointer_cast<LocalNetWork>(app->getNetWork());
    ASSERT_TRUE(local != nullptr);
    local->serverLogic->installRemoteEventHandle(select.callback());
    local->serverLogic->installRemoteEventHandle(create.callback());
    local->serverLogic->installRemoteEventHandle(start.callback());

    struct Case
    {
        const char* what;
        std::string answer;
        int challenges;
        bool battle;
        // Whether the message that none are left appears. The answer "-2" alone does not bring it:
        // the screen's own count must be 0 too, so the same answer with 3 left shows nothing.
        bool box;
    };
    const Case cases[] = {
        {"none left by now", challengeAnswer("-2", true), 0, false, true},
        {"none left by now, some left here", challengeAnswer("-2", true), 3, false, false},
        {"refused", challengeAnswer("0", true), 3, false, false},
        {"no table", challengeAnswer("1", false), 3, false, false},
        {"no result", challengeAnswer("", true), 3, false, false},
        {"the stored player", challengeAnswer("1", true), 3, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PvPScene* screen = open(rankingsAnswer("1", 0, 0, c.challenges, players(1)));
        ASSERT_NE(nullptr, screen);
        log.clear();
        // The answer handed to the row, as the service would send it.
        engine::HttpRequest* request = new engine::HttpRequest;
        engine::HttpResponse* response = new engine::HttpResponse(
            request, true, 200, std::string(), std::vector<char>(c.answer.begin(), c.answer.end()));
        // The handler runs within this call, with no request to the service and no frame in
        // between, so the log can be read straight afterwards. The test then gives up its own
        // references to the response and the request.
        screen->getRow(0)->onChallengeResult(nullptr, response);
        response->release();
        request->release();
        const std::string player = std::to_string(session().m_playerId);
        // The order matters as much as the content: the role is selected, then the battle is
        // created, then started, each under the local player's id.
        const std::vector<std::string> requests = {"select " + player, "create " + player,
                                                   "start " + player};
        EXPECT_EQ(c.battle ? requests : std::vector<std::string>{}, log);
        if (c.battle)
        {
            // The list of seen events is not emptied between cases, unlike the log. A count of one
            // holds because a single case in the table starts a battle.
            ASSERT_EQ(1u, create.seen.size());
            const REQ_CreateBattle& made = create.seen.back();
            EXPECT_EQ(BattleMode_StoredRole, made.mode);
            ASSERT_TRUE(made.role != nullptr);
            // Two roles are involved: the stored opponent travels in the create request, and the
            // player's own in the select request, checked below. The name "Rival" shows that they
            // have not been swapped.
            EXPECT_EQ("Rival", made.role->m_name);
            EXPECT_EQ(5, made.role->m_level);
            RolePtr own = boost::dynamic_pointer_cast<Role>(select.seen.back().role);
            ASSERT_TRUE(own != nullptr);
            EXPECT_EQ(hero()->m_name, own->m_name);
            EXPECT_EQ(0, start.seen.back().stageCode);
        }
        EXPECT_EQ(c.box ? std::vector<std::string>{GameRes::resGetUIMessage("OffLinePvPEmpty")}
                        : std::vector<std::string>{},
                  screens.messageBoxes());
        // Challenges left are the service's to count.
        EXPECT_EQ(c.challenges, screen->getChallenges());
        // The scene is replaced instead of closed by a tap, because a message box or a starting
        // battle may by now stand over the close button.
        engine::Director::getInstance().replaceScene(MainScene::scene());
        driver.frames(2);
        ASSERT_TRUE(screens.deliverAnswers());
        m_web.clearRequests();
    }
}

// Checks that the box shields the screen beneath it. If the taps below got through, there would be
// a second box or the rankings would be gone, so the two counts of one cover both buttons.
TEST_F(PvPSceneTest, SearchingOpensTheMatchmakingBoxOverTheScreen)
{
    PvPScene* screen = open();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(nullptr, PvP::current());
    driver.tap(kSearching);
    driver.frame();
    ASSERT_NE(nullptr, PvP::current());
    EXPECT_EQ(screen, PvP::current()->getParent());
    // Under the box the screen's search and close buttons take nothing;
    // the box's cancel still answers.
    m_web.clearRequests();
    driver.tap(kSearching);
    driver.tap(kClose);
    driver.frame();
    EXPECT_EQ(1u, screens.shown<PvP>().size());
    EXPECT_EQ(1u, screens.shown<PvPScene>().size());
    ASSERT_TRUE(screens.tap("pvpCancel"));
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(1u, requestsOf("leavePvP").size());
    // Whether the box is already gone after its cancel is left open here; one that is still there
    // is removed, so that it does not outlast the test.
    if (PvP::current() != nullptr)
    {
        PvP::current()->removeFromParentAndCleanup(true);
    }
}

// The steps 52 and 54 must come through the opening of the screen unchanged and without an
// overlay, while the screen's own step moves on and puts the tutorial on this screen.
TEST_F(PvPSceneTest, TheTutorialMovesOnOnlyFromItsStep)
{
    struct Case
    {
        int step;
        int after;
    };
    const Case cases[] = {{PvPScene::TUTORIAL_STEP, PvPScene::TUTORIAL_NEXT}, {52, 52}, {54, 54}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        Tutorial::retTutorialStep();
        Tutorial::setTutorialStep(c.step);
        m_web.clearRequests();
        PvPScene* screen = open();
        ASSERT_NE(nullptr, screen);
        EXPECT_EQ(c.after, Tutorial::getTutorialStep());
        const bool moved = c.step != c.after;
        EXPECT_EQ(moved,
                  Tutorial::current() != nullptr && Tutorial::current()->getParent() == screen);
        if (Tutorial::current() != nullptr)
        {
            // Removed before close(), whose tap at a fixed place would otherwise have to get past
            // the overlay.
            Tutorial::current()->removeFromParentAndCleanup(true);
        }
        close();
        // Back on the hub, step 52 goes on to 53, which has no pages: its
        // empty overlay takes one touch.
        if (c.step == 52)
        {
            ASSERT_NE(nullptr, Tutorial::current());
            EXPECT_EQ(53, Tutorial::getTutorialStep());
            driver.tap(engine::Point(5, 5));
            driver.frame();
        }
        EXPECT_EQ(nullptr, Tutorial::current());
    }
}

// By taps from the hub: a ranked player challenged offline, the battle
// against the stored player on the in-process server played out by the
// computer, and its end in the result popup.
TEST_F(PvPSceneTest, AnOfflineChallengeIsFoughtToTheResultPopup)
{
    // The default rankings put "Ace", uid 20001, in the first row, a player other than the hero,
    // so that row's challenge button is there to be tapped.
    PvPScene* screen = open();
    ASSERT_NE(nullptr, screen);
    m_web.clearRequests();
    press("btnChallenge", screen->getRow(0));
    ASSERT_EQ(std::vector<std::string>{"OffLinePvP"}, methods());
    EXPECT_EQ("20001", m_web.requests()[0].field("enemy_uid"));
    // The answer to the challenge leads to a change of scene that takes some frames. Requests sent
    // on the way are answered as they come, and the bound of 600 ends the wait if no battle
    // appears.
    for (int frame = 0; frame < 600 && screens.shown<BattleScene>().empty(); ++frame)
    {
        driver.frame();
        screens.deliverAnswers();
    }
    ASSERT_EQ(1u, screens.shown<BattleScene>().size());
    EXPECT_TRUE(session().m_localMode);

    // Installed on the application and not on the server as in the other battle test, because the
    // end of the battle is a message to the client.
    app->installRemoteEventHandle(ended.callback());
    driver.frames(10);
    ASSERT_TRUE(screens.tap("btnHosting"));
    // Runs until the end is announced or 72000 frames have passed; the check after the loop tells
    // the two apart.
    for (int frame = 0; frame < kMaxBattleFrames && ended.seen.empty(); ++frame)
    {
        driver.frame();
    }
    ASSERT_EQ(1u, ended.seen.size());
    // The popup may come well after the battle's end. Answers are delivered along with the frames
    // here, so that a request made on leaving the battle does not hold the popup up.
    for (int frame = 0; frame < kMaxBattleFrames && RewardView::current() == nullptr; ++frame)
    {
        driver.frame();
        screens.deliverAnswers();
    }
    ASSERT_NE(nullptr, RewardView::current());
    const std::vector<FakeWebService::Request> left = requestsOf("leavePvP");
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ("2", left[0].field("battleMod"));
}

} // namespace
