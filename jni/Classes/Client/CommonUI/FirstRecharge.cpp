/*
 * Fills the first top-up popup from the item data and claims its reward from the web service.
 * Loading binds the cells and buttons, then onNodeLoaded resets the state and calls RefreshItem,
 * which fills the cells and may enable the claim button. onGet posts the request behind the wait
 * overlay, and the result handler applies the reward to the session before it touches the popup.
 * The session's m_fstRecharge decides whether a newly loaded popup offers the claim.
 */
#include "FirstRecharge.h"

#include "ClientLogic.h"
#include "GameApp.h"
#include "GameRes.h"
#include "ItemScene/ItemSingle.h"
#include "ItemTips.h"
#include "PopupSound.h"
#include "Reward.h"
#include "RewardItem.h"
#include "ShopScene/ShopScene.h"
#include "TouchPriority.h"
#include "Transferring.h"
#include "WebCall.h"
#include "engine/app/Director.h"
#include "engine/http/HttpForm.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/widgets/ControlButton.h"

#include <boost/make_shared.hpp>
#include <cstring>
#include <string>
#include <tinyxml.h>

namespace
{
// The session's first top-up states.
const int kClaimable = 1;
// Written to the session after a claim, so that a popup loaded later keeps its claim button
// disabled.
const int kClaimed = 2;
// The RewardType for which the answer also opens the reward popup.
const int kItemReward = 3;
// Prefix of the cells' names in the layout; the cell's index follows it, as in "Item_0".
const char* const kCellMember = "Item_";
} // namespace

const char* const FirstRecharge::LAYOUT = "ccb/FirstRecharge.ccbi";

FirstRecharge::FirstRecharge()
    : m_items()
    , m_btnClose(nullptr)
    , m_btnGet(nullptr)
    , m_btnToShop(nullptr)
    , m_itmTips(nullptr)
    , m_cellsInUse(0)
{
}

FirstRecharge::~FirstRecharge()
{
    for (ItemSingle*& cell : m_items)
    {
        layoutbound::unbind(cell);
    }
    layoutbound::unbind(m_btnClose);
    layoutbound::unbind(m_btnGet);
    layoutbound::unbind(m_btnToShop);
    layoutbound::unbind(m_itmTips);
}

FirstRecharge* FirstRecharge::create()
{
    return layoutbound::create<FirstRecharge>();
}

FirstRecharge* FirstRecharge::Load()
{
    // The layout contains item cells, so their loader must be registered before the layout is
    // read. The release gives up this method's own reference to the loader.
    engine::NodeLoader* cells = ItemSingleLoader::loader();
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader("ItemSingle", cells);
    cells->release();
    return layoutbound::load<FirstRecharge>(LAYOUT);
}

void FirstRecharge::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kModalBox,
                                                               true);
}

void FirstRecharge::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

bool FirstRecharge::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    // A touch that hides the tooltip ends here, so the same touch cannot open another one, even
    // when it lands on a cell.
    if (m_itmTips != nullptr && m_itmTips->isVisible())
    {
        m_itmTips->setVisible(false);
        return true;
    }
    const engine::Point at = convertTouchToNodeSpace(touch);
    // Only filled cells are tested; those past m_cellsInUse hold no reward.
    for (int i = 0; i < m_cellsInUse; ++i)
    {
        ItemSingle* cell = m_items[i];
        if (cell == nullptr || !cell->boundingBox().containsPoint(at))
        {
            continue;
        }
        // A cell whose id is 0 shows no tooltip, but the touch is still claimed.
        if (cell->getItemSingleId() > 0 && m_itmTips != nullptr)
        {
            m_itmTips->setItemTips(cell->getItemSingleId());
            m_itmTips->setVisible(true);
        }
        return true;
    }
    return true;
}

void FirstRecharge::RefreshItem()
{
    ClientLogicPtr session = DC();
    // This only ever enables the button. onNodeLoaded disables it beforehand, so without a
    // session, or in another state, it stays disabled.
    if (session && session->m_fstRecharge == kClaimable && m_btnGet != nullptr)
    {
        m_btnGet->setEnabled(true);
    }
    TiXmlElement* row = GameRes::resFindItemData(REWARD_ITEM);
    TiXmlElement* rewards = row != nullptr ? row->FirstChildElement("rewards") : nullptr;
    if (rewards == nullptr)
    {
        return;
    }
    int filled = 0;
    // Rewards beyond the fifth are ignored.
    for (TiXmlElement* reward = rewards->FirstChildElement("reward");
         reward != nullptr && filled < CELLS; reward = reward->NextSiblingElement("reward"))
    {
        // An attribute that is missing or not a number leaves its 0 in place.
        int id = 0;
        int count = 0;
        reward->QueryIntAttribute("RewardId", &id);
        reward->QueryIntAttribute("RewardMaxNum", &count);
        if (ItemSingle* cell = m_items[filled])
        {
            cell->setlockItemSingleSlot(filled, false);
            cell->setItemSingle(id, count);
        }
        // Counts the reward even when its cell is missing, which keeps reward and cell indexes in
        // step: with three rewards and no cell 1, the third still goes to cell 2 and m_cellsInUse
        // becomes 3.
        ++filled;
    }
    m_cellsInUse = filled;
}

void FirstRecharge::onClose(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    _onClose();
}

void FirstRecharge::_onClose()
{
    removeFromParentAndCleanup(true);
}

void FirstRecharge::onToShop(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    // Closing may drop the last reference to this popup.
    retain();
    autorelease();
    _onClose();
    engine::Scene* shop = ShopScene::scene();
    // The popup is already closed at this point, so without a shop scene the player is simply back
    // on the screen beneath.
    if (shop != nullptr)
    {
        engine::Director::getInstance().pushScene(shop);
    }
}

void FirstRecharge::onGet(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    // Without a session the request still goes out, with an empty uid.
    form.add("uid", session ? session->m_uid : std::string());
    WebCall::post(WebCall::gameUrl("GetFstRechageReward"), form, this,
                  HTTPRESPONSE_SEL(FirstRecharge::onGetFstRechageRewardResult));
    Transferring::onTransferring(this, false);
}

void FirstRecharge::onGetFstRechageRewardResult(engine::Node*, engine::HttpResponse* response)
{
    // Taken down before any check, so that none of the early returns below leaves the overlay up.
    Transferring::onTransferringClosed(this);
    if (response == nullptr || !WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument answer;
    std::string inner;
    TiXmlDocument rewardDoc;
    // The reward is XML inside XML: the answer holds a single text value, and that text is parsed
    // again as a document of its own. If any step fails, the session is unchanged and the claim
    // button stays enabled for another try.
    if (!WebCall::parseAnswer(response, answer) || !WebCall::singleValue(answer, inner) ||
        !WebCall::parseText(inner, rewardDoc))
    {
        return;
    }
    RewardPtr reward = boost::make_shared<Reward>();
    reward->fromLocalXml(rewardDoc.RootElement());
    ClientLogicPtr session = DC();
    // Done before the stage check, so the player gets the reward even if the popup was closed
    // while the request was running.
    if (session)
    {
        session->getRewardUpdate(reward);
        session->m_fstRecharge = kClaimed;
    }
    // From here on only the display is concerned, which has no use once the popup has left the
    // stage.
    if (!WebCall::onStage(this))
    {
        return;
    }
    if (reward->RewardType == kItemReward && getParent() != nullptr)
    {
        RewardItem::onSetRewardItem(getParent(), reward, true);
    }
    if (m_btnGet != nullptr)
    {
        m_btnGet->setEnabled(false);
    }
}

engine::SEL_MenuHandler FirstRecharge::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler FirstRecharge::onResolveControlSelector(engine::Object* target,
                                                                   const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onClose") == 0)
    {
        return CONTROL_SEL(FirstRecharge::onClose);
    }
    if (std::strcmp(name, "onToShop") == 0)
    {
        return CONTROL_SEL(FirstRecharge::onToShop);
    }
    if (std::strcmp(name, "onGet") == 0)
    {
        return CONTROL_SEL(FirstRecharge::onGet);
    }
    return nullptr;
}

bool FirstRecharge::onAssignMember(engine::Object* target, const char* memberName,
                                   engine::Node* node)
{
    // Takes "Item_0" to "Item_4". The rest of the name is compared as text, so "Item_5" or
    // "Item_03" matches no cell and falls through to the names below.
    if (target == this && std::strncmp(memberName, kCellMember, std::strlen(kCellMember)) == 0)
    {
        const std::string number = memberName + std::strlen(kCellMember);
        for (int i = 0; i < CELLS; ++i)
        {
            if (number == std::to_string(i))
            {
                // The name is passed as its own expected name because the loop has already matched
                // it; only the target and the node's type remain to be checked.
                LAYOUT_BIND_MEMBER(target, memberName, node, memberName, ItemSingle, m_items[i]);
            }
        }
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnClose", engine::ControlButton, m_btnClose);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnGet", engine::ControlButton, m_btnGet);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnToShop", engine::ControlButton, m_btnToShop);
    LAYOUT_BIND_MEMBER(target, memberName, node, "itmTips", ItemTips, m_itmTips);
    return false;
}

void FirstRecharge::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    for (engine::ControlButton* button : {m_btnClose, m_btnGet, m_btnToShop})
    {
        if (button != nullptr)
        {
            button->setDefaultTouchPriority(touchpriority::kPopupButton);
        }
    }
    if (m_itmTips != nullptr)
    {
        m_itmTips->setVisible(false);
    }
    // Must come before RefreshItem, which enables the button again if the session may claim.
    if (m_btnGet != nullptr)
    {
        m_btnGet->setEnabled(false);
    }
    // RefreshItem returns early when the item data list no rewards, so the count has to be reset
    // here.
    m_cellsInUse = 0;
    RefreshItem();
}
