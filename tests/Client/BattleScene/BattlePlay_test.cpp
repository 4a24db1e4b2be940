/*
 * Plays battles on the battle screen against a server in the same process, driving the hero by
 * injected touches and checking that screen and server agree. start() sends the requests that
 * create and begin the battle, and recorders set up beforehand collect the notifications that come
 * back. The frame loops advance the screen, compare those records with the screen's queue and
 * turn, and from that choose the next touch. Because the server can run ahead of the animations,
 * its board is captured at each analysis and compared with the view once that analysis has been
 * played.
 */
#include "BejeweledC.h"
#include "CBejeweledTable.h"
#include "Client/BattleScene/BattleScreenFixture.h"
#include "CommonUI/ExitBox.h"
#include "ComputerTurns.h"
#include "NTF_BBAnalysis.h"
#include "NTF_BattleEnd.h"
#include "NTF_ChangeTurn.h"
#include "NTF_SelectTarget.h"
#include "NTF_UseSkill.h"
#include "REQ_CreateBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "SkillButton.h"
#include "engine/base/Logger.h"
#include "engine/widgets/ControlButton.h"
#include "skillScene/SkillDesc.h"
#include "support/BoardReplay.h"
#include "support/ColourSwap.h"
#include "support/ComputerBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <sstream>
#include <string>

namespace
{

using testsupport::EventRecorder;

// Bounds the long battle's loop. Leaving by break keeps the frame count below this limit, so
// reaching it means the battle did not finish and fails the test.
const int kMaxFrames = 120000;
const int kFireball = 201;
const int kPyromancer = 2;
const int kBanditChief = 101;
const int kSeasonedHp = 5000;
// Hit points no battle gets through while a test waits.
const int kEndlessHp = 100000000;
// Upper limit for the screen to appear and give the hero a move; the loop leaves as soon as that
// happens.
const int kFramesToMove = 2000;
const int kHostedFrames = 20;

// Returns an empty string when both boards agree, otherwise one entry per differing cell, such as
// " (3,5) shows 2/17 not 4/17" for type and object id. Arrays are indexed [y][x], while the text
// puts x first.
std::string differences(const CBejeweledBoardC& view, const BoardReplay& server)
{
    std::ostringstream out;
    for (int y = 0; y < CBejeweledBoardC::BOARD_SIZE; ++y)
    {
        for (int x = 0; x < CBejeweledBoardC::BOARD_SIZE; ++x)
        {
            const CBejeweledC* gem = view.m_mxBejeweled[y][x];
            // A missing gem, or one without a table, counts as type 0, so an empty view cell
            // matches a server cell that holds 0. The object id is still compared for a gem
            // without a table.
            const int tid = gem != nullptr && gem->m_pTable != nullptr ? gem->m_pTable->m_nTID : 0;
            const int oid = gem != nullptr ? gem->m_nOID : 0;
            if (tid != server.tid[y][x] || oid != server.oid[y][x])
            {
                out << " (" << x << "," << y << ") shows " << tid << "/" << oid << " not "
                    << server.tid[y][x] << "/" << server.oid[y][x];
            }
        }
    }
    return out.str();
}

// A battle against the computer's monster on the in-process server, started
// with the requests a screen sends and played on the battle screen through
// injected touches alone.
class BattlePlayTest : public BattleScreenFixture
{
protected:
    void SetUp() override
    {
        BattleScreenFixture::SetUp();
        // Installed before start() creates the battle, so draws from this source begin with the
        // same seed on each run.
        BoardRandom::SourcePtr source(new testsupport::SeededClock(kSeed));
        source->seed(kSeed);
        BoardRandom::getInstance().setSource(source);
        app->installRemoteEventHandle(analyses.callback());
        app->installRemoteEventHandle(turns.callback());
        app->installRemoteEventHandle(casts.callback());
        app->installRemoteEventHandle(targets.callback());
        app->installRemoteEventHandle(ends.callback());
        analyses.action = [this](NTF_BBAnalysis*)
        {
            // The server pointer is null until start() has looked the battle up, and no snapshot
            // is taken before then. The long test indexes snapshots by analysis number, so it
            // relies on one snapshot for each recorded analysis.
            if (server)
            {
                snapshots.push_back(BoardReplay(server->getBoard()));
            }
        };
    }

    void start()
    {
        own = boost::make_shared<Role>();
        own->import(GameRes::resFindRoleData(kPyromancer));
        // A seasoned hero, who lasts until the test has done its part.
        own->m_maxHp = kSeasonedHp;
        own->recover(-1);
        // The session, the select request and own share one Role object, which is how the tests
        // can later read the side and hosting flag through own.
        session().m_localRole = own;
        boost::shared_ptr<REQ_SelectRole> select = boost::make_shared<REQ_SelectRole>();
        select->role = own;
        app->sentToServer(select);
        boost::shared_ptr<REQ_CreateBattle> create = boost::make_shared<REQ_CreateBattle>();
        create->mode = 0;
        create->roleDataId = kBanditChief;
        app->sentToServer(create);
        // The lookup sits between create and start: the battle must exist to be found, and the
        // pointer must be set before starting brings the first analysis. It relies on the create
        // request being handled by the time sentToServer returns; both tests assert the result.
        server = testsupport::ComputerBattle::server(*app)->getBattleSvr()->findBattleWithPlayer(
            session().m_playerId);
        app->sentToServer(boost::make_shared<REQ_StartBattle>());
    }

    // Searches the direct children of the running scene and returns null until the battle screen
    // is there, so callers ask again each frame.
    BattleScene* shownLayer() const
    {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        if (scene == nullptr)
        {
            return nullptr;
        }
        for (engine::Node* child : scene->getChildren())
        {
            if (BattleScene* shown = dynamic_cast<BattleScene*>(child))
            {
                return shown;
            }
        }
        return nullptr;
    }

    // Converts board cells to touch points and goes straight from the first to the second, with no
    // points between.
    void drag(const CCXY& from, const CCXY& to)
    {
        driver.touchBegan(cellAt(from.x, from.y));
        driver.touchMoved(cellAt(to.x, to.y));
        driver.touchEnded(cellAt(to.x, to.y));
    }

    // Passes over empty slots and buttons without a skill. Null means the hero has no such button,
    // and the long test then just keeps swapping.
    SkillButton* buttonOf(int skillId) const
    {
        for (SkillButton* button : layer->m_lSkill)
        {
            if (button != nullptr && button->getSkill() && button->getSkill()->id == skillId)
            {
                return button;
            }
        }
        return nullptr;
    }

    // A widget that the awaited target may be.
    ActiveSelection* target() const
    {
        const SelectControl& control = layer->m_selectControl;
        for (ActiveSelection* widget : control.getSelections())
        {
            // Type and team are bit masks, so one shared bit is enough: a widget of type 2 fits an
            // awaited mask of 6, while type 1 does not. The first valid match is taken.
            if (widget->isValid() && (widget->getType() & control.getCurrentSelectType()) != 0 &&
                (widget->getTeam() & control.getTeamMask()) != 0)
            {
                return widget;
            }
        }
        return nullptr;
    }

    static const long kSeed = 4242;
    RolePtr own;
    BattlePtr server;
    // Entry n is the server's board as it stood when analysis n + 1 was recorded, counting from
    // one.
    std::vector<BoardReplay> snapshots;
    EventRecorder<NTF_BBAnalysis> analyses;
    EventRecorder<NTF_ChangeTurn> turns;
    EventRecorder<NTF_UseSkill> casts;
    EventRecorder<NTF_SelectTarget> targets;
    EventRecorder<NTF_BattleEnd> ends;
};

TEST_F(BattlePlayTest, AWholeBattleAgainstTheComputerByTouchesAlone)
{
    start();
    ASSERT_TRUE(server);
    // The phases move forward one at a time, and just in frames where the hero may move. A battle
    // that ends before HOSTED fails the check after the loop.
    enum Phase
    {
        MOVING,  // swaps until the fireball can be paid, then casts it
        IDLE,    // leaves one move to the countdown
        HOSTING, // hands the hero to the computer
        HOSTED
    };
    Phase phase = MOVING;
    int heroOid = 0;
    // Together with analysesAtSwap this remembers how much had been received before the last swap,
    // to tell whether an answer has come since.
    size_t swapTurn = 0;
    size_t analysesAtSwap = 0;
    size_t turnsAtIdle = 0;
    size_t compared = 0;
    size_t skipped = 0;
    int swaps = 0;
    bool castAsked = false;
    bool targetTouched = false;
    size_t checkedUpTo = 0;
    std::string failure;
    int frame = 0;
    size_t timedOut = 0;
    for (; frame < kMaxFrames && failure.empty(); ++frame)
    {
        driver.frame();
        // Every queue entry must end by its own animation, never by the
        // safety time-out; the log is read each frame, before it can fill.
        engine::Logger& log = engine::Logger::getInstance();
        // Counts frames that logged a time-out, not single lines; the expected total is zero.
        timedOut += log.hasLineContaining("timed out") ? 1 : 0;
        log.clear();
        if (layer == nullptr)
        {
            // Once found, the layer is kept for the rest of the test, and the hero's id is read in
            // the same frame for the turn checks below.
            layer = shownLayer();
            if (layer == nullptr)
            {
                continue;
            }
            ASSERT_TRUE(session().getCurrentRole());
            heroOid = session().getCurrentRole()->m_oid;
            EXPECT_EQ(own->m_side, session().getCurrentRole()->m_side);
        }
        // Each analysis, once played, leaves the server's board on the view:
        // checked when one analysis ended in the frame and the board rests.
        std::deque<CNventCachePtr>& queue = layer->m_pBoard->m_qeNventCache;
        size_t waiting = 0;
        for (const CNventCachePtr& entry : queue)
        {
            // The entry now being animated is still in the queue and counts as waiting. With 5
            // analyses recorded and 2 queued, 3 have been played.
            waiting += entry->m_emType == NCT_ANALYSIS ? 1 : 0;
        }
        const size_t played = analyses.seen.size() - waiting;
        const bool resting = queue.empty() || queue.front()->m_emType != NCT_ANALYSIS;
        if (played == checkedUpTo + 1 && resting)
        {
            // Exactly one more analysis has finished, so its snapshot is at index checkedUpTo:
            // going from 3 to 4 played compares snapshots[3], the fourth board.
            const std::string diff = differences(*layer->m_pBoard, snapshots[checkedUpTo]);
            if (!diff.empty())
            {
                failure = "after analysis " + std::to_string(played) + ":" + diff;
            }
            ++compared;
            checkedUpTo = played;
        }
        else if (played > checkedUpTo + 1 || (played > checkedUpTo && !resting))
        {
            // Several analyses ended in this frame, or the next is already at the front and may
            // have changed the view, so no snapshot can be matched to it. Going from 3 to 5 played
            // adds 2 here.
            skipped += played - checkedUpTo;
            checkedUpTo = played;
        }
        if (!ends.seen.empty())
        {
            // After the end notification no more touches are made, but frames go on until the
            // queue is empty, so the last animations are played and compared too.
            if (queue.empty())
            {
                break;
            }
            continue;
        }
        // Both conditions matter: the server may already have passed the turn while the view is
        // still animating, and a touch must meet a resting board.
        const bool myMove = queue.empty() && layer->m_nTurnRoleId == heroOid;
        if (!myMove)
        {
            continue;
        }
        const RolePtr mine = session().getCurrentRole();
        switch (phase)
        {
        case MOVING:
            if (castAsked)
            {
                // The server asks for the target; it is touched on its card.
                if (!targetTouched && layer->m_selectControl.isWaiting())
                {
                    ActiveSelection* widget = target();
                    if (widget == nullptr)
                    {
                        failure = "no widget may be the fireball's target";
                        break;
                    }
                    driver.tapNode(widget);
                    targetTouched = true;
                }
                if (!casts.seen.empty())
                {
                    phase = IDLE;
                    // Taken as the starting count for the idle phase, which waits for turn changes
                    // beyond it.
                    turnsAtIdle = turns.seen.size();
                }
                break;
            }
            // The server has not answered the last swap yet.
            if (swapTurn == turns.seen.size() && analyses.seen.size() == analysesAtSwap)
            {
                // Without this wait a swap would be dragged again in each frame. It also holds
                // back the first swap, since all four counts start at 0, until a turn change or an
                // analysis has arrived.
                break;
            }
            if (SkillButton* button = buttonOf(kFireball))
            {
                // A missing button or a skill that cannot be cast yet both fall through to another
                // swap below.
                if (button->getSkill()->canCast(mine))
                {
                    driver.tapNode(button);
                    ASSERT_NE(nullptr, layer->m_pSkillDesc);
                    ASSERT_TRUE(layer->m_pSkillDesc->getBtnOk()->isEnabled());
                    driver.tapNode(layer->m_pSkillDesc->getBtnOk());
                    // Confirming must close the description at once; the target is then asked for
                    // and touched in later frames.
                    EXPECT_EQ(nullptr, layer->m_pSkillDesc);
                    castAsked = true;
                    break;
                }
            }
            {
                CCXY a;
                CCXY b;
                // Searched on the view's board because the drag acts on what the screen shows, and
                // the empty queue means it has settled.
                if (!testsupport::findColourSwap(*layer->m_pBoard, BC_RED, a, b))
                {
                    failure = "no swap with a run on the view's board";
                    break;
                }
                // The server may answer within the touch.
                swapTurn = turns.seen.size();
                analysesAtSwap = analyses.seen.size();
                drag(a, b);
                ++swaps;
            }
            break;
        case IDLE:
            // Untouched, the countdown asks for the change of turn.
            if (turns.seen.size() > turnsAtIdle + 1)
            {
                phase = HOSTING;
            }
            break;
        case HOSTING:
            driver.tapNode(layer->m_btnHosting);
            // Checked straight after the tap, so the hosting request must take effect within it.
            EXPECT_TRUE(own->m_hosting);
            phase = HOSTED;
            break;
        case HOSTED:
            break;
        }
    }
    EXPECT_EQ("", failure);
    EXPECT_LT(frame, kMaxFrames);
    EXPECT_EQ(0u, timedOut);
    EXPECT_GT(swaps, 0);
    // An assertion that stops the test, because the winner is read from the first entry further
    // down.
    ASSERT_EQ(1u, ends.seen.size());
    EXPECT_TRUE(layer->m_pBoard->m_qeNventCache.empty());
    // Every analysis was played, in order.
    EXPECT_EQ(analyses.seen.size(), compared + skipped);
    // Needed beside the sum above, which would also hold if all analyses had been skipped.
    EXPECT_GT(compared, 0);
    // The fireball went out with a target chosen by touch.
    EXPECT_TRUE(targetTouched);
    std::vector<int> ownCasts;
    for (const REQ_UseSkill& use : useSkills.seen)
    {
        if (use.roleOid == heroOid)
        {
            ownCasts.push_back(use.skillId);
        }
    }
    // The first is the test's; the computer casts for the hosted hero later.
    ASSERT_FALSE(ownCasts.empty());
    EXPECT_EQ(kFireball, ownCasts.front());
    bool fired = false;
    for (const NTF_UseSkill& cast : casts.seen)
    {
        // The request shows what the screen asked for; this notification shows that the server
        // carried it out for the hero.
        fired = fired || (cast.casterOid == heroOid && cast.skillId == kFireball);
    }
    EXPECT_TRUE(fired);
    // The countdown ended the idle move, and hosting handed the hero over.
    EXPECT_EQ(HOSTED, phase);
    size_t ownTurnEnds = 0;
    for (const REQ_ChangeTurn& end : turnEnds.seen)
    {
        ownTurnEnds += end.side == own->m_side ? 1 : 0;
    }
    // Exactly one request to end the hero's turn is expected, the one from the countdown, so swaps
    // and the cast must not send any.
    EXPECT_EQ(1u, ownTurnEnds);
    ASSERT_EQ(1u, hostings.seen.size());
    EXPECT_EQ(heroOid, hostings.seen[0].roleOid);
    // The screen's battle ended as the server's did: the loser is dead.
    ASSERT_TRUE(session().m_battle);
    const int winner = ends.seen[0].winnerOid;
    for (int side : {1, 2})
    {
        const RolePtr shown = session().m_battle->getTeam(side)->getRoleByIndex(0);
        ASSERT_TRUE(shown) << side;
        // Holds for both sides at once: the winner must have hit points left and the other role
        // none. With winner 7, role 7 needs more than 0 and its opponent 0 or less.
        EXPECT_EQ(shown->m_oid != winner, shown->m_hp <= 0) << side;
    }
}

TEST_F(BattlePlayTest, AHostedBattleWithoutAnEndLeavesTheTapAndTheFramesGoOn)
{
    start();
    ASSERT_TRUE(server);
    for (const RolePtr& role :
         {server->m_team1->getRoleByIndex(0), server->m_team2->getRoleByIndex(0)})
    {
        ASSERT_TRUE(role);
        // Set on the server's own roles before the first frame, on both sides, so neither can be
        // beaten while the computer plays for both.
        role->m_hp = kEndlessHp;
    }
    int heroOid = 0;
    for (int frame = 0; frame < kFramesToMove; ++frame)
    {
        driver.frame();
        layer = layer != nullptr ? layer : shownLayer();
        if (layer != nullptr && session().getCurrentRole())
        {
            heroOid = session().getCurrentRole()->m_oid;
            if (queueEmpty() && layer->m_nTurnRoleId == heroOid)
            {
                break;
            }
        }
    }
    ASSERT_NE(nullptr, layer);
    // Also catches the loop running out of frames before the hero's move came.
    ASSERT_EQ(heroOid, layer->m_nTurnRoleId);

    // The limit is read from the server's computer player, so the bounds below follow its setting.
    const size_t perCall = static_cast<size_t>(
        testsupport::ComputerBattle::server(*app)->getComputerTurns().turnsPerCall());
    const size_t beforeTap = turns.seen.size();
    driver.tapNode(layer->m_btnHosting);
    ASSERT_TRUE(own->m_hosting);
    // The tap returns after a bounded number of computer turns.
    const size_t inTap = turns.seen.size() - beforeTap;
    // At least one turn must change inside the tap itself, showing that the computer takes over
    // without waiting for a frame.
    EXPECT_GT(inTap, 0u);
    EXPECT_LE(inTap, perCall + 1);

    // Each frame plays a few more, and the back key still opens the exit box.
    for (int frame = 0; frame < kHostedFrames; ++frame)
    {
        const size_t before = turns.seen.size();
        driver.frame();
        EXPECT_LE(turns.seen.size() - before, perCall) << frame;
    }
    // Asks for more than one turn change per frame on average. With 3 before the tap and 4 in it,
    // the total must exceed 27 after 20 frames.
    EXPECT_GT(turns.seen.size(), beforeTap + inTap + kHostedFrames);
    EXPECT_FALSE(server->m_ended);
    EXPECT_TRUE(ends.seen.empty());
    // No box may be open beforehand, so the one found afterwards comes from the back key.
    ASSERT_EQ(nullptr, ExitBox::current());
    driver.backKey();
    driver.frame();
    EXPECT_NE(nullptr, ExitBox::current());
}

} // namespace
