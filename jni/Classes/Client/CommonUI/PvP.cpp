/*
 * Runs the waiting box of a two-player search, from the first web request to a room. onSetPvP
 * starts a clock and a repeating poll and announces the player; requestPvPResult reads each answer
 * and, on a match, either opens the room as host or joins it as guest. A host that waits too long,
 * or a guest that is not admitted, goes back to polling. Three flags (m_polling, m_reEnterPending,
 * m_admitting) record which timers run, so they must change together with the schedule calls.
 * s_current points at the box in use for callers elsewhere.
 */
#include "CommonUI/PvP.h"

#include "BattleMode.h"
#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "GameApp.h"
#include "REQ_CreateBattle.h"
#include "REQ_RandomJoinBattle.h"
#include "REQ_SelectRole.h"
#include "Role.h"
#include "WebCall.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/http/HttpForm.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"

#include <boost/make_shared.hpp>
#include <cstdio>
#include <cstring>
#include <tinyxml.h>

namespace
{
const char* const kRingPicture = "n_dengdaitiao_liang.png";
const char* const kStartTime = "0:00";
const float kClockInterval = 1;
const float kTurnSeconds = 2;
const float kTurnDegrees = 360;
const float kFullRing = 100;
const int kSecondsPerMinute = 60;
// Poll results.
const int kMatched = 0;
const int kWaiting = 1;
const int kEnterAgain = 2;
// The roles a matched room gives.
const int kHost = 1;
const int kGuest = 2;
// The two-player battle's enemy role data.
const int kPvPEnemyRoleData = 1;
const int kLeft = 0;
const int kLeaveNoWinner = -1;
const int kLeaveBattleMode = 1;
} // namespace

const char* const PvP::LAYOUT = "ccb/PvP.ccbi";
const char* const PvP::AVERAGE_WAIT = "0:30";

// A borrowed pointer without a reference of its own, so onExit, onPvPClosed and the destructor
// each clear it.
PvP* PvP::s_current = nullptr;

PvP* PvP::create()
{
    return layoutbound::create<PvP>();
}

PvP* PvP::Load()
{
    return layoutbound::load<PvP>(LAYOUT);
}

PvP::PvP()
    : m_pvpWaiting(nullptr)
    , m_pvpAverageWaitingTime(nullptr)
    , m_pvpWaitingTime(nullptr)
    , m_pvpCancel(nullptr)
    , m_routingSpr1(nullptr)
    , m_ring(nullptr)
    , m_waitingSeconds(0)
    , m_polling(false)
    , m_reEnterPending(false)
    , m_admitting(false)
    , m_admissionTime(0)
    , m_searches(0)
{
}

PvP::~PvP()
{
    // Cleared only by its owner: when a second box has become current, the end of the first must
    // not wipe the pointer to the second.
    if (s_current == this)
    {
        s_current = nullptr;
    }
    layoutbound::unbind(m_pvpWaiting);
    layoutbound::unbind(m_pvpAverageWaitingTime);
    layoutbound::unbind(m_pvpWaitingTime);
    layoutbound::unbind(m_pvpCancel);
    layoutbound::unbind(m_routingSpr1);
    layoutbound::unbind(m_ring);
}

PvP* PvP::current()
{
    return s_current;
}

PvP* PvP::onSetPvP(engine::Node* node, bool addToNode)
{
    popupsound::play(popupsound::kShow);
    PvP* box = Load();
    if (box == nullptr)
    {
        return nullptr;
    }
    s_current = box;
    box->setPvPTime();
    box->setRequestPvP();
    box->onPvPEnter();
    const engine::Size window = engine::Director::getInstance().getWinSize();
    const engine::Size size = box->getContentSize();
    box->setPosition(engine::Point((window.width - size.width) / 2,
                                   (window.height - size.height) / 2));
    // With a null node, or a node without a parent when addToNode is false, the box is returned
    // unattached. Its timers are set up all the same, but requestPvPResult ignores answers until
    // the box has a parent.
    if (node == nullptr)
    {
        return box;
    }
    if (addToNode)
    {
        node->addChild(box);
    }
    else if (node->getParent() != nullptr)
    {
        node->getParent()->addChild(box);
    }
    return box;
}

void PvP::resetPvP()
{
    if (s_current != nullptr)
    {
        s_current->reEnterPvP();
    }
}

void PvP::onEnter()
{
    engine::Layer::onEnter();
    // Set again here because onExit clears it, so a box that returns to the stage becomes current
    // once more.
    s_current = this;
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kModalBox, true,
                                                               engine::TouchCover::COVERS);
}

void PvP::onExit()
{
    // Also when the battle screen takes the box with its scene: the
    // reference must not outlive the box.
    if (s_current == this)
    {
        s_current = nullptr;
    }
    stopTimers();
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

bool PvP::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    // Claims every touch offered to the box, so that nothing beneath it reacts while the search
    // runs.
    return true;
}

void PvP::onTouchMoved(engine::Touch*, engine::TouchEvent*)
{
}

void PvP::onTouchEnded(engine::Touch*, engine::TouchEvent*)
{
}

void PvP::setPvPTime()
{
    if (m_pvpAverageWaitingTime != nullptr)
    {
        m_pvpAverageWaitingTime->setString(AVERAGE_WAIT);
    }
    if (m_pvpWaitingTime != nullptr)
    {
        m_pvpWaitingTime->setString(kStartTime);
    }
    schedule(SCHEDULE_SEL(PvP::setPvPWaitingTime), kClockInterval);
}

void PvP::setPvPWaitingTime(float)
{
    // The count is also what stopTimers looks at to tell whether the clock has run.
    ++m_waitingSeconds;
    if (m_pvpWaitingTime != nullptr)
    {
        char text[32];
        // 75 seconds give "1:15" and 65 give "1:05"; the minutes are not padded.
        std::snprintf(text, sizeof(text), "%d:%02d", m_waitingSeconds / kSecondsPerMinute,
                      m_waitingSeconds % kSecondsPerMinute);
        m_pvpWaitingTime->setString(text);
    }
    if (m_ring != nullptr)
    {
        const int step = m_waitingSeconds % RING_STEPS;
        // A multiple of RING_STEPS has remainder 0 and would show an empty ring at the moment it
        // completes, so it is drawn as 100. The cast to float comes before the division, which
        // would otherwise give 0 for every step.
        m_ring->setPercentage(step == 0 && m_waitingSeconds > 0
                                  ? kFullRing
                                  : static_cast<float>(step) / RING_STEPS * kFullRing);
    }
}

void PvP::setRequestPvP()
{
    schedule(SCHEDULE_SEL(PvP::requestPvPTime), POLL_INTERVAL, engine::Scheduler::REPEAT_FOREVER,
             FIRST_POLL);
    // Opens the gate in requestPvPResult, which drops answers while this is false.
    m_polling = true;
}

void PvP::requestPvPTime(float)
{
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string());
    WebCall::post(WebCall::gameUrl("requestPvP"), form, this,
                  HTTPRESPONSE_SEL(PvP::requestPvPResult));
}

// Starts the search over, either from the host's timer or from outside through resetPvP. The clock
// is left alone, so the time shown is the total over all searches of this box.
void PvP::reEnterPvP()
{
    ++m_searches;
    // A search started over ends a guest's wait for its admission.
    if (m_admitting)
    {
        unschedule(SCHEDULE_SEL(PvP::admissionCheck));
        m_admitting = false;
    }
    setRequestPvP();
    onPvPEnter();
    // When resetPvP comes first, the host's timer is still due and would start the search over a
    // second time.
    if (m_reEnterPending)
    {
        unschedule(SCHEDULE_SEL(PvP::reEnterPvPTime));
        m_reEnterPending = false;
    }
}

void PvP::reEnterPvPTime(float)
{
    reEnterPvP();
}

// Clearing the flag matters as much as stopping the timer: a request already on its way is still
// answered, and the flag is what makes that answer count as late.
void PvP::stopPolling()
{
    if (m_polling)
    {
        unschedule(SCHEDULE_SEL(PvP::requestPvPTime));
        m_polling = false;
    }
}

void PvP::stopTimers()
{
    // Stands ahead of the test on the clock, so a guest's admission check ends even if no second
    // has been counted.
    if (m_admitting)
    {
        unschedule(SCHEDULE_SEL(PvP::admissionCheck));
        m_admitting = false;
    }
    if (m_waitingSeconds <= 0)
    {
        return;
    }
    unschedule(SCHEDULE_SEL(PvP::setPvPWaitingTime));
    stopPolling();
    if (m_reEnterPending)
    {
        unschedule(SCHEDULE_SEL(PvP::reEnterPvPTime));
        m_reEnterPending = false;
    }
    // Makes a repeated call return early; onExit and onPvPClosed both come through here.
    m_waitingSeconds = 0;
}

void PvP::onPvPEnter()
{
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string());
    WebCall::post(WebCall::gameUrl("enterPvP"), form, this, HTTPRESPONSE_SEL(PvP::emptyAnswer));
}

void PvP::hostPvP(int host)
{
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string()).add("host", host);
    WebCall::post(WebCall::gameUrl("hostPvP"), form, this, HTTPRESPONSE_SEL(PvP::emptyAnswer));
}

void PvP::emptyAnswer(engine::Node*, engine::HttpResponse*)
{
    // The service's own meaning; the box reads nothing from it.
}

void PvP::requestPvPResult(engine::Node*, engine::HttpResponse* response)
{
    // A poll answered after the search ended (a match taken, a cancel, the
    // box closed) is late: acting on it would take a second room.
    if (!m_polling || getParent() == nullptr)
    {
        return;
    }
    TiXmlDocument doc;
    // A failed or unreadable answer is dropped without a retry of its own, since the poll timer is
    // still running and asks again.
    if (!WebCall::answerArrived(response) || !WebCall::parseAnswer(response, doc))
    {
        return;
    }
    TiXmlElement* answer = WebCall::findElement(doc.RootElement(), "PvPResult");
    int result = -1;
    if (answer == nullptr || !WebCall::readCode(WebCall::elementText(answer, "result"), result))
    {
        return;
    }
    if (result == kEnterAgain)
    {
        // The service wants the player announced again. Polling is not stopped, so a later poll
        // picks up the result.
        onPvPEnter();
        return;
    }
    // Still waiting, or a result the box does not know: the polls go on.
    if (result == kWaiting || result != kMatched)
    {
        return;
    }
    // A missing host counts as 0 and a missing room as empty: no match.
    const int host = WebCall::readNumber(WebCall::elementText(answer, "host"));
    const std::string room = WebCall::elementText(answer, "room");
    if (host == 0 || room.empty())
    {
        return;
    }
    // Done before the room is set up, so that another answer still under way cannot take a second
    // match.
    stopPolling();
    // Host 1 opens the room and reports through hostPvP at once; host 2 only begins to join, and
    // admissionCheck reports for it later.
    if (host == kHost)
    {
        hostRoom(room);
    }
    else if (host == kGuest)
    {
        // hostPvP follows the admission.
        joinRoom(room);
        return;
    }
    hostPvP(host);
}

void PvP::hostRoom(const std::string& room)
{
    ClientLogicPtr session = DC();
    GameApp* app = GameApp::App();
    if (!session || app == nullptr)
    {
        return;
    }
    session->m_localMode = false;
    // The network is switched to the room before anything is sent, then the role goes out ahead of
    // the battle that uses it.
    app->useP2PServer(room);
    REQ_SelectRolePtr select = boost::make_shared<REQ_SelectRole>();
    select->role = session->getLocalRole();
    app->sentToServer(select);
    REQ_CreateBattlePtr create = boost::make_shared<REQ_CreateBattle>();
    create->mode = BattleMode_Player;
    create->roleDataId = kPvPEnemyRoleData;
    app->sentToServer(create);
    // Polling has stopped by now, so this one-shot timer is the way back to the search if no
    // battle takes the box away within HOST_WAIT. Leaving the stage cancels it through stopTimers.
    scheduleOnce(SCHEDULE_SEL(PvP::reEnterPvPTime), HOST_WAIT);
    m_reEnterPending = true;
}

void PvP::joinRoom(const std::string& room)
{
    ClientLogicPtr session = DC();
    GameApp* app = GameApp::App();
    if (!session || app == nullptr)
    {
        return;
    }
    session->m_localMode = false;
    app->useP2PClient(room);
    // The application's tick pumps the guest transport; the box looks at
    // the outcome once a frame, so the frame loop keeps running.
    m_admissionTime = 0;
    // Lets reEnterPvP and stopTimers know that there is a check to unschedule.
    m_admitting = true;
    schedule(SCHEDULE_SEL(PvP::admissionCheck));
}

// Decides a guest's wait in a fixed order: host missing, then admitted, then out of time. Each
// outcome first unschedules the check and clears m_admitting, so that it acts once and not again
// on the next frame.
void PvP::admissionCheck(float dt)
{
    ClientLogicPtr session = DC();
    GameApp* app = GameApp::App();
    if (!session || app == nullptr)
    {
        return;
    }
    if (session->m_hostMissing)
    {
        // The flag lives in the session and outlasts this attempt; left set, it would end the next
        // admission at its first check.
        session->m_hostMissing = false;
        unschedule(SCHEDULE_SEL(PvP::admissionCheck));
        m_admitting = false;
        setRequestPvP();
        onPvPEnter();
        return;
    }
    const INetWorkPtr& net = app->getNetWork();
    // A connection alone is not enough: the role and join requests wait until the session also
    // says that the player has entered.
    if (net && net->isConnect() && session->m_playerEntered)
    {
        unschedule(SCHEDULE_SEL(PvP::admissionCheck));
        m_admitting = false;
        REQ_SelectRolePtr select = boost::make_shared<REQ_SelectRole>();
        select->role = session->getLocalRole();
        app->sentToServer(select);
        app->sentToServer(boost::make_shared<REQ_RandomJoinBattle>());
        hostPvP(kGuest);
        return;
    }
    // Adds up frame times, so the limit is in seconds and does not depend on the frame rate.
    m_admissionTime += dt;
    if (m_admissionTime >= ADMISSION_WAIT)
    {
        // A relay that never answers: the search starts over.
        unschedule(SCHEDULE_SEL(PvP::admissionCheck));
        m_admitting = false;
        // Polling was stopped when the match was taken, so it has to be scheduled again here. This
        // path does not count in m_searches, unlike reEnterPvP.
        setRequestPvP();
        onPvPEnter();
    }
}

// Only asks to leave. The box stays up, and polling goes on, until the service agrees in
// onPvPLeaveResult.
void PvP::onPvPCancel(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    onPvPLeave();
}

void PvP::onPvPLeave()
{
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string())
        .add("isWinner", kLeaveNoWinner)
        .add("battleMod", kLeaveBattleMode);
    WebCall::post(WebCall::gameUrl("leavePvP"), form, this,
                  HTTPRESPONSE_SEL(PvP::onPvPLeaveResult));
}

void PvP::onPvPLeaveResult(engine::Node*, engine::HttpResponse* response)
{
    TiXmlDocument doc;
    if (!WebCall::answerArrived(response) || !WebCall::parseAnswer(response, doc))
    {
        return;
    }
    TiXmlElement* answer = WebCall::findElement(doc.RootElement(), "LeavePvPResult");
    int result = -1;
    // Anything but a readable 0 leaves the box open with its timers running, and the player can
    // press cancel again.
    if (answer == nullptr || !WebCall::readCode(WebCall::elementText(answer, "result"), result) ||
        result != kLeft)
    {
        return;
    }
    if (GameApp* app = GameApp::App())
    {
        // Takes back the switch that hostRoom or joinRoom may have made, before the box goes away.
        app->useLocalNetWork();
    }
    if (ClientLogicPtr session = DC())
    {
        session->m_localMode = true;
    }
    onPvPClosed();
}

void PvP::onPvPClosed()
{
    // Leaving the parent may drop the last reference to this box.
    retain();
    // The matching release is put off, so the lines below still work on a live object.
    autorelease();
    removeFromParentAndCleanup(true);
    // Needed for a box without a parent, which has no stage to leave and so gets no onExit from
    // the removal.
    if (s_current == this)
    {
        s_current = nullptr;
    }
    stopTimers();
}

engine::SEL_MenuHandler PvP::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler PvP::onResolveControlSelector(engine::Object* target, const char* name)
{
    if (target == this && std::strcmp(name, "onPvPCancel") == 0)
    {
        return CONTROL_SEL(PvP::onPvPCancel);
    }
    return nullptr;
}

bool PvP::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "pvpWaiting", engine::Sprite, m_pvpWaiting);
    LAYOUT_BIND_MEMBER(target, memberName, node, "pvpAverageWaitingTime", engine::Label,
                       m_pvpAverageWaitingTime);
    LAYOUT_BIND_MEMBER(target, memberName, node, "pvpWaitingTime", engine::Label,
                       m_pvpWaitingTime);
    LAYOUT_BIND_MEMBER(target, memberName, node, "pvpCancel", engine::ControlButton, m_pvpCancel);
    LAYOUT_BIND_MEMBER(target, memberName, node, "routingSpr1", engine::Sprite, m_routingSpr1);
    return false;
}

void PvP::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    if (m_pvpCancel != nullptr)
    {
        // The box itself claims all touches, so its button needs a priority of its own to be
        // pressed at all.
        m_pvpCancel->setDefaultTouchPriority(touchpriority::kPopupButton);
    }
    if (m_pvpWaiting != nullptr)
    {
        // One full turn every two seconds, without end.
        m_pvpWaiting->runAction(engine::RepeatForever::create(
            engine::RotateBy::create(kTurnSeconds, kTurnDegrees)));
    }
    engine::SpriteFrame* frame = findFrame(kRingPicture);
    // A missing picture gives an empty sprite, so the ring always has a sprite to be built on.
    engine::Sprite* picture =
        frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame) : engine::Sprite::create();
    // On a repeated load the old ring leaves the children and is unbound before the member is
    // overwritten, which would otherwise lose the reference.
    if (m_ring != nullptr)
    {
        removeChild(m_ring, true);
        layoutbound::unbind(m_ring);
    }
    m_ring = engine::ProgressTimer::create(picture);
    m_ring->retain();
    m_ring->setType(engine::ProgressTimer::Type::RADIAL);
    m_ring->setPercentage(0);
    if (m_routingSpr1 != nullptr)
    {
        // The layout's routingSpr1 serves as the marker for the ring; without it the ring keeps
        // its default position.
        m_ring->setPosition(m_routingSpr1->getPosition());
    }
    addChild(m_ring);
}
