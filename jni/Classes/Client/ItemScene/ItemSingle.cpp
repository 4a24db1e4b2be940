/*
 * Fills one item cell from the item data and turns taps on it into calls on the bag screen that is
 * its parent. The item id decides what a tap means: a non-zero id looks the item's row up again
 * and passes its details to the bag, while 0 leads to a slot purchase if the cell is locked and
 * numbered. Resetting clears the slot number as well as the item, so a cell is reset first and
 * numbered and filled afterwards. Touches arrive only between onEnter and onExit.
 */
#include "ItemScene/ItemSingle.h"

#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/StarGrade.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/WholePicture.h"
#include "GameRes.h"
#include "ItemScene/ItemScene.h"
#include "engine/files/FileUtils.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"

#include <string>
#include <tinyxml.h>

namespace
{
const char* const kFramePrefix = "n_daojukuang";
const int kFirstGrade = 1;

// A missing attribute and a blank one both give an empty string, so callers need a single test.
std::string text(const TiXmlElement* row, const char* name)
{
    const char* value = row->Attribute(name);
    return value != nullptr ? value : std::string();
}

// The query leaves value untouched when the attribute is missing or not a number, so the result is
// then 0.
int number(const TiXmlElement* row, const char* name)
{
    int value = 0;
    row->QueryIntAttribute(name, &value);
    return value;
}
} // namespace

ItemSingle::ItemSingle()
    : m_icon(nullptr)
    , m_iconFrame(nullptr)
    , m_num(nullptr)
    , m_lock(nullptr)
    , m_lockSelected(nullptr)
    , m_itemId(0)
    , m_count(0)
    , m_slot(0)
{
}

ItemSingle::~ItemSingle()
{
    // Each member bound in onAssignMember has its unbind here; a newly bound member needs both.
    layoutbound::unbind(m_icon);
    layoutbound::unbind(m_iconFrame);
    layoutbound::unbind(m_num);
    layoutbound::unbind(m_lock);
    layoutbound::unbind(m_lockSelected);
}

ItemSingle* ItemSingle::create()
{
    return layoutbound::create<ItemSingle>();
}

void ItemSingle::setItemSingle(int itemId, int count)
{
    // Ids come from downloaded data and web answers.
    const TiXmlElement* row = GameRes::resFindItemData(itemId);
    if (row == nullptr)
    {
        engine::logWarning("item cell: no item %d", itemId);
        return;
    }
    // Stored only once the row is found, so an unknown id leaves the previous item and count in
    // step with what is drawn.
    m_itemId = itemId;
    m_count = count;
    const char* icon = row->Attribute("icon");
    if (m_icon != nullptr)
    {
        m_icon->setVisible(true);
        if (icon != nullptr && *icon != '\0')
        {
            showWholePicture(m_icon,
                             findTexture2D(FileUtils::getInstance().fullPathForFilename(icon)));
        }
    }
    if (m_num != nullptr)
    {
        m_num->setVisible(true);
        m_num->setString(std::to_string(count));
    }
    int star = 0;
    row->QueryIntAttribute("star", &star);
    // A star that is no grade, including the 0 of a row without one, keeps the present frame.
    // After resetItemSingle that is the first grade's.
    if (m_iconFrame != nullptr && stargrade::isGrade(star))
    {
        engine::SpriteFrame* frame = findFrame(stargrade::framePicture(kFramePrefix, star));
        if (frame != nullptr)
        {
            m_iconFrame->setDisplayFrame(frame);
        }
    }
}

void ItemSingle::onEnter()
{
    engine::Sprite::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kCell, true);
}

void ItemSingle::onExit()
{
    // Undoes onEnter in reverse order, so the dispatcher holds no pointer to a cell that has left
    // the scene.
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

void ItemSingle::resetItemSingle()
{
    if (m_icon != nullptr)
    {
        m_icon->setVisible(false);
    }
    if (m_num != nullptr)
    {
        m_num->setVisible(false);
    }
    if (m_lock != nullptr)
    {
        m_lock->setVisible(true);
    }
    setItemSingleLockSelected(false);
    m_itemId = 0;
    m_count = 0;
    // With slot 0 a tap does nothing even though the lock shows, until setlockItemSingleSlot gives
    // a number again. Calling this after the numbering would therefore disable the purchase.
    m_slot = 0;
    engine::SpriteFrame* frame = findFrame(stargrade::framePicture(kFramePrefix, kFirstGrade));
    if (m_iconFrame != nullptr && frame != nullptr)
    {
        m_iconFrame->setDisplayFrame(frame);
    }
}

void ItemSingle::setItemSingleLockSelected(bool selected)
{
    if (m_lockSelected != nullptr)
    {
        m_lockSelected->setVisible(selected);
    }
}

void ItemSingle::onItemSingleSelected()
{
    ItemScene* bag = dynamic_cast<ItemScene*>(getParent());
    if (bag == nullptr)
    {
        engine::logWarning("item cell: not on a bag screen");
        return;
    }
    if (m_itemId == 0)
    {
        // An empty cell reacts only when it is both locked and numbered: locked with slot 23 it
        // calls onItemSlotBuy(23), unlocked it ignores the tap.
        if (m_lock != nullptr && m_lock->isVisible() && m_slot != 0)
        {
            bag->onItemSlotBuy(m_slot);
        }
        return;
    }
    TiXmlElement* row = GameRes::resFindItemData(m_itemId);
    if (row == nullptr)
    {
        engine::logWarning("item cell: no item %d", m_itemId);
        return;
    }
    const std::string icon = text(row, "icon");
    const std::string name = text(row, "name");
    const std::string intro = text(row, "intro");
    const std::string howToGet = text(row, "howtoget");
    // The four texts are required, and a row lacking one of them selects nothing. The numbers
    // passed below are optional and fall back to 0.
    if (icon.empty() || name.empty() || intro.empty() || howToGet.empty())
    {
        return;
    }
    TiXmlElement* rewards = row->FirstChildElement("rewards");
    TiXmlElement* reward = rewards != nullptr ? rewards->FirstChildElement("reward") : nullptr;
    bag->selectItemSingle(m_itemId, m_count, number(row, "price"), number(row, "forsale"),
                          number(row, "star"), icon, name, intro, howToGet, reward);
}

engine::Rect ItemSingle::rect() const
{
    // The origin is the anchor point, to match convertTouchToNodeSpaceAR. A cell of 80 by 60
    // anchored at (0.5, 0.5) gives a box from (-40, -30) to (40, 30).
    const engine::Size& size = getContentSize();
    const engine::Point& anchor = getAnchorPoint();
    return engine::Rect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height);
}

bool ItemSingle::containsTouchLocation(engine::Touch* touch) const
{
    return rect().containsPoint(convertTouchToNodeSpaceAR(touch));
}

bool ItemSingle::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    return containsTouchLocation(touch);
}

void ItemSingle::onTouchEnded(engine::Touch* touch, engine::TouchEvent*)
{
    // Tested again on release, so a finger that slides off the cell before lifting selects
    // nothing.
    if (containsTouchLocation(touch))
    {
        onItemSingleSelected();
    }
}

// Leaves the item alone: a cell may hold an item and show the lock at once, and a tap then selects
// the item.
void ItemSingle::setlockItemSingleSlot(int slot, bool locked)
{
    m_slot = slot;
    if (m_lock != nullptr)
    {
        m_lock->setVisible(locked);
    }
}

engine::SEL_MenuHandler ItemSingle::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler ItemSingle::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool ItemSingle::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemSingleIcon", engine::Sprite, m_icon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemSingleIconFrame", engine::Sprite,
                       m_iconFrame);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemSingleNum", engine::Label, m_num);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemSingleLock", engine::Sprite, m_lock);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemSingleLockSelected", engine::Sprite,
                       m_lockSelected);
    return false;
}

// A fresh cell holds no item, so the icon and count stay hidden until setItemSingle shows them.
void ItemSingle::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    // The lock keeps what the layout gives it.
    if (m_icon != nullptr)
    {
        m_icon->setVisible(false);
    }
    if (m_num != nullptr)
    {
        m_num->setVisible(false);
    }
    setItemSingleLockSelected(false);
}
