/*
 * Checks what a SelectControl makes of a touch: the answer to a pending target request, a lock on
 * an own widget, a mere view, or nothing. A tap runs from the test driver through TargetLayer to
 * the control, which calls its widgets, and the widgets write those calls into a shared journal. A
 * chosen target leaves as a REQ_SelectTargetOk and is recorded at the server logic of the app's
 * local network. The tests read the journal, the recorded requests and the layer's last answer.
 * Own and foreign side depend on the battle, so the fixture sets up its roles and the current side
 * before it registers any widget.
 */
#include "ActiveSelection.h"
#include "Battle.h"
#include "ClientLogic.h"
#include "GameApp.h"
#include "LocalNetWork.h"
#include "REQ_SelectTargetOk.h"
#include "Role.h"
#include "SelectControl.h"
#include "ServerLogic.h"
#include "Team.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "support/EventRecorder.h"
#include "support/ScopedGameData.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using testsupport::EventRecorder;

namespace
{

// An entry is the widget's name, a blank and the call. All widgets share one journal, so it shows
// the order between widgets as well as within one.
typedef std::vector<std::string> Journal;

// A widget that notes every call the control makes, by its name.
class RecordingSelection : public ActiveSelection
{
public:
    static RecordingSelection* create(const std::string& name, SecetionType type, int team, int id,
                                      bool locks, Journal* journal)
    {
        RecordingSelection* s = new RecordingSelection(name, type, team, id, locks, journal);
        s->init();
        // The caller is left without a reference to release; add() hands the widget to the layer
        // at once, which keeps it.
        s->autorelease();
        return s;
    }

    // The two select calls are passed on to the base class after being noted, because the tests
    // also check the picture that the base class switches. The lock calls and onView are only
    // noted.
    void activeSelect() override
    {
        note("activeSelect");
        ActiveSelection::activeSelect();
    }
    void disactiveSelect() override
    {
        note("disactiveSelect");
        ActiveSelection::disactiveSelect();
    }
    void activeLock() override { note("activeLock"); }
    void cancleLock() override { note("cancleLock"); }
    void disactiveLock() override { note("disactiveLock"); }
    void onView() override { note("onView"); }
    bool onToucheBegin() override
    {
        note("onToucheBegin");
        // This answer decides an idle touch on an own widget: true makes the control lock it and
        // call activeLock, false makes it call onView.
        return m_locks;
    }

private:
    RecordingSelection(const std::string& name, SecetionType type, int team, int id, bool locks,
                       Journal* journal)
        : ActiveSelection(type, team, "card/" + name, id)
        , m_name(name)
        , m_locks(locks)
        , m_journal(journal)
    {
    }
    // The journal belongs to the fixture; the widget only points to it and must not be called once
    // the fixture's members are gone.
    void note(const std::string& call) { m_journal->push_back(m_name + " " + call); }

    std::string m_name;
    bool m_locks;
    Journal* m_journal;
};

// The battle layer's part: every touch that begins goes to the control.
class TargetLayer : public engine::Layer
{
public:
    static TargetLayer* create(SelectControl* control)
    {
        // The control is not owned by the layer. It is set before touches are enabled, since
        // onTouchBegan uses it without a check.
        TargetLayer* layer = new TargetLayer;
        layer->m_control = control;
        layer->init();
        layer->setTouchPriority(10);
        layer->setSwallowsTouches(true);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override
    {
        // The list is never emptied, so the newest answer is its last entry, which is what tap and
        // tapAt return.
        claimed.push_back(m_control->onTouchBegan(touch, event));
        return claimed.back();
    }

    std::vector<bool> claimed;

private:
    SelectControl* m_control = nullptr;
};

class SelectControlTest : public ::testing::Test
{
protected:
    SelectControlTest()
    {
        app.run();
        // A scene of its own: the first scene is the login screen under
        // its wait overlay.
        engine::Director::getInstance().replaceScene(engine::Scene::create());
        // The frame lets the new scene become the running one, which the layer is added to further
        // down.
        driver.frame();
        // The recorder sits at the server end, so it sees only requests that really passed through
        // the network object. The cast relies on the app using the local network here.
        static_cast<LocalNetWork&>(*app.getNetWork())
            .serverLogic->installRemoteEventHandle(picks.callback());

        BattlePtr battle = boost::make_shared<Battle>(1, DC()->m_playerId);
        battle->m_team1 = boost::make_shared<Team>(1);
        battle->m_team2 = boost::make_shared<Team>(2);
        // The player's own id makes this role the hero and side 1 the own side. The enemy gets the
        // next id, so that it can never be taken for the hero.
        hero = boost::make_shared<Role>();
        hero->m_playerId = DC()->m_playerId;
        battle->addRole(1, hero);
        enemy = boost::make_shared<Role>();
        enemy->m_playerId = DC()->m_playerId + 1;
        battle->addRole(2, enemy);
        battle->m_curSide = 1;
        DC()->m_battle = battle;

        layer = TargetLayer::create(&control);
        engine::Director::getInstance().getRunningScene()->addChild(layer);
        // Side by side in registration order, 120 points apart.
        add("heroL", SELECTION_ROLE, 1, hero->m_oid, false);
        // Creatures have ids of their own, 101 and 201, but the slot and both skills share id 0. A
        // widget is therefore told apart by type, team and id together.
        add("creatureL", SELECTION_CREATURE, 1, 101, false);
        add("slotL", SELECTION_SLOT, 1, 0, false);
        add("skillL", SELECTION_SKILL, 1, 0, true);
        add("heroR", SELECTION_ROLE, 2, enemy->m_oid, false);
        add("creatureR", SELECTION_CREATURE, 2, 201, false);
        add("skillR", SELECTION_SKILL, 2, 0, true);
    }
    // Drops the widgets, and a lock that may still be held, without calling them. The journal is
    // destroyed before the control, so no call may come later than this.
    ~SelectControlTest() override { control.clearUp(); }

    void add(const std::string& name, SecetionType type, int team, int id, bool locks)
    {
        RecordingSelection* widget =
            RecordingSelection::create(name, type, team, id, locks, &journal);
        // The centres lie at x 60, 180, 300 and so on; the seventh widget is at 780. The count is
        // taken before the widget is appended.
        widget->setPosition(60 + 120 * static_cast<float>(widgets.size()), 320);
        layer->addChild(widget);
        control.addSelection(widget);
        widgets.push_back(widget);
        byName[name] = widget;
    }
    ActiveSelection* widget(const std::string& name) const
    {
        std::map<std::string, ActiveSelection*>::const_iterator it = byName.find(name);
        return it != byName.end() ? it->second : nullptr;
    }
    // A tap on the widget's centre; the answer the layer got.
    bool tap(const std::string& name)
    {
        // Cleared first, so that afterwards the journal holds the calls of this tap alone, without
        // those of an earlier setSelectControl.
        journal.clear();
        driver.tapNode(widget(name));
        return !layer->claimed.empty() && layer->claimed.back();
    }
    bool tapAt(const engine::Point& at)
    {
        journal.clear();
        driver.tap(at);
        return !layer->claimed.empty() && layer->claimed.back();
    }

    engine::TestDriver driver;
    ScopedGameData data;
    GameApp app;
    EventRecorder<REQ_SelectTargetOk> picks;
    RolePtr hero;
    RolePtr enemy;
    SelectControl control;
    TargetLayer* layer = nullptr;
    std::vector<ActiveSelection*> widgets;
    std::map<std::string, ActiveSelection*> byName;
    Journal journal;
};

// Right of the seventh widget's centre at 780 and well above the row at y 320. A test that adds an
// eighth widget puts it at x 900.
const engine::Point kBesideEverything(900, 600);

TEST_F(SelectControlTest, ARequestLightsTheHeroesAndCreaturesOfBothSides)
{
    // The arguments are a mask of types, a mask of teams and the action type. Every widget gets
    // exactly one call, in registration order: the candidates activeSelect, the others
    // disactiveSelect.
    control.setSelectControl(3, 3, 1);
    EXPECT_TRUE(control.isWaiting());
    EXPECT_EQ(3, control.getCurrentSelectType());
    EXPECT_EQ((Journal{"heroL activeSelect", "creatureL activeSelect", "slotL disactiveSelect",
                       "skillL disactiveSelect", "heroR activeSelect", "creatureR activeSelect",
                       "skillR disactiveSelect"}),
              journal);
    EXPECT_EQ("card/heroR_l.png", widget("heroR")->getPictureName());
    EXPECT_EQ("card/slotL.png", widget("slotL")->getPictureName());

    // One side only.
    journal.clear();
    // The journal again has one entry per widget, so index 5 is creatureR and index 1 is
    // creatureL.
    control.setSelectControl(1, 2, 1);
    EXPECT_EQ("creatureR activeSelect", journal[5]);
    EXPECT_EQ("creatureL disactiveSelect", journal[1]);
}

TEST_F(SelectControlTest, ATouchedCandidateIsSentAndTheControlGoesIdle)
{
    control.setSelectControl(3, 2, 1);
    EXPECT_TRUE(tap("creatureR"));
    ASSERT_EQ(1u, picks.seen.size());
    const REQ_SelectTargetOk& pick = picks.seen[0];
    // roleOid is the acting hero, not the target. The target is given by kind, id and side of the
    // touched widget, and actionType is the third argument of the request.
    EXPECT_EQ(hero->m_oid, pick.roleOid);
    EXPECT_EQ(SELECTION_CREATURE, pick.kind);
    EXPECT_EQ(1, pick.actionType);
    EXPECT_EQ(201, pick.targetId);
    EXPECT_EQ(2, pick.side);
    EXPECT_EQ(DC()->m_playerId, pick.m_playerId);
    EXPECT_FALSE(control.isWaiting());
    EXPECT_EQ("card/creatureR.png", widget("creatureR")->getPictureName());

    // Not a candidate: the own creature for a request on side 2.
    control.setSelectControl(3, 2, 1);
    // A touch on the wrong side neither ends the request nor is claimed, so the player can still
    // choose.
    EXPECT_FALSE(tap("creatureL"));
    EXPECT_EQ(1u, picks.seen.size());
    EXPECT_TRUE(control.isWaiting());
}

TEST_F(SelectControlTest, TheLockedButtonCancelsEvenWhenItQualifies)
{
    // With no request pending, the own skill is asked first and locked because it answers true.
    EXPECT_TRUE(tap("skillL"));
    EXPECT_EQ((Journal{"skillL onToucheBegin", "skillL activeLock"}), journal);
    EXPECT_EQ(widget("skillL"), control.getLockedSelection());

    // The new request makes skillL a candidate, yet it is also the locked widget, and the lock
    // wins: the tap starts with cancleLock, ends with disactiveLock and sends nothing.
    control.setSelectControl(SELECTION_SKILL, 1, 1);
    EXPECT_TRUE(tap("skillL"));
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ("skillL cancleLock", journal[0]);
    EXPECT_EQ("skillL disactiveLock", journal.back());
    EXPECT_TRUE(picks.seen.empty());
    EXPECT_FALSE(control.isWaiting());
    EXPECT_EQ(nullptr, control.getLockedSelection());
}

TEST_F(SelectControlTest, WhileWaitingATouchBesideEveryCandidateIsUnclaimed)
{
    // Only the rows of type 32 are claimed, with a team mask of 0 as well as of 3. The mask has no
    // influence on this answer.
    struct Case
    {
        int selectType;
        int teamMask;
        bool claimed;
    };
    // A mask of 0, or a type no widget has, lights nothing and still waits.
    const Case cases[] = {{3, 3, false},  {8, 2, false}, {3, 0, false},
                          {16, 3, false}, {32, 3, true}, {32, 0, true}};
    for (const Case& c : cases)
    {
        // Each request replaces the one before, which is still waiting, since a touch beside the
        // widgets never ends it.
        control.setSelectControl(c.selectType, c.teamMask, 1);
        EXPECT_EQ(c.claimed, tapAt(kBesideEverything)) << c.selectType << "/" << c.teamMask;
        EXPECT_TRUE(control.isWaiting());
    }
    EXPECT_TRUE(picks.seen.empty());
}

TEST_F(SelectControlTest, IdleTouchesOnlyViewOutsideTheOwnWidgetsInTheOwnTurn)
{
    // A widget is asked for a lock only if it is on side 1 and side 1 has the turn. creatureL is
    // asked in turn 1, declines and is viewed; in turn 2 it is viewed unasked. Both skills would
    // accept a lock, so the absence of onToucheBegin for skillL in turn 2 and for skillR in turn 1
    // shows that turn and side are checked beforehand.
    struct Case
    {
        const char* widget;
        int turnSide;
        Journal calls;
    };
    const Case cases[] = {
        {"heroR", 1, {"heroR onView"}},
        {"skillR", 1, {"skillR onView"}},
        {"creatureL", 1, {"creatureL onToucheBegin", "creatureL onView"}},
        {"creatureL", 2, {"creatureL onView"}},
        {"skillL", 2, {"skillL onView"}},
        {"skillR", 2, {"skillR onView"}},
    };
    for (const Case& c : cases)
    {
        DC()->m_battle->m_curSide = c.turnSide;
        EXPECT_TRUE(tap(c.widget));
        EXPECT_EQ(c.calls, journal) << c.widget << " in the turn of " << c.turnSide;
        EXPECT_EQ(nullptr, control.getLockedSelection());
    }
}

TEST_F(SelectControlTest, WithAHeroEveryIdleTouchIsClaimed)
{
    // The touch is claimed though it hits no widget, and no widget hears of it.
    EXPECT_TRUE(tapAt(kBesideEverything));
    EXPECT_TRUE(journal.empty());

    // No hero of this player in the battle: nothing is claimed or sent.
    hero->m_playerId = DC()->m_playerId + 2;
    EXPECT_FALSE(tapAt(kBesideEverything));
    EXPECT_FALSE(tap("skillL"));
    // A pending request changes nothing without a hero. The calls it makes to the widgets are
    // wiped by tap, so the empty journal below speaks of the touch alone.
    control.setSelectControl(3, 3, 1);
    EXPECT_FALSE(tap("creatureR"));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(picks.seen.empty());
}

TEST_F(SelectControlTest, ASecondLockReplacesTheFirstWithoutReleasingIt)
{
    add("skillL2", SELECTION_SKILL, 1, 1, true);
    // A null widget is ignored: seven from the fixture and skillL2 make the eight below.
    control.addSelection(nullptr);
    EXPECT_EQ(8u, control.getSelections().size());
    tap("skillL");
    tap("skillL2");
    // The first locked widget gets no call when the second takes over, and the later reset
    // releases only the one locked at that time.
    EXPECT_EQ((Journal{"skillL2 onToucheBegin", "skillL2 activeLock"}), journal);
    EXPECT_EQ(widget("skillL2"), control.getLockedSelection());
    journal.clear();
    control.reset();
    EXPECT_EQ("skillL2 disactiveLock", journal.back());
    EXPECT_EQ(0, std::count(journal.begin(), journal.end(), "skillL disactiveLock"));
}

TEST_F(SelectControlTest, FindSelectionMatchesTheTypeAsAMask)
{
    EXPECT_EQ(widget("creatureR"), control.findSelection(3, 2, 201));
    EXPECT_EQ(widget("heroR"), control.findSelection(3, 2, enemy->m_oid));
    EXPECT_EQ(widget("skillR"), control.findSelection(SELECTION_SKILL, 2, 0));
    EXPECT_EQ(nullptr, control.findSelection(3, 1, 201));
    EXPECT_EQ(nullptr, control.findSelection(SELECTION_CREATURE, 2, enemy->m_oid));
    // The type is a mask, but the team is compared as it stands: 3 means both sides in
    // setSelectControl and matches no widget here.
    EXPECT_EQ(nullptr, control.findSelection(3, 3, 201));
}

TEST_F(SelectControlTest, ClearUpForgetsWithoutCallingAnyWidget)
{
    // Gives the control a lock to forget; without it the check on the locked widget would prove
    // nothing.
    tap("skillL");
    journal.clear();
    control.clearUp();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(control.getSelections().empty());
    EXPECT_EQ(nullptr, control.getLockedSelection());
    EXPECT_EQ(nullptr, control.findSelection(3, 2, 201));
}

TEST(ActiveSelection, ShowsItsPictureAndStartsValid)
{
    engine::TestDriver driver;
    ActiveSelection* plain = ActiveSelection::create(SELECTION_SLOT, 1, "card/slot", 2);
    ASSERT_NE(nullptr, plain);
    EXPECT_TRUE(plain->isValid());
    EXPECT_EQ(SELECTION_SLOT, plain->getType());
    // Right after creation the name is shown without its folder; from the first select call on it
    // is the full path, with _l added while lit.
    EXPECT_EQ("slot.png", plain->getPictureName());
    plain->activeSelect();
    EXPECT_EQ("card/slot_l.png", plain->getPictureName());
    plain->disactiveSelect();
    EXPECT_EQ("card/slot.png", plain->getPictureName());
    // The base class declines a lock, so a plain widget is viewed when touched.
    EXPECT_FALSE(plain->onToucheBegin());

    // Without a picture of its own it shows none, lit or not.
    ActiveSelection* bare = ActiveSelection::create(SELECTION_ROLE, 2, "", 7);
    bare->activeSelect();
    EXPECT_EQ(nullptr, bare->getTexture());
}

} // namespace
