/*
 * Shows one material a smithing step needs, with its count against the bag, and opens the item
 * tooltip on a finished touch. The screen first shows or empties the cell with
 * setEquipmentMaterialsVisible and then fills it with setEquipmentMaterials. m_itemId ties the two
 * halves together: it is set with the look and read by the touch, and 0 stands for an empty cell.
 * Like a gem slot, the cell must be a direct child of an EquipmentScene.
 */
#include "EquipmentScene/EquipmentMaterials.h"

#include "CommonUI/ItemTips.h"
#include "CommonUI/TouchPriority.h"
#include "EquipmentScene/EquipmentLook.h"
#include "EquipmentScene/EquipmentScene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"

#include <cassert>

namespace
{
const float kTipsX = 480;
const float kTipsY = 320;
} // namespace

EquipmentMaterials::EquipmentMaterials()
    : m_icon(nullptr)
    , m_iconFrame(nullptr)
    , m_num(nullptr)
    , m_mask(nullptr)
    , m_itemId(0)
{
}

EquipmentMaterials::~EquipmentMaterials()
{
    layoutbound::unbind(m_icon);
    layoutbound::unbind(m_iconFrame);
    layoutbound::unbind(m_num);
    layoutbound::unbind(m_mask);
}

EquipmentMaterials* EquipmentMaterials::create()
{
    return layoutbound::create<EquipmentMaterials>();
}

void EquipmentMaterials::onEnter()
{
    engine::Sprite::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kCell, false);
}

void EquipmentMaterials::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

// Changes pictures, text and colours but no visible flag, so a cell emptied before has to be shown
// first. An empty picture name or a star outside 1 to 5 keeps the earlier look of that sprite.
void EquipmentMaterials::setEquipmentMaterials(int itemId, const std::string& picture, int star,
                                               const std::string& text, bool enough)
{
    m_itemId = itemId;
    equipmentlook::showPicture(m_icon, picture);
    equipmentlook::showAmount(m_num, m_mask, text, enough);
    equipmentlook::showStarFrame(m_iconFrame, star);
}

// Emptying leaves the frame sprite visible with the empty picture and clears the item id, so the
// cell opens no tooltip. Showing it again brings back neither the id nor the star frame;
// setEquipmentMaterials has to follow.
void EquipmentMaterials::setEquipmentMaterialsVisible(bool shown)
{
    equipmentlook::setVisible(m_icon, shown);
    equipmentlook::setVisible(m_num, shown);
    equipmentlook::setVisible(m_mask, shown);
    if (!shown)
    {
        equipmentlook::showFrame(m_iconFrame, equipmentlook::kEmptyFrame);
        m_itemId = 0;
    }
}

void EquipmentMaterials::onEquipmentMaterialsSelected()
{
    // The visible flag matters because the screen hides the cells on its gem page while their item
    // ids stay set.
    if (m_itemId == 0 || !isVisible())
    {
        return;
    }
    EquipmentScene* screen = dynamic_cast<EquipmentScene*>(getParent());
    assert(screen && "_equipmentScene");
    ItemTips* tips = ItemTips::Load();
    if (screen == nullptr || tips == nullptr)
    {
        return;
    }
    tips->setItemTips(m_itemId);
    tips->setPosition(kTipsX, kTipsY);
    // Registered with the screen before it is added, so that the next setAllTipsClosed can take it
    // down.
    screen->setItemTips(tips);
    screen->addChild(tips);
}

bool EquipmentMaterials::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    return equipmentlook::touchInside(this, touch);
}

void EquipmentMaterials::onTouchEnded(engine::Touch* touch, engine::TouchEvent*)
{
    if (equipmentlook::touchInside(this, touch))
    {
        onEquipmentMaterialsSelected();
    }
}

engine::SEL_MenuHandler EquipmentMaterials::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler EquipmentMaterials::onResolveControlSelector(engine::Object*,
                                                                        const char*)
{
    return nullptr;
}

bool EquipmentMaterials::onAssignMember(engine::Object* target, const char* memberName,
                                        engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentMaterialsIcon", engine::Sprite, m_icon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentMaterialsIconFrame", engine::Sprite,
                       m_iconFrame);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentMaterialsNum", engine::Label, m_num);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentMaterialsMask", engine::Sprite, m_mask);
    return false;
}

void EquipmentMaterials::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    // The frame is left out here, so a cell not yet filled still shows its frame.
    equipmentlook::setVisible(m_icon, false);
    equipmentlook::setVisible(m_num, false);
    equipmentlook::setVisible(m_mask, false);
}
