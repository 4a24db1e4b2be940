/*
 * Shows one bag gem with its count, and opens the replace box on the parent EquipmentScene when a
 * touch both begins and ends inside the cell. setEquipmentGemSingle fills the cell, and item id 0
 * marks it as empty, which makes a selection do nothing. Before the box opens, the gem's rank is
 * checked against the slot range and the screen's slot locks. The lace shows the selection until
 * unselectEquipmentGemSingle resets it.
 */
#include "EquipmentScene/EquipmentGemSingle.h"

#include "CommonUI/MessageBox2.h"
#include "CommonUI/TouchPriority.h"
#include "EquipmentScene/EquipmentGemReplace.h"
#include "EquipmentScene/EquipmentLook.h"
#include "EquipmentScene/EquipmentScene.h"
#include "GameRes.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"

#include <cassert>
#include <string>

namespace
{
// Position of the replace box relative to the screen, its parent.
const float kBoxX = 480;
const float kBoxY = 320;
} // namespace

// Frames for the lace around the cell, separate from the star frame in m_iconFrame.
const char* const EquipmentGemSingle::UNSELECTED = "n_zhuanshikuang.png";
const char* const EquipmentGemSingle::SELECTED = "n_zhuanshikuang_liang.png";

EquipmentGemSingle::EquipmentGemSingle()
    : m_icon(nullptr)
    , m_iconFrame(nullptr)
    , m_num(nullptr)
    , m_lace(nullptr)
    , m_itemId(0)
    , m_count(0)
{
}

EquipmentGemSingle::~EquipmentGemSingle()
{
    // Mirrors the bindings in onAssignMember; a new node member needs a line in both.
    layoutbound::unbind(m_icon);
    layoutbound::unbind(m_iconFrame);
    layoutbound::unbind(m_num);
    layoutbound::unbind(m_lace);
}

EquipmentGemSingle* EquipmentGemSingle::create()
{
    return layoutbound::create<EquipmentGemSingle>();
}

void EquipmentGemSingle::onEnter()
{
    engine::Sprite::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kCell, false);
}

void EquipmentGemSingle::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

void EquipmentGemSingle::setEquipmentGemSingle(int itemId, int count)
{
    // Bag gems come from web answers.
    const TiXmlElement* row = GameRes::resFindItemData(itemId);
    // Tested before any member changes, so an unknown id leaves the cell as it was.
    if (row == nullptr)
    {
        engine::logWarning("bag gem: no item %d", itemId);
        return;
    }
    setEquipmentGemSingleVisible(true);
    m_itemId = itemId;
    m_count = count;
    equipmentlook::showPicture(m_icon, equipmentlook::attribute(row, "icon"));
    equipmentlook::setText(m_num, std::to_string(count));
    equipmentlook::showStarFrame(m_iconFrame, equipmentlook::intAttribute(row, "star"));
}

// Hiding also forgets the gem, which is what turns touches on an empty cell into no-ops. Showing
// restores neither the id nor the star frame, so setEquipmentGemSingle sets them after this call.
void EquipmentGemSingle::setEquipmentGemSingleVisible(bool shown)
{
    equipmentlook::setVisible(m_icon, shown);
    equipmentlook::setVisible(m_num, shown);
    if (!shown)
    {
        m_itemId = 0;
        m_count = 0;
        equipmentlook::showFrame(m_iconFrame, equipmentlook::kEmptyFrame);
    }
}

void EquipmentGemSingle::unselectEquipmentGemSingle()
{
    equipmentlook::showFrame(m_lace, UNSELECTED);
}

void EquipmentGemSingle::onEquipmentGemSingleSelected()
{
    // The cell stays a touch delegate while it is in the running scene, even when hidden, so
    // visibility is tested here.
    if (m_itemId == 0 || !isVisible())
    {
        return;
    }
    EquipmentScene* screen = dynamic_cast<EquipmentScene*>(getParent());
    assert(screen && "_equipmentScene");
    if (screen == nullptr)
    {
        return;
    }
    const int rank = equipmentlook::intAttribute(GameRes::resFindItemData(m_itemId), "rank");
    // A rank past the gem slots fits none.
    if (rank < 0 || rank > LAST_RANK)
    {
        engine::logWarning("bag gem %d: rank %d fits no slot", m_itemId, rank);
        return;
    }
    // Rank 0 names no slot, so there is no lock to ask about; the box then opens with an empty
    // worn side.
    if (rank != 0 && screen->isSlotGemLock(rank))
    {
        MessageBox2::onSetMessage(GameRes::resGetUIMessage("EquipmentGemReplaceError1").c_str(),
                                  this, false, std::string());
        return;
    }
    EquipmentGemReplace* box = EquipmentGemReplace::Load();
    if (box == nullptr)
    {
        return;
    }
    // Must come before setEquipmentGemReplace, which reaches the screen through the box's parent
    // to find the worn gem.
    screen->addChild(box);
    box->setEquipmentGemReplace(m_itemId, screen->getSelectItem());
    box->setPosition(kBoxX, kBoxY);
    screen->setGemReplace(box);
    // Lit only at the end, so a bad rank, a locked slot or a failed load leaves the cell
    // unselected.
    equipmentlook::showFrame(m_lace, SELECTED);
}

bool EquipmentGemSingle::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    return equipmentlook::touchInside(this, touch);
}

void EquipmentGemSingle::onTouchEnded(engine::Touch* touch, engine::TouchEvent*)
{
    // Tested again at the end, so a touch that slid off the cell selects nothing.
    if (equipmentlook::touchInside(this, touch))
    {
        onEquipmentGemSingleSelected();
    }
}

engine::SEL_MenuHandler EquipmentGemSingle::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler EquipmentGemSingle::onResolveControlSelector(engine::Object*,
                                                                        const char*)
{
    return nullptr;
}

bool EquipmentGemSingle::onAssignMember(engine::Object* target, const char* memberName,
                                        engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemSingleIcon", engine::Sprite, m_icon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemSingleIconFrame", engine::Sprite,
                       m_iconFrame);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemSingleNum", engine::Label, m_num);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemSingleLace", engine::Sprite, m_lace);
    return false;
}

void EquipmentGemSingle::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    // No gem is set yet, so picture and count stay hidden until setEquipmentGemSingle shows them;
    // the frame keeps the look the layout gave it.
    equipmentlook::setVisible(m_icon, false);
    equipmentlook::setVisible(m_num, false);
}
