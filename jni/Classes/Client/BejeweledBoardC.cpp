#include "BejeweledBoardC.h"

#include "BattleScene.h"
#include "BejeweledC.h"
#include "engine/base/Logger.h"

namespace
{
// Cell pitch and the centre of cell (0, 0).
const float kPitch = 74.0f;
const float kFirstX = -222.0f;
const float kFirstY = 221.0f;
} // namespace

CBejeweledBoardC::CBejeweledBoardC()
    : m_pBattleScene(nullptr)
    , m_pSelected(nullptr)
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

engine::Point CBejeweledBoardC::getPoint(int x, int y)
{
    return engine::Point(kPitch * x + kFirstX, -kPitch * y + kFirstY);
}

engine::Point CBejeweledBoardC::getPoint(const CCXY& cell)
{
    return getPoint(cell.x, cell.y);
}

// TODO(board-view): input, the local checks and the board animations.
bool CBejeweledBoardC::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    return false;
}

void CBejeweledBoardC::onTouchMoved(engine::Touch*, engine::TouchEvent*)
{
}

void CBejeweledBoardC::onTouchEnded(engine::Touch*, engine::TouchEvent*)
{
}

void CBejeweledBoardC::onEnter()
{
    engine::Node::onEnter();
}

void CBejeweledBoardC::onExit()
{
    engine::Node::onExit();
}

CBejeweledC* CBejeweledBoardC::seekBejeweled(const engine::Point&) const
{
    return nullptr;
}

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

void CBejeweledBoardC::getColourMatrix(int matrix[BOARD_SIZE][BOARD_SIZE]) const
{
    for (int row = 0; row < BOARD_SIZE; ++row)
    {
        for (int column = 0; column < BOARD_SIZE; ++column)
        {
            matrix[row][column] = 0;
        }
    }
}

bool CBejeweledBoardC::isReplace(CBejeweledC*, CBejeweledC*) const
{
    return false;
}

bool CBejeweledBoardC::isEliminate(CBejeweledC*, CBejeweledC*) const
{
    return false;
}

void CBejeweledBoardC::removeEnabled()
{
}

bool CBejeweledBoardC::onEventC2CReplace(CBejeweledC*, CBejeweledC*)
{
    return false;
}

void CBejeweledBoardC::pushNventCache(const CNventCachePtr& entry)
{
    m_qeNventCache.push_back(entry);
    if (m_qeNventCache.size() == 1)
    {
        runNventCache();
    }
}

CBejeweledC* CBejeweledBoardC::gemAt(const CCXY& cell) const
{
    if (cell.x < 0 || cell.x >= BOARD_SIZE || cell.y < 0 || cell.y >= BOARD_SIZE)
    {
        return nullptr;
    }
    return m_mxBejeweled[cell.y][cell.x];
}

void CBejeweledBoardC::runNventCache()
{
    if (m_qeNventCache.empty())
    {
        return;
    }
    // Keeps the entry alive when it is popped while it starts.
    const CNventCachePtr entry = m_qeNventCache.front();
    BattleScene* scene = m_pBattleScene;
    switch (entry->m_emType)
    {
    case NCT_INIT:
        runActionReset(entry->m_pBBInit);
        return;
    case NCT_ANALYSIS:
        runAnalysisGroup(entry);
        return;
    case NCT_REPLACE:
        entry->m_pBejeweledA = gemAt(entry->m_xyA);
        entry->m_pBejeweledB = gemAt(entry->m_xyB);
        if (isEliminate(entry->m_pBejeweledA, entry->m_pBejeweledB))
        {
            runActionReplaceC(entry->m_pBejeweledA, entry->m_pBejeweledB);
        }
        else
        {
            runActionReplaceCR(entry->m_pBejeweledA, entry->m_pBejeweledB);
        }
        return;
    case NCT_USESKILL:
        if (scene != nullptr && entry->m_pUseSkill)
        {
            scene->runCastSpell(entry->m_pUseSkill);
            return;
        }
        break;
    case NCT_ATTACK:
        if (scene != nullptr && entry->m_pAttack)
        {
            scene->runAttack(entry->m_pAttack);
            return;
        }
        break;
    case NCT_ADDEFFECT:
        if (scene != nullptr && entry->m_pAddEffect && scene->runAddEffect(entry->m_pAddEffect))
        {
            return;
        }
        break;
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
    popNventCache();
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
    for (auto it = first.begin(); it != first.end();)
    {
        if (!isShownKind(*it))
        {
            engine::logWarning("board analysis step of kind %d dropped", *it ? (*it)->m_Type : AT_NONE);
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
    // A copy: steps that end within their start change the group.
    const CCAnalysisPtrVr steps = first;
    int redeals = 0;
    for (const CCAnalysisPtr& step : steps)
    {
        switch (step->m_Type)
        {
        case AT_SWAP:
            runActionReplaceS(gemAt(step->m_CXY1), gemAt(step->m_CXY2));
            break;
        case AT_ELIMINATE:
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
            ++redeals;
            break;
        }
    }
    // A re-deal ends as soon as it has started.
    for (int i = 0; i < redeals; ++i)
    {
        if (m_qeNventCache.empty() || m_qeNventCache.front() != entry)
        {
            break;
        }
        popNventCache(NCT_ANALYSIS, AT_REDEAL, nullptr);
    }
}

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

void CBejeweledBoardC::popNventCache()
{
    if (m_qeNventCache.empty())
    {
        engine::logWarning("m_qeNventCache empty");
        return;
    }
    m_qeNventCache.pop_front();
    runNventCache();
}

void CBejeweledBoardC::popNventCache(emNventCacheType type, emAnalysisType, void* data)
{
    if (m_qeNventCache.empty())
    {
        return;
    }
    const CNventCachePtr entry = m_qeNventCache.front();
    if (entry->m_emType != type)
    {
        engine::logError("end of a queue entry of type %d while type %d plays", type, entry->m_emType);
        return;
    }
    if (type != NCT_ANALYSIS)
    {
        popNventCache();
        return;
    }
    if (entry->m_vtAnalysis.empty())
    {
        return;
    }
    CCAnalysisPtrVr& first = entry->m_vtAnalysis.front();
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

bool CBejeweledBoardC::stepEnded(CCAnalysis& step, void* data, bool& concerned)
{
    concerned = false;
    switch (step.m_Type)
    {
    case AT_SWAP:
    case AT_REDEAL:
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
        return concerned && step.m_Eliminate.empty() && step.m_Explode.empty();
    case AT_CHANGE:
        if (data == nullptr || step.m_Change.empty())
        {
            return false;
        }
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

void CBejeweledBoardC::createBejeweledTO(int, int, int, int)
{
}

void CBejeweledBoardC::removeBejeweled(int, int)
{
}

void CBejeweledBoardC::removeBejeweled(const CCXYZTOPtrVrVr&)
{
}

void CBejeweledBoardC::removeBejeweled(const CCXYZTOPtrVrVr&, int)
{
}

void CBejeweledBoardC::removeChildCallBack(engine::Node*, void*)
{
}

void CBejeweledBoardC::runActionReplaceS(CBejeweledC*, CBejeweledC*)
{
}

void CBejeweledBoardC::endActionReplaceS(engine::Node*, void*)
{
}

void CBejeweledBoardC::runActionReplaceC(CBejeweledC*, CBejeweledC*)
{
}

void CBejeweledBoardC::endActionReplaceC(engine::Node*, void*)
{
}

void CBejeweledBoardC::runActionReplaceCR(CBejeweledC*, CBejeweledC*)
{
}

void CBejeweledBoardC::endActionReplaceCR(engine::Node*, void*)
{
}

void CBejeweledBoardC::runActionRemove(const CCXYZTOPtrVrVr&)
{
}

void CBejeweledBoardC::endActionRemove(engine::Node*, void*)
{
}

void CBejeweledBoardC::runActionCombin(const CCXYZTOPtrVrVr&)
{
}

void CBejeweledBoardC::endActionCombin(engine::Node*, void*)
{
}

void CBejeweledBoardC::runActionExplode(const CCXYZTOPtrVrVr&)
{
}

void CBejeweledBoardC::endActionExplode(engine::Node*, void*)
{
}

void CBejeweledBoardC::runActionERemove(const CCXYZTOPtrVrVr&)
{
}

void CBejeweledBoardC::endActionERemove(engine::Node*, void*)
{
}

void CBejeweledBoardC::runActionEExplode(const CCXYZTOPtrVrVr&)
{
}

void CBejeweledBoardC::endActionEExplode(engine::Node*, void*)
{
}

void CBejeweledBoardC::runActionDrop(const CCXYTOMoveOrPtrVrVr&)
{
}

void CBejeweledBoardC::endActionDrop(engine::Node*, void*)
{
}

void CBejeweledBoardC::runActionChange(const CCXYZTOPtrVrVr&)
{
}

void CBejeweledBoardC::endActionChange(engine::Node*, void*)
{
}

void CBejeweledBoardC::endActionChange2(engine::Node*, void*)
{
}

void CBejeweledBoardC::runActionReset(const CBBInitPtr&)
{
}

void CBejeweledBoardC::endActionReset(engine::Node*, void*)
{
}

void CBejeweledBoardC::particleStars(const engine::Point&)
{
}

void CBejeweledBoardC::particleStars2(const engine::Point&)
{
}
