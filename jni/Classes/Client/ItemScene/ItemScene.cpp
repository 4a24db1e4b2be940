#include "ItemScene/ItemScene.h"

int ItemScene::s_itemAvailableSlot = ItemScene::START_SLOTS;

void ItemScene::setItemAvailableSlot(int count)
{
    if (count > s_itemAvailableSlot)
    {
        s_itemAvailableSlot = count;
    }
}

int ItemScene::getFreeSlots(const ItemManagerPtr& bag)
{
    const int stacks = bag ? static_cast<int>(bag->m_items.size()) : 0;
    return s_itemAvailableSlot - stacks;
}
