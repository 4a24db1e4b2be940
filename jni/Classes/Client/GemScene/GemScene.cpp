#include "GemScene/GemScene.h"

#include "CommonUI/ItemTips.h"

GemScene::GemScene()
    : m_itemTips(nullptr)
{
}

GemScene::~GemScene()
{
    layoutbound::unbind(m_itemTips);
}

GemScene* GemScene::create()
{
    return layoutbound::create<GemScene>();
}

void GemScene::setItemTips(ItemTips* tips)
{
    if (tips == m_itemTips)
    {
        return;
    }
    if (tips != nullptr)
    {
        tips->retain();
    }
    layoutbound::unbind(m_itemTips);
    m_itemTips = tips;
}

void GemScene::setItemTipsClosed()
{
    if (m_itemTips == nullptr)
    {
        return;
    }
    ItemTips* tips = m_itemTips;
    m_itemTips = nullptr;
    tips->removeFromParentAndCleanup(true);
    tips->release();
}
