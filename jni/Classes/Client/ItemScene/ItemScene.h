#ifndef GAME_CLIENT_ITEMSCENE_ITEMSCENE_H
#define GAME_CLIENT_ITEMSCENE_ITEMSCENE_H

#include "ItemManager.h"

// The bag screen. So far only the process-wide count of unlocked bag slots,
// which every screen that grants items reads and the user-data answer
// raises.
class ItemScene
{
public:
    // Unlocked slots when the program starts.
    static constexpr int START_SLOTS = 20;

    static int getItemAvailableSlot() { return s_itemAvailableSlot; }
    // Raises the count to count when that is larger; never lowers it.
    static void setItemAvailableSlot(int count);
    // The unlocked slots that the bag's stacks leave free; negative when the
    // bag holds more stacks than are unlocked, which means no room. An empty
    // bag pointer holds nothing.
    static int getFreeSlots(const ItemManagerPtr& bag);

private:
    ItemScene() = delete;

    static int s_itemAvailableSlot;
};

#endif
