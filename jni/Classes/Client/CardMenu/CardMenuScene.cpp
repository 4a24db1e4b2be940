/*
 * Runs the card menu: one of five pages is shown at a time, next to a strip with a widget for each
 * of the player's cards. Once the layout is loaded, onNodeLoaded picks the first page, and
 * showNowPage swaps the page and then refreshes the strip. A tap on the strip is matched to a card
 * here and handed to the current page. m_nowPage decides which type m_page is cast to, so the two
 * must change together. Each strip entry owns one reference to its widget, while the effect and
 * the mark on it are plain pointers to the widget's children.
 */
#include "CardMenu/CardMenuScene.h"

#include "BattleScene/CardBodyUI.h"
#include "CardData.h"
#include "CardMenu/CardCashaponPage.h"
#include "CardMenu/CardEquipPage.h"
#include "CardMenu/CardFusionPage.h"
#include "CardMenu/CardInfo.h"
#include "CardMenu/CardIntensifyPage.h"
#include "CardMenu/CardManager.h"
#include "CardMenu/CardSellPage.h"
#include "CardMenu/CardStoreView.h"
#include "ClientLogic.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/MessageBox3.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "Creature.h"
#include "CreatureCard.h"
#include "GameApp.h"
#include "GameRes.h"
#include "Role.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/RepeatForever.h"
#include "engine/app/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/ScrollView.h"

#include <cmath>
#include <cstring>

const char* const CardMenuScene::LAYOUT = "ccb/CardMenuBase.ccbi";

namespace
{
const char* const kPageButtons[CardMenuScene::PAGES] = {"cardEquip", "cardIntensify", "cardFusion",
                                                        "cardSell", "cashapon"};
const char* const kTitlePrefix = "pageTitleLB_";
const engine::Color3B kTitleOn(230, 230, 20);
const engine::Color3B kTitleOff(120, 120, 60);
const engine::Color3B kDimmed(50, 50, 50);
const engine::Color3B kNormal(255, 255, 255);
// The same step as the intensify page's "from" value in kPageSteps, so opening the menu at this
// step also moves the tutorial on to 30.
const int kTutorialIntensify = 29;
// The tutorial step a page moves on when it is shown, by page.
struct PageStep
{
    int from;
    int to;
};
// Indexed by page number minus 1: the intensify page, number 2, reads entry 1 and moves step 29 to
// 30.
const PageStep kPageSteps[CardMenuScene::PAGES] = {{38, 39}, {29, 30}, {33, 34}, {0, 0}, {36, 37}};
const int kSelectAnimation = 12021;
const char* const kEquipMark = "n_yixuankapai.png";
const int kMarkZ = 1;
const int kCardOnSlotZ = 1;
const float kSlotDx = -1.0f;
const float kSlotDy = 5.0f;
const engine::Point kStripAnchor(0, 0);
const engine::Point kStripPosition(38, 35);
const float kStripY = 10.0f;
const float kStripScale = 0.9f;
// Taken off the width of the strip's background to get the widest view the strip may have.
const float kStripMargins = 6 + 8;
const int kEquipPositions = 4;
const int kTopStar = 5;
const int kLevelsPerStar = 10;

// The centre in the node's own coordinates, which suits children added to that node but not its
// siblings.
engine::Point widgetCentre(engine::Node* node)
{
    const engine::Size& size = node->getContentSize();
    return engine::Point(size.width / 2, size.height / 2);
}
} // namespace

CardMenuScene::CardMenuScene()
    : m_pageTitleLB()
    , m_cardScroll(nullptr)
    , m_cardStoreBK(nullptr)
    , m_pageButtons()
    , m_cardNumberLB(nullptr)
    , m_goldLB(nullptr)
    , m_diamondLB(nullptr)
    , m_nowPage(PAGE_EQUIP)
    , m_page(nullptr)
    , m_pressedButton(nullptr)
    , m_cardInfo(nullptr)
    , m_touchStart()
    , m_touchMoved(false)
{
}

// Gives back the references the menu holds itself: one for each strip widget, the members bound
// from the layout and the button last pressed. The page and the details popup were added as
// children without an extra reference, so they need no release here.
CardMenuScene::~CardMenuScene()
{
    for (MenuCard& entry : m_cards)
    {
        if (entry.card != nullptr)
        {
            entry.card->release();
        }
    }
    m_cards.clear();
    for (engine::Label*& title : m_pageTitleLB)
    {
        layoutbound::unbind(title);
    }
    for (engine::MenuItem*& button : m_pageButtons)
    {
        layoutbound::unbind(button);
    }
    layoutbound::unbind(m_cardScroll);
    layoutbound::unbind(m_cardStoreBK);
    layoutbound::unbind(m_cardNumberLB);
    layoutbound::unbind(m_goldLB);
    layoutbound::unbind(m_diamondLB);
    layoutbound::unbind(m_pressedButton);
    // A menu replaced with its scene (the log-out) never closed: the hub may
    // open the next one.
    if (ClientLogicPtr session = DC())
    {
        session->m_cardMenuOpen = false;
    }
}

CardMenuScene* CardMenuScene::create()
{
    return layoutbound::create<CardMenuScene>();
}

CardMenuScene* CardMenuScene::Load()
{
    // The loaders must be registered before the layout is read. The page loaders are needed later
    // too, each time showNowPage loads a page.
    layoutbound::registerLoader("CardMenuBase", CardMenuSceneLoader::loader());
    layoutbound::registerLoader("CardStoreView", CardStoreViewLoader::loader());
    layoutbound::registerLoader("CardEquip", CardEquipPageLoader::loader());
    layoutbound::registerLoader("CardIntensify", CardIntensifyPageLoader::loader());
    layoutbound::registerLoader("CardFusion", CardFusionPageLoader::loader());
    layoutbound::registerLoader("CardCashapon", CardChashaponPageLoader::loader());
    layoutbound::registerLoader("CardSell", CardSellPageLoader::loader());
    layoutbound::registerLoader("CardInfo", CardInfoLoader::loader());
    return layoutbound::load<CardMenuScene>(LAYOUT);
}

engine::Scene* CardMenuScene::scene()
{
    return layoutbound::sceneOf(Load());
}

// Makes the card a child of the slot and centres it with a small shift. On a slot 100 wide and 140
// high the card's middle lands at (49, 75).
void CardMenuScene::PosCardOnBack(engine::Sprite* slot, CreatureCard* card)
{
    if (slot == nullptr || card == nullptr)
    {
        return;
    }
    const engine::Size& size = slot->getContentSize();
    slot->addChild(card, kCardOnSlotZ);
    card->setAnchorPoint(engine::Point(0.5f, 0.5f));
    card->setPosition(size.width / 2 + kSlotDx, size.height / 2 + kSlotDy);
}

// Pages are numbered from 1 and the arrays from 0; a number outside 1 to PAGES gives null, and so
// does a title the layout did not bind.
engine::Label* CardMenuScene::getPageTitle(int page) const
{
    return page >= 1 && page <= PAGES ? m_pageTitleLB[page - 1] : nullptr;
}

engine::MenuItem* CardMenuScene::getPageButton(int page) const
{
    return page >= 1 && page <= PAGES ? m_pageButtons[page - 1] : nullptr;
}

void CardMenuScene::onMessageOk(MessageBox2* box)
{
    // The parent test keeps removeChild to boxes that hang directly on this menu.
    if (box != nullptr && box->getParent() == this)
    {
        removeChild(box, true);
    }
}

// The menu takes touches only between onEnter and onExit; each registration here is matched by the
// removal there.
void CardMenuScene::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kCell, true);
}

void CardMenuScene::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

// Finishes the menu once its nodes are bound. The page number is settled first, because both the
// selected button and showNowPage depend on it, and the details popup is created before the first
// page is shown.
void CardMenuScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    if (Tutorial::getTutorialStep() == kTutorialIntensify)
    {
        m_nowPage = PAGE_INTENSIFY;
    }
    if (getPageButton(m_nowPage) != nullptr)
    {
        getPageButton(m_nowPage)->selected();
    }
    // The popup is loaded once and then kept, hidden, for all pages; only its content and action
    // change.
    if (m_cardInfo == nullptr)
    {
        m_cardInfo = CardInfo::Load();
        if (m_cardInfo != nullptr)
        {
            addChild(m_cardInfo, 1);
            const engine::Size& own = getContentSize();
            m_cardInfo->setPosition(own.width / 2, own.height / 2);
            m_cardInfo->setVisible(false);
            m_cardInfo->SetShowType(CardInfo::SHOW_CARD);
            if (m_cardInfo->getBtnOk() != nullptr)
            {
                m_cardInfo->getBtnOk()->setEnabled(false);
            }
        }
    }
    layoutbound::unbind(m_pressedButton);
    showNowPage();
    setKeypadEnabled(true);
}

// Replaces the page child with a new one of the type m_nowPage names, so the caller sets m_nowPage
// first. The old page goes before the new one is loaded, and nothing of its state carries over. If
// the load fails, m_page stays null and the strip is still refreshed.
void CardMenuScene::showNowPage()
{
    if (m_page != nullptr)
    {
        // A kept action would call the page after it has gone.
        if (m_cardInfo != nullptr)
        {
            m_cardInfo->Dismiss();
        }
        removeChild(m_page, true);
        m_page = nullptr;
        // Selection effects belong to the page that has just gone, while the strip widgets live
        // on. The pointers are cleared as well, because SetCardSelected adds an effect only where
        // the pointer is null.
        for (MenuCard& entry : m_cards)
        {
            if (entry.selectEffect != nullptr)
            {
                entry.selectEffect->removeFromParentAndCleanup(true);
                entry.selectEffect = nullptr;
            }
        }
    }
    for (int page = 1; page <= PAGES; ++page)
    {
        if (getPageTitle(page) != nullptr)
        {
            getPageTitle(page)->setColor(page == m_nowPage ? kTitleOn : kTitleOff);
        }
    }
    // Each case hands the page its menu before the page is added as a child, so the page can reach
    // the menu from the moment it enters.
    engine::Layer* page = nullptr;
    switch (m_nowPage)
    {
    case PAGE_EQUIP:
        if (CardEquipPage* equip = CardEquipPage::Load())
        {
            equip->setCardMenu(this);
            page = equip;
        }
        break;
    case PAGE_INTENSIFY:
        if (CardIntensifyPage* intensify = CardIntensifyPage::Load())
        {
            intensify->setCardMenu(this);
            page = intensify;
        }
        break;
    case PAGE_FUSION:
        if (CardFusionPage* fusion = CardFusionPage::Load())
        {
            fusion->setCardMenu(this);
            page = fusion;
        }
        break;
    case PAGE_SELL:
        if (CardSellPage* sell = CardSellPage::Load())
        {
            sell->setCardMenu(this);
            page = sell;
        }
        break;
    case PAGE_DRAW:
        if (CardChashaponPage* draw = CardChashaponPage::Load())
        {
            draw->setCardMenu(this);
            page = draw;
        }
        break;
    default:
        break;
    }
    if (page != nullptr)
    {
        // Set before GetLocalCards runs, because the colouring of the strip asks the current page
        // which slot is selected.
        m_page = page;
        addChild(page);
        const engine::Size& own = getContentSize();
        page->setPosition(own.width / 2, own.height / 2);
        // A page without a tutorial step has 0 in the table.
        const PageStep& step = kPageSteps[m_nowPage - 1];
        if (step.from > 0)
        {
            Tutorial::advance(this, step.from, step.to);
        }
    }
    GetLocalCards();
    // The equip page marks its own slots; the strip has just marked the
    // saved ones.
    if (m_nowPage == PAGE_EQUIP && m_page != nullptr)
    {
        static_cast<CardEquipPage*>(m_page)->UpdateMarks();
    }
    UpdateMoney();
    Transferring::onTransferringClosed(this);
}

// The page number is tested before the cast, since m_page is a CardEquipPage only on that page.
bool CardMenuScene::equipUnsaved() const
{
    return m_nowPage == PAGE_EQUIP && m_page != nullptr &&
           static_cast<CardEquipPage*>(m_page)->CheckPageEqCardChanged();
}

// Remembers the pressed button and switches at once, unless the equip page has unsaved changes.
// Then a box asks first, and the button stays held so that onChangePageConfirmed still knows where
// to go.
void CardMenuScene::changeCardMenuPage(engine::Object* sender)
{
    popupsound::play(popupsound::kShow);
    engine::MenuItem* button = dynamic_cast<engine::MenuItem*>(sender);
    if (button == nullptr)
    {
        return;
    }
    // The new button is retained before the old one is let go, because both can be the same object
    // when a button is pressed twice.
    button->retain();
    layoutbound::unbind(m_pressedButton);
    m_pressedButton = button;
    if (equipUnsaved())
    {
        MessageBox3::onSetMessage(
            GameRes::resGetUIMessage("CardEquipNotSaved").c_str(), this, true,
            engine::CallFunc::create(this, CALLFUNC_SEL(CardMenuScene::onChangePageConfirmed)));
        return;
    }
    switchToPressed();
    layoutbound::unbind(m_pressedButton);
}

void CardMenuScene::onChangePageConfirmed()
{
    switchToPressed();
}

// Switches to the page whose number is the button's tag. With page 2 shown and tag 4 pressed, all
// buttons are unselected, button 4 is selected again and page 4 is loaded.
void CardMenuScene::switchToPressed()
{
    engine::MenuItem* button = m_pressedButton;
    if (button == nullptr)
    {
        return;
    }
    // Showing a page may drop the box that holds the last other reference.
    button->retain();
    button->selected();
    const int tag = button->getTag();
    // A press on the current page's button, or on one with a tag out of range, loads nothing; the
    // page and its state are kept.
    if (tag != m_nowPage && tag >= 1 && tag <= PAGES)
    {
        for (engine::MenuItem* item : m_pageButtons)
        {
            if (item != nullptr)
            {
                item->unselected();
            }
        }
        m_nowPage = tag;
        button->selected();
        showNowPage();
    }
    button->release();
}

void CardMenuScene::onClose(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    if (equipUnsaved())
    {
        MessageBox3::onSetMessage(
            GameRes::resGetUIMessage("CardEquipNotSaved").c_str(), this, true,
            engine::CallFunc::create(this, CALLFUNC_SEL(CardMenuScene::onCloseConfirmed)));
        return;
    }
    closeMenu();
}

void CardMenuScene::onCloseConfirmed()
{
    closeMenu();
}

// Clears the open flag here rather than leaving it to the destructor, which runs only when the
// last reference to the menu is gone.
void CardMenuScene::closeMenu()
{
    ClientLogicPtr session = DC();
    if (session)
    {
        session->m_cardMenuOpen = false;
    }
    // Comes last because popping gives up the scene this menu lives in; no member should be used
    // after it.
    engine::Director::getInstance().popScene();
}

void CardMenuScene::onBackKey()
{
    ExitBox::onSetExit(this, true);
}

void CardMenuScene::UpdateMoney()
{
    ClientLogicPtr session = DC();
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    // Without a session or role the labels keep the text they had.
    if (!role)
    {
        return;
    }
    if (m_goldLB != nullptr)
    {
        m_goldLB->setString(std::to_string(role->m_money));
    }
    if (m_diamondLB != nullptr)
    {
        m_diamondLB->setString(std::to_string(role->m_diamond));
    }
}

// Decides whether a strip card is drawn in full colour. Outside the fusion page this is true for
// each card. On it, a card must not be equipped, must be below 5 stars and must have reached ten
// levels per star: a 3-star card passes from level 30, a 5-star card at no level.
bool CardMenuScene::shownNormally(const CardDataPtr& card) const
{
    if (m_nowPage != PAGE_FUSION)
    {
        return true;
    }
    ClientLogicPtr session = DC();
    const CardManagerPtr cards = session ? session->GetCardManager() : CardManagerPtr();
    const RolePtr role = session ? session->getLocalRole() : RolePtr();
    if (!card || (cards && cards->IsCardBeEquiped(role, card)))
    {
        return false;
    }
    return card->start < kTopStar &&
           card->level >= static_cast<long long>(card->start) * kLevelsPerStar;
}

// Takes the widget off the strip and then gives up the entry's own reference. The effect and mark
// pointers are left as they are, so the caller must discard the entry straight away, as
// GetLocalCards does.
void CardMenuScene::dropEntry(MenuCard& entry)
{
    if (entry.card != nullptr)
    {
        entry.card->removeFromParentAndCleanup(true);
        entry.card->release();
        entry.card = nullptr;
    }
}

// Brings the strip in line with the card collection. Widgets are reused by position, so the third
// one may show another card after a sale; new ones are made only past the end, and surplus ones
// are dropped. The layout, colours, counter and equipped marks are then worked out afresh.
void CardMenuScene::GetLocalCards()
{
    if (m_cardScroll == nullptr)
    {
        return;
    }
    ClientLogicPtr session = DC();
    const CardManagerPtr manager = session ? session->GetCardManager() : CardManagerPtr();
    // Static, so that the reference below has a list to refer to when there is no manager, and no
    // copy of the collection is made.
    static const CardDataPtrVr kNoCards;
    const CardDataPtrVr& cards = manager ? manager->getCards() : kNoCards;
    m_cardScroll->setAnchorPoint(kStripAnchor);
    m_cardScroll->setPosition(kStripPosition);
    int x = 0;
    std::size_t entries = 0;
    for (const CardDataPtr& card : cards)
    {
        CreatureCard* widget = nullptr;
        if (entries < m_cards.size())
        {
            widget = m_cards[entries].card;
            CreaturePtr creature = CardManager::CreateDisplayCreature(card);
            if (creature)
            {
                widget->initCreature(creature, nullptr, false);
                widget->setCardData(card);
            }
        }
        else if (manager)
        {
            widget = manager->CreateCreCardByData(card, false);
            // A card whose widget cannot be made takes no entry and leaves no gap in the strip.
            if (widget == nullptr)
            {
                continue;
            }
            m_cardScroll->getContainer()->addChild(widget);
            MenuCard entry;
            // The entry takes over the reference that came with the new widget; the container
            // holds its own.
            entry.card = widget;
            m_cards.push_back(entry);
        }
        if (widget == nullptr)
        {
            continue;
        }
        ++entries;
        if (widget->GetBody() != nullptr && widget->GetBody()->GetBody() != nullptr)
        {
            // This colour lasts only while no page is shown; otherwise UpdateCardMarkType paints
            // the widgets again below.
            widget->GetBody()->GetBody()->setColor(shownNormally(card) ? kNormal : kDimmed);
        }
        widget->setPosition(static_cast<float>(x), kStripY);
        widget->setScale(kStripScale);
        // The running x is cut to a whole number at each card: widgets 105 wide stand at 0, 94 and
        // 188.
        x = static_cast<int>(x + widget->getContentSize().width * kStripScale);
    }
    // Surplus entries are at the back because the loop fills the strip from the front.
    while (m_cards.size() > entries)
    {
        dropEntry(m_cards.back());
        m_cards.pop_back();
    }
    UpdateCardMarkType();
    if (m_cardNumberLB != nullptr)
    {
        // Counts the records in the collection, so a card without a widget is included.
        m_cardNumberLB->setString(std::to_string(cards.size()) + "/" +
                                  std::to_string(CardManager::CAPACITY));
    }
    const float height = m_cardScroll->getContentSize().height;
    const float limit =
        m_cardStoreBK != nullptr ? m_cardStoreBK->getContentSize().width - kStripMargins : 0.0f;
    const float width = static_cast<float>(x);
    // The view shrinks to a short strip and stops at the limit for a long one. With a background
    // 800 wide the limit is 786: cards 500 wide get a view of 500, cards 1000 wide get 786 and
    // scroll.
    m_cardScroll->setViewSize(engine::Size(width <= limit ? width : limit, height));
    m_cardScroll->setContentSize(engine::Size(width, height));
    std::vector<int> equipped;
    const RolePtr role = session ? session->getLocalRole() : RolePtr();
    for (int i = 0; i < kEquipPositions; ++i)
    {
        // -1 stands for an equip position that holds no card.
        int slot = -1;
        if (role)
        {
            // Looking the position up with find leaves the role's map unchanged; indexing would
            // add an empty entry.
            auto it = role->m_equipCards.find(i);
            if (it != role->m_equipCards.end() && it->second)
            {
                slot = it->second->slot;
            }
        }
        equipped.push_back(slot);
    }
    SetCardEquiped(equipped);
}

// Repaints each strip card for the current page. On the intensify page equipped cards are dimmed
// unless the target slot is selected, so the result changes with the selection and needs a new
// call after it. The fusion page uses shownNormally, and the other pages show all cards in full
// colour.
void CardMenuScene::UpdateCardMarkType()
{
    if (m_page == nullptr)
    {
        return;
    }
    ClientLogicPtr session = DC();
    const CardManagerPtr manager = session ? session->GetCardManager() : CardManagerPtr();
    const RolePtr role = session ? session->getLocalRole() : RolePtr();
    for (const MenuCard& entry : m_cards)
    {
        CreatureCard* widget = entry.card;
        if (widget == nullptr || widget->GetBody() == nullptr ||
            widget->GetBody()->GetBody() == nullptr)
        {
            continue;
        }
        engine::Color3B colour = kNormal;
        if (m_nowPage == PAGE_INTENSIFY)
        {
            const bool target = static_cast<CardIntensifyPage*>(m_page)->GetNowSelectCard() ==
                                CardIntensifyPage::TARGET_SLOT;
            if (!target && manager && manager->IsCardBeEquiped(role, widget))
            {
                colour = kDimmed;
            }
        }
        else if (m_nowPage == PAGE_FUSION && !shownNormally(widget->getCardData()))
        {
            colour = kDimmed;
        }
        widget->GetBody()->GetBody()->setColor(colour);
    }
}

// Adds or removes the looping effect on the first widget whose card has that slot. A repeated call
// with the same value changes nothing, since the effect pointer tells whether one is there; an
// unknown slot is ignored.
void CardMenuScene::SetCardSelected(int slot, bool on)
{
    for (MenuCard& entry : m_cards)
    {
        if (entry.card == nullptr || !entry.card->getCardData() ||
            entry.card->getCardData()->slot != slot)
        {
            continue;
        }
        if (on && entry.selectEffect == nullptr)
        {
            engine::Sprite* effect = engine::Sprite::create();
            effect->runAction(
                engine::RepeatForever::create(GameAnimationManager::getInstance().getAnimation(
                    kSelectAnimation, nullptr, effect, nullptr)));
            effect->setPosition(widgetCentre(entry.card));
            entry.card->addChild(effect);
            // A pointer without a reference: the card widget owns the effect, so it must be
            // cleared wherever the effect is removed.
            entry.selectEffect = effect;
        }
        else if (!on && entry.selectEffect != nullptr)
        {
            entry.selectEffect->removeFromParentAndCleanup(true);
            entry.selectEffect = nullptr;
        }
        return;
    }
}

// Replaces the whole set of marks instead of adding to it, so callers pass every slot that should
// be marked. A slot listed twice still gives one mark, because a widget that has one is passed
// over.
void CardMenuScene::SetCardEquiped(const std::vector<int>& slots)
{
    for (MenuCard& entry : m_cards)
    {
        if (entry.equipMark != nullptr)
        {
            entry.equipMark->removeFromParentAndCleanup(true);
            entry.equipMark = nullptr;
        }
    }
    for (int slot : slots)
    {
        for (MenuCard& entry : m_cards)
        {
            if (entry.card == nullptr || !entry.card->getCardData() ||
                entry.card->getCardData()->slot != slot || entry.equipMark != nullptr)
            {
                continue;
            }
            engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName(kEquipMark);
            if (mark == nullptr)
            {
                // An empty sprite takes the place of a missing frame, so the entry still has a
                // mark to position and to remove later.
                mark = engine::Sprite::create();
            }
            mark->setPosition(widgetCentre(entry.card));
            entry.card->addChild(mark, kMarkZ);
            entry.equipMark = mark;
        }
    }
}

bool CardMenuScene::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    m_touchStart = convertTouchToNodeSpace(touch);
    m_touchMoved = false;
    return true;
}

// Once the finger has been farther from its start than TAP_DISTANCE, the touch counts as a drag
// until it ends, even if the finger comes back. The distance is the straight line: 3 across and 4
// up make 5.
void CardMenuScene::onTouchMoved(engine::Touch* touch, engine::TouchEvent*)
{
    const engine::Point at = convertTouchToNodeSpace(touch);
    const float dx = at.x - m_touchStart.x;
    const float dy = at.y - m_touchStart.y;
    if (std::sqrt(dx * dx + dy * dy) > TAP_DISTANCE)
    {
        m_touchMoved = true;
    }
}

void CardMenuScene::onTouchEnded(engine::Touch* touch, engine::TouchEvent*)
{
    if (m_touchMoved || m_cardScroll == nullptr || m_page == nullptr)
    {
        return;
    }
    // Turns the touch into the coordinates of the strip's container, where the widgets stand. With
    // the strip at (38, 35) and scrolled to -200, a tap at (300, 100) becomes (462, 65). The
    // vertical offset is left out because GetLocalCards makes the content exactly as high as the
    // view.
    engine::Point at = convertTouchToNodeSpace(touch);
    const engine::Point origin = m_cardScroll->getPosition();
    at.x -= origin.x + m_cardScroll->getContentOffset().x;
    at.y -= origin.y;
    for (const MenuCard& entry : m_cards)
    {
        if (entry.card == nullptr || !entry.card->boundingBox().containsPoint(at))
        {
            continue;
        }
        CreatureCard* card = entry.card;
        // Each cast relies on m_page having been created for the same m_nowPage in showNowPage.
        switch (m_nowPage)
        {
        case PAGE_EQUIP:
            static_cast<CardEquipPage*>(m_page)->CardBeTouched(card);
            break;
        case PAGE_INTENSIFY:
            static_cast<CardIntensifyPage*>(m_page)->CardBeTouched(card);
            break;
        case PAGE_FUSION:
            static_cast<CardFusionPage*>(m_page)->CardBeTouched(card);
            break;
        case PAGE_SELL:
            static_cast<CardSellPage*>(m_page)->CardBeTouched(card);
            break;
        case PAGE_DRAW:
            static_cast<CardChashaponPage*>(m_page)->CardBeTouched(card);
            break;
        default:
            break;
        }
        // Only the first card hit gets the tap. Leaving at once also keeps the loop away from
        // m_cards after the page has run, since refreshing the strip can resize it.
        return;
    }
}

engine::SEL_MenuHandler CardMenuScene::onResolveMenuItemSelector(engine::Object* target,
                                                                 const char* name)
{
    // The target test keeps this menu from answering for names that the layout addresses to
    // another object.
    if (target == this && std::strcmp(name, "changeCardMenuPage") == 0)
    {
        return MENU_SEL(CardMenuScene::changeCardMenuPage);
    }
    return nullptr;
}

engine::SEL_ControlHandler CardMenuScene::onResolveControlSelector(engine::Object* target,
                                                                   const char* name)
{
    if (target == this && std::strcmp(name, "onClose") == 0)
    {
        return CONTROL_SEL(CardMenuScene::onClose);
    }
    return nullptr;
}

bool CardMenuScene::onAssignMember(engine::Object* target, const char* memberName,
                                   engine::Node* node)
{
    if (target == this && std::strncmp(memberName, kTitlePrefix, std::strlen(kTitlePrefix)) == 0)
    {
        // The text after the prefix is compared as a string: "pageTitleLB_3" fills index 2, while
        // "pageTitleLB_03" matches no page.
        const std::string number = memberName + std::strlen(kTitlePrefix);
        for (int page = 1; page <= PAGES; ++page)
        {
            if (number == std::to_string(page))
            {
                LAYOUT_BIND_MEMBER(target, memberName, node, memberName, engine::Label,
                                   m_pageTitleLB[page - 1]);
            }
        }
    }
    // The position of a name in kPageButtons gives the index, so "cardSell", the fourth, is bound
    // to m_pageButtons[3].
    for (int page = 1; page <= PAGES; ++page)
    {
        LAYOUT_BIND_MEMBER(target, memberName, node, kPageButtons[page - 1], engine::MenuItem,
                           m_pageButtons[page - 1]);
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "CardScroll", engine::ScrollView, m_cardScroll);
    LAYOUT_BIND_MEMBER(target, memberName, node, "CardStoreBK", engine::Scale9Sprite,
                       m_cardStoreBK);
    LAYOUT_BIND_MEMBER(target, memberName, node, "CardNumberLB", engine::Label, m_cardNumberLB);
    LAYOUT_BIND_MEMBER(target, memberName, node, "GoldLB", engine::Label, m_goldLB);
    LAYOUT_BIND_MEMBER(target, memberName, node, "DiamondLB", engine::Label, m_diamondLB);
    return false;
}
