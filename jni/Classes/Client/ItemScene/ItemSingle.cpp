#include "ItemScene/ItemSingle.h"

#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/StarGrade.h"
#include "CommonUI/WholePicture.h"
#include "GameRes.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Label.h"

#include <string>
#include <tinyxml.h>

namespace
{
const char* const kFramePrefix = "n_daojukuang";
} // namespace

ItemSingle::ItemSingle()
    : m_icon(nullptr)
    , m_iconFrame(nullptr)
    , m_num(nullptr)
    , m_lock(nullptr)
    , m_itemId(0)
    , m_count(0)
    , m_slot(0)
{
}

ItemSingle::~ItemSingle()
{
    layoutbound::unbind(m_icon);
    layoutbound::unbind(m_iconFrame);
    layoutbound::unbind(m_num);
    layoutbound::unbind(m_lock);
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
    if (m_iconFrame != nullptr && stargrade::isGrade(star))
    {
        engine::SpriteFrame* frame = findFrame(stargrade::framePicture(kFramePrefix, star));
        if (frame != nullptr)
        {
            m_iconFrame->setDisplayFrame(frame);
        }
    }
}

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
    return false;
}

void ItemSingle::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
