/*
 * Fills one product tile of the shop and passes taps on it to the shop. The tile starts hidden
 * with product id 0; the shop calls setShopItem, which stores the product and draws its picture,
 * name and price. A touch that begins and ends inside the tile then sends the stored values to the
 * parent ShopScene, which opens the buy dialog. Layout nodes are bound through onAssignMember, and
 * the code that draws checks each for null first.
 */
#include "ShopScene/ShopItem.h"

#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/TouchPriority.h"
#include "GameRes.h"
#include "ShopScene/ShopPrice.h"
#include "ShopScene/ShopScene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"

#include <cassert>
#include <tinyxml.h>

namespace
{
const char* const kGoldIcon = "n_jinbixiao.png";
const char* const kDiamondIcon = "n_zhuanshi.png";
const char* const kCashIcon = "ui/commonui/xianjingtubiao.png";
// A tile shows the price of a single piece; the buy dialog multiplies by its own count.
const int kOneCount = 1;
} // namespace

ShopItem::ShopItem()
    : m_icon(nullptr)
    , m_priceIcon(nullptr)
    , m_price(nullptr)
    , m_nameLabel(nullptr)
    , m_productId(0)
    , m_gold(0)
    , m_diamond(0)
    , m_cash(0)
{
}

// Covers the same four pointers that onAssignMember binds, so a newly bound member needs a line
// here too.
ShopItem::~ShopItem()
{
    layoutbound::unbind(m_icon);
    layoutbound::unbind(m_priceIcon);
    layoutbound::unbind(m_price);
    layoutbound::unbind(m_nameLabel);
}

ShopItem* ShopItem::create()
{
    return layoutbound::create<ShopItem>();
}

void ShopItem::onEnter()
{
    engine::Sprite::onEnter();
    // Paired with removeDelegate in onExit, so the tile is registered while it is on stage.
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kCell, true);
}

void ShopItem::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

bool ShopItem::contains(engine::Touch* touch) const
{
    const engine::Size size = getContentSize();
    return engine::Rect(0, 0, size.width, size.height)
        .containsPoint(convertTouchToNodeSpace(touch));
}

bool ShopItem::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    return contains(touch);
}

void ShopItem::onTouchEnded(engine::Touch* touch, engine::TouchEvent*)
{
    // The touch box does not look at visibility, so the id test is what keeps a tile without a
    // product from answering. The second contains test drops a tap whose finger slid off before
    // lifting.
    if (m_productId == 0 || !contains(touch))
    {
        return;
    }
    // The tile has to be a direct child of the ShopScene; under another parent the tap does
    // nothing once asserts are compiled out.
    ShopScene* shop = dynamic_cast<ShopScene*>(getParent());
    assert(shop != nullptr);
    if (shop != nullptr)
    {
        shop->selectShopItem(m_productId, m_name, m_gold, m_diamond, m_cash);
    }
}

void ShopItem::setShopItem(int productId, const std::string& name, int gold, int diamond, int cash)
{
    if (!isVisible())
    {
        setVisible(true);
    }
    m_productId = productId;
    m_name = name;
    m_gold = gold;
    m_diamond = diamond;
    m_cash = cash;
    // The list is a web answer: a product the data lacks shows no picture.
    const TiXmlElement* row = GameRes::resFindProductData(productId);
    if (row == nullptr)
    {
        engine::logWarning("shop: no product data for product %d", productId);
    }
    // A missing row or an empty icon name leaves the picture as it was, while name and price are
    // still shown.
    const char* icon = row != nullptr ? row->Attribute("icon") : nullptr;
    if (m_icon != nullptr && icon != nullptr && *icon != '\0')
    {
        if (engine::SpriteFrame* frame = findFrame(icon))
        {
            m_icon->setDisplayFrame(frame);
        }
    }
    if (m_nameLabel != nullptr)
    {
        m_nameLabel->setString(name);
    }
    const char* priceIcon = nullptr;
    // Gold wins over diamonds and diamonds over cash: prices of 0, 50 and 600 give the diamond
    // icon and the text "50", and the cash price is not shown.
    switch (shopprice::currencyOf(gold, diamond, cash))
    {
    case shopprice::GOLD:
        priceIcon = kGoldIcon;
        break;
    case shopprice::DIAMOND:
        priceIcon = kDiamondIcon;
        break;
    case shopprice::CASH:
        priceIcon = kCashIcon;
        break;
    case shopprice::NONE:
        break;
    }
    if (m_priceIcon != nullptr && priceIcon != nullptr)
    {
        if (engine::SpriteFrame* frame = findFrame(priceIcon))
        {
            m_priceIcon->setDisplayFrame(frame);
        }
    }
    const std::string price = shopprice::priceText(gold, diamond, cash, kOneCount);
    if (m_price != nullptr && !price.empty())
    {
        m_price->setString(price);
    }
}

engine::SEL_MenuHandler ShopItem::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler ShopItem::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool ShopItem::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "shopItemIcon", engine::Sprite, m_icon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "shopItemPriceIcon", engine::Sprite, m_priceIcon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "shopItemPrice", engine::Label, m_price);
    LAYOUT_BIND_MEMBER(target, memberName, node, "shopItemName", engine::Label, m_nameLabel);
    return false;
}

void ShopItem::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    // Hidden until setShopItem brings a product, so places on a page without a row stay blank.
    setVisible(false);
}
