#include "BejeweledC.h"

CBejeweledC::CBejeweledC()
    : m_nOID(0)
    , m_pTable(nullptr)
    , m_pSprite(nullptr)
    , m_nState(-1)
    , m_nX(0)
    , m_nY(0)
{
}

CBejeweledC::~CBejeweledC()
{
}

// TODO(board-view): the gem's bodies.
CBejeweledC* CBejeweledC::bejeweledWithTOID(int, int)
{
    return nullptr;
}

CBejeweledC* CBejeweledC::bejeweledWithTOID(int typeId, int objectId, int x, int y)
{
    CBejeweledC* gem = bejeweledWithTOID(typeId, objectId);
    if (gem != nullptr)
    {
        gem->m_nX = x;
        gem->m_nY = y;
    }
    return gem;
}

bool CBejeweledC::init()
{
    return engine::Node::init();
}

void CBejeweledC::onEnter()
{
    engine::Node::onEnter();
}

void CBejeweledC::onExit()
{
    engine::Node::onExit();
}

void CBejeweledC::clear()
{
    m_pTable = nullptr;
}

void CBejeweledC::setState(int state)
{
    m_nState = state;
}

void CBejeweledC::setChange(int, int)
{
}
