/*
 * Fills a tooltip from one item's XML row and has its holder close it at the next touch. The
 * layout reader creates the object and binds its labels and sprites, which setItemTips then writes
 * to; labels the layout lacks are skipped. Being on stage and listening for touches go together:
 * onEnter registers with the dispatcher and onExit withdraws. A touch runs onItemTipsClosed, which
 * picks the close call by the parent's class.
 */
#include "ItemTips.h"

#include "CTexture2DCache.h"
#include "EquipmentScene/EquipmentScene.h"
#include "GameRes.h"
#include "GemScene/GemScene.h"
#include "PopupSound.h"
#include "StarGrade.h"
#include "TouchPriority.h"
#include "WholePicture.h"
#include "engine/files/FileUtils.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"

#include <string>
#include <tinyxml.h>

namespace
{
const char* const kFramePrefix = "daojuwaikuang";

// A text attribute; absent counts as empty.
std::string text(const TiXmlElement* row, const char* name)
{
    // Attribute answers null for a missing attribute, and building a std::string from null is
    // undefined.
    const char* value = row->Attribute(name);
    return value != nullptr ? value : "";
}

// Shows a text that is not empty; an empty one keeps the layout's.
void showText(engine::Label* label, const std::string& value)
{
    if (label != nullptr && !value.empty())
    {
        label->setString(value);
    }
}
} // namespace

const char* const ItemTips::LAYOUT = "ccb/ItemTips.ccbi";
const char* const ItemTips::SHOW_SOUND = "soundeff/soundeff_0003.wav";

ItemTips::ItemTips()
    : m_icon(nullptr)
    , m_iconFrame(nullptr)
    , m_name(nullptr)
    , m_intro(nullptr)
    , m_usage(nullptr)
    , m_howToGet(nullptr)
    , m_price(nullptr)
{
}

ItemTips::~ItemTips()
{
    layoutbound::unbind(m_icon);
    layoutbound::unbind(m_iconFrame);
    layoutbound::unbind(m_name);
    layoutbound::unbind(m_intro);
    layoutbound::unbind(m_usage);
    layoutbound::unbind(m_howToGet);
    layoutbound::unbind(m_price);
}

ItemTips* ItemTips::create()
{
    return layoutbound::create<ItemTips>();
}

ItemTips* ItemTips::Load()
{
    return layoutbound::load<ItemTips>(LAYOUT);
}

void ItemTips::onEnter()
{
    engine::Sprite::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kCell, true);
}

void ItemTips::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

void ItemTips::setItemTips(int itemId)
{
    popupsound::play(SHOW_SOUND);
    // Ids come from downloaded data and web answers.
    const TiXmlElement* row = GameRes::resFindItemData(itemId);
    // Nothing has been written yet at this point, so an unknown id leaves the previous contents
    // whole.
    if (row == nullptr)
    {
        engine::logWarning("item tooltip: no item %d", itemId);
        return;
    }
    const std::string icon = text(row, "icon");
    // A missing or non-numeric attribute leaves the variable as it was, so 0 stands for both "no
    // price" and "no grade".
    int price = 0;
    int star = 0;
    row->QueryIntAttribute("price", &price);
    row->QueryIntAttribute("star", &star);
    if (!icon.empty())
    {
        showWholePicture(m_icon, findTexture2D(FileUtils::getInstance().fullPathForFilename(icon)));
    }
    showText(m_name, text(row, "name"));
    showText(m_intro, text(row, "intro"));
    showText(m_usage, text(row, "usage"));
    showText(m_howToGet, text(row, "howtoget"));
    if (price != 0)
    {
        showText(m_price, std::to_string(price));
    }
    // A grade of 3 colours the name and swaps in the picture named from the prefix and 3; the
    // default 0 is no grade and leaves both alone. Either half is skipped by itself when its node
    // or picture is missing.
    if (stargrade::isGrade(star))
    {
        if (m_name != nullptr)
        {
            m_name->setColor(stargrade::colour(star));
        }
        engine::SpriteFrame* frame = findFrame(FileUtils::getInstance().fullPathForFilename(
            stargrade::framePicture(kFramePrefix, star)));
        if (m_iconFrame != nullptr && frame != nullptr)
        {
            m_iconFrame->setDisplayFrame(frame);
        }
    }
}

void ItemTips::onItemTipsClosed()
{
    engine::Node* parent = getParent();
    // The casts fail for a null parent and for a parent of another class, in which case nothing is
    // closed here.
    if (EquipmentScene* equipment = dynamic_cast<EquipmentScene*>(parent))
    {
        equipment->setAllTipsClosed();
    }
    else if (GemScene* gems = dynamic_cast<GemScene*>(parent))
    {
        gems->setItemTipsClosed();
    }
}

bool ItemTips::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    // The holder may let go of the last reference: keep this to the frame's end.
    retain();
    // Balances the retain, but only when the pool drains, so the object outlives the close call
    // below.
    autorelease();
    onItemTipsClosed();
    // Declining the touch lets it carry on, so one tap can both close the tooltip and press a
    // button behind it.
    return false;
}

engine::SEL_MenuHandler ItemTips::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler ItemTips::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool ItemTips::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    // The strings are the member names the layout file uses; renaming one on one side only leaves
    // that pointer null.
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemTipsIcon", engine::Sprite, m_icon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemTipsIconFrame", engine::Sprite, m_iconFrame);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemTipsName", engine::Label, m_name);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemTipsIntro", engine::Label, m_intro);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemTipsUsage", engine::Label, m_usage);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemTipsHowToGet", engine::Label, m_howToGet);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemTipsPrice", engine::Label, m_price);
    return false;
}

void ItemTips::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
