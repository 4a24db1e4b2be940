#include "EquipmentScene/EquipmentScene.h"

#include "CommonUI/ItemTips.h"

namespace
{
// Keeps node in field with a reference, letting go of the one held before.
template <typename T> void keep(T*& field, T* node)
{
    if (node == field)
    {
        return;
    }
    if (node != nullptr)
    {
        node->retain();
    }
    layoutbound::unbind(field);
    field = node;
}

// Takes a popup off the screen and drops the reference of its field.
template <typename T> void closePopup(T*& field)
{
    if (field == nullptr)
    {
        return;
    }
    T* popup = field;
    field = nullptr;
    popup->removeFromParentAndCleanup(true);
    popup->release();
}
} // namespace

EquipmentScene::EquipmentScene()
    : m_itemTips(nullptr)
    , m_gemTips(nullptr)
    , m_gemReplace(nullptr)
{
}

EquipmentScene::~EquipmentScene()
{
    layoutbound::unbind(m_itemTips);
    layoutbound::unbind(m_gemTips);
    layoutbound::unbind(m_gemReplace);
}

EquipmentScene* EquipmentScene::create()
{
    return layoutbound::create<EquipmentScene>();
}

void EquipmentScene::setItemTips(ItemTips* tips)
{
    keep(m_itemTips, tips);
}

void EquipmentScene::setGemTips(engine::Node* tips)
{
    keep(m_gemTips, tips);
}

void EquipmentScene::setGemReplace(engine::Node* box)
{
    keep(m_gemReplace, box);
}

void EquipmentScene::setAllTipsClosed()
{
    closePopup(m_itemTips);
    closePopup(m_gemTips);
    closePopup(m_gemReplace);
    // TODO(equipment): unselect the bag gem cells once the screen has them.
}
