/*
 * Plays the gem board on the client: touches become swaps, and swaps, board analyses and battle
 * events are shown one after another. They wait in m_qeNventCache, whose front entry is the one
 * playing; startEntry starts it, its end call-back reaches popNventCache, and that starts the
 * next. An analysis holds groups of steps; the steps of a group play together, and the next group
 * waits until all have ended. The matrix m_mxBejeweled, indexed [y][x], decides where gems are,
 * and a swap or fall changes it only when its animation ends. A time-out ends an entry whose end
 * does not come.
 */
#include "BejeweledBoardC.h"

#include "BSelected.h"
#include "BattleScene.h"
#include "BejeweledC.h"
#include "CBBInit.h"
#include "CBejeweledTable.h"
#include "CLogicBejeweledBoard.h"
#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "EV_ResetSelectControl.h"
#include "GameApp.h"
#include "REQ_BBAnalysis.h"
#include "REQ_SelectTargetOk.h"
#include "Role.h"
#include "Skill.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseInOut.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Logger.h"
#include "engine/input/Touch.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/Animation.h"
#include "engine/textures/SpriteFrameCache.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

const char* const CBejeweledBoardC::CHANGE_SHEET = "effect/beAttackB.plist";
const char* const CBejeweledBoardC::CHANGE_FRAME = "beAttackB_%d.png";
const char* const CBejeweledBoardC::EXPLODE_EFFECT = "effect/explode.plist";
const char* const CBejeweledBoardC::STARS_PICTURE = "stars.png";
const char* const CBejeweledBoardC::STARS2_PICTURE = "stars2.png";
const char* const CBejeweledBoardC::SOUND_ELIMINATE = "soundeff/soundeff_0011.wav";
const char* const CBejeweledBoardC::SOUND_COMBINE = "soundeff/soundeff_0012.wav";
const char* const CBejeweledBoardC::SOUND_EXPLODE = "soundeff/soundeff_0013.wav";
const char* const CBejeweledBoardC::SOUND_CHANGE = "soundeff/skilleff/skilleff_action_change.wav";
// Seconds a started entry, or one group of an analysis, may take before onNventTimeout ends it. It
// has to stay above the longest animation, such as the 2.1 s shrink below.
const float CBejeweledBoardC::NVENT_TIMEOUT = 10.0f;

namespace
{
// Cell pitch and the centre of cell (0, 0).
const float kPitch = 74.0f;
const float kFirstX = -222.0f;
const float kFirstY = 221.0f;
const float kGemSize = 74.0f;
// A gem's hit box is its box moved down and left by this much.
const float kHitShift = 18.5f;
// A drag counts when one move event goes further than this.
const int kDragThreshold = 3;
// A stone picked as a skill's target.
const int kPickAction = 1;
const int kPickSide = 1;
const uint8_t kOpaque = 255;

// Seconds, and the scales the gems end at.
const float kSwapTime = 0.15f;
const float kPopTime = 0.05f;
const float kPopScale = 1.2f;
const float kFadeTime = 0.1f;
const float kFadeScale = 0.6f;
// The two legs add up to kCombineTime, 0.2 + 0.1 = 0.3 s, so gems that take the detour arrive
// together with those that move straight in.
const float kCombineFirstLeg = 0.2f;
const float kCombineSecondLeg = 0.1f;
const float kCombineTime = kCombineFirstLeg + kCombineSecondLeg;
const float kCombineScale = 0.1f;
const float kBlastLife = 1.0f;
const float kExplodeTime = 0.5f;
const float kShrinkTime = 2.1f;
const float kExplodeHalfTime = 0.8f;
const float kFallTimePerRow = 0.1f;
const float kFallEaseRate = 2.5f;
const float kChangeFrameTime = 0.05f;
const float kChangeReportDelay = 0.1f;

const unsigned int kStarCount = 80;
const float kStarLife = 1.0f;
const int kStarsZ = 10;
} // namespace

CBejeweledBoardC::CBejeweledBoardC()
    : m_pBattleScene(nullptr)
    , m_pSelected(nullptr)
    , m_bStartingGroup(false)
    , m_bTouchQueuedSwap(false)
{
    for (auto& row : m_mxBejeweled)
    {
        for (CBejeweledC*& cell : row)
        {
            cell = nullptr;
        }
    }
}

CBejeweledBoardC::~CBejeweledBoardC()
{
    // The board holds one reference of its own to each gem, besides the parent node's. New gems on
    // their way down are held in m_mpFalling, the others in the matrix; a gem is in one of the
    // two, not both, so it is released once.
    for (auto& falling : m_mpFalling)
    {
        falling.second->release();
    }
    for (auto& row : m_mxBejeweled)
    {
        for (CBejeweledC*& cell : row)
        {
            if (cell != nullptr)
            {
                cell->release();
                cell = nullptr;
            }
        }
    }
}

// Gives an autoreleased board without a scene. Until init(scene) is called, startEntry passes over
// the entries that need the scene.
CBejeweledBoardC* CBejeweledBoardC::node()
{
    CBejeweledBoardC* board = new CBejeweledBoardC;
    if (!board->engine::Node::init())
    {
        delete board;
        return nullptr;
    }
    board->autorelease();
    return board;
}

bool CBejeweledBoardC::init(BattleScene* scene)
{
    m_pBattleScene = scene;
    return true;
}

// Centre of a cell in the board's own space; rows count downwards while y grows upwards. Cell (3,
// 3) is at (74 * 3 - 222, -74 * 3 + 221) = (0, -1). Cells off the board work too: row -1 is at y
// 295, one row above the top.
engine::Point CBejeweledBoardC::getPoint(int x, int y)
{
    return engine::Point(kPitch * x + kFirstX, -kPitch * y + kFirstY);
}

engine::Point CBejeweledBoardC::getPoint(const CCXY& cell)
{
    return getPoint(cell.x, cell.y);
}

// Picks the gem as a skill's target, swaps it with the gem selected before, or selects it. Touches
// are refused while the queue has an entry, since what is playing may move or remove the gem under
// the finger. True is returned only when a gem was picked or newly selected.
bool CBejeweledBoardC::onTouchBegan(engine::Touch* touch, engine::TouchEvent* event)
{
    m_bTouchQueuedSwap = false;
    if (!m_qeNventCache.empty())
    {
        return false;
    }
    CBejeweledC* hit = seekBejeweled(convertTouchToNodeSpaceAR(touch));
    if (hit == nullptr)
    {
        return false;
    }
    if (dynamic_cast<BSelected*>(event) != nullptr)
    {
        pickStone(hit);
        return true;
    }
    if (hit == m_pSelected)
    {
        return false;
    }
    // The selection stays until the queued swap's animation clears it.
    if (onEventC2CReplace(hit, m_pSelected))
    {
        m_bTouchQueuedSwap = true;
        return false;
    }
    // No swap was possible, for instance because the gems are not neighbours or none was selected,
    // so the selection moves to the gem just touched.
    removeEnabled();
    hit->setState(CBejeweledC::STATE_LIT);
    m_pSelected = hit;
    return true;
}

void CBejeweledBoardC::onTouchMoved(engine::Touch* touch, engine::TouchEvent*)
{
    // A second swap would be played after the next turn began, on a board
    // the player has not seen.
    if (m_pSelected == nullptr || m_bTouchQueuedSwap)
    {
        return;
    }
    // Only the way since the last move event counts, cut to whole units. (10, 4) is a sideways
    // drag, as 10 and 10 - 4 = 6 are both above 3; (10, 8) is dropped as too diagonal, and (3.9,
    // 0) becomes (3, 0), which is too short.
    const engine::Point delta = touch->getLocation() - touch->getPreviousLocation();
    const int dx = static_cast<int>(std::fabs(delta.x));
    const int dy = static_cast<int>(std::fabs(delta.y));
    if ((dx <= kDragThreshold && dy <= kDragThreshold) || std::abs(dx - dy) <= kDragThreshold)
    {
        return;
    }
    int x = 0;
    int y = 0;
    if (!seekBejeweledXY(m_pSelected->m_nOID, x, y))
    {
        return;
    }
    CCXY next(x, y);
    if (dy < dx)
    {
        next.x += delta.x > 0 ? 1 : -1;
    }
    else
    {
        // GL coordinates: up is the row above.
        next.y += delta.y > 0 ? -1 : 1;
    }
    if (!onBoard(next.x, next.y))
    {
        return;
    }
    // If the neighbour cell is empty or its gem cannot be swapped, no swap is queued. The
    // selection is gone all the same, so the rest of this drag does nothing.
    removeEnabled();
    m_bTouchQueuedSwap = onEventC2CReplace(m_mxBejeweled[y][x], m_mxBejeweled[next.y][next.x]);
}

void CBejeweledBoardC::onTouchEnded(engine::Touch*, engine::TouchEvent*)
{
    m_bTouchQueuedSwap = false;
}

// Sends the touched gem to the server as the target of a stone skill, then raises
// EV_ResetSelectControl through the session. m_pSelected and the queue are left alone. Without a
// current hero the request carries role id 0.
void CBejeweledBoardC::pickStone(CBejeweledC* gem)
{
    const ClientLogicPtr session = DC();
    GameApp* app = GameApp::App();
    if (!session || app == nullptr)
    {
        return;
    }
    boost::shared_ptr<REQ_SelectTargetOk> pick = boost::make_shared<REQ_SelectTargetOk>();
    const RolePtr hero = session->getCurrentRole();
    pick->roleOid = hero ? hero->m_oid : 0;
    pick->kind = Skill::CAST_STONE;
    pick->actionType = kPickAction;
    pick->targetId = gem->m_nOID;
    pick->side = kPickSide;
    app->sentToServer(pick);
    session->notify(boost::make_shared<EV_ResetSelectControl>());
}

void CBejeweledBoardC::onEnter()
{
    engine::Node::onEnter();
    // changeAnimation finds its frames in this cache by name, so the sheet is loaded when the
    // board enters and dropped in onExit.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(CHANGE_SHEET);
}

void CBejeweledBoardC::onExit()
{
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(CHANGE_SHEET);
    engine::Node::onExit();
}

// Tests the gems row by row and returns the first hit. The box is that of the gem as it stands
// now, not that of its cell. A box from x 0 to 74 is hit from -18.5 to 55.5.
CBejeweledC* CBejeweledBoardC::seekBejeweled(const engine::Point& point) const
{
    for (const auto& row : m_mxBejeweled)
    {
        for (CBejeweledC* gem : row)
        {
            if (gem == nullptr)
            {
                continue;
            }
            engine::Rect hit = gem->boundingBox();
            hit.origin.x -= kHitShift;
            hit.origin.y -= kHitShift;
            if (hit.containsPoint(point))
            {
                return gem;
            }
        }
    }
    return nullptr;
}

// Finds a gem's cell by scanning the matrix for its object id. On failure x and y are left as they
// were, so callers must look at the result. New gems still falling are not in the matrix and are
// not found.
bool CBejeweledBoardC::seekBejeweledXY(int objectId, int& x, int& y) const
{
    for (int row = 0; row < BOARD_SIZE; ++row)
    {
        for (int column = 0; column < BOARD_SIZE; ++column)
        {
            const CBejeweledC* gem = m_mxBejeweled[row][column];
            if (gem != nullptr && gem->m_nOID == objectId)
            {
                x = column;
                y = row;
                return true;
            }
        }
    }
    return false;
}

// 0 stands for no colour: an empty cell, or a gem without a table entry.
void CBejeweledBoardC::getColourMatrix(int matrix[BOARD_SIZE][BOARD_SIZE]) const
{
    for (int row = 0; row < BOARD_SIZE; ++row)
    {
        for (int column = 0; column < BOARD_SIZE; ++column)
        {
            const CBejeweledC* gem = m_mxBejeweled[row][column];
            matrix[row][column] =
                gem != nullptr && gem->m_pTable != nullptr ? gem->m_pTable->m_eColour : 0;
        }
    }
}

// Whether two gems may be swapped: both on the board, both with a use other than BU_NONE, and
// direct neighbours. The distances must add up to 1: (2, 3) and (3, 3) give 1 + 0, while (2, 3)
// and (3, 4) give 1 + 1 = 2 and are refused. Null is refused first, so callers can pass an empty
// cell or a missing selection.
bool CBejeweledBoardC::isReplace(CBejeweledC* a, CBejeweledC* b) const
{
    if (a == nullptr || b == nullptr || a == b || a->m_pTable == nullptr || b->m_pTable == nullptr)
    {
        return false;
    }
    if (a->m_pTable->m_eUse == BU_NONE || b->m_pTable->m_eUse == BU_NONE)
    {
        return false;
    }
    int xa = 0;
    int ya = 0;
    int xb = 0;
    int yb = 0;
    if (!seekBejeweledXY(a->m_nOID, xa, ya) || !seekBejeweledXY(b->m_nOID, xb, yb))
    {
        return false;
    }
    return std::abs(xa - xb) + std::abs(ya - yb) == 1;
}

// Tries the swap on a copy of the colours, so the board is not touched. Both cells are tested, as
// either of the two gems may complete a match in its new place.
bool CBejeweledBoardC::isEliminate(CBejeweledC* a, CBejeweledC* b) const
{
    int xa = 0;
    int ya = 0;
    int xb = 0;
    int yb = 0;
    if (a == nullptr || b == nullptr || !seekBejeweledXY(a->m_nOID, xa, ya) ||
        !seekBejeweledXY(b->m_nOID, xb, yb))
    {
        return false;
    }
    int colours[BOARD_SIZE][BOARD_SIZE];
    getColourMatrix(colours);
    std::swap(colours[ya][xa], colours[yb][xb]);
    return CLogicBejeweledBoard::isEliminate(colours, xa, ya) ||
           CLogicBejeweledBoard::isEliminate(colours, xb, yb);
}

void CBejeweledBoardC::removeEnabled()
{
    if (m_pSelected != nullptr)
    {
        m_pSelected->setState(CBejeweledC::STATE_NORMAL);
        m_pSelected = nullptr;
    }
}

// Queues the swap by cells, not by gem pointers: if other entries are ahead, the gems may have
// moved or gone by the time it plays, and runReplace looks them up again.
bool CBejeweledBoardC::onEventC2CReplace(CBejeweledC* a, CBejeweledC* b)
{
    if (!isReplace(a, b))
    {
        return false;
    }
    CNventCachePtr entry = boost::make_shared<CNventCache>();
    entry->m_emType = NCT_REPLACE;
    seekBejeweledXY(a->m_nOID, entry->m_xyA.x, entry->m_xyA.y);
    seekBejeweledXY(b->m_nOID, entry->m_xyB.x, entry->m_xyB.y);
    pushNventCache(entry);
    return true;
}

void CBejeweledBoardC::pushNventCache(const CNventCachePtr& entry)
{
    m_qeNventCache.push_back(entry);
    // A size of 1 means nothing was playing, so this entry starts now. Otherwise popNventCache
    // gets to it in its turn; starting it here would play two at once.
    if (m_qeNventCache.size() == 1)
    {
        runNventCache();
    }
}

bool CBejeweledBoardC::onBoard(int x, int y)
{
    return x >= 0 && x < BOARD_SIZE && y >= 0 && y < BOARD_SIZE;
}

CBejeweledC* CBejeweledBoardC::gemAt(const CCXY& cell) const
{
    return gemAt(cell.x, cell.y);
}

// Null for an empty cell and for one off the board, so callers can pass cells from an analysis
// without checking them first.
CBejeweledC* CBejeweledBoardC::gemAt(int x, int y) const
{
    return onBoard(x, y) ? m_mxBejeweled[y][x] : nullptr;
}

void CBejeweledBoardC::runNventCache()
{
    if (m_qeNventCache.empty())
    {
        return;
    }
    // Keeps the entry alive when it is popped while it starts.
    const CNventCachePtr entry = m_qeNventCache.front();
    // True means the entry ends later or has ended itself already; false means it is done and is
    // popped here. Each pop calls back into this method, so a row of entries that end at once is
    // worked off in nested calls.
    if (startEntry(entry))
    {
        // Nothing reports a late end once the entry has gone.
        if (!m_qeNventCache.empty() && m_qeNventCache.front() == entry)
        {
            schedule(SCHEDULE_SEL(CBejeweledBoardC::onNventTimeout), 0, 0, NVENT_TIMEOUT);
        }
        return;
    }
    popNventCache();
}

// Starts what the entry's type asks for. A new type needs its result chosen with care: false while
// an end call-back is still to come would leave that end to meet a later entry, and true without
// any end would hold the queue until the time-out.
bool CBejeweledBoardC::startEntry(const CNventCachePtr& entry)
{
    BattleScene* scene = m_pBattleScene;
    switch (entry->m_emType)
    {
    case NCT_INIT:
        runActionReset(entry->m_pBBInit);
        return true;
    case NCT_ANALYSIS:
        runAnalysisGroup(entry);
        return true;
    case NCT_REPLACE:
        return runReplace(entry);
    case NCT_USESKILL:
        if (scene != nullptr && entry->m_pUseSkill)
        {
            scene->runCastSpell(entry->m_pUseSkill);
            return true;
        }
        break;
    case NCT_ATTACK:
        if (scene != nullptr && entry->m_pAttack)
        {
            scene->runAttack(entry->m_pAttack);
            return true;
        }
        break;
    case NCT_ADDEFFECT:
        // True when it has ended the entry itself.
        if (scene != nullptr && entry->m_pAddEffect && scene->runAddEffect(entry->m_pAddEffect))
        {
            return true;
        }
        break;
    // This type and those below are not waited for: the entry is popped as soon as the scene's
    // method returns.
    case NCT_SOMMON:
        if (scene != nullptr && entry->m_pSommon)
        {
            scene->runSommon(entry->m_pSommon);
        }
        break;
    case NCT_TRIGEREFFECT:
        if (scene != nullptr && entry->m_pTrigerEffect)
        {
            scene->runTrigerEffect(entry->m_pTrigerEffect);
        }
        break;
    case NCT_REMOVEEFFECT:
        if (scene != nullptr && entry->m_pRemoveEffect)
        {
            scene->runRemoveEffect(entry->m_pRemoveEffect);
        }
        break;
    case NCT_CHANGETURN:
        if (scene != nullptr && entry->m_pChangeTurn)
        {
            scene->runChangeTurn(entry->m_pChangeTurn->m_nRoleId);
        }
        break;
    case NCT_CREATUREDIE:
        if (scene != nullptr && entry->m_pCreatureDie)
        {
            scene->runCreatureDie(entry->m_pCreatureDie);
        }
        break;
    case NCT_PROPERTYCHANGE:
        if (scene != nullptr && entry->m_pPropertyChange)
        {
            scene->runPropertyChange(entry->m_pPropertyChange);
        }
        break;
    case NCT_BATTLEEND:
        if (scene != nullptr)
        {
            scene->runBattleEnd(entry->m_nWinner);
        }
        break;
    default:
        break;
    }
    return false;
}

// Looks the gems up in their cells, starts the swap animation and sends the swap to the server.
// The pointers are kept in the entry because identityOf compares m_pBejeweledA with the one that
// the end call-back carries.
bool CBejeweledBoardC::runReplace(const CNventCachePtr& entry)
{
    entry->m_pBejeweledA = gemAt(entry->m_xyA);
    entry->m_pBejeweledB = gemAt(entry->m_xyB);
    CBejeweledC* a = entry->m_pBejeweledA;
    CBejeweledC* b = entry->m_pBejeweledB;
    if (a == nullptr || b == nullptr || a == b)
    {
        engine::logWarning("swap of (%d, %d) and (%d, %d) without two gems dropped", entry->m_xyA.x,
                           entry->m_xyA.y, entry->m_xyB.x, entry->m_xyB.y);
        // No animation starts, so no end call-back will clear the selection later.
        removeEnabled();
        return false;
    }
    // The local check only picks the animation; the server decides.
    if (isEliminate(a, b))
    {
        runActionReplaceC(a, b);
    }
    else
    {
        runActionReplaceCR(a, b);
    }
    // Sent after either animation has been chosen, so the server also hears of a swap that swings
    // back.
    if (GameApp* app = GameApp::App())
    {
        boost::shared_ptr<REQ_BBAnalysis> request = boost::make_shared<REQ_BBAnalysis>();
        request->request.m_Type = AT_SWAP;
        request->request.m_CXY1 = entry->m_xyA;
        request->request.m_CXY2 = entry->m_xyB;
        app->sentToServer(request);
    }
    return true;
}

void CBejeweledBoardC::runAnalysisGroup(const CNventCachePtr& entry)
{
    // Board analyses come from the other phone in a battle between players.
    if (entry->m_vtAnalysis.empty() || entry->m_vtAnalysis.front().empty())
    {
        engine::logWarning("board analysis without steps dropped");
        popNventCache();
        return;
    }
    CCAnalysisPtrVr& first = entry->m_vtAnalysis.front();
    // Steps that cannot be shown are taken out of the entry itself: no call-back would end them,
    // and the group would wait for the time-out.
    for (auto it = first.begin(); it != first.end();)
    {
        if (!isShownKind(*it))
        {
            engine::logWarning("board analysis step of kind %d dropped",
                               *it ? (*it)->m_Type : AT_NONE);
            it = first.erase(it);
        }
        else
        {
            ++it;
        }
    }
    if (first.empty())
    {
        entry->m_vtAnalysis.erase(entry->m_vtAnalysis.begin());
        if (entry->m_vtAnalysis.empty())
        {
            popNventCache();
        }
        else
        {
            runNventCache();
        }
        return;
    }
    // A copy: steps that end within their start change the group. Their ends
    // wait until every step of the group has started.
    const CCAnalysisPtrVr steps = first;
    // While this is set, endStep collects ends instead of acting on them. A fall of zero rows, for
    // instance, ends inside runActionDrop; acting on it there could empty the group and start the
    // next one before the rest of this one had started.
    m_bStartingGroup = true;
    for (const CCAnalysisPtr& step : steps)
    {
        switch (step->m_Type)
        {
        case AT_SWAP:
            runActionReplaceS(gemAt(step->m_CXY1), gemAt(step->m_CXY2));
            break;
        case AT_ELIMINATE:
            // Lists are passed by reference because the address of the step's own list is the name
            // under which its end is reported and matched in stepEnded. The address of a copy
            // would not match.
            runActionRemove(step->m_Eliminate);
            break;
        case AT_COMBIN:
            runActionCombin(step->m_Combin);
            break;
        case AT_EXPLODE:
            runActionExplode(step->m_Explode);
            break;
        case AT_ELIMINATE_EXPLODE:
            runActionERemove(step->m_Eliminate);
            runActionEExplode(step->m_Explode);
            break;
        case AT_DOWN:
            runActionDrop(step->m_Down);
            break;
        case AT_CHANGE:
            runActionChange(step->m_Change);
            break;
        default:
            if (step->m_BBInit)
            {
                runActionReset(step->m_BBInit);
            }
            // A re-deal ends as soon as it has started.
            m_vtEndsAtOnce.push_back(StepEnd(AT_REDEAL, nullptr));
            break;
        }
    }
    m_bStartingGroup = false;
    // Swapped out first, because an end can start the next group, which collects its own ends in
    // m_vtEndsAtOnce.
    std::vector<StepEnd> ends;
    ends.swap(m_vtEndsAtOnce);
    for (const StepEnd& end : ends)
    {
        // An end handled before this one can have finished the entry; what is left must not be
        // counted against the next one.
        if (m_qeNventCache.empty() || m_qeNventCache.front() != entry)
        {
            break;
        }
        popNventCache(NCT_ANALYSIS, end.first, end.second);
    }
}

// Must list the same kinds as the switch in runAnalysisGroup, where a kind without a case of its
// own is treated as a re-deal.
bool CBejeweledBoardC::isShownKind(const CCAnalysisPtr& step)
{
    if (!step)
    {
        return false;
    }
    switch (step->m_Type)
    {
    case AT_SWAP:
    case AT_ELIMINATE:
    case AT_COMBIN:
    case AT_EXPLODE:
    case AT_ELIMINATE_EXPLODE:
    case AT_DOWN:
    case AT_CHANGE:
    case AT_REDEAL:
        return true;
    default:
        return false;
    }
}

// data tells which step has ended: it is the address of the step's list, the address of one
// changed cell, or null for a swap.
void CBejeweledBoardC::endStep(emAnalysisType kind, void* data)
{
    if (m_bStartingGroup)
    {
        m_vtEndsAtOnce.push_back(StepEnd(kind, data));
        return;
    }
    popNventCache(NCT_ANALYSIS, kind, data);
}

// Takes the front entry off, whatever it is, and starts the next. The time-out is cancelled first,
// so that it cannot strike the entry that follows.
void CBejeweledBoardC::popNventCache()
{
    if (m_qeNventCache.empty())
    {
        engine::logWarning("m_qeNventCache empty");
        return;
    }
    unschedule(SCHEDULE_SEL(CBejeweledBoardC::onNventTimeout));
    m_qeNventCache.pop_front();
    runNventCache();
}

// The pointer an end call-back carries to name this entry. For a type that gives null,
// popNventCache accepts only an end without data.
const void* CBejeweledBoardC::identityOf(const CNventCache& entry)
{
    switch (entry.m_emType)
    {
    case NCT_REPLACE:
        return entry.m_pBejeweledA;
    case NCT_USESKILL:
        return entry.m_pUseSkill.get();
    case NCT_ATTACK:
        return entry.m_pAttack.get();
    case NCT_ADDEFFECT:
        return entry.m_pAddEffect.get();
    default:
        return nullptr;
    }
}

// Handles an end reported for the front entry. In an analysis it takes out the step that ended,
// then the group once it is empty, then the entry once it has no groups left. Steps are told apart
// by data, not by the analysis kind. An end for another entry type is logged and ignored.
void CBejeweledBoardC::popNventCache(emNventCacheType type, emAnalysisType, void* data)
{
    if (m_qeNventCache.empty())
    {
        return;
    }
    const CNventCachePtr entry = m_qeNventCache.front();
    if (entry->m_emType != type)
    {
        engine::logError("end of a queue entry of type %d while type %d plays", type,
                         entry->m_emType);
        return;
    }
    if (type != NCT_ANALYSIS)
    {
        // An end that names what it ended belongs to an entry the time-out
        // has ended already when it does not name the front entry.
        if (data != nullptr && data != identityOf(*entry))
        {
            engine::logWarning("late end of a queue entry of type %d ignored", type);
            return;
        }
        popNventCache();
        return;
    }
    if (entry->m_vtAnalysis.empty())
    {
        return;
    }
    CCAnalysisPtrVr& first = entry->m_vtAnalysis.front();
    // Asks the steps in order until one knows data. If that step still has more to come, nothing
    // is removed; if none knows it, the group stays as it is.
    for (auto it = first.begin(); it != first.end(); ++it)
    {
        bool concerned = false;
        if (stepEnded(**it, data, concerned))
        {
            first.erase(it);
            break;
        }
        if (concerned)
        {
            return;
        }
    }
    if (!first.empty())
    {
        return;
    }
    entry->m_vtAnalysis.erase(entry->m_vtAnalysis.begin());
    if (entry->m_vtAnalysis.empty())
    {
        popNventCache();
    }
    else
    {
        runNventCache();
    }
}

// Returns true when the step is finished, and sets concerned when data belongs to it, finished or
// not. A list that has ended is emptied, which marks that part of the step as done.
bool CBejeweledBoardC::stepEnded(CCAnalysis& step, void* data, bool& concerned)
{
    concerned = false;
    switch (step.m_Type)
    {
    case AT_SWAP:
    case AT_REDEAL:
        // Null fits any swap or re-deal, so with several in a group each end takes out the first
        // one left.
        concerned = data == nullptr;
        return concerned;
    case AT_ELIMINATE:
        concerned = data == &step.m_Eliminate;
        break;
    case AT_COMBIN:
        concerned = data == &step.m_Combin;
        break;
    case AT_EXPLODE:
        concerned = data == &step.m_Explode;
        break;
    case AT_DOWN:
        concerned = data == &step.m_Down;
        // This list has a type of its own, so it is cleared here and not through the cast at the
        // end of the method.
        if (concerned)
        {
            step.m_Down.clear();
        }
        return concerned;
    case AT_ELIMINATE_EXPLODE:
        if (data == &step.m_Eliminate)
        {
            concerned = true;
            step.m_Eliminate.clear();
        }
        else if (data == &step.m_Explode)
        {
            concerned = true;
            step.m_Explode.clear();
        }
        // With gems in both lists, the explosion reports first, after 0.8 s, and the step goes on
        // waiting. The shrinking gems report after 2.1 s; then both lists are empty and the step
        // is over.
        return concerned && step.m_Eliminate.empty() && step.m_Explode.empty();
    case AT_CHANGE:
        // A change without stones names its list.
        if (data == &step.m_Change)
        {
            concerned = true;
            return true;
        }
        if (data == nullptr || step.m_Change.empty())
        {
            return false;
        }
        // Each changed cell reports for itself. With three cells, the first two ends only shorten
        // the list and the third finishes the step.
        for (auto it = step.m_Change.front().begin(); it != step.m_Change.front().end(); ++it)
        {
            if (it->get() == data)
            {
                concerned = true;
                step.m_Change.front().erase(it);
                return step.m_Change.front().empty();
            }
        }
        return false;
    default:
        return false;
    }
    if (concerned)
    {
        static_cast<CCXYZTOPtrVrVr*>(data)->clear();
    }
    return concerned;
}

void CBejeweledBoardC::onNventTimeout(float)
{
    if (m_qeNventCache.empty())
    {
        return;
    }
    const CNventCachePtr entry = m_qeNventCache.front();
    engine::logWarning("queue entry of type %d timed out", entry->m_emType);
    // The board animates these types itself; the others are played by the scene, so the gems need
    // no tidying for them.
    if (entry->m_emType == NCT_INIT || entry->m_emType == NCT_ANALYSIS ||
        entry->m_emType == NCT_REPLACE)
    {
        settleGems();
    }
    popNventCache();
}

// Puts the gems back where the matrix has them, without running the end call-backs. A gem caught
// halfway through a swap or fall returns to the cell it came from, and new gems still falling are
// dropped.
void CBejeweledBoardC::settleGems()
{
    // The board's own call-backs name parts of the entry that is going.
    stopAllActions();
    m_vtEndsAtOnce.clear();
    for (auto& falling : m_mpFalling)
    {
        dropGem(falling.second);
    }
    m_mpFalling.clear();
    for (int y = 0; y < BOARD_SIZE; ++y)
    {
        for (int x = 0; x < BOARD_SIZE; ++x)
        {
            CBejeweledC* gem = m_mxBejeweled[y][x];
            if (gem == nullptr)
            {
                continue;
            }
            gem->stopAllActions();
            // The change animation runs on the inner sprite, so stopping the gem's own actions
            // does not reach it.
            if (gem->m_pSprite != nullptr)
            {
                gem->m_pSprite->stopAllActions();
            }
            gem->setScale(1.0f);
            gem->setOpacity(kOpaque);
            gem->setPosition(getPoint(x, y));
            gem->m_nX = x;
            gem->m_nY = y;
        }
    }
}

// Gives up the board's hold on a gem. The release comes last because the gem may die with it, and
// the selection is cleared so that m_pSelected does not point to a dead gem. The caller must empty
// the matrix cell or map entry that held it.
void CBejeweledBoardC::dropGem(CBejeweledC* gem)
{
    if (gem == m_pSelected)
    {
        m_pSelected = nullptr;
    }
    removeChild(gem, true);
    gem->clear();
    gem->release();
}

// Puts a new gem into a cell in place of the one there. The old gem is dropped even when no new
// one can be made, and the cell then stays empty.
void CBejeweledBoardC::createBejeweledTO(int x, int y, int typeId, int objectId)
{
    if (!onBoard(x, y))
    {
        engine::logWarning("gem for cell (%d, %d) off the board dropped", x, y);
        return;
    }
    if (m_mxBejeweled[y][x] != nullptr)
    {
        dropGem(m_mxBejeweled[y][x]);
        m_mxBejeweled[y][x] = nullptr;
    }
    CBejeweledC* gem = CBejeweledC::bejeweledWithTOID(typeId, objectId, x, y);
    if (gem == nullptr)
    {
        return;
    }
    gem->setContentSize(engine::Size(kGemSize, kGemSize));
    // The board's own reference, given back in dropGem or the destructor.
    gem->retain();
    addChild(gem);
    gem->setPosition(getPoint(x, y));
    m_mxBejeweled[y][x] = gem;
}

void CBejeweledBoardC::removeBejeweled(int x, int y)
{
    CBejeweledC* gem = gemAt(x, y);
    if (gem == nullptr)
    {
        engine::logWarning("no gem to remove at (%d, %d)", x, y);
        return;
    }
    dropGem(gem);
    m_mxBejeweled[y][x] = nullptr;
}

void CBejeweledBoardC::removeBejeweled(const CCXYZTOPtrVrVr& cells)
{
    for (const CCXYZTOPtrVr& group : cells)
    {
        for (const CCXYZTOPtr& cell : group)
        {
            removeBejeweled(cell->x, cell->y);
        }
    }
}

void CBejeweledBoardC::removeBejeweled(const CCXYZTOPtrVrVr& cells, int keepValue)
{
    for (const CCXYZTOPtrVr& group : cells)
    {
        for (const CCXYZTOPtr& cell : group)
        {
            if (cell->z != keepValue)
            {
                removeBejeweled(cell->x, cell->y);
            }
        }
    }
}

void CBejeweledBoardC::removeChildCallBack(engine::Node*, void* data)
{
    engine::Node* child = static_cast<engine::Node*>(data);
    if (child != nullptr && child->getParent() == this)
    {
        removeChild(child, true);
    }
}

// The call-back is a method of this board, whichever node runs the action. It gets that node as
// its first argument, which is how the swap ends learn the second gem.
engine::FiniteTimeAction* CBejeweledBoardC::callBack(engine::SEL_CallFuncND end, void* data)
{
    return engine::CallFunc::create(this, end, data);
}

// The wait runs on the board and not on a gem, so it survives the removal of gems and gives one
// end for a whole list. settleGems cancels it with stopAllActions.
void CBejeweledBoardC::runAfter(float seconds, engine::SEL_CallFuncND end, void* data)
{
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds), callBack(end, data)));
}

// Moves two gems to each other's places in 0.15 s, or there and back in 0.3 s. Only b's sequence
// carries the call-back, so the end comes once, with b as the node and a as the data. The matrix
// is left to exchange.
void CBejeweledBoardC::runSwap(CBejeweledC* a, CBejeweledC* b, bool back,
                               engine::SEL_CallFuncND end)
{
    const engine::Point from = a->getPosition();
    const engine::Point to = b->getPosition();
    if (back)
    {
        a->runAction(engine::Sequence::create(engine::MoveTo::create(kSwapTime, to),
                                              engine::MoveTo::create(kSwapTime, from)));
        b->runAction(engine::Sequence::create(engine::MoveTo::create(kSwapTime, from),
                                              engine::MoveTo::create(kSwapTime, to),
                                              callBack(end, a)));
        return;
    }
    a->runAction(engine::MoveTo::create(kSwapTime, to));
    b->runAction(
        engine::Sequence::create(engine::MoveTo::create(kSwapTime, from), callBack(end, a)));
}

// Swaps two gems in the matrix and in their own cell numbers. Both cells are looked up before
// anything is written, so a failure changes nothing.
bool CBejeweledBoardC::exchange(CBejeweledC* a, CBejeweledC* b)
{
    int xa = 0;
    int ya = 0;
    int xb = 0;
    int yb = 0;
    if (a == nullptr || b == nullptr || a == b)
    {
        return false;
    }
    if (!seekBejeweledXY(a->m_nOID, xa, ya) || !seekBejeweledXY(b->m_nOID, xb, yb))
    {
        engine::logWarning("swapped gems no longer on the board");
        return false;
    }
    m_mxBejeweled[ya][xa] = b;
    m_mxBejeweled[yb][xb] = a;
    a->m_nX = xb;
    a->m_nY = yb;
    b->m_nX = xa;
    b->m_nY = ya;
    return true;
}

void CBejeweledBoardC::runActionReplaceS(CBejeweledC* a, CBejeweledC* b)
{
    if (a == nullptr || b == nullptr || a == b)
    {
        engine::logWarning("swap step without two gems skipped");
        // The step must still report an end, or its group would wait for the time-out.
        runAfter(kSwapTime, CALLFUNCND_SEL(CBejeweledBoardC::endActionReplaceS), nullptr);
        return;
    }
    runSwap(a, b, false, CALLFUNCND_SEL(CBejeweledBoardC::endActionReplaceS));
}

void CBejeweledBoardC::endActionReplaceS(engine::Node* node, void* data)
{
    removeEnabled();
    // node is b, which ran the call-back, and data is a. The matrix is updated before endStep,
    // because that can start the next group, which finds its gems by cell.
    exchange(static_cast<CBejeweledC*>(data), dynamic_cast<CBejeweledC*>(node));
    endStep(AT_SWAP, nullptr);
}

void CBejeweledBoardC::runActionReplaceC(CBejeweledC* a, CBejeweledC* b)
{
    runSwap(a, b, false, CALLFUNCND_SEL(CBejeweledBoardC::endActionReplaceC));
}

void CBejeweledBoardC::endActionReplaceC(engine::Node* node, void* data)
{
    removeEnabled();
    exchange(static_cast<CBejeweledC*>(data), dynamic_cast<CBejeweledC*>(node));
    // data is the first gem, which is what identityOf gives for a swap, so an end that does not
    // belong to the front entry is told apart.
    popNventCache(NCT_REPLACE, AT_SWAP, data);
}

void CBejeweledBoardC::runActionReplaceCR(CBejeweledC* a, CBejeweledC* b)
{
    runSwap(a, b, true, CALLFUNCND_SEL(CBejeweledBoardC::endActionReplaceCR));
}

// There is no exchange here: the gems are back in their old places and the matrix still fits.
void CBejeweledBoardC::endActionReplaceCR(engine::Node*, void* data)
{
    removeEnabled();
    popNventCache(NCT_REPLACE, AT_SWAP, data);
}

void CBejeweledBoardC::runActionRemove(const CCXYZTOPtrVrVr& cells)
{
    for (const CCXYZTOPtrVr& group : cells)
    {
        if (group.empty())
        {
            continue;
        }
        const CBejeweledC* first = gemAt(group.front()->x, group.front()->y);
        if (first != nullptr && m_pBattleScene != nullptr)
        {
            m_pBattleScene->runEliminate(first->getPosition());
        }
        for (const CCXYZTOPtr& cell : group)
        {
            CBejeweledC* gem = gemAt(cell->x, cell->y);
            if (gem == nullptr)
            {
                engine::logWarning("no gem to eliminate at (%d, %d)", cell->x, cell->y);
                continue;
            }
            gem->runAction(engine::Sequence::create(
                engine::ScaleTo::create(kPopTime, kPopScale),
                engine::Spawn::create(engine::ScaleTo::create(kFadeTime, kFadeScale),
                                      engine::FadeOut::create(kFadeTime))));
        }
    }
    // One call-back for the whole list, when the gems have faded.
    runAfter(kPopTime + kFadeTime, CALLFUNCND_SEL(CBejeweledBoardC::endActionRemove),
             const_cast<CCXYZTOPtrVrVr*>(&cells));
}

void CBejeweledBoardC::endActionRemove(engine::Node*, void* data)
{
    // The gems go before endStep, because stepEnded empties the very list that data points to.
    removeBejeweled(*static_cast<CCXYZTOPtrVrVr*>(data));
    engine::AudioEngine::getInstance().playEffect(SOUND_ELIMINATE);
    endStep(AT_ELIMINATE, data);
}

// The first cell with a type id, which is where a combine group meets and gets its new gem.
const CCXYZTO* CBejeweledBoardC::findNot0T(const CCXYZTOPtrVr& group)
{
    for (const CCXYZTOPtr& cell : group)
    {
        if (cell->t != 0)
        {
            return cell.get();
        }
    }
    return nullptr;
}

// The cell beside the target on the side where cell lies. For target (3, 3), cell (5, 3) gives (4,
// 3) and cell (5, 4) gives the diagonal (4, 4); a cell that touches the target gives itself.
CCXY CBejeweledBoardC::getAroundXY(const CCXY& target, const CCXY& cell)
{
    const int dx = cell.x > target.x ? 1 : (cell.x < target.x ? -1 : 0);
    const int dy = cell.y > target.y ? 1 : (cell.y < target.y ? -1 : 0);
    return CCXY(target.x + dx, target.y + dy);
}

// Draws the gems of each group into its target cell while shrinking them. One that touches the
// target goes straight in; one further off first moves beside the target and then in. The target's
// own gem stays still.
void CBejeweledBoardC::runActionCombin(const CCXYZTOPtrVrVr& cells)
{
    engine::AudioEngine::getInstance().playEffect(SOUND_COMBINE);
    for (const CCXYZTOPtrVr& group : cells)
    {
        const CCXYZTO* target = findNot0T(group);
        if (target == nullptr)
        {
            engine::logWarning("combine group without a target skipped");
            continue;
        }
        const CBejeweledC* first = gemAt(group.front()->x, group.front()->y);
        if (first != nullptr && m_pBattleScene != nullptr)
        {
            m_pBattleScene->runEliminate(first->getPosition());
        }
        const engine::Point centre = getPoint(*target);
        for (const CCXYZTOPtr& cell : group)
        {
            if (cell.get() == target)
            {
                continue;
            }
            CBejeweledC* gem = gemAt(cell->x, cell->y);
            if (gem == nullptr)
            {
                engine::logWarning("no gem to combine at (%d, %d)", cell->x, cell->y);
                continue;
            }
            const CCXY next = getAroundXY(*target, *cell);
            if (next.x == cell->x && next.y == cell->y)
            {
                gem->runAction(
                    engine::Spawn::create(engine::MoveTo::create(kCombineTime, centre),
                                          engine::ScaleTo::create(kCombineTime, kCombineScale)));
            }
            else
            {
                gem->runAction(engine::Sequence::create(
                    engine::MoveTo::create(kCombineFirstLeg, getPoint(next)),
                    engine::Spawn::create(
                        engine::MoveTo::create(kCombineSecondLeg, centre),
                        engine::ScaleTo::create(kCombineSecondLeg, kCombineScale))));
            }
        }
    }
    runAfter(kCombineTime, CALLFUNCND_SEL(CBejeweledBoardC::endActionCombin),
             const_cast<CCXYZTOPtrVrVr*>(&cells));
}

// Replaces the combined gems. Groups without a target were not animated, so they are left on the
// board here too. In the others each gem is removed, and a cell with a type id gets a new gem of
// that type.
void CBejeweledBoardC::endActionCombin(engine::Node*, void* data)
{
    const CCXYZTOPtrVrVr& cells = *static_cast<CCXYZTOPtrVrVr*>(data);
    for (const CCXYZTOPtrVr& group : cells)
    {
        if (findNot0T(group) == nullptr)
        {
            continue;
        }
        for (const CCXYZTOPtr& cell : group)
        {
            removeBejeweled(cell->x, cell->y);
            if (cell->t != 0)
            {
                createBejeweledTO(cell->x, cell->y, cell->t, cell->o);
            }
        }
    }
    endStep(AT_COMBIN, data);
}

void CBejeweledBoardC::runActionExplode(const CCXYZTOPtrVrVr& cells)
{
    engine::AudioEngine::getInstance().playEffect(SOUND_EXPLODE);
    for (const CCXYZTOPtrVr& group : cells)
    {
        if (group.empty())
        {
            continue;
        }
        // The blast goes to the average cell in whole numbers: columns 2, 3 and 5 give 10 / 3 = 3.
        int sumX = 0;
        int sumY = 0;
        for (const CCXYZTOPtr& cell : group)
        {
            sumX += cell->x;
            sumY += cell->y;
        }
        const int count = static_cast<int>(group.size());
        engine::ParticleSystem* blast = engine::ParticleSystem::create(EXPLODE_EFFECT);
        blast->setPosition(getPoint(sumX / count, sumY / count));
        addChild(blast);
        blast->runAction(engine::Sequence::create(
            engine::DelayTime::create(kBlastLife),
            callBack(CALLFUNCND_SEL(CBejeweledBoardC::removeChildCallBack), blast)));
    }
    // The gems vanish as the blast starts; the delay below only holds back the end of the step.
    // The blast lasts 1 s and the step 0.5 s, so it can still play when the next group starts.
    removeBejeweled(cells, KEEP_VALUE);
    runAfter(kExplodeTime, CALLFUNCND_SEL(CBejeweledBoardC::endActionExplode),
             const_cast<CCXYZTOPtrVrVr*>(&cells));
}

void CBejeweledBoardC::endActionExplode(engine::Node*, void* data)
{
    endStep(AT_EXPLODE, data);
}

void CBejeweledBoardC::runActionERemove(const CCXYZTOPtrVrVr& cells)
{
    for (const CCXYZTOPtrVr& group : cells)
    {
        for (const CCXYZTOPtr& cell : group)
        {
            CBejeweledC* gem = gemAt(cell->x, cell->y);
            if (gem == nullptr)
            {
                engine::logWarning("no gem to eliminate at (%d, %d)", cell->x, cell->y);
                continue;
            }
            gem->runAction(engine::ScaleTo::create(kShrinkTime, kCombineScale));
        }
    }
    runAfter(kShrinkTime, CALLFUNCND_SEL(CBejeweledBoardC::endActionERemove),
             const_cast<CCXYZTOPtrVrVr*>(&cells));
}

void CBejeweledBoardC::endActionERemove(engine::Node*, void* data)
{
    removeBejeweled(*static_cast<CCXYZTOPtrVrVr*>(data));
    engine::AudioEngine::getInstance().playEffect(SOUND_ELIMINATE);
    endStep(AT_ELIMINATE_EXPLODE, data);
}

// The quick half of an eliminate-and-explode step. Star bursts are chosen by z and placed by cell,
// so they need no gem there. The gems go at once, except those with KEEP_VALUE, and the end
// follows after 0.8 s.
void CBejeweledBoardC::runActionEExplode(const CCXYZTOPtrVrVr& cells)
{
    for (const CCXYZTOPtrVr& group : cells)
    {
        for (const CCXYZTOPtr& cell : group)
        {
            if (cell->z == STARS_VALUE)
            {
                particleStars(getPoint(*cell));
            }
            else if (cell->z == STARS2_VALUE)
            {
                particleStars2(getPoint(*cell));
            }
        }
    }
    removeBejeweled(cells, KEEP_VALUE);
    runAfter(kExplodeHalfTime, CALLFUNCND_SEL(CBejeweledBoardC::endActionEExplode),
             const_cast<CCXYZTOPtrVrVr*>(&cells));
    engine::AudioEngine::getInstance().playEffect(SOUND_EXPLODE);
}

void CBejeweledBoardC::endActionEExplode(engine::Node*, void* data)
{
    endStep(AT_ELIMINATE_EXPLODE, data);
}

// Grows with the square root of the rows, like a free fall: 1 row takes sqrt(0.1) = 0.32 s and 4
// rows take sqrt(0.4) = 0.63 s, twice as long.
float CBejeweledBoardC::fallTime(const CCXYTOMoveOr& move)
{
    return std::sqrt(std::abs(move.to.y - move.from.y) * kFallTimePerRow);
}

// Starts all falls together and reports one end after the longest. The matrix stays as it was
// until endActionDrop, so gemAt still finds each old gem at its starting cell, even when falls
// overlap.
void CBejeweledBoardC::runActionDrop(const CCXYTOMoveOrPtrVrVr& moves)
{
    float longest = 0;
    for (const CCXYTOMoveOrPtrVr& group : moves)
    {
        for (const CCXYTOMoveOrPtr& move : group)
        {
            // A skipped move still takes its time.
            const float d = fallTime(*move);
            longest = std::max(longest, d);
            CBejeweledC* gem = nullptr;
            if (move->isNew)
            {
                gem = CBejeweledC::bejeweledWithTOID(move->t, move->o);
                if (gem == nullptr)
                {
                    continue;
                }
                gem->setContentSize(engine::Size(kGemSize, kGemSize));
                gem->retain();
                addChild(gem);
                gem->setPosition(getPoint(move->from));
                // A new gem has no cell yet, so the board's reference is kept here under its move
                // until it lands. If it does not, settleGems or the destructor releases it.
                m_mpFalling[move.get()] = gem;
            }
            else
            {
                gem = gemAt(move->from);
                if (gem == nullptr)
                {
                    engine::logWarning("no gem to fall from (%d, %d)", move->from.x, move->from.y);
                    continue;
                }
            }
            gem->runAction(engine::EaseInOut::create(engine::MoveTo::create(d, getPoint(move->to)),
                                                     kFallEaseRate));
        }
    }
    if (longest > 0)
    {
        runAfter(longest, CALLFUNCND_SEL(CBejeweledBoardC::endActionDrop),
                 const_cast<CCXYTOMoveOrPtrVrVr*>(&moves));
        return;
    }
    // There is nothing to wait for, so the falls end at once. endStep only notes this, as the
    // group is still starting.
    endActionDrop(this, const_cast<CCXYTOMoveOrPtrVrVr*>(&moves));
}

void CBejeweledBoardC::endActionDrop(engine::Node*, void* data)
{
    const CCXYTOMoveOrPtrVrVr& moves = *static_cast<CCXYTOMoveOrPtrVrVr*>(data);
    // Every gem leaves its cell before any arrives, so the order of the
    // moves does not matter.
    std::vector<std::pair<const CCXYTOMoveOr*, CBejeweledC*>> landing;
    // Say A falls from row 1 to 2 and B from row 2 to 3. If A landed before B left, it would find
    // row 2 taken and be dropped below.
    for (const CCXYTOMoveOrPtrVr& group : moves)
    {
        for (const CCXYTOMoveOrPtr& move : group)
        {
            CBejeweledC* gem = nullptr;
            if (move->isNew)
            {
                auto made = m_mpFalling.find(move.get());
                if (made != m_mpFalling.end())
                {
                    gem = made->second;
                    m_mpFalling.erase(made);
                }
            }
            else
            {
                gem = gemAt(move->from);
                if (gem != nullptr)
                {
                    m_mxBejeweled[move->from.y][move->from.x] = nullptr;
                }
            }
            landing.push_back(std::make_pair(move.get(), gem));
        }
    }
    for (const auto& land : landing)
    {
        const CCXY& to = land.first->to;
        CBejeweledC* gem = land.second;
        if (gem == nullptr)
        {
            continue;
        }
        // A move to a cell off the board or still taken costs the falling gem, not the one already
        // there.
        if (!onBoard(to.x, to.y) || m_mxBejeweled[to.y][to.x] != nullptr)
        {
            engine::logWarning("fall onto (%d, %d) skipped", to.x, to.y);
            dropGem(gem);
            continue;
        }
        m_mxBejeweled[to.y][to.x] = gem;
        gem->m_nX = to.x;
        gem->m_nY = to.y;
    }
    endStep(AT_DOWN, data);
}

// Collects frames by counting names up from 1 until the cache has no more, so the sheet can grow
// without a change here. It needs the sheet that onEnter loads.
engine::Animation* CBejeweledBoardC::changeAnimation()
{
    std::vector<engine::SpriteFrame*> frames;
    char name[32];
    for (int i = 1;; ++i)
    {
        std::snprintf(name, sizeof name, CHANGE_FRAME, i);
        engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance().spriteFrameByName(name);
        if (frame == nullptr)
        {
            break;
        }
        frames.push_back(frame);
    }
    engine::Animation* animation =
        engine::Animation::createWithSpriteFrames(frames, kChangeFrameTime);
    animation->setRestoreOriginalFrame(true);
    return animation;
}

void CBejeweledBoardC::runActionChange(const CCXYZTOPtrVrVr& cells)
{
    if (cells.empty() || cells.front().empty())
    {
        endStep(AT_CHANGE, const_cast<CCXYZTOPtrVrVr*>(&cells));
        return;
    }
    engine::Animation* animation = changeAnimation();
    for (const CCXYZTOPtr& cell : cells.front())
    {
        CBejeweledC* gem = gemAt(cell->x, cell->y);
        if (gem == nullptr || gem->m_pSprite == nullptr)
        {
            engine::logWarning("no gem to change at (%d, %d)", cell->x, cell->y);
            // The cell reports its end although nothing plays, after the same time as the others:
            // the animation plus 0.1 s. Without it the step would wait for the time-out.
            runAfter(animation->getDuration() + kChangeReportDelay,
                     CALLFUNCND_SEL(CBejeweledBoardC::endActionChange2), cell.get());
            continue;
        }
        gem->m_pSprite->runAction(engine::Sequence::create(
            engine::Animate::create(animation),
            callBack(CALLFUNCND_SEL(CBejeweledBoardC::endActionChange), cell.get())));
    }
    engine::AudioEngine::getInstance().playEffect(SOUND_CHANGE);
}

// Looks the gem up again, as it may have gone while the animation ran; the cell then reports at
// once. Otherwise the gem gets its new type and object id, and the end follows 0.1 s later.
void CBejeweledBoardC::endActionChange(engine::Node*, void* data)
{
    const CCXYZTO* cell = static_cast<const CCXYZTO*>(data);
    CBejeweledC* gem = gemAt(cell->x, cell->y);
    if (gem == nullptr)
    {
        endStep(AT_CHANGE, data);
        return;
    }
    gem->setChange(cell->t, cell->o);
    gem->runAction(engine::Sequence::create(
        engine::DelayTime::create(kChangeReportDelay),
        callBack(CALLFUNCND_SEL(CBejeweledBoardC::endActionChange2), data)));
}

void CBejeweledBoardC::endActionChange2(engine::Node*, void* data)
{
    endStep(AT_CHANGE, data);
}

// Deals the whole board anew from two matrices, both indexed [y][x]. createBejeweledTO drops each
// old gem, and the selection with it. Without init the board stays as it is.
void CBejeweledBoardC::runActionReset(const CBBInitPtr& init)
{
    if (!init)
    {
        return;
    }
    for (int y = 0; y < BOARD_SIZE; ++y)
    {
        for (int x = 0; x < BOARD_SIZE; ++x)
        {
            createBejeweledTO(x, y, init->m_mxTID[y][x], init->m_mxOID[y][x]);
        }
    }
}

void CBejeweledBoardC::endActionReset(engine::Node*, void*)
{
}

void CBejeweledBoardC::addStars(const engine::Point& point, const char* picture)
{
    engine::Texture2D* texture = findTexture2D(picture);
    if (texture == nullptr)
    {
        engine::logWarning("no picture %s for a star burst", picture);
        return;
    }
    engine::ParticleSystem* stars = engine::ParticleSystem::createWithTotalParticles(kStarCount);
    stars->setTexture(texture);
    stars->setDuration(0.5f);
    stars->setGravity(engine::Point(0, 0));
    stars->setAngle(90);
    stars->setAngleVar(360);
    stars->setSpeed(140);
    stars->setSpeedVar(20);
    stars->setRadialAccel(-120);
    stars->setRadialAccelVar(0);
    stars->setTangentialAccel(30);
    stars->setTangentialAccelVar(0);
    stars->setPosVar(engine::Point(0, 0));
    stars->setLife(kStarLife);
    stars->setLifeVar(1.0f);
    stars->setStartSpin(0);
    stars->setStartSpinVar(0);
    stars->setEndSpin(0);
    stars->setEndSpinVar(2000);
    stars->setStartColor(engine::Color4F(0.5f, 0.5f, 0.5f, 1.0f));
    stars->setStartColorVar(engine::Color4F(0.5f, 0.5f, 0.5f, 1.0f));
    stars->setEndColor(engine::Color4F(0.1f, 0.1f, 0.1f, 0.2f));
    stars->setEndColorVar(engine::Color4F(0.1f, 0.1f, 0.1f, 0.2f));
    stars->setStartSize(25);
    stars->setStartSizeVar(0);
    stars->setEndSize(engine::ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    // 80 stars / 1 s = 80 per second; over the burst of 0.5 s that makes about 40, half of what
    // the system has room for.
    stars->setEmissionRate(kStarCount / kStarLife);
    stars->setBlendAdditive(false);
    stars->setPosition(point);
    // Gone once its particles have died, not left for the rest of the battle.
    stars->setAutoRemoveOnFinish(true);
    addChild(stars, kStarsZ);
}

void CBejeweledBoardC::particleStars(const engine::Point& point)
{
    addStars(point, STARS_PICTURE);
}

void CBejeweledBoardC::particleStars2(const engine::Point& point)
{
    addStars(point, STARS2_PICTURE);
}
