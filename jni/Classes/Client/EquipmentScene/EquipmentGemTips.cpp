/*
 * Shows a gem's picture, star frame and text in a popup that closes as soon as a touch reaches it.
 * Load builds the popup from its layout and setEquipmentGemTips fills it from the gem's item row,
 * preferring effect lines to the row's intro. Closing clears the EquipmentScene's pointer to the
 * popup and takes it off its parent.
 */
#include "EquipmentScene/EquipmentGemTips.h"

#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "EquipmentScene/EquipmentGemEffectView.h"
#include "EquipmentScene/EquipmentLook.h"
#include "EquipmentScene/EquipmentScene.h"
#include "GameRes.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"

#include <string>

const char* const EquipmentGemTips::LAYOUT = "ccb/EquipmentGemTips.ccbi";

EquipmentGemTips::EquipmentGemTips()
    : m_icon(nullptr)
    , m_iconFrame(nullptr)
    , m_intro(nullptr)
{
}

EquipmentGemTips::~EquipmentGemTips()
{
    // Mirrors the bindings in onAssignMember; a new node member needs a line in both.
    layoutbound::unbind(m_icon);
    layoutbound::unbind(m_iconFrame);
    layoutbound::unbind(m_intro);
}

EquipmentGemTips* EquipmentGemTips::create()
{
    return layoutbound::create<EquipmentGemTips>();
}

EquipmentGemTips* EquipmentGemTips::Load()
{
    engine::NodeLoader* loader = EquipmentGemTipsLoader::loader();
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader("EquipmentGemTips", loader);
    // The loader is given up only after the library has received it.
    loader->release();
    return layoutbound::load<EquipmentGemTips>(LAYOUT);
}

void EquipmentGemTips::onEnter()
{
    engine::Sprite::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kCell, false);
}

void EquipmentGemTips::onExit()
{
    // Undoes the registration made in onEnter, so no touch is sent to a popup that has left the
    // scene.
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

void EquipmentGemTips::setEquipmentGemTips(int gemId)
{
    popupsound::play(popupsound::kShow);
    const TiXmlElement* row = GameRes::resFindItemData(gemId);
    // For an unknown gem the popup stays open with whatever its nodes already show.
    if (row == nullptr)
    {
        engine::logWarning("gem tooltip: no item %d", gemId);
        return;
    }
    equipmentlook::showPicture(m_icon, equipmentlook::attribute(row, "icon"));
    const std::string intro = equipmentlook::attribute(row, "intro");
    if (!intro.empty())
    {
        equipmentlook::setText(m_intro, intro);
    }
    std::string lines;
    // Comes after the intro on purpose: the effect lines overwrite it when the bag holds a stack
    // of the gem, and otherwise the intro stays.
    if (EquipmentGemEffectView::effectLines(gemId, EquipmentGemEffectView::gemEffectTotals(),
                                            EquipmentGemEffectView::TIPS, lines))
    {
        equipmentlook::setText(m_intro, lines);
    }
    equipmentlook::showStarFrame(m_iconFrame, equipmentlook::intAttribute(row, "star"));
}

void EquipmentGemTips::onEquipmentGemTipsClosed()
{
    // The screen may hold the last reference: keep this to the frame's end.
    retain();
    autorelease();
    if (EquipmentScene* screen = dynamic_cast<EquipmentScene*>(getParent()))
    {
        // Cleared only while the screen still points to this popup, so one that has taken its
        // place is not forgotten.
        if (screen->getGemTips() == this)
        {
            screen->setGemTips(nullptr);
        }
    }
    // Read afresh, so a popup without a parent is left alone.
    if (getParent() != nullptr)
    {
        removeFromParentAndCleanup(true);
    }
}

bool EquipmentGemTips::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    // Closes wherever the touch lies and then declines it; the autorelease in the close keeps the
    // popup alive until this call has returned.
    onEquipmentGemTipsClosed();
    return false;
}

engine::SEL_MenuHandler EquipmentGemTips::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler EquipmentGemTips::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool EquipmentGemTips::onAssignMember(engine::Object* target, const char* memberName,
                                      engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemTipsIcon", engine::Sprite, m_icon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemTipsIconFrame", engine::Sprite,
                       m_iconFrame);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemTipsIntro", engine::Label, m_intro);
    return false;
}

void EquipmentGemTips::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
