/*
 * Asks the player to confirm buying bag slots and prices the request. ItemScene passes the wanted
 * total and the unlocked count; the wanted total is kept until the popup closes, and a confirm
 * hands it to the parent ItemScene, whose buySlot sends the request. Confirming leaves the popup
 * open, and ItemScene closes it once the purchase has succeeded. Both buttons find the bag through
 * getParent, so the popup has to be a direct child of an ItemScene.
 */
#include "ItemScene/ItemBuySlotCheck.h"

#include "CombatMath.h"
#include "CommonUI/PopupSound.h"
#include "ItemScene/ItemScene.h"
#include "engine/nodes/Label.h"

#include <cassert>
#include <cstring>
#include <string>

namespace
{
// Slot s costs kSlotCost * (s - ItemScene::START_SLOTS) diamonds.
const int kSlotCost = 2;
} // namespace

ItemBuySlotCheck::ItemBuySlotCheck()
    : m_num(nullptr)
    , m_diamond(nullptr)
    , m_newCount(0)
{
}

ItemBuySlotCheck::~ItemBuySlotCheck()
{
    layoutbound::unbind(m_num);
    layoutbound::unbind(m_diamond);
}

ItemBuySlotCheck* ItemBuySlotCheck::create()
{
    return layoutbound::create<ItemBuySlotCheck>();
}

int ItemBuySlotCheck::slotPrice(int newCount, int unlocked)
{
    if (newCount <= unlocked)
    {
        return 0;
    }
    // The series over the cells unlocked + 1 to newCount in closed form:
    // with a cost step of 2 it is the cells times the first and the last
    // slot less twice START_SLOTS. The cells are below 2^32 and the
    // saturated factor at most 2^31, so the product fits in 64 bits, and
    // saturating the factor first keeps its sign.
    static_assert(kSlotCost == 2, "the closed form is for a cost step of 2");
    // From 20 unlocked slots to 23 there are 3 cells and ends is 20 + 1 + 23 - 40 = 4, so the
    // price is 3 * 4 = 12, the same as 2 + 4 + 6 for slots 21, 22 and 23.
    const long long cells = static_cast<long long>(newCount) - unlocked;
    const long long ends =
        static_cast<long long>(unlocked) + 1 + newCount - 2LL * ItemScene::START_SLOTS;
    return CombatMath::saturate(cells * CombatMath::saturate(ends));
}

void ItemBuySlotCheck::showItemBuySlotCheck(int newCount, int unlocked)
{
    // Stored before the visibility test, so a call while the popup is open replaces the pending
    // count and the texts without a second sound or move.
    m_newCount = newCount;
    if (!isVisible())
    {
        popupsound::play(popupsound::kShow);
        setVisible(true);
        setPosition(ItemScene::popupShownAt());
    }
    if (newCount > unlocked)
    {
        if (m_num != nullptr)
        {
            m_num->setString(
                std::to_string(CombatMath::saturate(static_cast<long long>(newCount) - unlocked)));
        }
        if (m_diamond != nullptr)
        {
            m_diamond->setString(std::to_string(slotPrice(newCount, unlocked)));
        }
    }
}

void ItemBuySlotCheck::closeItemBuySlotCheck()
{
    if (!isVisible())
    {
        return;
    }
    popupsound::play(popupsound::kClick);
    setVisible(false);
    setPosition(ItemScene::popupHiddenAt());
    m_newCount = 0;
}

void ItemBuySlotCheck::onBuySlotCheck(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    ItemScene* bag = dynamic_cast<ItemScene*>(getParent());
    assert(bag != nullptr);
    if (bag != nullptr)
    {
        bag->buySlot(m_newCount);
    }
}

void ItemBuySlotCheck::onBuySlotCancel(engine::Object*, unsigned int)
{
    // Closing comes first and clears the pending count; then the bag takes the marks off the cells
    // that were chosen for the purchase.
    closeItemBuySlotCheck();
    ItemScene* bag = dynamic_cast<ItemScene*>(getParent());
    assert(bag != nullptr);
    if (bag != nullptr)
    {
        bag->setItemSingleLockDisplay(false);
    }
}

engine::SEL_MenuHandler ItemBuySlotCheck::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler ItemBuySlotCheck::onResolveControlSelector(engine::Object* target,
                                                                      const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onBuySlotCheck") == 0)
    {
        return CONTROL_SEL(ItemBuySlotCheck::onBuySlotCheck);
    }
    if (std::strcmp(name, "onBuySlotCancel") == 0)
    {
        return CONTROL_SEL(ItemBuySlotCheck::onBuySlotCancel);
    }
    return nullptr;
}

bool ItemBuySlotCheck::onAssignMember(engine::Object* target, const char* memberName,
                                      engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "itemBuySlotCheckNum", engine::Label, m_num);
    LAYOUT_BIND_MEMBER(target, memberName, node, "itemBuySlotCheckDiamond", engine::Label,
                       m_diamond);
    return false;
}

void ItemBuySlotCheck::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    // A popup that the layout leaves visible is hidden here without the click sound that
    // closeItemBuySlotCheck would play.
    if (isVisible())
    {
        setVisible(false);
        setPosition(ItemScene::popupHiddenAt());
    }
}
