/*
 * Runs the shop screen: it loads the layout, asks the web service for the product list and spreads
 * one page of it over the tiles. A page turn does not refill the tiles; it builds a new scene that
 * fetches the list again, and the file-wide page number tells that scene which rows to show.
 * Tapped tiles come back through selectShopItem, which opens the buy dialog, and the dialog
 * reports new balances through setMoney. While on stage the scene also listens to the session for
 * diamond changes.
 */
#include "ShopScene/ShopScene.h"

#include "ClientLogic.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "EV_UpdateDiamend.h"
#include "GameApp.h"
#include "Role.h"
#include "ShopScene/ShopItem.h"
#include "ShopScene/ShopItemCheck.h"
#include "WebCall.h"
#include "engine/app/Director.h"
#include "engine/http/HttpForm.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tinyxml.h>

namespace
{
const char* const kItemService = "ItemService.asmx";
const char* const kTileMember = "shopItem";
const char* const kRow = "Table";
// Pages count from 1, rows and tiles from 0; the start row is therefore computed from s_page -
// kFirstPage.
const int kFirstPage = 1;

// The page shown; only page turns change it.
int s_page = kFirstPage;

int rowNumber(const TiXmlElement* row, const char* name)
{
    return WebCall::readNumber(WebCall::elementText(row, name));
}
} // namespace

const char* const ShopScene::LAYOUT = "ccb/Shop.ccbi";
const float ShopScene::TURN_SECONDS = 1.0f;

ShopScene::ShopScene()
    : m_gold(nullptr)
    , m_diamond(nullptr)
    , m_check(nullptr)
    , m_tiles()
    , m_rowCount(0)
    , m_listening(false)
{
}

ShopScene::~ShopScene()
{
    layoutbound::unbind(m_gold);
    layoutbound::unbind(m_diamond);
    layoutbound::unbind(m_check);
    for (ShopItem*& tile : m_tiles)
    {
        layoutbound::unbind(tile);
    }
}

ShopScene* ShopScene::create()
{
    return layoutbound::create<ShopScene>();
}

ShopScene* ShopScene::Load()
{
    // The three node classes must be registered before the load at the end, since the layout is
    // built through these loaders. Each loader is released only after the library has been given
    // it.
    engine::NodeLoaderLibrary& library = engine::NodeLoaderLibrary::getInstance();
    engine::NodeLoader* loader = ShopSceneLoader::loader();
    library.registerNodeLoader("ShopScene", loader);
    loader->release();
    loader = ShopItemLoader::loader();
    library.registerNodeLoader("ShopItem", loader);
    loader->release();
    loader = ShopItemCheckLoader::loader();
    library.registerNodeLoader("ShopItemCheck", loader);
    loader->release();
    return layoutbound::load<ShopScene>(LAYOUT);
}

engine::Scene* ShopScene::scene()
{
    return layoutbound::sceneOf(Load());
}

int ShopScene::getPage()
{
    return s_page;
}

void ShopScene::setPage(int page)
{
    // A page outside 1 to PAGES is ignored rather than clamped.
    if (page >= kFirstPage && page <= PAGES)
    {
        s_page = page;
    }
}

void ShopScene::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen,
                                                               false);
    ClientLogicPtr session = DC();
    if (session)
    {
        session->m_localOperator.install(EventCallback(this, &ShopScene::onUpdateDiamend));
        // Remembers that install was done, as the session may be absent now and present at onExit,
        // or the reverse.
        m_listening = true;
    }
}

void ShopScene::onExit()
{
    ClientLogicPtr session = DC();
    if (session && m_listening)
    {
        // Built from the same object and method as in onEnter, which is how the callback to remove
        // is identified.
        session->m_localOperator.uninstall(EventCallback(this, &ShopScene::onUpdateDiamend));
    }
    m_listening = false;
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

void ShopScene::onBackKey()
{
    ExitBox::onSetExit(this, true);
}

bool ShopScene::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    // Claims the touch so that its moves reach onTouchMoved.
    return true;
}

void ShopScene::onTouchMoved(engine::Touch* touch, engine::TouchEvent*)
{
    // Measures the step since the previous move event, not the whole distance from where the
    // finger went down.
    const engine::Point move = touch->getLocation() - touch->getPreviousLocation();
    const int dx = static_cast<int>(std::fabs(move.x));
    const int dy = static_cast<int>(std::fabs(move.y));
    // In effect the sideways step must exceed the vertical one by more than SWIPE_POINTS. Two
    // equal steps, however long, are a diagonal and turn nothing. Moving right goes to the
    // previous page, moving left to the next.
    if ((dx > SWIPE_POINTS || dy > SWIPE_POINTS) && std::abs(dx - dy) > SWIPE_POINTS && dy < dx)
    {
        if (move.x > 0)
        {
            turnLeft();
        }
        else
        {
            turnRight();
        }
    }
}

void ShopScene::selectShopItem(int productId, const std::string& name, int gold, int diamond,
                               int cash)
{
    assert(m_check != nullptr);
    if (m_check != nullptr)
    {
        m_check->setShopItemCheck(productId, name, gold, diamond, cash);
    }
}

void ShopScene::setMoney(int gold, int diamond)
{
    // Changes the labels only; the role's own balances are the caller's concern.
    if (m_gold != nullptr)
    {
        m_gold->setString(std::to_string(gold));
    }
    if (m_diamond != nullptr)
    {
        m_diamond->setString(std::to_string(diamond));
    }
}

void ShopScene::setShopItemDisplay()
{
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    // The request names no page: the answer is taken as the full list, and the page is cut out of
    // it when it arrives.
    form.add("uid", session ? session->m_uid : std::string());
    WebCall::post(WebCall::serviceUrl(ClientLogic::s_myDomain, kItemService, "getShopItemList"),
                  form, this, HTTPRESPONSE_SEL(ShopScene::setShopItemDisplayResult));
    Transferring::onTransferring(this, true);
}

void ShopScene::setShopItemDisplayResult(engine::Node*, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    if (!WebCall::parseAnswer(response, doc))
    {
        return;
    }
    TiXmlElement* first = doc.RootElement()->FirstChildElement(kRow);
    if (first == nullptr)
    {
        return;
    }
    // Page 1 takes rows 0 to TILES - 1, page 2 takes TILES to 2 * TILES - 1. s_page is read here,
    // when the answer is handled, which turn() relies on.
    const int start = (s_page - kFirstPage) * TILES;
    setPageDisplay(first, start, start + TILES);
}

void ShopScene::setPageDisplay(TiXmlElement* firstRow, int first, int end)
{
    int i = 0;
    for (TiXmlElement* row = firstRow; row != nullptr; row = row->NextSiblingElement(kRow), ++i)
    {
        // Rows past the page are skipped, not cut off with a break, because the loop also counts
        // the whole list for turnRight.
        if (i < first || i >= end)
        {
            continue;
        }
        const int id = rowNumber(row, "productId");
        const std::string name = WebCall::elementText(row, "productName");
        const int gold = rowNumber(row, "goldPrice");
        const int diamond = rowNumber(row, "diamendPrice");
        const int cash = rowNumber(row, "cash");
        // The tile follows from the row's position, so on page 2 row TILES goes to tile 0. A row
        // rejected below leaves its tile blank and the later ones do not move up.
        ShopItem* tile = m_tiles[i - first];
        if (tile != nullptr && id != 0 && !name.empty() && (gold != 0 || diamond != 0 || cash != 0))
        {
            tile->setShopItem(id, name, gold, diamond, cash);
        }
    }
    // The number of all rows, those of other pages and rejected ones included.
    m_rowCount = i;
}

void ShopScene::turnLeft()
{
    if (s_page > kFirstPage)
    {
        turn(-1);
    }
}

void ShopScene::turnRight()
{
    // The next page needs at least one row: leaving page 1 takes more than TILES rows. m_rowCount
    // is 0 until the list has arrived, so before that no turn to the right happens.
    if (s_page < PAGES && m_rowCount > s_page * TILES)
    {
        turn(1);
    }
}

// Does not check the range itself; turnLeft and turnRight do so before calling.
void ShopScene::turn(int step)
{
    engine::Director& director = engine::Director::getInstance();
    // Loading the scene already posts its list request, while s_page still holds the old page. The
    // answer handler reads the page later, after the step below.
    engine::Scene* next = scene();
    if (next == nullptr)
    {
        return;
    }
    // Replaces the scene instead of pushing it, so the scene stack does not grow with page turns
    // and one popScene in onClose leaves the shop from any page.
    director.replaceScene(next,
                          step < 0 ? engine::TransitionType::SLIDE_IN_LEFT
                                   : engine::TransitionType::SLIDE_IN_RIGHT,
                          TURN_SECONDS);
    // Done last, so a scene that failed to load leaves the page number unchanged.
    s_page += step;
}

void ShopScene::onUpdateDiamend(EV_UpdateDiamend* event)
{
    // Covers diamonds alone; the gold label changes through setMoney.
    if (m_diamond != nullptr && event != nullptr)
    {
        m_diamond->setString(std::to_string(event->diamonds));
        engine::logInfo("shop: %d diamonds shown", event->diamonds);
    }
}

void ShopScene::onClose(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    engine::Director::getInstance().popScene();
}

void ShopScene::onLeft(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    turnLeft();
}

void ShopScene::onRight(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    turnRight();
}

engine::SEL_MenuHandler ShopScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler ShopScene::onResolveControlSelector(engine::Object* target,
                                                               const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onClose") == 0)
    {
        return CONTROL_SEL(ShopScene::onClose);
    }
    if (std::strcmp(name, "onLeft") == 0)
    {
        return CONTROL_SEL(ShopScene::onLeft);
    }
    if (std::strcmp(name, "onRight") == 0)
    {
        return CONTROL_SEL(ShopScene::onRight);
    }
    return nullptr;
}

bool ShopScene::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    // The name "shopItemCheck" starts with the same prefix, but its rest, "Check", equals no
    // number, so it passes through to the bindings below. For "shopItem1" the rest is "1", which
    // binds m_tiles[0].
    if (target == this && std::strncmp(memberName, kTileMember, std::strlen(kTileMember)) == 0)
    {
        const std::string number = memberName + std::strlen(kTileMember);
        for (int i = 0; i < TILES; ++i)
        {
            if (number == std::to_string(i + 1))
            {
                LAYOUT_BIND_MEMBER(target, memberName, node, memberName, ShopItem, m_tiles[i]);
            }
        }
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "gold", engine::Label, m_gold);
    LAYOUT_BIND_MEMBER(target, memberName, node, "diamond", engine::Label, m_diamond);
    LAYOUT_BIND_MEMBER(target, memberName, node, "shopItemCheck", ShopItemCheck, m_check);
    return false;
}

void ShopScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    ClientLogicPtr session = DC();
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    // Shows the balances the role already has, without waiting for the web; without a role the
    // labels keep the layout's text.
    if (role)
    {
        setMoney(role->m_money, role->m_diamond);
    }
    // Sent on each load, so every page turn fetches the list anew.
    setShopItemDisplay();
    setKeypadEnabled(true);
}
