/*
 * Shows one gem slot and turns a finished touch on it into a gem tooltip. setEquipmentGems stores
 * the gem, the lock flag and the slot number and picks which sprites show; the touch handlers
 * later read the stored gem and flag to decide whether to open anything. The tooltip goes to the
 * parent, so a cell has to be a direct child of an EquipmentScene. The cell is registered for
 * touches from onEnter to onExit.
 */
#include "EquipmentScene/EquipmentGems.h"

#include "CommonUI/TouchPriority.h"
#include "EquipmentScene/EquipmentGemTips.h"
#include "EquipmentScene/EquipmentLook.h"
#include "EquipmentScene/EquipmentScene.h"
#include "GameRes.h"
#include "engine/input/TouchDispatcher.h"

#include <cassert>
#include <string>

namespace
{
const char* const kBackPrefix = "Icon/gemslot/baoshidi";
const int kSlots = 6;
const float kTipsX = 480;
const float kTipsY = 320;
} // namespace

// Starts locked and without a gem, so a touch before the first setEquipmentGems opens nothing.
EquipmentGems::EquipmentGems()
    : m_iconBack(nullptr)
    , m_icon(nullptr)
    , m_lock(nullptr)
    , m_gemId(0)
    , m_slot(0)
    , m_locked(true)
{
}

EquipmentGems::~EquipmentGems()
{
    layoutbound::unbind(m_iconBack);
    layoutbound::unbind(m_icon);
    layoutbound::unbind(m_lock);
}

EquipmentGems* EquipmentGems::create()
{
    return layoutbound::create<EquipmentGems>();
}

void EquipmentGems::onEnter()
{
    engine::Sprite::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kCell, true);
}

void EquipmentGems::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

void EquipmentGems::setEquipmentGems(int gemId, bool locked, int slot)
{
    m_gemId = gemId;
    m_locked = locked;
    m_slot = slot;
    // A locked slot returns before its background and gem are looked up; the lock mark stands
    // alone.
    if (locked)
    {
        equipmentlook::setVisible(m_iconBack, false);
        equipmentlook::setVisible(m_icon, false);
        equipmentlook::setVisible(m_lock, true);
        return;
    }
    // Slot 3 gives "Icon/gemslot/baoshidi3.png"; a number outside 1 to 6 keeps the background
    // picture shown before.
    if (slot >= 1 && slot <= kSlots)
    {
        equipmentlook::showPicture(m_iconBack, kBackPrefix + std::to_string(slot) + ".png");
    }
    equipmentlook::setVisible(m_iconBack, true);
    equipmentlook::setVisible(m_lock, false);
    equipmentlook::setVisible(m_icon, gemId != 0);
    if (gemId == 0)
    {
        return;
    }
    // Worn gems come from web answers.
    const TiXmlElement* row = GameRes::resFindItemData(gemId);
    if (row == nullptr)
    {
        engine::logWarning("gem slot %d: no item %d", slot, gemId);
        equipmentlook::setVisible(m_icon, false);
        return;
    }
    equipmentlook::showPicture(m_icon, equipmentlook::attribute(row, "icon"));
}

void EquipmentGems::onEquipmentGemsSelected()
{
    if (m_gemId == 0 || m_locked)
    {
        return;
    }
    // The assert stops a debug build when the parent is another kind of node; the null test below
    // covers builds without asserts.
    EquipmentScene* screen = dynamic_cast<EquipmentScene*>(getParent());
    assert(screen && "_equipmentScene");
    EquipmentGemTips* tips = EquipmentGemTips::Load();
    if (screen == nullptr || tips == nullptr)
    {
        return;
    }
    tips->setEquipmentGemTips(m_gemId);
    tips->setPosition(kTipsX, kTipsY);
    // The screen takes its own reference here, which lets setAllTipsClosed remove the tooltip
    // later.
    screen->setGemTips(tips);
    screen->addChild(tips);
}

bool EquipmentGems::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    return equipmentlook::touchInside(this, touch);
}

void EquipmentGems::onTouchEnded(engine::Touch* touch, engine::TouchEvent*)
{
    // The touch must also end inside the cell, so sliding the finger off cancels it.
    if (equipmentlook::touchInside(this, touch))
    {
        onEquipmentGemsSelected();
    }
}

engine::SEL_MenuHandler EquipmentGems::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler EquipmentGems::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool EquipmentGems::onAssignMember(engine::Object* target, const char* memberName,
                                   engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemsIconBack", engine::Sprite,
                       m_iconBack);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemsIcon", engine::Sprite, m_icon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemsLock", engine::Sprite, m_lock);
    return false;
}

void EquipmentGems::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    // The gem picture stays hidden until setEquipmentGems finds a gem to show.
    equipmentlook::setVisible(m_icon, false);
}
