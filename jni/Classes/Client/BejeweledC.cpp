/*
 * Builds and rebuilds the picture node of one board stone from the stone table. The factory stores
 * the object id and the table row first and then runs init, which makes the sprite and sets the
 * plain state; setChange goes through init again when the stone becomes another type. The table
 * row chooses both the picture's file name and the glow behind it, so m_pTable must be set before
 * any picture work, and after clear the setters do nothing.
 */
#include "BejeweledC.h"

#include "CBejeweledTable.h"
#include "CBejeweledTableMap.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/GameAnimationManager.h"
#include "engine/base/Logger.h"
#include "engine/nodes/Sprite.h"

namespace
{
const float kPictureScale = 0.8f;
// The looping glow behind a stone that explodes in a square.
const int kSquareGlowId = 12001;
const float kSquareGlowScale = 0.6f;
const int kSquareGlowZ = -1;

std::string pictureOf(const CBejeweledTable& type, int state)
{
    return type.m_strName + (state == CBejeweledC::STATE_LIT ? "_l.png" : ".png");
}
} // namespace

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

CBejeweledC* CBejeweledC::bejeweledWithTOID(int typeId, int objectId)
{
    // Type ids come from the other phone in a battle between players.
    const CBejeweledTable* type = CBejeweledTableMap::find(typeId);
    if (type == nullptr)
    {
        engine::logWarning("no stone type %d: no gem", typeId);
        return nullptr;
    }
    CBejeweledC* gem = new CBejeweledC;
    gem->m_nOID = objectId;
    gem->m_pTable = type;
    // init fails without m_pTable, so the row has to be stored before this call. A gem that fails
    // is deleted directly because it has not been autoreleased yet.
    if (!gem->init())
    {
        delete gem;
        return nullptr;
    }
    gem->autorelease();
    return gem;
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
    if (m_pTable == nullptr)
    {
        return false;
    }
    // On a rebuild from setChange the old sprite goes first, or two pictures would lie on top of
    // each other.
    if (m_pSprite != nullptr)
    {
        removeChild(m_pSprite, true);
        m_pSprite = nullptr;
    }
    m_nState = STATE_NORMAL;
    m_pSprite = engine::Sprite::createWithSpriteFrame(findFrame(pictureOf(*m_pTable, m_nState)));
    if (m_pSprite == nullptr)
    {
        return false;
    }
    m_pSprite->setScale(kPictureScale);
    if ((m_pTable->m_eUse & BU_SQUARE) != 0)
    {
        GameAnimationManager::getInstance().LightEffectOnBack(kSquareGlowId, this, kSquareGlowScale,
                                                              kSquareGlowZ);
    }
    else
    {
        // A gem changed from a square-explosion stone drops its glow.
        GameAnimationManager::getInstance().HideLightEffect(this);
    }
    addChild(m_pSprite);
    return true;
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
    m_pSprite = nullptr;
    removeAllChildrenWithCleanup(true);
}

void CBejeweledC::setState(int state)
{
    if (m_pSprite == nullptr || m_pTable == nullptr || state == m_nState)
    {
        return;
    }
    m_nState = state;
    if (state == STATE_NORMAL || state == STATE_LIT)
    {
        m_pSprite->setDisplayFrame(findFrame(pictureOf(*m_pTable, state)));
    }
}

void CBejeweledC::setChange(int typeId, int objectId)
{
    if (m_pTable == nullptr)
    {
        return;
    }
    // The object id is taken over before the type is looked at, so a gem of the same type, or of
    // an unknown one, still gets its new id.
    m_nOID = objectId;
    if (typeId == m_pTable->m_nTID)
    {
        return;
    }
    const CBejeweledTable* type = CBejeweledTableMap::find(typeId);
    if (type == nullptr)
    {
        engine::logWarning("no stone type %d: gem %d keeps its picture", typeId, objectId);
        return;
    }
    m_pTable = type;
    init();
}
