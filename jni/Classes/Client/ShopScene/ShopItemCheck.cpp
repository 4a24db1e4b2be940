/*
 * Runs the shop's buy dialog from opening to the answer of the purchase. setShopItemCheck stores a
 * product and resets the count, the plus and minus buttons change the count and the total, and
 * onCheck posts the request. onCheckResult then updates the role and the shop's balances, shows an
 * error message, or has startPayment hand a real-money order to the host's Java side and register
 * it with OrderManager. Most outcomes close the dialog, which hides it and moves it away rather
 * than destroying it, so the same object serves the next product.
 */
#include "ShopScene/ShopItemCheck.h"

#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "GameApp.h"
#include "GameRes.h"
#include "HostJava.h"
#include "ItemManager.h"
#include "Role.h"
#include "ShopScene/OrderManager.h"
#include "ShopScene/ShopPrice.h"
#include "ShopScene/ShopScene.h"
#include "WebCall.h"
#include "engine/app/JniBridge.h"
#include "engine/http/HttpForm.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"

#include <cassert>
#include <cstring>
#include <tinyxml.h>

namespace
{
const char* const kItemService = "ItemService.asmx";
const char* const kBoughtSound = "soundeff/soundeff_0010.wav";
const char* const kGoldIcon = "jinbi.png";
const char* const kDiamondIcon = "shuijing_B.png";
const char* const kCashIcon = "ui/commonui/xianjingtubiao.png";
// Where the dialog waits while hidden, and where it opens.
const engine::Point kHidden(999, 999);
// The touch box is tested without regard to visibility, so the move to kHidden matters as much as
// hiding. With a centred anchor the box at (999, 999) starts at x 707 and y 799, above the top of
// a screen whose centre is (480, 320).
const engine::Point kOpen(480, 320);
// The touch box, whatever the content size.
const float kBoxWidth = 584;
const float kBoxHeight = 400;
// A double, so that dividing an int price keeps the hundredths: 250 / 100.0 is 2.5, where an int
// divisor would give 2.
const double kCashUnit = 100.0;

} // namespace

ShopItemCheck::ShopItemCheck()
    : m_nameLabel(nullptr)
    , m_countLabel(nullptr)
    , m_price(nullptr)
    , m_priceIcon(nullptr)
    , m_productId(0)
    , m_gold(0)
    , m_diamond(0)
    , m_cash(0)
    , m_count(0)
{
}

ShopItemCheck::~ShopItemCheck()
{
    layoutbound::unbind(m_nameLabel);
    layoutbound::unbind(m_countLabel);
    layoutbound::unbind(m_price);
    layoutbound::unbind(m_priceIcon);
}

ShopItemCheck* ShopItemCheck::create()
{
    return layoutbound::create<ShopItemCheck>();
}

void ShopItemCheck::onEnter()
{
    engine::Sprite::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void ShopItemCheck::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

bool ShopItemCheck::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    const engine::Point anchor = getAnchorPoint();
    // The box is laid out around the anchor point, to match the anchor-relative touch position.
    // With an anchor of (0.5, 0.5) it runs from (-292, -200) to (292, 200).
    const engine::Rect box(-kBoxWidth * anchor.x, -kBoxHeight * anchor.y, kBoxWidth, kBoxHeight);
    return box.containsPoint(convertTouchToNodeSpaceAR(touch));
}

bool ShopItemCheck::isOpen() const
{
    return isVisible();
}

void ShopItemCheck::setShopItemCheck(int productId, const std::string& name, int gold,
                                     int diamond, int cash)
{
    // The sound and the move belong to opening; a call while the dialog is already open just swaps
    // the product.
    if (!isVisible())
    {
        popupsound::play(popupsound::kShow);
        setVisible(true);
        setPosition(kOpen);
    }
    m_productId = productId;
    m_name = name;
    m_gold = gold;
    m_diamond = diamond;
    m_cash = cash;
    // Starts again at 1 for each product, so a count chosen for an earlier one is not carried
    // over.
    m_count = 1;
    if (m_nameLabel != nullptr)
    {
        m_nameLabel->setString(name);
    }
    if (m_countLabel != nullptr)
    {
        m_countLabel->setString(std::to_string(m_count));
    }
    const char* icon = nullptr;
    switch (shopprice::currencyOf(gold, diamond, cash))
    {
    case shopprice::GOLD:
        icon = kGoldIcon;
        break;
    case shopprice::DIAMOND:
        icon = kDiamondIcon;
        break;
    case shopprice::CASH:
        icon = kCashIcon;
        break;
    case shopprice::NONE:
        break;
    }
    if (m_priceIcon != nullptr && icon != nullptr)
    {
        if (engine::SpriteFrame* frame = findFrame(icon))
        {
            m_priceIcon->setDisplayFrame(frame);
        }
    }
    // Comes last because it reads the prices and the count from the members set above.
    showTotal();
}

void ShopItemCheck::showTotal()
{
    // The currency follows from the unit prices, not the total, so a count of 0 still gives a
    // text: "0" for gold or diamonds, "0.00" for cash. A cash price of 250 with a count of 3 gives
    // "7.50". A product without any price gives an empty text, and the label keeps what it had.
    const std::string total = shopprice::priceText(m_gold, m_diamond, m_cash, m_count);
    if (m_price != nullptr && !total.empty())
    {
        m_price->setString(total);
    }
}

void ShopItemCheck::addClick(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    // At 99 the click still sounds, but count and total stay.
    if (m_count >= MAX_COUNT)
    {
        return;
    }
    ++m_count;
    if (m_countLabel != nullptr)
    {
        m_countLabel->setString(std::to_string(m_count));
    }
    showTotal();
}

void ShopItemCheck::subClick(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    // The lower bound is 0, not 1, so the count can be taken down to nothing.
    if (m_count <= 0)
    {
        return;
    }
    --m_count;
    if (m_countLabel != nullptr)
    {
        m_countLabel->setString(std::to_string(m_count));
    }
    showTotal();
}

void ShopItemCheck::onCheck(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    // Sends who buys what and how many, but no price: the prices held here serve the display.
    // Without a session the uid is empty.
    form.add("uid", session ? session->m_uid : std::string())
        .add("productid", std::to_string(m_productId))
        .add("num", std::to_string(m_count));
    WebCall::post(WebCall::serviceUrl(ClientLogic::s_myDomain, kItemService, "buyItem"), form,
                  this, HTTPRESPONSE_SEL(ShopItemCheck::onCheckResult));
    // Shows the waiting notice for this dialog; onCheckResult takes it down with the same node as
    // key.
    Transferring::onTransferring(this, false);
}

void ShopItemCheck::onCancel(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    close();
}

void ShopItemCheck::close()
{
    // Does nothing when already hidden, so it can be called on any path.
    if (isVisible())
    {
        setVisible(false);
        setPosition(kHidden);
    }
}

void ShopItemCheck::onCheckResult(engine::Node*, engine::HttpResponse* response)
{
    // On false nothing is touched: neither the waiting notice nor the dialog changes.
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    Transferring::onTransferringClosed(this);
    // Has to live as long as answer, which points into this document.
    TiXmlDocument doc;
    const TiXmlElement* answer = nullptr;
    // A well-formed answer with another root element counts as no answer, and the dialog closes
    // without a message.
    if (WebCall::parseAnswer(response, doc) && doc.RootElement()->ValueStr() == "BuyItemResult")
    {
        answer = doc.RootElement();
    }
    int result = -1;
    if (answer == nullptr || !WebCall::readField(answer, "result", result))
    {
        close();
        return;
    }
    switch (result)
    {
    case RESULT_BOUGHT:
    {
        popupsound::play(kBoughtSound);
        ClientLogicPtr session = DC();
        RolePtr role = session ? session->getLocalRole() : RolePtr();
        // The current balances are the starting values, so there is something sensible to store
        // and show if the answer carries no new ones.
        int gold = role ? role->m_money : 0;
        int diamond = role ? role->m_diamond : 0;
        WebCall::readField(answer, "gold", gold);
        WebCall::readField(answer, "diamond", diamond);
        if (role)
        {
            role->m_money = gold;
            role->m_diamond = diamond;
            TiXmlDocument bag;
            // The text of the item element is itself an XML document, so it is parsed a second
            // time on its own. If that fails the bag stays as it is, while the new balances are
            // kept.
            if (WebCall::parseText(WebCall::elementText(answer, "item"), bag))
            {
                role->m_itemManager->fillData(bag.RootElement());
            }
        }
        // No parent: the shop has gone before its answer came.
        ShopScene* shop = dynamic_cast<ShopScene*>(getParent());
        assert(getParent() == nullptr || shop != nullptr);
        // The role is updated above in any case; the labels are touched only while the shop is on
        // stage.
        if (WebCall::onStage(shop))
        {
            shop->setMoney(gold, diamond);
        }
        break;
    }
    case RESULT_ERROR1:
        MessageBox2::onSetMessage(GameRes::resGetUIMessage("BuyItemError1").c_str(), this, false,
                                  std::string());
        break;
    case RESULT_ERROR2:
        MessageBox2::onSetMessage(GameRes::resGetUIMessage("BuyItemError2").c_str(), this, false,
                                  std::string());
        break;
    case RESULT_ORDER:
        // A payment that could not start leaves the dialog open with product and count intact, so
        // the player can press again.
        if (!startPayment(answer))
        {
            return;
        }
        break;
    default:
        break;
    }
    close();
}

bool ShopItemCheck::startPayment(const TiXmlElement* answer)
{
    const std::string orderId = WebCall::elementText(answer, "snID");
    // Without an order id there is nothing to pay or to poll, and true lets the caller close the
    // dialog.
    if (orderId.empty())
    {
        return true;
    }
    int price = 0;
    int count = 0;
    WebCall::readField(answer, "price", price);
    WebCall::readField(answer, "count", count);
    // Price and count come from the answer, not from the dialog. The price is in hundredths: 600
    // with a count of 2 gives 12.0.
    const float amount = static_cast<float>(count * (price / kCashUnit));
    jobject activity = engine::JniBridge::callStaticObjectMethod(
        hostjava::kActivityClass, hostjava::kGetMainActive, hostjava::kGetMainActiveSignature);
    if (activity == nullptr)
    {
        engine::logWarning("shop: no host activity to pay order %s", orderId.c_str());
        return false;
    }
    const bool paying = engine::JniBridge::callVoidMethod(
        activity, hostjava::kOnPay, hostjava::kOnPaySignature,
        {engine::JniBridge::Arg::string(orderId), engine::JniBridge::Arg::real(amount)});
    // Released before the result is looked at, so the failing path gives the reference back too.
    engine::JniBridge::deleteGlobalRef(activity);
    if (!paying)
    {
        engine::logWarning("shop: the host cannot take the payment of order %s", orderId.c_str());
        return false;
    }
    // Registered only once the host has accepted the call, so an order whose payment never started
    // is not polled.
    OrderManager::getInstance().addNewOrder(orderId);
    engine::logInfo("shop: order %s pending", orderId.c_str());
    return true;
}

engine::SEL_MenuHandler ShopItemCheck::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler ShopItemCheck::onResolveControlSelector(engine::Object* target,
                                                                   const char* name)
{
    // The names below are those used in the layout; a renamed handler needs the same change there,
    // or its button resolves to null.
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "addClick") == 0)
    {
        return CONTROL_SEL(ShopItemCheck::addClick);
    }
    if (std::strcmp(name, "subClick") == 0)
    {
        return CONTROL_SEL(ShopItemCheck::subClick);
    }
    if (std::strcmp(name, "onCheck") == 0)
    {
        return CONTROL_SEL(ShopItemCheck::onCheck);
    }
    if (std::strcmp(name, "onCancel") == 0)
    {
        return CONTROL_SEL(ShopItemCheck::onCancel);
    }
    return nullptr;
}

bool ShopItemCheck::onAssignMember(engine::Object* target, const char* memberName,
                                   engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "shopItemCheckName", engine::Label, m_nameLabel);
    LAYOUT_BIND_MEMBER(target, memberName, node, "shopItemCheckCount", engine::Label,
                       m_countLabel);
    LAYOUT_BIND_MEMBER(target, memberName, node, "shopItemCheckPrice", engine::Label, m_price);
    LAYOUT_BIND_MEMBER(target, memberName, node, "shopItemCheckPriceIcon", engine::Sprite,
                       m_priceIcon);
    return false;
}

void ShopItemCheck::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    // Puts a freshly loaded dialog in the same state as close() does, so the first opening finds
    // it hidden and plays its sound.
    if (isVisible())
    {
        setVisible(false);
        setPosition(kHidden);
    }
}
