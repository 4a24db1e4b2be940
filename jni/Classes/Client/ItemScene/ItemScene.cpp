#include "ItemScene/ItemScene.h"

int ItemScene::s_itemAvailableSlot = ItemScene::START_SLOTS;

void ItemScene::setItemAvailableSlot(int count)
{
    if (count > s_itemAvailableSlot)
    {
        s_itemAvailableSlot = count;
    }
}
