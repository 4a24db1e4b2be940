/*
 * Keeps one material slot in step with the item id it was last given and turns a tap on it into a
 * tooltip. Layout loading binds the four parts and then hides them; the gem screen later fills the
 * slot and decides whether it shows. A touch counts when it both begins and ends inside the slot,
 * and the id held at that moment picks the tooltip. Id 0 marks an empty slot, on which a tap does
 * nothing.
 */
#include "GemScene/GemMaterials.h"

#include "CommonUI/ItemTips.h"
#include "CommonUI/StarGrade.h"
#include "CommonUI/TouchPriority.h"
#include "EquipmentScene/EquipmentLook.h"
#include "GemScene/GemScene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"

#include <cassert>

namespace
{
const char* const kFramePrefix = "daojuwaikuang";
const float kTipsX = 480;
const float kTipsY = 320;
} // namespace

GemMaterials::GemMaterials()
    : m_icon(nullptr)
    , m_iconFrame(nullptr)
    , m_num(nullptr)
    , m_mask(nullptr)
    , m_itemId(0)
{
}

GemMaterials::~GemMaterials()
{
    layoutbound::unbind(m_icon);
    layoutbound::unbind(m_iconFrame);
    layoutbound::unbind(m_num);
    layoutbound::unbind(m_mask);
}

GemMaterials* GemMaterials::create()
{
    return layoutbound::create<GemMaterials>();
}

void GemMaterials::onEnter()
{
    engine::Sprite::onEnter();
    // Registered on entering and removed in onExit, so the dispatcher holds the slot just while it
    // is on stage. The two calls must stay paired.
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kCell, true);
}

void GemMaterials::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

void GemMaterials::setGemMaterials(int itemId, const std::string& picture, int star,
                                   const std::string& text, bool enough)
{
    m_itemId = itemId;
    equipmentlook::showPicture(m_icon, picture);
    equipmentlook::showAmount(m_num, m_mask, text, enough);
    // A star that is no grade leaves the frame as it was. Visibility is not set in this method;
    // the caller does that through setGemMaterialsVisible.
    if (stargrade::isGrade(star))
    {
        equipmentlook::showFrame(m_iconFrame, stargrade::framePicture(kFramePrefix, star));
    }
}

void GemMaterials::setGemMaterialsVisible(bool shown)
{
    equipmentlook::setVisible(m_icon, shown);
    equipmentlook::setVisible(m_iconFrame, shown);
    equipmentlook::setVisible(m_num, shown);
    equipmentlook::setVisible(m_mask, shown);
}

void GemMaterials::onGemMaterialsSelected()
{
    if (m_itemId == 0)
    {
        return;
    }
    // The slot must be a direct child of the screen. A build without asserts falls through to the
    // null check and opens nothing.
    GemScene* screen = dynamic_cast<GemScene*>(getParent());
    assert(screen && "_gemScene");
    if (screen == nullptr)
    {
        return;
    }
    ItemTips* tips = ItemTips::Load();
    if (tips == nullptr)
    {
        return;
    }
    tips->setItemTips(m_itemId);
    tips->setPosition(kTipsX, kTipsY);
    // The screen takes its own reference to the tooltip before it becomes a child, so
    // setItemTipsClosed can find it later.
    screen->setItemTips(tips);
    screen->addChild(tips);
}

bool GemMaterials::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    return equipmentlook::touchInside(this, touch);
}

void GemMaterials::onTouchEnded(engine::Touch* touch, engine::TouchEvent*)
{
    // Tested again at the end, so a finger that slides off the slot before lifting selects
    // nothing.
    if (equipmentlook::touchInside(this, touch))
    {
        onGemMaterialsSelected();
    }
}

engine::SEL_MenuHandler GemMaterials::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler GemMaterials::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool GemMaterials::onAssignMember(engine::Object* target, const char* memberName,
                                  engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemMaterialsIcon", engine::Sprite, m_icon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemMaterialsIconFrame", engine::Sprite,
                       m_iconFrame);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemMaterialsNum", engine::Label, m_num);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemMaterialsMask", engine::Sprite, m_mask);
    return false;
}

void GemMaterials::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    // Until the screen fills it, the slot has id 0 and shows none of its parts.
    setGemMaterialsVisible(false);
}
