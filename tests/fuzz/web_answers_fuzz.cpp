// Arbitrary bytes as the body of one web answer: the first byte picks the
// answer handler, the rest is the body as the HTTP client hands it over.
// The HTTP client is shut down, so whatever a handler sends next goes
// nowhere. Each later answer handler of the client joins the table.
#include "BattleScene.h"
#include "CardMenu/CardCashaponPage.h"
#include "CardMenu/CardEquipPage.h"
#include "CardMenu/CardFusionPage.h"
#include "CardMenu/CardIntensifyPage.h"
#include "CardMenu/CardMenuScene.h"
#include "CardMenu/CardSellPage.h"
#include "ClientLogic.h"
#include "CommonUI/FirstRecharge.h"
#include "CommonUI/ItemTips.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/OperationNotice.h"
#include "CommonUI/PvP.h"
#include "CommonUI/RewardItem.h"
#include "CommonUI/Transferring.h"
#include "Dayly/DaylyManager.h"
#include "EquipmentScene/EquipmentGemReplace.h"
#include "EquipmentScene/EquipmentScene.h"
#include "GameRes.h"
#include "GemScene/GemMaterials.h"
#include "GemScene/GemScene.h"
#include "ItemScene/ItemScene.h"
#include "ItemScene/ItemSingle.h"
#include "LevelSelect/LevelScene.h"
#include "LevelSelect/LevelSelectScene.h"
#include "LevelSelect/RewardView.h"
#include "LoginScene/CreateRoleScene.h"
#include "LoginScene/LoginFrame.h"
#include "LoginScene/LoginRegister.h"
#include "LoginScene/LoginScene.h"
#include "MainScene/MainScene.h"
#include "PvPScene/PvPRankingItem.h"
#include "PvPScene/PvPSceneManager.h"
#include "Role.h"
#include "ShopScene/OrderManager.h"
#include "ShopScene/ShopItem.h"
#include "ShopScene/ShopItemCheck.h"
#include "ShopScene/ShopScene.h"
#include "TaskScene/TaskItem.h"
#include "TaskScene/TaskScene.h"
#include "TaskScene/TaskView.h"
#include "WebCall.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/app/TestDriver.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/ScrollView.h"
#include "skillScene/SkillScene.h"

#include <boost/make_shared.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tinyxml.h>
#include <unistd.h>
#include <vector>

namespace
{
typedef void (ClientLogic::*AnswerHandler)(engine::Node*, engine::HttpResponse*);

struct Handler
{
    AnswerHandler handler;
    // The request's tag: only downloads carry one.
    const char* tag;
};

const Handler kHandlers[] = {
    {&ClientLogic::getMainEntranceResult, ""},
    {&ClientLogic::getVisionCheckResult, ""},
    {&ClientLogic::onGetDataCheckResult, ""},
    {&ClientLogic::downLoadDataFileResult, "levelUp.xml"},
    {&ClientLogic::onLoginResult, ""},
    {&ClientLogic::onUpdateSceneRecord, ""},
    {&ClientLogic::updateDaylyResult, ""},
    {&ClientLogic::getSvrUpdateTimeResult, ""},
    {&ClientLogic::onUpdateRolesult, ""},
    {&ClientLogic::GetUserEnegyResult, ""},
    {&ClientLogic::onLogOutPvPLeaveResult, ""},
    {&ClientLogic::onGetOrderStateResult, ""},
};
// The activities of the shipped daily data.
const int kDaylyActivities = 3;
const size_t kHandlerCount = sizeof(kHandlers) / sizeof(kHandlers[0]);
const size_t kDownloadHandler = 3;

// The login screens' answers, each on a screen put up for it: the login
// screen (its boxes go on it), or role creation as the running scene's
// first child. Each answers the most boxes it may show, and the keys they
// may carry.
struct ScreenHandler
{
    void (*call)(ClientLogic* session, engine::HttpResponse* response, engine::Node*& shown);
    std::vector<std::string> keys;
};

LoginScene* loginScreen()
{
    LoginScene* screen = LoginScene::Load();
    if (screen == nullptr || screen->getLoginFrame() == nullptr)
    {
        std::abort();
    }
    return screen;
}

LoginRegister* registrationPanel(engine::Node*& shown)
{
    LoginScene* screen = loginScreen();
    screen->setOnRegister();
    shown = screen;
    if (screen->getLoginRegister() == nullptr)
    {
        std::abort();
    }
    return screen->getLoginRegister();
}

// The game loop's screens sit in a holder of their own, which takes the
// boxes they put on their parent.
template <typename Screen> Screen* inHolder(Screen* screen, engine::Node*& shown)
{
    if (screen == nullptr)
    {
        std::abort();
    }
    engine::Node* holder = engine::Node::create();
    holder->addChild(screen);
    engine::Director::getInstance().getRunningScene()->addChild(holder);
    shown = holder;
    return screen;
}

CreateRoleScene* roleCreation(engine::Node*& shown)
{
    CreateRoleScene* screen = CreateRoleScene::Load();
    if (screen == nullptr)
    {
        std::abort();
    }
    engine::Director::getInstance().getRunningScene()->addChild(screen);
    shown = screen;
    return screen;
}

const ScreenHandler kScreenHandlers[] = {
    {[](ClientLogic*, engine::HttpResponse* r, engine::Node*& shown)
     {
         LoginScene* screen = loginScreen();
         shown = screen;
         screen->getLoginFrame()->onLoginResult(nullptr, r);
     },
     {"LoginError1"}},
    {[](ClientLogic*, engine::HttpResponse* r, engine::Node*& shown)
     { registrationPanel(shown)->confirmRegisterResult(nullptr, r); },
     {"RegistError1"}},
    {[](ClientLogic*, engine::HttpResponse* r, engine::Node*& shown)
     { registrationPanel(shown)->onRegisterToLoginResult(nullptr, r); },
     {"LoginError1"}},
    {[](ClientLogic* session, engine::HttpResponse* r, engine::Node*& shown)
     {
         roleCreation(shown);
         session->onCreateRolesult(nullptr, r);
     },
     {"CreateRoleError1", "CreateRoleError2", "CreateRoleError3"}},
    {[](ClientLogic*, engine::HttpResponse* r, engine::Node*& shown)
     { roleCreation(shown)->onTutorialCreateRoleToLevelResult(nullptr, r); },
     {}},
    {[](ClientLogic*, engine::HttpResponse* r, engine::Node*& shown)
     { roleCreation(shown)->onTutorialLevelToGoResult(nullptr, r); },
     {}},
    // The game loop: level choice and map walk.
    {[](ClientLogic*, engine::HttpResponse* r, engine::Node*& shown)
     {
         LevelSelectScene* choice = LevelSelectScene::Load();
         if (choice == nullptr)
         {
             std::abort();
         }
         engine::Director::getInstance().getRunningScene()->addChild(choice);
         shown = choice;
         choice->onEnterLevelResult(nullptr, r);
     },
     {"EnterMapError"}},
    {[](ClientLogic*, engine::HttpResponse* r, engine::Node*& shown)
     { inHolder(LevelScene::Load(), shown)->onGoResult(nullptr, r); },
     {}},
    {[](ClientLogic*, engine::HttpResponse* r, engine::Node*& shown)
     { inHolder(LevelScene::Load(), shown)->onExitMapResult(nullptr, r); },
     {}},
    {[](ClientLogic*, engine::HttpResponse* r, engine::Node*& shown)
     { inHolder(LevelScene::Load(), shown)->onUpdateEquipCardRecord(nullptr, r); },
     {"TaskDoneError-1", "OverLeadership"}},
    {[](ClientLogic*, engine::HttpResponse* r, engine::Node*& shown)
     { inHolder(LevelScene::Load(), shown)->startBattleEnegyResult(nullptr, r); },
     {"EnegyNotEnough", "TaskDoneError-1"}},
};
const size_t kScreenHandlerCount = sizeof(kScreenHandlers) / sizeof(kScreenHandlers[0]);

// The boxes a screen handler left are at most one, with one of its texts.
void checkBoxes(engine::Node* shown, const std::vector<std::string>& keys)
{
    std::vector<MessageBox2*> boxes;
    for (engine::Node* child : shown->getChildren())
    {
        if (MessageBox2* box = dynamic_cast<MessageBox2*>(child))
        {
            boxes.push_back(box);
        }
    }
    if (boxes.size() > 1)
    {
        std::abort();
    }
    for (MessageBox2* box : boxes)
    {
        bool known = false;
        for (const std::string& key : keys)
        {
            known = known || box->getMessage()->getString() == GameRes::resGetUIMessage(key);
        }
        if (!known)
        {
            std::abort();
        }
    }
}

// A first byte with the top bit set picks an answer that a screen reads
// itself instead of a session handler.
const uint8_t kScreenAnswer = 0x80;

// The notice document: laid out on a fresh board (no application, so no
// session flag to set).
void feedNotice(const uint8_t* data, size_t size)
{
    OperationNotice* board = OperationNotice::Load();
    if (board == nullptr || board->getScrollView() == nullptr)
    {
        std::abort();
    }
    board->setVisible(false);
    TiXmlDocument document;
    document.Parse(std::string(data, data + size).c_str());
    board->SetNotice(document);
    // Shown exactly when the answer had a root; never a view past 300.
    const bool laidOut = document.RootElement() != nullptr;
    if (board->isVisible() != laidOut ||
        board->getScrollView()->getViewSize().height > OperationNotice::VIEW_HEIGHT)
    {
        std::abort();
    }
}

// The popups' answer handlers, picked after the session's: each runs on a
// popup of its own on the running scene, which it leaves as the popup's
// rules say.
typedef void (*ScreenAnswer)(ClientLogic* session, engine::HttpResponse* response);

// The first top-up claim: the wait overlay closed, the popup still shown
// with its tooltip hidden, and a reward popup only beside it.
void firstRechargeClaim(ClientLogic*, engine::HttpResponse* response)
{
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    FirstRecharge* popup = FirstRecharge::Load();
    if (popup == nullptr)
    {
        std::abort();
    }
    scene->addChild(popup);
    popup->getGetButton()->setEnabled(true);
    popup->onGetFstRechageRewardResult(nullptr, response);
    if (Transferring::current() != nullptr || popup->getParent() != scene ||
        popup->getTips()->isVisible())
    {
        std::abort();
    }
    if (RewardItem::current() != nullptr && RewardItem::current()->getParent() != scene)
    {
        std::abort();
    }
}

const ScreenAnswer kPopupAnswers[] = {&firstRechargeClaim};

// The hub's answer handlers, picked after the popups': each runs on a new
// hub read from its layout, with its notice board, off stage.

// The operator notice: the board's view never grows past its height.
void hubNotice(ClientLogic*, engine::HttpResponse* response)
{
    MainScene* hub = MainScene::Load();
    if (hub == nullptr || hub->getNotice() == nullptr)
    {
        std::abort();
    }
    hub->onGetOperationNoticeRecord(nullptr, response);
    engine::ScrollView* view = hub->getNotice()->getScrollView();
    if (view != nullptr && view->getViewSize().height > OperationNotice::VIEW_HEIGHT)
    {
        std::abort();
    }
}

const ScreenAnswer kHubAnswers[] = {&hubNotice};

// The battle's answers, picked after the hub's: each on a battle screen that is the
// running scene's first child, with a map step's battle pending.

// The step reward: the overlay closed, the step paid at most once, no
// finished value lowered, and a result popup only over the battle screen.
void battleReward(ClientLogic* session, engine::HttpResponse* response)
{
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    BattleScene* screen = BattleScene::Load();
    if (screen == nullptr)
    {
        std::abort();
    }
    scene->addChild(screen);
    SceneRecord& record = session->m_sceneRecord;
    record.stepEvent = StepEvent();
    record.stepEvent.EventType = StepEvent::BATTLE;
    record.normalFinished = 10210;
    record.hardFinished = 20210;
    record.elitFinished = 30210;
    const RolePtr role = session->getLocalRole();
    const int gold = role ? role->m_money : 0;
    session->ongetRewardRolesult(nullptr, response);
    if (Transferring::current() != nullptr || record.normalFinished < 10210 ||
        record.hardFinished < 20210 || record.elitFinished < 30210)
    {
        std::abort();
    }
    // A step left pending (an answer that is no reward document) paid nothing.
    if (record.stepEvent.EventType != 0 && role && role->m_money != gold)
    {
        std::abort();
    }
    // Every answer that arrived ends in the result popup over the battle screen.
    RewardView* view = RewardView::current();
    if (view == nullptr || view->getParent() != screen)
    {
        std::abort();
    }
    view->ExitScene();
    record = SceneRecord();
}

// The start of a hosted player battle: without an application nothing is
// sent, whatever the answer.
void pvpStart(ClientLogic* session, engine::HttpResponse* response)
{
    session->startPvPResult(nullptr, response);
}

const ScreenAnswer kBattleAnswers[] = {&battleReward, &pvpStart};

// The equipment screen's answers, picked after the hub's: each runs on a new
// screen read from its layout, off stage, and leaves at most one box, with
// one of its texts.

EquipmentScene* equipmentScreen()
{
    EquipmentScene* screen = EquipmentScene::Load();
    if (screen == nullptr)
    {
        std::abort();
    }
    return screen;
}

void equipmentLevelUp(ClientLogic*, engine::HttpResponse* response)
{
    EquipmentScene* screen = equipmentScreen();
    screen->onUpgradeResult(nullptr, response);
    checkBoxes(screen,
               {"EquipmentUpdateError1", "EquipmentUpdateError2", "EquipmentUpdateError3"});
}

void equipmentSmithing(ClientLogic*, engine::HttpResponse* response)
{
    EquipmentScene* screen = equipmentScreen();
    screen->onSmithingResult(nullptr, response);
    checkBoxes(screen, {"EquipmentSmithingError1", "EquipmentSmithingError2"});
}

// A gem replacement: no box, and the box closed only together with the
// screen's record of it.
void equipmentGemReplace(ClientLogic*, engine::HttpResponse* response)
{
    EquipmentScene* screen = equipmentScreen();
    EquipmentGemReplace* box = EquipmentGemReplace::Load();
    if (box == nullptr)
    {
        std::abort();
    }
    screen->addChild(box);
    screen->setGemReplace(box);
    box->onReplaceResult(nullptr, response);
    if ((box->getParent() == screen) != (screen->getGemReplace() == box))
    {
        std::abort();
    }
    checkBoxes(screen, {});
}

const ScreenAnswer kEquipmentAnswers[] = {&equipmentLevelUp, &equipmentSmithing,
                                          &equipmentGemReplace};

// The bag's answer handlers, picked after the hub's: each runs on a new bag
// on the running scene, with its wait overlay up. Afterwards the overlay is
// gone for a sale and a box, and every cell shows a stack of the item data
// or nothing.
typedef void (ItemScene::*BagAnswer)(engine::Node*, engine::HttpResponse*);

void onBag(BagAnswer answer, bool closesOverlay, engine::HttpResponse* response)
{
    ItemScene* bag = ItemScene::Load();
    if (bag == nullptr)
    {
        std::abort();
    }
    engine::Director::getInstance().getRunningScene()->addChild(bag);
    Transferring::onTransferring(bag, true);
    (bag->*answer)(nullptr, response);
    if (closesOverlay && Transferring::current() != nullptr)
    {
        std::abort();
    }
    Transferring::onTransferringClosed();
    for (int i = 0; i < ItemScene::CELLS; ++i)
    {
        const ItemSingle* cell = bag->getCell(i);
        if (cell == nullptr ||
            (cell->getItemSingleId() != 0 &&
             GameRes::resFindItemData(cell->getItemSingleId()) == nullptr))
        {
            std::abort();
        }
    }
}

void bagSale(ClientLogic*, engine::HttpResponse* response)
{
    onBag(&ItemScene::sellItemResult, true, response);
}

void bagBox(ClientLogic*, engine::HttpResponse* response)
{
    onBag(&ItemScene::onItemOpenResult, true, response);
}

void bagSlots(ClientLogic*, engine::HttpResponse* response)
{
    onBag(&ItemScene::buySlotResult, false, response);
}

const ScreenAnswer kBagAnswers[] = {&bagSale, &bagBox, &bagSlots};

// The skill screen's answers, picked after the hub's: each on a skill screen
// entered as the running scene's first child, showing at most one box with
// a known key.
void onSkillScreen(engine::HttpResponse* response,
                   void (SkillScene::*handler)(engine::Node*, engine::HttpResponse*),
                   const std::vector<std::string>& keys)
{
    SkillScene* screen = SkillScene::Load();
    if (screen == nullptr)
    {
        std::abort();
    }
    engine::Director::getInstance().getRunningScene()->addChild(screen);
    (screen->*handler)(nullptr, response);
    checkBoxes(screen, keys);
    if (screen->m_pendingPoints < 0)
    {
        std::abort();
    }
    screen->removeFromParentAndCleanup(true);
}

const ScreenAnswer kSkillAnswers[] = {
    [](ClientLogic*, engine::HttpResponse* r) {
        onSkillScreen(r, &SkillScene::onAddAttributeResult, {"LearnMagicError1", "SystemError"});
    },
    [](ClientLogic*, engine::HttpResponse* r)
    { onSkillScreen(r, &SkillScene::onResetSkillResult, {"SystemError"}); },
    [](ClientLogic*, engine::HttpResponse* r)
    { onSkillScreen(r, &SkillScene::onTutorialSkillSceneToLevel3Result, {}); },
    [](ClientLogic*, engine::HttpResponse* r) { onSkillScreen(r, &SkillScene::onLevel3ToGoResult, {}); },
};

// The card menu's answer handlers, picked after the hub's: each runs on a
// new menu read from its layout, off stage, and leaves no wait overlay.

void cardEquipSave(ClientLogic*, engine::HttpResponse* response)
{
    CardMenuScene* menu = CardMenuScene::Load();
    CardEquipPage* page = menu != nullptr ? dynamic_cast<CardEquipPage*>(menu->getPage()) : nullptr;
    if (page == nullptr)
    {
        std::abort();
    }
    page->onCardEquipSaveResult(nullptr, response);
    if (Transferring::current() != nullptr || page->CheckPageEqCardChanged())
    {
        std::abort();
    }
}

void cardSell(ClientLogic*, engine::HttpResponse* response)
{
    CardMenuScene* menu = CardMenuScene::Load();
    CardSellPage* page = CardSellPage::Load();
    if (menu == nullptr || page == nullptr)
    {
        std::abort();
    }
    page->setCardMenu(menu);
    page->onCardSellResult(nullptr, response);
    if (Transferring::current() != nullptr || page->getChosenCount() != 0 ||
        page->getGoldLB()->getString() != "0")
    {
        std::abort();
    }
}

const ScreenAnswer kCardMenuAnswers[] = {&cardEquipSave, &cardSell};

// The shop's answer handlers, picked after the hub's: each runs on a new
// shop on the running scene.

ShopScene* shopOnStage()
{
    ShopScene* shop = ShopScene::Load();
    if (shop == nullptr || shop->getCheck() == nullptr)
    {
        std::abort();
    }
    engine::Director::getInstance().getRunningScene()->addChild(shop);
    return shop;
}

// The product list: only rows with an id, a name and a price show.
void shopList(ClientLogic*, engine::HttpResponse* response)
{
    ShopScene* shop = shopOnStage();
    shop->setShopItemDisplayResult(nullptr, response);
    if (shop->getRowCount() < 0)
    {
        std::abort();
    }
    for (int i = 0; i < ShopScene::TILES; ++i)
    {
        const ShopItem* tile = shop->getTile(i);
        if (tile->isVisible() && (tile->getProductId() == 0 || tile->getProductName().empty()))
        {
            std::abort();
        }
    }
}

// A purchase: the dialog closes, or stays open for an order the host
// cannot take (there is no Java VM here); no order is ever recorded.
void shopPurchase(ClientLogic*, engine::HttpResponse* response)
{
    ShopScene* shop = shopOnStage();
    shop->selectShopItem(4, "Gold pack", 100, 0, 0);
    ShopItemCheck* check = shop->getCheck();
    check->onCheckResult(nullptr, response);
    if (!check->isVisible() && check->getPosition() != engine::Point(999, 999))
    {
        std::abort();
    }
    if (!OrderManager::getInstance().getOrders().empty())
    {
        std::abort();
    }
}

const ScreenAnswer kShopAnswers[] = {&shopList, &shopPurchase};

// The daily post of the energy purchase: at most one box, of the answer's
// keys, and the use counted at most once.
void hubDaylyPost(ClientLogic*, engine::HttpResponse* response)
{
    MainScene* hub = MainScene::Load();
    if (hub == nullptr)
    {
        std::abort();
    }
    DaylyManager manager;
    DaylyDataPtr purchase = boost::make_shared<DaylyData>(DaylyManager::BUY_ENEGY);
    manager.m_daylys.push_back(purchase);
    manager.m_confirming = DaylyManager::BUY_ENEGY;
    manager.onDaylyPostRequest(nullptr, response, hub);
    checkBoxes(hub, {"TaskDoneError-1", "TaskDoneError1", "DaylyTimeMax", "DiamendNotEnough",
                     "EnegyIsMax"});
    if (purchase->m_times > 1)
    {
        std::abort();
    }
    // Off stage the notice's action would keep the hub, and the reward popup
    // with it, past this input.
    hub->removeAllChildrenWithCleanup(true);
}

const ScreenAnswer kDaylyAnswers[] = {&hubDaylyPost};

// The rankings screen's answers, picked after the daily post: each on a new
// screen on the running scene, whose wait overlay the answer closes.
PvPScene* rankingsOnStage()
{
    PvPScene* screen = PvPScene::Load();
    if (screen == nullptr)
    {
        std::abort();
    }
    engine::Director::getInstance().getRunningScene()->addChild(screen);
    return screen;
}

// The board, when there is one, waits hidden or shows a notice no higher
// than its view.
void checkRankingsNotice(PvPScene* screen)
{
    OperationNotice* board = screen->getNotice();
    if (Transferring::current() != nullptr ||
        (board != nullptr && (board->getParent() != screen ||
                              board->getScrollView()->getViewSize().height >
                                  OperationNotice::VIEW_HEIGHT)))
    {
        std::abort();
    }
}

// The rankings: only rows with a uid show; the glory list reaches every
// row of the ladder.
void pvpRankings(ClientLogic*, engine::HttpResponse* response)
{
    PvPScene* screen = rankingsOnStage();
    screen->onGetPvPRankingsResult(nullptr, response);
    checkRankingsNotice(screen);
    if (screen->getNotice() != nullptr && screen->getNotice()->isVisible())
    {
        std::abort();
    }
    for (int i = 0; i < PvPScene::ROWS; ++i)
    {
        const PvPRankingItem* row = screen->getRow(i);
        if (row->isVisible() && (row->getUid().empty() || !row->getChallengeButton()->isVisible()))
        {
            std::abort();
        }
    }
    if (engine::ScrollView* list = screen->getGloryList())
    {
        const std::size_t rows = list->getContainer()->getChildren().size();
        if (list->getContentSize().height < rows * PvPScene::GLORY_ROW_STEP ||
            list->getContentOffset().y < list->minContainerOffset().y ||
            list->getContentOffset().y > 0)
        {
            std::abort();
        }
    }
}

// A ranking reward with none counted here: at most the refusal's box, and a
// reward popup only over the screen.
void pvpReward(ClientLogic*, engine::HttpResponse* response)
{
    PvPScene* screen = rankingsOnStage();
    screen->onGetRewardResult(nullptr, response);
    checkBoxes(screen, {"TaskDoneError-1"});
    if (Transferring::current() != nullptr || screen->getRewards() > 0 ||
        (RewardItem::current() != nullptr && RewardItem::current()->getParent() != screen))
    {
        std::abort();
    }
}

// The notice, asked before any rankings answer: a board made for a
// document, at the notice's z-order.
void pvpNotice(ClientLogic*, engine::HttpResponse* response)
{
    PvPScene* screen = rankingsOnStage();
    screen->onGetPvPNoticeRecord(nullptr, response);
    checkRankingsNotice(screen);
    if (screen->getNotice() != nullptr && screen->getNotice()->getZOrder() != PvPScene::NOTICE_Z)
    {
        std::abort();
    }
}

// The offline challenge's answer, with no challenge left: at most the box
// that says so, over the screen's parent, and the count kept.
void pvpChallenge(ClientLogic*, engine::HttpResponse* response)
{
    PvPScene* screen = rankingsOnStage();
    screen->getRow(0)->onChallengeResult(nullptr, response);
    checkBoxes(engine::Director::getInstance().getRunningScene(), {"OffLinePvPEmpty"});
    if (Transferring::current() != nullptr || screen->getChallenges() != 0)
    {
        std::abort();
    }
}

const ScreenAnswer kPvPAnswers[] = {&pvpRankings, &pvpReward, &pvpNotice, &pvpChallenge};

// The draw page's answer, on a page shown by a new menu off stage: at most
// one box of its keys, no wait overlay, and the draw panel hidden exactly
// while it is off the page.
void cardDraw(ClientLogic*, engine::HttpResponse* response)
{
    CardMenuScene* menu = CardMenuScene::Load();
    CardChashaponPage* page = CardChashaponPage::Load();
    if (menu == nullptr || page == nullptr || page->getPanel() == nullptr)
    {
        std::abort();
    }
    page->setCardMenu(menu);
    menu->addChild(page);
    page->onUpdateCashaponRecord(nullptr, response);
    checkBoxes(menu,
               {"CardBagFull", "DiamendNotEnough", "EquipmentUpdateError2", "TaskDoneError-1"});
    if (Transferring::current() != nullptr ||
        page->getPanel()->isVisible() != (page->getPanel()->getParent() == page))
    {
        std::abort();
    }
    // The reveal's effect would keep the page past this input.
    menu->removeAllChildrenWithCleanup(true);
}

const ScreenAnswer kCardDrawAnswers[] = {&cardDraw};

// The intensify and fusion answers, picked after the daily one: each runs on
// a new page of a new menu, off stage, with no target or cards placed. The
// wait overlay closes, at most one box of the page's keys shows, and the
// page stays empty.
void cardIntensify(ClientLogic*, engine::HttpResponse* response)
{
    CardMenuScene* menu = CardMenuScene::Load();
    CardIntensifyPage* page = CardIntensifyPage::Load();
    if (menu == nullptr || page == nullptr)
    {
        std::abort();
    }
    page->setCardMenu(menu);
    page->onUpdateIntensifyRecord(nullptr, response);
    checkBoxes(menu, {"EquipmentUpdateError2", "TaskDoneError-1"});
    if (Transferring::current() != nullptr ||
        page->GetNowSelectCard() != CardIntensifyPage::TARGET_SLOT ||
        page->getCardInfoBK()->isVisible())
    {
        std::abort();
    }
}

void cardFusion(ClientLogic*, engine::HttpResponse* response)
{
    CardMenuScene* menu = CardMenuScene::Load();
    CardFusionPage* page = CardFusionPage::Load();
    if (menu == nullptr || page == nullptr)
    {
        std::abort();
    }
    page->setCardMenu(menu);
    page->onUpdateFusionRecord(nullptr, response);
    checkBoxes(menu, {"FusionNotEnough", "EquipmentUpdateError2"});
    if (Transferring::current() != nullptr || page->getSlotCard(0) != nullptr ||
        page->getPreview() != nullptr || page->getCostBK()->isVisible())
    {
        std::abort();
    }
}

const ScreenAnswer kCardUpgradeAnswers[] = {&cardIntensify, &cardFusion};

// The quest screen's answers: each on a new quest screen in a holder, which
// takes the boxes it puts on its parent. Its wait overlay (up since the
// layout loaded) is closed, at most one box with one of the answer's keys
// is left, and every row shows a quest of the difficulty shown.
void onQuestScreen(engine::HttpResponse* response,
                   void (TaskScene::*handler)(engine::Node*, engine::HttpResponse*),
                   const std::vector<std::string>& keys)
{
    engine::Node* holder = nullptr;
    TaskScene* screen = inHolder(TaskScene::Load(), holder);
    if (screen->getTaskView() == nullptr || Transferring::current() == nullptr)
    {
        std::abort();
    }
    (screen->*handler)(nullptr, response);
    if (Transferring::current() != nullptr)
    {
        std::abort();
    }
    checkBoxes(holder, keys);
    checkBoxes(screen, keys);
    for (const TaskItem* row : screen->getTaskView()->getRows())
    {
        if (!row->getTask() || row->getTask()->difficulty != screen->getDifficulty())
        {
            std::abort();
        }
    }
    holder->removeFromParentAndCleanup(true);
}

const ScreenAnswer kTaskAnswers[] = {
    [](ClientLogic*, engine::HttpResponse* r)
    { onQuestScreen(r, &TaskScene::getQuestDataResult, {}); },
    [](ClientLogic*, engine::HttpResponse* r)
    {
        onQuestScreen(r, &TaskScene::onGetTaskRewardResult,
                      {"TaskDoneError-1", "TaskDoneError1", "TaskDoneError2"});
    },
    [](ClientLogic*, engine::HttpResponse* r)
    { onQuestScreen(r, &TaskScene::gotoTaskResult, {"EnterMapError"}); },
};

// The gem screen's composition answer: on a new screen read from its
// layout, off stage, with the Sapphire chosen. At most one box, of the
// refusals' texts; the item stays chosen and every shown material slot
// names an item of the data.
void gemCompose(ClientLogic*, engine::HttpResponse* response)
{
    const int sapphire = 203;
    GemScene* screen = GemScene::Load();
    if (screen == nullptr)
    {
        std::abort();
    }
    screen->selectGemSingle(sapphire);
    screen->onMixResult(nullptr, response);
    checkBoxes(screen, {"ComposeItemError1", "ComposeItemError2", "ComposeItemError3"});
    if (screen->getSelectItem() != sapphire)
    {
        std::abort();
    }
    for (int n = 1; n <= GemScene::MATERIAL_SLOTS; ++n)
    {
        const GemMaterials* slot = screen->getMaterials(n);
        if (slot == nullptr || (slot->getNum()->isVisible() &&
                                GameRes::resFindItemData(slot->getItemId()) == nullptr))
        {
            std::abort();
        }
    }
    // Off stage the success label's action would keep the screen past this
    // input.
    screen->removeAllChildrenWithCleanup(true);
}

const ScreenAnswer kGemAnswers[] = {&gemCompose};

// The matchmaking box's answers, picked after the daily post: each on a box
// opened over the running scene; without an application no transport
// changes.

// The poll: the box stays open and named, and no admission wait starts.
void pvpPoll(ClientLogic*, engine::HttpResponse* response)
{
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    PvP* box = PvP::onSetPvP(scene, true);
    if (box == nullptr || !box->isPolling())
    {
        std::abort();
    }
    box->requestPvPResult(nullptr, response);
    if (box->getParent() != scene || PvP::current() != box || box->isAwaitingAdmission())
    {
        std::abort();
    }
}

// The leave: the box stays open and polling, or it is gone with every timer
// and the reference to it.
void pvpLeave(ClientLogic*, engine::HttpResponse* response)
{
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    PvP* box = PvP::onSetPvP(scene, true);
    if (box == nullptr)
    {
        std::abort();
    }
    box->retain();
    box->onPvPLeaveResult(nullptr, response);
    const bool open = box->getParent() == scene;
    if (open ? PvP::current() != box || !box->isPolling()
             : PvP::current() != nullptr ||
                   engine::Scheduler::getInstance().timerCount(box) != 0)
    {
        std::abort();
    }
    box->release();
}

const ScreenAnswer kPvPBoxAnswers[] = {&pvpPoll, &pvpLeave};

template <std::size_t N>
void append(std::vector<ScreenAnswer>& all, const ScreenAnswer (&block)[N])
{
    all.insert(all.end(), block, block + N);
}

// Every block of screen answers, in the order the blocks were added, so a
// seed keeps its pick when a block is added at the end.
const std::vector<ScreenAnswer>& screenAnswers()
{
    static const std::vector<ScreenAnswer> answers = []
    {
        std::vector<ScreenAnswer> all;
        append(all, kPopupAnswers);
        append(all, kHubAnswers);
        append(all, kBattleAnswers);
        append(all, kEquipmentAnswers);
        append(all, kBagAnswers);
        append(all, kSkillAnswers);
        append(all, kCardMenuAnswers);
        append(all, kShopAnswers);
        append(all, kDaylyAnswers);
        append(all, kPvPAnswers);
        append(all, kCardDrawAnswers);
        append(all, kCardUpgradeAnswers);
        append(all, kTaskAnswers);
        append(all, kGemAnswers);
        append(all, kPvPBoxAnswers);
        return all;
    }();
    return answers;
}

std::string g_root;

void removeRoot()
{
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
}

ClientLogic* setUp()
{
    char tmpl[] = "/tmp/web-answers-fuzz-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr)
    {
        std::abort();
    }
    g_root = tmpl;
    std::atexit(removeRoot);
    engine::TestDriver::resetEngine();
    engine::HttpClient::getInstance().shutdown();
    FileUtils::getInstance().setResourceRoot(std::string(GAME_SOURCE_DIR) + "/assets/");
    FileUtils::getInstance().setWritablePath(tmpl);
    GameRes::loadRes(true);
    ClientLogic::registerLayoutLoaders();
    engine::NodeLoader* notice = OperationNoticeLoader::loader();
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader("OperationNotice", notice);
    notice->release();
    engine::NodeLoader* firstRecharge = FirstRechargeLoader::loader();
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader("FirstRecharge", firstRecharge);
    firstRecharge->release();
    engine::Director::getInstance().runWithScene(engine::Scene::create());
    engine::Director::getInstance().mainLoop(1.0f / 60);
    ClientLogic* session = new ClientLogic;
    // The energy and server-time answers act on a logged-in player.
    session->m_localRole = boost::make_shared<Role>();
    return session;
}

void resetSession(ClientLogic* session)
{
    ClientLogic::s_myDomain.clear();
    session->m_updateUrl = "wait";
    session->m_uid.clear();
    GameRes::m_serverDataMd5.clear();
    GameRes::m_fileCheckState.clear();
    // Two downloads under way: one answer never finishes the check.
    GameRes::m_fileCheckState["levelUp.xml"] = GameRes::FILE_DOWNLOADING;
    GameRes::m_fileCheckState["item.xml"] = GameRes::FILE_DOWNLOADING;
    GameRes::s_DataCheckState = GameRes::CHECK_LISTED;
}

void check(ClientLogic* session)
{
    if (!ClientLogic::s_myDomain.empty() && !WebCall::isServiceHost(ClientLogic::s_myDomain))
    {
        std::abort();
    }
    // Only plain names are ever requested.
    for (const auto& entry : GameRes::m_fileCheckState)
    {
        if (entry.second == GameRes::FILE_DOWNLOADING && !GameRes::isPlainFileName(entry.first))
        {
            std::abort();
        }
    }
    // A user-data answer replaces the hero whole, never with none.
    if (!session->m_localRole)
    {
        std::abort();
    }
    // Daily records are whole: every one names an activity of the data.
    if (session->m_daylyManager)
    {
        for (const DaylyDataPtr& d : session->m_daylyManager->m_daylys)
        {
            if (!d || d->m_typeId < 1 || d->m_typeId > kDaylyActivities)
            {
                std::abort();
            }
        }
    }
    for (const RewardPtr& r : session->m_sceneRecord.stepEvent.Rewards)
    {
        if (!r || !r->RewardCard)
        {
            std::abort();
        }
    }
    // An update link is shown in exactly one box, nothing else is.
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    const bool linkShown = session->m_updateUrl != "wait" && !session->m_updateUrl.empty();
    if (scene->getChildrenCount() != (linkShown ? 1u : 0u))
    {
        std::abort();
    }
    if (linkShown)
    {
        MessageBox2* box = dynamic_cast<MessageBox2*>(scene->getChildren()[0]);
        if (box == nullptr || box->getLink() != session->m_updateUrl)
        {
            std::abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ClientLogic* const session = setUp();
    if (size == 0)
    {
        return 0;
    }
    engine::Logger::getInstance().clear();
    resetSession(session);
    if (data[0] & kScreenAnswer)
    {
        feedNotice(data + 1, size - 1);
        engine::AutoreleasePool::getInstance().drainAll();
        return 0;
    }
    // Session handlers, then the login and game-loop screens', then the
    // blocks of screen answers.
    const size_t later = kHandlerCount + kScreenHandlerCount;
    const std::vector<ScreenAnswer>& answers = screenAnswers();
    const size_t pick = data[0] % (later + answers.size());
    const bool onScreen = pick >= kHandlerCount && pick < later;
    const bool onLater = pick >= later;
    engine::HttpRequest* request = new engine::HttpRequest;
    request->setTag(onScreen || onLater ? "" : kHandlers[pick].tag);
    engine::HttpResponse* response = new engine::HttpResponse(
        request, true, 200, std::string(), std::vector<char>(data + 1, data + size));
    engine::Node* shown = nullptr;
    if (onScreen)
    {
        const ScreenHandler& h = kScreenHandlers[pick - kHandlerCount];
        h.call(session, response, shown);
        checkBoxes(shown, h.keys);
        shown->removeFromParentAndCleanup(true);
    }
    else if (onLater)
    {
        answers[pick - later](session, response);
        engine::Director::getInstance().getRunningScene()->removeAllChildren();
    }
    else
    {
        (session->*kHandlers[pick].handler)(nullptr, response);
    }
    response->release();
    request->release();
    check(session);

    engine::Director::getInstance().getRunningScene()->removeAllChildren();
    engine::AutoreleasePool::getInstance().drainAll();
    if (pick == kDownloadHandler)
    {
        // The next input starts from the shipped copy again.
        ::unlink((FileUtils::getInstance().getWritablePath() + "data/levelUp.xml").c_str());
    }
    return 0;
}
