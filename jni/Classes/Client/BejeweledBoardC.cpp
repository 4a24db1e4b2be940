#include "BejeweledBoardC.h"

#include "BejeweledC.h"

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

// TODO(battle-layer): the queue.
void CBejeweledBoardC::pushNventCache(const CNventCachePtr&)
{
}

void CBejeweledBoardC::runNventCache()
{
}

void CBejeweledBoardC::popNventCache()
{
}

void CBejeweledBoardC::popNventCache(emNventCacheType, emAnalysisType, void*)
{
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
