/*
 * Shows one composable item as a cell of the gem list and passes a tap on it to the screen.
 * setGemSingle stores the item id and dresses the cell; a touch that begins and ends inside it
 * then hands that id to GemScene::selectGemSingle. The cell keeps no pointer to the screen but
 * looks it up through the running scene at each tap.
 */
#include "GemScene/GemSingle.h"

#include "CommonUI/StarGrade.h"
#include "CommonUI/TouchPriority.h"
#include "EquipmentScene/EquipmentLook.h"
#include "GemScene/GemScene.h"
#include "engine/app/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"

namespace
{
const char* const kFramePrefix = "daojuwaikuang";
} // namespace

const char* const GemSingle::LAYOUT = "ccb/GemSingle.ccbi";

GemSingle::GemSingle()
    : m_icon(nullptr)
    , m_iconFrame(nullptr)
    , m_name(nullptr)
    , m_itemId(0)
{
}

GemSingle::~GemSingle()
{
    layoutbound::unbind(m_icon);
    layoutbound::unbind(m_iconFrame);
    layoutbound::unbind(m_name);
}

GemSingle* GemSingle::create()
{
    return layoutbound::create<GemSingle>();
}

GemSingle* GemSingle::Load()
{
    return layoutbound::load<GemSingle>(LAYOUT);
}

void GemSingle::onEnter()
{
    engine::Sprite::onEnter();
    // Paired with the removal in onExit, so a cell that has left the stage gets no more touches.
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kCell, true);
}

void GemSingle::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

void GemSingle::onGemSingleSelected()
{
    // A cell that was never filled has id 0 and ignores taps.
    if (m_itemId == 0)
    {
        return;
    }
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    if (running == nullptr || running->getChildren().empty())
    {
        return;
    }
    // The screen must be the first child of the running scene; a node placed before it would stop
    // the list from selecting. If the first child is of another type, the tap does nothing.
    if (GemScene* screen = dynamic_cast<GemScene*>(running->getChildren()[0]))
    {
        screen->selectGemSingle(m_itemId);
    }
}

bool GemSingle::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    return equipmentlook::touchInside(this, touch);
}

void GemSingle::onTouchEnded(engine::Touch* touch, engine::TouchEvent*)
{
    // Lifting the finger outside the cell cancels the choice.
    if (equipmentlook::touchInside(this, touch))
    {
        onGemSingleSelected();
    }
}

// Can be called again to reuse the cell for another item. An empty name keeps the old text, and a
// star that is no grade keeps the old colour and frame, while the id is replaced in every case.
void GemSingle::setGemSingle(int itemId, const std::string& picture, int star,
                             const std::string& name)
{
    setVisible(true);
    m_itemId = itemId;
    equipmentlook::showPicture(m_icon, picture);
    if (!name.empty())
    {
        equipmentlook::setText(m_name, name);
    }
    if (!stargrade::isGrade(star))
    {
        return;
    }
    // An unbound label skips just the colouring; the frame is still set.
    if (m_name != nullptr)
    {
        m_name->setColor(stargrade::colour(star));
    }
    equipmentlook::showFrame(m_iconFrame, stargrade::framePicture(kFramePrefix, star));
}

engine::SEL_MenuHandler GemSingle::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler GemSingle::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool GemSingle::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemSingleIcon", engine::Sprite, m_icon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemSingleIconFrame", engine::Sprite,
                       m_iconFrame);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemSingleName", engine::Label, m_name);
    return false;
}

// Nothing to prepare here: the constructor has already set the id to 0, and setGemSingle makes the
// cell visible when it fills it.
void GemSingle::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
