/*
 * Runs the yes-or-no step before a stack is sold. The node's own visible flag is the whole state:
 * showing and closing test it first, then play a sound, flip it and move the popup between the
 * bag's two positions. Confirming passes control to the parent bag's sellItem and leaves the popup
 * as it is, while cancelling closes it.
 */
#include "ItemScene/ItemSellCheck.h"

#include "CommonUI/PopupSound.h"
#include "ItemScene/ItemScene.h"

#include <cassert>
#include <cstring>

ItemSellCheck* ItemSellCheck::create()
{
    return layoutbound::create<ItemSellCheck>();
}

void ItemSellCheck::showItemSellCheck()
{
    if (isVisible())
    {
        return;
    }
    popupsound::play(popupsound::kShow);
    setVisible(true);
    setPosition(ItemScene::popupShownAt());
}

void ItemSellCheck::closeItemSellCheck()
{
    if (!isVisible())
    {
        return;
    }
    popupsound::play(popupsound::kClick);
    setVisible(false);
    setPosition(ItemScene::popupHiddenAt());
}

void ItemSellCheck::onCheck(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    // The popup must be a direct child of the bag. Under another parent the cast gives null, and
    // with asserts compiled out the tap only clicks.
    ItemScene* bag = dynamic_cast<ItemScene*>(getParent());
    assert(bag != nullptr);
    if (bag != nullptr)
    {
        bag->sellItem();
    }
}

void ItemSellCheck::onCancel(engine::Object*, unsigned int)
{
    closeItemSellCheck();
}

engine::SEL_MenuHandler ItemSellCheck::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler ItemSellCheck::onResolveControlSelector(engine::Object* target,
                                                                   const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onCheck") == 0)
    {
        return CONTROL_SEL(ItemSellCheck::onCheck);
    }
    if (std::strcmp(name, "onCancel") == 0)
    {
        return CONTROL_SEL(ItemSellCheck::onCancel);
    }
    return nullptr;
}

bool ItemSellCheck::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void ItemSellCheck::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    // Hides without closeItemSellCheck, which would play the click sound during loading.
    if (isVisible())
    {
        setVisible(false);
        setPosition(ItemScene::popupHiddenAt());
    }
}
