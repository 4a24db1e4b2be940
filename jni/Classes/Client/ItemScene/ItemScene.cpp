/*
 * Runs the bag screen: it shows the local role's stacks page by page, keeps one selection, and
 * sells stacks, opens boxes and buys slots through web calls. Each request has a result handler
 * that checks the answer and updates the role's data before refresh redraws from it, so the screen
 * follows the role and not the request. The selection lives in the m_selected fields, where id 0
 * means that nothing is chosen. The page and the unlocked slot count are static, so they are
 * shared by all instances.
 */
#include "ItemScene/ItemScene.h"

#include "CardMenu/CardManager.h"
#include "ClientLogic.h"
#include "CombatMath.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/Reward.h"
#include "CommonUI/RewardItem.h"
#include "CommonUI/StarGrade.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/WholePicture.h"
#include "GameApp.h"
#include "GameRes.h"
#include "ItemScene/ItemBuySlotCheck.h"
#include "ItemScene/ItemSellCheck.h"
#include "ItemScene/ItemSingle.h"
#include "Role.h"
#include "WebCall.h"
#include "engine/app/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/http/HttpForm.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"

#include <boost/make_shared.hpp>
#include <tinyxml.h>

#include <cstring>
#include <string>

namespace
{
const char* const kService = "ItemService.asmx";
const char* const kFramePrefix = "n_daojukuang";
const int kFirstGrade = 1;
const char* const kDoneSound = "soundeff/soundeff_0010.wav";
// Stars up to this sell without asking.
const int kQuickSaleStar = 2;
const int kItemReward = 3;
const int kCardReward = 4;
const int kEveryClass = 0;
const int kSuccess = 0;
const int kNoDiamonds = 1;
const char* const kCellPrefix = "ItemSingle";
const engine::Point kPopupShown(480, 320);
const engine::Point kPopupHidden(999, 999);

void show(engine::Node* node, bool visible)
{
    if (node != nullptr)
    {
        node->setVisible(visible);
    }
}

void showText(engine::Label* label, const std::string& text)
{
    if (label != nullptr)
    {
        label->setString(text);
    }
}

std::string serviceUrl(const char* method)
{
    return WebCall::serviceUrl(ClientLogic::s_myDomain, kService, method);
}

// The root element of that name of an answer that has arrived, with a
// readable result code.
TiXmlElement* answerRoot(engine::HttpResponse* response, TiXmlDocument& doc, const char* root,
                         int& result)
{
    // The checks run from the outside in: readable XML, the expected root name, then a readable
    // result code. The element returned belongs to doc, so the caller has to keep doc alive for as
    // long as it reads the answer.
    if (!WebCall::parseAnswer(response, doc))
    {
        return nullptr;
    }
    TiXmlElement* answer = doc.RootElement();
    if (answer == nullptr || std::strcmp(answer->Value(), root) != 0 ||
        !WebCall::readCode(WebCall::elementText(answer, "result"), result))
    {
        engine::logWarning("bag: no result in the %s answer", root);
        return nullptr;
    }
    return answer;
}

} // namespace

const char* const ItemScene::LAYOUT = "ccb/Item.ccbi";
// Static because the count belongs to the player and not to one screen: it outlives the scene, and
// getFreeSlots can be asked without a bag being open.
int ItemScene::s_itemAvailableSlot = ItemScene::START_SLOTS;
int ItemScene::s_page = 1;

ItemScene::ItemScene()
    : m_gold(nullptr)
    , m_diamond(nullptr)
    , m_pageCount(nullptr)
    , m_icon(nullptr)
    , m_iconFrame(nullptr)
    , m_name(nullptr)
    , m_sumLab(nullptr)
    , m_sum(nullptr)
    , m_sumIcon(nullptr)
    , m_intro(nullptr)
    , m_howToGet(nullptr)
    , m_open(nullptr)
    , m_sellCheck(nullptr)
    , m_buySlotCheck(nullptr)
    , m_cells()
    , m_selectedId(0)
    , m_selectedCount(0)
    , m_selectedPrice(0)
    , m_selectedForSale(0)
    , m_selectedStar(0)
{
}

ItemScene::~ItemScene()
{
    layoutbound::unbind(m_gold);
    layoutbound::unbind(m_diamond);
    layoutbound::unbind(m_pageCount);
    layoutbound::unbind(m_icon);
    layoutbound::unbind(m_iconFrame);
    layoutbound::unbind(m_name);
    layoutbound::unbind(m_sumLab);
    layoutbound::unbind(m_sum);
    layoutbound::unbind(m_sumIcon);
    layoutbound::unbind(m_intro);
    layoutbound::unbind(m_howToGet);
    layoutbound::unbind(m_open);
    layoutbound::unbind(m_sellCheck);
    layoutbound::unbind(m_buySlotCheck);
    for (ItemSingle*& cell : m_cells)
    {
        layoutbound::unbind(cell);
    }
}

ItemScene* ItemScene::create()
{
    return layoutbound::create<ItemScene>();
}

ItemScene* ItemScene::Load()
{
    // The layout embeds the cells and both popups as nodes of these classes, so their loaders have
    // to be known before load reads it.
    layoutbound::registerLoader("ItemScene", ItemSceneLoader::loader());
    layoutbound::registerLoader("ItemSingle", ItemSingleLoader::loader());
    layoutbound::registerLoader("ItemSellCheck", ItemSellCheckLoader::loader());
    layoutbound::registerLoader("ItemBuySlotCheck", ItemBuySlotCheckLoader::loader());
    return layoutbound::load<ItemScene>(LAYOUT);
}

engine::Scene* ItemScene::scene()
{
    return layoutbound::sceneOf(Load());
}

void ItemScene::setItemAvailableSlot(int count)
{
    // This one can only raise the count: with 25 unlocked, 22 is ignored and 30 is taken.
    // assignItemAvailableSlot takes any value, also a lower one.
    if (count > s_itemAvailableSlot)
    {
        s_itemAvailableSlot = count;
    }
}

void ItemScene::assignItemAvailableSlot(int count)
{
    s_itemAvailableSlot = count;
}

int ItemScene::getFreeSlots(const ItemManagerPtr& bag)
{
    // A stack fills one slot whatever its number of items, and a null bag counts as empty. The
    // result is negative when there are more stacks than unlocked slots, for example 20 - 22 = -2.
    const int stacks = bag ? static_cast<int>(bag->m_items.size()) : 0;
    return CombatMath::saturate(static_cast<long long>(s_itemAvailableSlot) - stacks);
}

bool ItemScene::hasRoomFor(int room, int granted)
{
    // A grant of nothing fits even when room is negative, so an overfull bag does not stop a box
    // that holds no items. With a room of 1, one item fits and two do not.
    return granted <= 0 || room >= granted;
}

engine::Point ItemScene::popupShownAt()
{
    return kPopupShown;
}

engine::Point ItemScene::popupHiddenAt()
{
    return kPopupHidden;
}

int ItemScene::pageFirst(int page)
{
    // A page out of range answers 0, the same as page 1, so a caller that must tell them apart has
    // to check the page itself, as setItemDisplay does.
    if (page < 1 || page > PAGES)
    {
        return 0;
    }
    return (page - 1) * CELLS;
}

ItemSingle* ItemScene::getCell(int i) const
{
    return i >= 0 && i < CELLS ? m_cells[i] : nullptr;
}

void ItemScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    // Clears the selection and hides its details, so that nothing can be sold or opened before the
    // player has chosen a cell.
    setSelectItemSingleVisible(false);
    RolePtr role = localRole();
    if (role)
    {
        setMoney(role->m_money, role->m_diamond);
    }
    // The page is static and may still hold the value from an earlier visit. It has to be reset
    // before setItemDisplay, which reads it to choose the stacks.
    s_page = 1;
    setItemDisplay();
    setKeypadEnabled(true);
}

void ItemScene::onBackKey()
{
    ExitBox::onSetExit(this, true);
}

void ItemScene::setMoney(int gold, int diamond)
{
    showText(m_gold, std::to_string(gold));
    showText(m_diamond, std::to_string(diamond));
}

void ItemScene::setItemDisplay()
{
    // Cells are emptied first because setPageDisplay fills only those that have a stack; without
    // this, stacks of the page before would stay in the rest.
    for (ItemSingle* cell : m_cells)
    {
        if (cell != nullptr)
        {
            cell->resetItemSingle();
        }
    }
    if (s_page < 1 || s_page > PAGES)
    {
        return;
    }
    const int first = pageFirst(s_page);
    setPageDisplay(first, first + CELLS);
}

void ItemScene::setPageDisplay(int first, int end)
{
    for (int i = 0; i < CELLS; ++i)
    {
        if (m_cells[i] != nullptr)
        {
            // The cell gets its slot number counted from 1, while the lock test uses the index
            // counted from 0. With 20 slots unlocked, index 19 is slot 20 and open, and index 20
            // is slot 21 and locked.
            m_cells[i]->setlockItemSingleSlot(first + i + 1, first + i >= s_itemAvailableSlot);
        }
    }
    RolePtr role = localRole();
    if (!role || !role->m_itemManager)
    {
        return;
    }
    // Every stack takes its place in the order, also one that shows nothing.
    int index = 0;
    for (const ItemPtr& item : role->m_itemManager->m_items)
    {
        if (index >= end)
        {
            break;
        }
        // The range is half open, first included and end excluded. A null stack, an item index of
        // 0 or a number of 0 leaves its cell empty, but index still moves on, so later stacks keep
        // their cells.
        if (index >= first && item && item->itemIndex != 0 && item->num != 0)
        {
            ItemSingle* cell = getCell(index - first);
            if (cell != nullptr)
            {
                cell->setItemSingle(item->itemIndex, item->num);
            }
        }
        ++index;
    }
}

void ItemScene::setItemSingleLockDisplay(bool shown)
{
    for (ItemSingle* cell : m_cells)
    {
        if (cell != nullptr)
        {
            cell->setItemSingleLockSelected(shown);
        }
    }
}

void ItemScene::setSelectItemSingleVisible(bool visible)
{
    // The icon frame is left out on purpose of the toggle: it stays on screen and goes back to the
    // first grade's picture below when the selection is cleared.
    engine::Node* const details[] = {m_icon, m_name,  m_sumLab,   m_sum,
                                     m_sumIcon, m_intro, m_howToGet, m_open};
    for (engine::Node* node : details)
    {
        show(node, visible);
    }
    if (visible)
    {
        return;
    }
    // Hiding the details also drops the selection. The zero id is what onItemSell, sellItem and
    // onItemOpen test, so a button pressed afterwards does nothing.
    m_selectedId = 0;
    m_selectedCount = 0;
    m_selectedPrice = 0;
    m_selectedForSale = 0;
    m_selectedStar = 0;
    engine::SpriteFrame* frame = findFrame(stargrade::framePicture(kFramePrefix, kFirstGrade));
    if (m_iconFrame != nullptr && frame != nullptr)
    {
        m_iconFrame->setDisplayFrame(frame);
    }
}

void ItemScene::selectItemSingle(int itemId, int count, int price, int forSale, int star,
                                 const std::string& icon, const std::string& name,
                                 const std::string& intro, const std::string& howToGet,
                                 TiXmlElement* reward)
{
    m_selectedId = itemId;
    m_selectedCount = count;
    m_selectedPrice = price;
    m_selectedForSale = forSale;
    m_selectedStar = star;
    // Shows all the details at once, so it has to come before the lines at the end, which hide the
    // sum and the open button again for items they do not apply to.
    setSelectItemSingleVisible(true);
    if (m_icon != nullptr)
    {
        showWholePicture(m_icon,
                         findTexture2D(FileUtils::getInstance().fullPathForFilename(icon)));
    }
    showText(m_name, name);
    // The product is taken in 64 bits and then saturated: 100000 items at 50000 make 5000000000,
    // which does not fit in an int and is shown as its largest value.
    showText(m_sum, std::to_string(CombatMath::saturate(static_cast<long long>(count) * price)));
    showText(m_intro, intro);
    showText(m_howToGet, howToGet);
    // Has to follow the intro text, because for a held item with gem effects it writes the effects
    // over it.
    showGemEffects(itemId);
    // A star that is no grade keeps the name colour and the frame that were shown before.
    if (stargrade::isGrade(star))
    {
        if (m_name != nullptr)
        {
            m_name->setColor(stargrade::colour(star));
        }
        engine::SpriteFrame* frame = findFrame(stargrade::framePicture(kFramePrefix, star));
        if (m_iconFrame != nullptr && frame != nullptr)
        {
            m_iconFrame->setDisplayFrame(frame);
        }
    }
    // For an item that cannot be sold, the label carries the refusal text in place of the price
    // caption, and the amount and its icon are hidden.
    showText(m_sumLab, GameRes::resGetUIMessage(forSale != 0 ? "SellItemPrice" : "SellItemError1"));
    show(m_sum, forSale != 0);
    show(m_sumIcon, forSale != 0);
    show(m_open, reward != nullptr);
}

void ItemScene::showGemEffects(int itemId)
{
    RolePtr role = localRole();
    if (!role || !role->m_itemManager)
    {
        return;
    }
    // The effects belong to the item as held in the bag and not to the item table, so the role's
    // own entry is looked up. Without one, or with no effects on it, the intro from the table
    // stays.
    ItemPtr held = role->m_itemManager->findItem(itemId);
    if (!held || held->m_gemEffects.empty())
    {
        return;
    }
    std::string lines;
    for (const auto& effect : held->m_gemEffects)
    {
        // Effects come from web answers.
        const TiXmlElement* row = GameRes::resFindGemEffectData(effect.first);
        // An id with no row in the local table is logged and left out, and the other effects are
        // still listed.
        if (row == nullptr)
        {
            engine::logWarning("bag: no gem effect %d", effect.first);
            continue;
        }
        const char* name = row->Attribute("name");
        // Each effect makes one line of its name, a plus sign and its value, so a value of 12 ends
        // its line in +12. A row without a name still gives the value.
        lines += std::string(name != nullptr ? name : "") + "+" + std::to_string(effect.second) +
                 "\r\n";
    }
    showText(m_intro, lines);
}

void ItemScene::turnPage(int step)
{
    popupsound::play(popupsound::kClick);
    const int page = s_page + step;
    // The pages do not wrap around: a step past the first or the last page still clicks but
    // changes neither the page, the label nor the cells.
    if (page < 1 || page > PAGES)
    {
        return;
    }
    s_page = page;
    showText(m_pageCount, std::to_string(s_page) + "/" + std::to_string(PAGES));
    setItemDisplay();
}

void ItemScene::onItemPageLeft(engine::Object*, unsigned int)
{
    turnPage(-1);
}

void ItemScene::onItemPageRight(engine::Object*, unsigned int)
{
    turnPage(1);
}

void ItemScene::onClose(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    engine::Director::getInstance().popScene();
}

void ItemScene::onItemSell(engine::Object*, unsigned int)
{
    if (m_selectedId == 0 || m_selectedCount == 0)
    {
        return;
    }
    if (m_selectedForSale == 0)
    {
        WebCall::showResult("SellItemError1", this);
        return;
    }
    // Items of one or two stars are sold at once, and from three stars on the popup asks first.
    // Without a bound popup such an item is not sold.
    if (m_selectedStar <= kQuickSaleStar)
    {
        sellItem();
    }
    else if (m_sellCheck != nullptr)
    {
        m_sellCheck->showItemSellCheck();
    }
}

void ItemScene::sellItem()
{
    // The confirmation may outlive its selection (a slot purchase deselects).
    if (m_selectedId == 0 || m_selectedCount == 0)
    {
        return;
    }
    popupsound::play(popupsound::kClick);
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    // Sends the whole stack, with the number and price kept when it was selected. Nothing changes
    // locally here; the role's money and bag are updated in sellItemResult when the answer
    // arrives.
    form.add("uid", session ? session->m_uid : std::string())
        .add("itemid", m_selectedId)
        .add("num", m_selectedCount)
        .add("price", m_selectedPrice);
    WebCall::post(serviceUrl("sellItem"), form, this, HTTPRESPONSE_SEL(ItemScene::sellItemResult));
    Transferring::onTransferring(this, true);
}

void ItemScene::applyAnswer(TiXmlElement* answer)
{
    RolePtr role = localRole();
    if (!role)
    {
        return;
    }
    WebCall::readField(answer, "gold", role->m_money);
    WebCall::readField(answer, "diamond", role->m_diamond);
    TiXmlDocument bag;
    // The item field holds a whole XML document as text, so it is parsed a second time before its
    // root goes to the item manager. When it cannot be parsed, the bag stays as it was while the
    // money has already been read.
    if (role->m_itemManager && WebCall::parseText(WebCall::elementText(answer, "item"), bag))
    {
        role->m_itemManager->fillData(bag.RootElement());
    }
}

void ItemScene::refresh()
{
    RolePtr role = localRole();
    if (role)
    {
        setMoney(role->m_money, role->m_diamond);
    }
    // The selected stack may have been sold or used up by the request, so the selection is dropped
    // before the cells are drawn from the new data.
    setSelectItemSingleVisible(false);
    setItemDisplay();
}

void ItemScene::sellItemResult(engine::Node*, engine::HttpResponse* response)
{
    // After a failed transfer the wait overlay stays until its time-out.
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    // The overlay goes away as soon as an answer has arrived, before it is parsed, so a refused or
    // unreadable answer does not keep the screen covered.
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    // Starts at a value other than kSuccess, so a code that was not read cannot pass for success.
    int result = -1;
    TiXmlElement* answer = answerRoot(response, doc, "SellItemResult", result);
    if (answer == nullptr || result != kSuccess)
    {
        return;
    }
    popupsound::play(kDoneSound);
    applyAnswer(answer);
    refresh();
    if (m_sellCheck != nullptr)
    {
        m_sellCheck->closeItemSellCheck();
    }
}

void ItemScene::onItemOpen(engine::Object*, unsigned int)
{
    if (m_selectedId == 0)
    {
        return;
    }
    const TiXmlElement* row = GameRes::resFindItemData(m_selectedId);
    if (row == nullptr)
    {
        engine::logWarning("bag: no item %d", m_selectedId);
        return;
    }
    RolePtr role = localRole();
    ClientLogicPtr session = DC();
    // Without a role the party is 0, the value of kEveryClass, so only rewards open to every class
    // are counted.
    const int party = role ? role->m_party : 0;
    int items = 0;
    int cards = 0;
    const TiXmlElement* rewards = row->FirstChildElement("rewards");
    for (const TiXmlElement* reward =
             rewards != nullptr ? rewards->FirstChildElement("reward") : nullptr;
         reward != nullptr; reward = reward->NextSiblingElement("reward"))
    {
        // QueryIntAttribute leaves the variable alone when the attribute is missing, so the zeros
        // are the defaults: a reward without a class counts for everyone, and one without a type
        // counts as neither item nor card.
        int type = 0;
        int rewardClass = 0;
        reward->QueryIntAttribute("RewardType", &type);
        reward->QueryIntAttribute("RewardClass", &rewardClass);
        if (rewardClass != kEveryClass && rewardClass != party)
        {
            continue;
        }
        if (type == kItemReward)
        {
            ++items;
        }
        else if (type == kCardReward)
        {
            ++cards;
        }
    }
    // Each item reward is reckoned as one new slot. A box with two of them and one free slot is
    // refused here, before any request is sent.
    if (!hasRoomFor(getFreeSlots(role ? role->m_itemManager : ItemManagerPtr()), items))
    {
        WebCall::showResult("OpenBoxError1", this);
        return;
    }
    const int held = session && session->GetCardManager()
                         ? static_cast<int>(session->GetCardManager()->getCards().size())
                         : 0;
    // The same test for cards, against what is left of CARD_ROOM after the cards already held.
    // Without a session or card manager, held is 0.
    if (!hasRoomFor(CARD_ROOM - held, cards))
    {
        WebCall::showResult("OpenBoxError2", this);
        return;
    }
    popupsound::play(popupsound::kClick);
    engine::HttpForm form;
    // Only the box id is sent. The rewards counted above served the room check, and those shown to
    // the player come from the answer.
    form.add("uid", session ? session->m_uid : std::string()).add("boxid", m_selectedId);
    WebCall::post(serviceUrl("openBox"), form, this,
                  HTTPRESPONSE_SEL(ItemScene::onItemOpenResult));
    Transferring::onTransferring(this, true);
}

void ItemScene::onItemOpenResult(engine::Node*, engine::HttpResponse* response)
{
    // After a failed transfer the wait overlay stays until its time-out.
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    int result = -1;
    TiXmlElement* answer = answerRoot(response, doc, "OpenBoxResult", result);
    if (answer == nullptr || result != kSuccess)
    {
        return;
    }
    popupsound::play(kDoneSound);
    TiXmlElement* boxes = answer->FirstChildElement("m_boxes");
    if (boxes == nullptr)
    {
        return;
    }
    for (TiXmlElement* element = boxes->FirstChildElement("Reward"); element != nullptr;
         element = element->NextSiblingElement("Reward"))
    {
        RewardPtr reward = boost::make_shared<Reward>();
        reward->fromXml(element);
        // The two reward types differ in how they are displayed; a reward of another type opens
        // nothing.
        if (reward->RewardType == kItemReward)
        {
            RewardItem::onSetRewardItem(this, reward, true);
        }
        else if (reward->RewardType == kCardReward)
        {
            RewardItem::onSetRewardCard(this, reward, true);
        }
    }
    applyAnswer(answer);
    refresh();
}

void ItemScene::onItemSlotBuy(int slot)
{
    if (m_buySlotCheck == nullptr)
    {
        return;
    }
    // A second touch while asking: the marks and the question follow it.
    if (m_buySlotCheck->isShown())
    {
        setItemSingleLockDisplay(false);
    }
    const int first = pageFirst(s_page);
    for (int i = 0; i < CELLS; ++i)
    {
        const int index = first + i;
        // slot counts from 1 and index from 0, so index < slot includes the touched cell. With 20
        // unlocked and slot 23 touched, indexes 20, 21 and 22 are marked. Only cells of the
        // current page get marks, while the price also covers locked slots on earlier pages.
        if (m_cells[i] != nullptr && index >= s_itemAvailableSlot && index < slot)
        {
            m_cells[i]->setItemSingleLockSelected(true);
        }
    }
    m_buySlotCheck->showItemBuySlotCheck(slot, s_itemAvailableSlot);
}

void ItemScene::buySlot(int newCount)
{
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    // The number sent is the wanted total of unlocked slots and not how many are added: going from
    // 20 to 23 sends 23.
    form.add("uid", session ? session->m_uid : std::string()).add("iSlotNumber", newCount);
    WebCall::post(serviceUrl("buySlot"), form, this, HTTPRESPONSE_SEL(ItemScene::buySlotResult));
}

void ItemScene::buySlotResult(engine::Node*, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    int result = -1;
    TiXmlElement* answer = answerRoot(response, doc, "BuySlotResult", result);
    if (answer == nullptr)
    {
        return;
    }
    // Too few diamonds is the one refusal with a message of its own. The popup stays open, and so
    // does its pending count, so the player can cancel or try again.
    if (result == kNoDiamonds)
    {
        WebCall::showResult("BuySlotError1", this);
        return;
    }
    if (result != kSuccess)
    {
        return;
    }
    popupsound::play(kDoneSound);
    RolePtr role = localRole();
    if (role)
    {
        WebCall::readField(answer, "gold", role->m_money);
        WebCall::readField(answer, "diamond", role->m_diamond);
    }
    int slots = 0;
    if (WebCall::readField(answer, "slot", slots))
    {
        // The count in the answer replaces the local one even if it is lower, which
        // setItemAvailableSlot would ignore. It has to be set before refresh, which draws the
        // locks from it.
        assignItemAvailableSlot(slots);
    }
    refresh();
    if (m_buySlotCheck != nullptr)
    {
        m_buySlotCheck->closeItemBuySlotCheck();
    }
}

engine::SEL_MenuHandler ItemScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler ItemScene::onResolveControlSelector(engine::Object* target,
                                                               const char* name)
{
    // Handlers are given out only for this object as target; ItemBuySlotCheck resolves the names
    // of its own two buttons.
    if (target != this)
    {
        return nullptr;
    }
    static const layoutbound::NamedSelector<engine::SEL_ControlHandler> kSelectors[] = {
        {"onClose", CONTROL_SEL(ItemScene::onClose)},
        {"onItemPageLeft", CONTROL_SEL(ItemScene::onItemPageLeft)},
        {"onItemPageRight", CONTROL_SEL(ItemScene::onItemPageRight)},
        {"onItemSell", CONTROL_SEL(ItemScene::onItemSell)},
        {"onItemOpen", CONTROL_SEL(ItemScene::onItemOpen)},
    };
    return layoutbound::selectorNamed(name, kSelectors);
}

bool ItemScene::bindCell(engine::Object* target, const char* memberName, engine::Node* node)
{
    const std::string name(memberName);
    const std::string head(kCellPrefix);
    if (target != this || name.compare(0, head.size(), head) != 0)
    {
        return false;
    }
    const std::string number = name.substr(head.size());
    for (int n = 1; n <= CELLS; ++n)
    {
        // The rest of the name is compared as text: ItemSingle1 goes to m_cells[0], while
        // ItemSingle01, ItemSingle0 or a number above CELLS matches no cell.
        if (number == std::to_string(n))
        {
            LAYOUT_BIND_MEMBER(target, memberName, node, memberName, ItemSingle, m_cells[n - 1]);
        }
    }
    return false;
}

bool ItemScene::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    // Cells are tried first because their names are built from a number; a name that bindCell does
    // not take goes on to the fixed names below.
    if (bindCell(target, memberName, node))
    {
        return true;
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "gold", engine::Label, m_gold);
    LAYOUT_BIND_MEMBER(target, memberName, node, "diamond", engine::Label, m_diamond);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemPageCount", engine::Label, m_pageCount);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemIcon", engine::Sprite, m_icon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemIconFrame", engine::Sprite, m_iconFrame);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemName", engine::Label, m_name);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemSumLab", engine::Label, m_sumLab);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemSum", engine::Label, m_sum);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemSumIcon", engine::Sprite, m_sumIcon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemIntro", engine::Label, m_intro);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemHowToGet", engine::Label, m_howToGet);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ItemOpen", engine::ControlButton, m_open);
    LAYOUT_BIND_MEMBER(target, memberName, node, "itemSellCheck", ItemSellCheck, m_sellCheck);
    LAYOUT_BIND_MEMBER(target, memberName, node, "itemBuySlotCheck", ItemBuySlotCheck,
                       m_buySlotCheck);
    return false;
}
