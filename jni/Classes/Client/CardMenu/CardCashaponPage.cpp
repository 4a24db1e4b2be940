/*
 * Runs the card draw page, from the button press to the reveal of the drawn cards. A press goes
 * through OnCashapon, which checks room, tickets and money and either posts the draw at once or
 * asks first; onUpdateCashaponRecord then takes the new balances from the answer, hides the page
 * sprite and shows the cards. A touch while that sprite is hidden removes the cards and brings the
 * page back. The draw mode picks the button group, the number of cards to pay for and the reveal,
 * and the pending kind links a confirmation to the draw it allows.
 */
#include "CardMenu/CardCashaponPage.h"

#include "CardData.h"
#include "CardMenu/CardInfo.h"
#include "CardMenu/CardManager.h"
#include "CardMenu/CardMenuScene.h"
#include "ClientLogic.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/MessageBox3.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "CommonUI/UIText.h"
#include "CreatureCard.h"
#include "GameApp.h"
#include "GameRes.h"
#include "ItemManager.h"
#include "Role.h"
#include "WebCall.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Logger.h"
#include "engine/http/HttpForm.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItem.h"

#include <boost/make_shared.hpp>
#include <tinyxml.h>

#include <algorithm>
#include <cstring>

const char* const CardChashaponPage::LAYOUT = "ccb/CardCashapon.ccbi";

namespace
{
const char* const kCardService = "CardService.asmx";
const char* const kDrawnSound = "soundeff/soundeff_0009.wav";
// By kind, golden first.
const char* const kTicketLabels[] = {"TicketLB_G", "TicketLB_S", "TicketLB_C"};
const char* const kCopperCosts[] = {"copperCostSpr1", "copperCostSpr2"};
const char* const kButtons[] = {"btnG", "btnS", "btnC", "btnG10", "btnS10", "btnC10"};
// The bag check: more cards than these refuse a draw of the mode.
const int kMostCardsForSingle = 49;
const int kMostCardsForTen = 40;
const int kTenCards = 10;
const int kDrawn = 1;
const int kBagFull = 2;
const int kNoDiamonds = 3;
const int kNoGold = 4;
const int kStepDrawing = 37;
const int kStepDrawn = 38;
const int kDrawEffect = 12022;
const engine::Point kEffectAt(0, 70);
// A single card grows at (0, 50) to 1.2; its board flashes a step later.
const engine::Point kSingleAt(0, 50);
const float kRevealDelay = 0.5f;
const float kSingleScale = 1.2f;
const float kGrowSeconds = 0.15f;
const float kSingleBoardLag = 0.1f;
// Ten cards in rows of five, each a step after the one before.
const int kRowLength = 5;
const float kColumnWidth = 100.0f;
const float kFirstColumn = -200.0f;
const float kFirstRow = 120.0f;
const float kRowHeight = 150.0f;
const float kCardStep = 0.1f;
const float kTenGrowSeconds = 0.3f;
const float kTenScale = 1.0f;
const float kTenSettledScale = 0.8f;
const float kTenBoardLag = 0.3f;
// The board's flash: up to 200 and back, each way in 0.15 s.
const float kFlashSeconds = 0.15f;
const uint8_t kFlashOpacity = 200;

// Gives 0 when there is no role, no item manager or no ticket for the kind, so callers can go on
// without checks of their own.
int ticketsOf(const RolePtr& role, int kind)
{
    const int item = CardChashaponPage::ticketOf(kind);
    return role && role->m_itemManager && item != 0 ? role->m_itemManager->findItemNum(item) : 0;
}

// The price of one card of the kind; false when the data have no row.
bool priceOf(int kind, long long& price)
{
    RandomCardDataPtr row = CardManager::FindRandomCardData(kind);
    if (!row)
    {
        engine::logWarning("card draw: no random card row %d", kind);
        return false;
    }
    price = row->spendCurrencyNum;
    return true;
}

// The Card elements from first on, in document order.
void collectCards(TiXmlElement* node, std::vector<TiXmlElement*>& out)
{
    // An element is taken before its children and the children before its next sibling, which
    // gives document order. Card elements nested inside other elements, or inside another Card,
    // are found too.
    for (; node != nullptr; node = node->NextSiblingElement())
    {
        if (node->ValueStr() == "Card")
        {
            out.push_back(node);
        }
        collectCards(node->FirstChildElement(), out);
    }
}

// The Card elements of first's document, from first on.
std::vector<TiXmlElement*> cardsFrom(TiXmlElement* first)
{
    std::vector<TiXmlElement*> all;
    if (first == nullptr)
    {
        return all;
    }
    // The walk starts at the root because later cards need not be siblings of first; what precedes
    // first is then cut off.
    TiXmlDocument* document = first->GetDocument();
    collectCards(document != nullptr ? document->RootElement() : first, all);
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        if (all[i] == first)
        {
            return std::vector<TiXmlElement*>(all.begin() + static_cast<std::ptrdiff_t>(i),
                                              all.end());
        }
    }
    return std::vector<TiXmlElement*>(1, first);
}
} // namespace

CardChashaponPage::CardChashaponPage()
    : m_menu()
    , m_pendingKind(NO_KIND)
    , m_drawMode(MODE_SINGLE)
    , m_revealDelay(kRevealDelay)
    , m_bkPageSpr(nullptr)
    , m_ticketLB()
    , m_copperCostSpr()
    , m_firstFreeSpr(nullptr)
    , m_turn1(nullptr)
    , m_turn10(nullptr)
    , m_group1(nullptr)
    , m_group10(nullptr)
    , m_buttons()
    , m_newCard(nullptr)
    , m_newCards()
{
}

// Every node pointer that onAssignMember binds is unbound here, so a new bound member needs a line
// in both places.
CardChashaponPage::~CardChashaponPage()
{
    layoutbound::unbind(m_bkPageSpr);
    for (engine::Label*& label : m_ticketLB)
    {
        layoutbound::unbind(label);
    }
    for (engine::Sprite*& cost : m_copperCostSpr)
    {
        layoutbound::unbind(cost);
    }
    layoutbound::unbind(m_firstFreeSpr);
    layoutbound::unbind(m_turn1);
    layoutbound::unbind(m_turn10);
    layoutbound::unbind(m_group1);
    layoutbound::unbind(m_group10);
    for (engine::ControlButton*& button : m_buttons)
    {
        layoutbound::unbind(button);
    }
    layoutbound::unbind(m_newCard);
    for (CreatureCard*& card : m_newCards)
    {
        layoutbound::unbind(card);
    }
    m_newCards.clear();
}

CardChashaponPage* CardChashaponPage::create()
{
    return layoutbound::create<CardChashaponPage>();
}

CardChashaponPage* CardChashaponPage::Load()
{
    return layoutbound::load<CardChashaponPage>(LAYOUT);
}

// 0 doubles as the mark of an unknown kind: ticketsOf counts no tickets for it and OnCashapon
// refuses it.
int CardChashaponPage::ticketOf(int kind)
{
    switch (kind)
    {
    case KIND_GOLDEN:
        return TICKET_GOLDEN;
    case KIND_SILVER:
        return TICKET_SILVER;
    case KIND_COPPER:
        return TICKET_COPPER;
    default:
        return 0;
    }
}

// A kind is one above its array index, so kind 1 reads m_ticketLB[0]; a kind outside golden to
// copper gives null.
engine::Label* CardChashaponPage::getTicketLabel(int kind) const
{
    return kind >= KIND_GOLDEN && kind <= KIND_COPPER ? m_ticketLB[kind - 1] : nullptr;
}

engine::Sprite* CardChashaponPage::getCopperCost(int which) const
{
    return which >= 1 && which <= COPPER_COSTS ? m_copperCostSpr[which - 1] : nullptr;
}

engine::MenuItem* CardChashaponPage::getModeItem(int mode) const
{
    return mode == MODE_SINGLE ? m_turn1 : mode == MODE_TEN ? m_turn10 : nullptr;
}

engine::Layer* CardChashaponPage::getGroup(int mode) const
{
    return mode == MODE_SINGLE ? m_group1 : mode == MODE_TEN ? m_group10 : nullptr;
}

void CardChashaponPage::onEnter()
{
    engine::Layer::onEnter();
    // Paired with removeDelegate in onExit, so the page is registered for touches only while it is
    // on stage.
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void CardChashaponPage::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

bool CardChashaponPage::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    // A hidden page sprite is the sign that drawn cards are showing. The first touch then clears
    // them, puts the sprite back if the answer detached it, and shows it again.
    if (m_bkPageSpr != nullptr && !m_bkPageSpr->isVisible())
    {
        RemoveNewCard();
        if (m_bkPageSpr->getParent() == nullptr)
        {
            addChild(m_bkPageSpr);
        }
        m_bkPageSpr->setVisible(true);
    }
    return false;
}

void CardChashaponPage::onTouchMoved(engine::Touch*, engine::TouchEvent*)
{
}

void CardChashaponPage::onTouchEnded(engine::Touch*, engine::TouchEvent*)
{
}

void CardChashaponPage::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    m_pendingKind = NO_KIND;
    UpdateNumbers();
    m_drawMode = MODE_SINGLE;
    if (m_turn1 != nullptr)
    {
        m_turn1->selected();
    }
    // The group is detached first because TurnType attaches a group only when it has no parent.
    // TurnType then puts it under the page sprite and detaches the ten-card group, so one group is
    // left in view.
    if (m_group1 != nullptr)
    {
        m_group1->removeFromParentAndCleanup(false);
    }
    TurnType();
}

bool CardChashaponPage::CardBeTouched(CreatureCard* card)
{
    if (card == nullptr || !m_menu)
    {
        return false;
    }
    CardInfo::_onShow(m_menu.get(), m_menu->getCardInfo(), card, nullptr, std::string());
    return true;
}

void CardChashaponPage::UpdateNumbers()
{
    const RolePtr role = localRole();
    if (!role)
    {
        return;
    }
    for (int kind = KIND_GOLDEN; kind <= KIND_COPPER; ++kind)
    {
        if (engine::Label* label = getTicketLabel(kind))
        {
            label->setString(std::to_string(ticketsOf(role, kind)));
        }
    }
}

void CardChashaponPage::showMessage(const char* key)
{
    MessageBox2::onSetMessage(GameRes::resGetUIMessage(key).c_str(), this, false, std::string());
}

// A draw that needs no question also drops a kind still waiting for confirmation, so a later
// onMessageOk cannot post it.
void CardChashaponPage::drawAtOnce(int kind)
{
    updateCashapon(kind);
    m_pendingKind = NO_KIND;
}

// Asks before diamonds are spent. The text gets the cost and the name of the draw, and the kind is
// kept in m_pendingKind because onMessageOk receives no argument.
void CardChashaponPage::confirm(int kind, const std::string& cost, const char* drawKey)
{
    const std::string text = uitext::fillStrings(GameRes::resGetUIMessage("CashaponString"),
                                                 {cost, GameRes::resGetUIMessage(drawKey)});
    MessageBox3::onSetMessage(text.c_str(), this, false,
                              engine::CallFunc::create(this,
                                                       CALLFUNC_SEL(CardChashaponPage::onMessageOk)));
    m_pendingKind = kind;
}

void CardChashaponPage::OnCashapon(int kind)
{
    RemoveNewCard();
    const CardManagerPtr cards = localCards();
    const RolePtr role = localRole();
    if (!cards || !role || ticketOf(kind) == 0)
    {
        return;
    }
    // Both limits allow at most 50 cards after the draw: 49 owned plus 1, or 40 owned plus 10.
    // With 41 owned a ten-card draw is refused while a single one still passes.
    const int owned = static_cast<int>(cards->getCards().size());
    if (owned > (m_drawMode == MODE_SINGLE ? kMostCardsForSingle : kMostCardsForTen))
    {
        showMessage("CardBagFull");
        return;
    }
    // Tickets of the kind pay first, and a free draw pays a single copper
    // card; the cards left to pay cost the kind's price each.
    ClientLogicPtr session = DC();
    const bool single = m_drawMode == MODE_SINGLE;
    const int wanted = single ? 1 : kTenCards;
    // A negative count would raise the price, since wanted - tickets would then exceed wanted.
    const int tickets = std::max(ticketsOf(role, kind), 0);
    const bool freeDraw = single && kind == KIND_COPPER && session && session->m_freeCashapon >= 1;
    if (freeDraw || tickets >= wanted)
    {
        drawAtOnce(kind);
        return;
    }
    long long price = 0;
    if (!priceOf(kind, price))
    {
        return;
    }
    // Tickets are fewer than wanted here, so at least one card is left to pay. For a ten-card draw
    // with 3 tickets and a price of 100, (10 - 3) * 100 = 700 is due.
    const long long total = (wanted - tickets) * price;
    // Copper is paid from m_money and drawn without a question; golden and silver cost diamonds
    // and go through confirm.
    if (kind == KIND_COPPER)
    {
        if (role->m_money < total)
        {
            showMessage("EquipmentUpdateError2");
            return;
        }
        drawAtOnce(kind);
        return;
    }
    if (role->m_diamond < total)
    {
        showMessage("DiamendNotEnough");
        return;
    }
    const std::string diamonds = GameRes::resGetUIMessage("Diamond");
    std::string cost;
    if (tickets == 0)
    {
        cost = std::to_string(total) + " " + diamonds;
    }
    else
    {
        cost = std::to_string(tickets) + GameRes::resGetUIMessage("Piece") +
               GameRes::resGetUIMessage(kind == KIND_GOLDEN ? "Golden" : "Sliver") +
               GameRes::resGetUIMessage("CashaponTicket") + GameRes::resGetUIMessage("And") +
               std::to_string(total) + diamonds;
    }
    confirm(kind, cost, single ? "CashaponSingle" : "Cashapon10");
}

void CardChashaponPage::onMessageOk()
{
    // The kind is cleared after the draw is posted, so a second call without a new question sends
    // nothing.
    if (m_pendingKind != NO_KIND)
    {
        updateCashapon(m_pendingKind);
    }
    m_pendingKind = NO_KIND;
}

// Posts the kind and the mode. The local balances stay as they are until onUpdateCashaponRecord
// reads the new ones from the answer.
void CardChashaponPage::updateCashapon(int kind)
{
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string());
    form.add("ticketId", kind);
    form.add("type", m_drawMode);
    WebCall::post(WebCall::serviceUrl(ClientLogic::s_myDomain, kCardService, "cashapon"), form,
                  this, HTTPRESPONSE_SEL(CardChashaponPage::onUpdateCashaponRecord));
    Transferring::onTransferring(this, false);
}

void CardChashaponPage::onUpdateCashaponRecord(engine::Node*, engine::HttpResponse* response)
{
    // Has to come before the checks, since an early return below would otherwise leave the
    // transfer notice up.
    Transferring::onTransferringClosed(this);
    if (response == nullptr || !WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument answer;
    if (!WebCall::parseAnswer(response, answer))
    {
        return;
    }
    const TiXmlElement* root = answer.RootElement();
    if (root->FirstChildElement("result") == nullptr)
    {
        return;
    }
    int result = 0;
    if (!WebCall::readCode(WebCall::elementText(root, "result"), result) || result != kDrawn)
    {
        // A full bag, missing diamonds and missing gold have messages of their own; another code
        // gets the general failure text. The balances are not touched.
        const bool known = result == kBagFull || result == kNoDiamonds || result == kNoGold;
        showMessage(!known                  ? "TaskDoneError-1"
                    : result == kBagFull    ? "CardBagFull"
                    : result == kNoDiamonds ? "DiamendNotEnough"
                                            : "EquipmentUpdateError2");
        return;
    }
    ClientLogicPtr session = DC();
    const RolePtr role = localRole();
    int item = 0;
    int itemNum = 0;
    int gold = 0;
    int diamond = 0;
    int freeDraws = 0;
    // The free count is stored before checkFreeCashapon runs, because that method reads it from
    // the session to switch between the price and the free mark.
    if (session && WebCall::readField(root, "freeCashapon", freeDraws))
    {
        session->m_freeCashapon = freeDraws;
    }
    checkFreeCashapon();
    // The answer carries totals, not differences: item count, gold and diamonds overwrite the
    // local values, and a field that cannot be read leaves its value alone. The item count must be
    // in place before UpdateNumbers writes the ticket labels.
    if (role && role->m_itemManager && WebCall::readField(root, "item", item) && item > 0 &&
        WebCall::readField(root, "itemNum", itemNum))
    {
        role->m_itemManager->SetItemNum(item, itemNum);
    }
    if (role && WebCall::readField(root, "gold", gold))
    {
        role->m_money = gold;
    }
    if (role && WebCall::readField(root, "diamond", diamond))
    {
        role->m_diamond = diamond;
    }
    UpdateNumbers();
    if (m_menu)
    {
        m_menu->UpdateMoney();
    }
    // This document owns the elements passed to the reveal, so it has to live until showNewCard or
    // showNew10Card is done.
    TiXmlDocument cards;
    TiXmlElement* first = nullptr;
    if (root->FirstChildElement("cardR") != nullptr &&
        WebCall::parseText(WebCall::elementText(root, "cardR"), cards))
    {
        first = WebCall::findElement(cards.RootElement(), "Card");
    }
    if (first != nullptr)
    {
        // Hiding the sprite is what lets onTouchBegan recognise the reveal. It is detached without
        // cleanup because the same sprite is added again afterwards.
        if (m_bkPageSpr != nullptr)
        {
            m_bkPageSpr->setVisible(false);
            m_bkPageSpr->removeFromParentAndCleanup(false);
        }
        popupsound::play(kDrawnSound);
        if (m_drawMode == MODE_SINGLE)
        {
            showNewCard(first);
        }
        else
        {
            showNew10Card(first);
        }
        // Called after the reveal, when addDrawnCard has put the new cards into the collection.
        if (m_menu)
        {
            m_menu->GetLocalCards();
        }
    }
    if (Tutorial::getTutorialStep() == kStepDrawing)
    {
        Tutorial::onSetTutorial(getParent(), kStepDrawn);
    }
}

// Puts the card into the local collection first and builds its widget second. A card whose
// creature data are missing is therefore still in the collection, and the null tells the caller
// only that there is nothing to show.
CreatureCard* CardChashaponPage::addDrawnCard(TiXmlElement* element)
{
    const CardManagerPtr cards = localCards();
    if (!cards || element == nullptr)
    {
        return nullptr;
    }
    CardDataPtr card = boost::make_shared<CardData>();
    card->import(element);
    cards->AddLocalCard(card);
    CreatureCard* widget = cards->CreateCreCardByData(card, false);
    if (widget == nullptr)
    {
        engine::logWarning("card draw: no creature data %d", card->cardIndex);
        return nullptr;
    }
    addChild(widget);
    return widget;
}

// Waits, then fades the colour board up and back to 0, which takes 0.3 s after the delay. A card
// without a board is left as it is.
void CardChashaponPage::revealBoard(CreatureCard* card, float delay)
{
    if (card->getColorBoard() == nullptr)
    {
        return;
    }
    card->getColorBoard()->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::FadeTo::create(kFlashSeconds, kFlashOpacity),
        engine::FadeTo::create(kFlashSeconds, 0)));
}

void CardChashaponPage::showNewCard(TiXmlElement* element)
{
    CreatureCard* card = addDrawnCard(element);
    showAminitation();
    if (card == nullptr)
    {
        return;
    }
    card->setPosition(kSingleAt);
    // The card waits at scale 0, so it cannot be seen until the delay is over. With the starting
    // delay of 0.5 s it grows from 0.5 to 0.65 s, and its board flashes from 0.6 to 0.9 s.
    card->setScale(0.0f);
    card->runAction(engine::Sequence::create(engine::DelayTime::create(m_revealDelay),
                                             engine::ScaleTo::create(kGrowSeconds, kSingleScale)));
    revealBoard(card, m_revealDelay + kSingleBoardLag);
    layoutbound::unbind(m_newCard);
    m_newCard = card;
}

void CardChashaponPage::showNew10Card(TiXmlElement* element)
{
    showAminitation();
    // The number of cards shown comes from the answer, not from kTenCards; element is the first of
    // them and the others follow it in the same document.
    const std::vector<TiXmlElement*> drawn = cardsFrom(element);
    for (std::size_t i = 0; i < drawn.size(); ++i)
    {
        CreatureCard* card = addDrawnCard(drawn[i]);
        if (card == nullptr)
        {
            // A skipped card still uses up its index, so its place in the grid and its turn in the
            // sequence stay empty.
            continue;
        }
        // For i = 7 the column is 2 and the row 1, so the card sits at x = 2 * 100 - 200 = 0 and y
        // = 120 - 1 * 150 = -30.
        const int column = static_cast<int>(i % kRowLength);
        const int row = static_cast<int>(i / kRowLength);
        card->setPosition(column * kColumnWidth + kFirstColumn, kFirstRow - row * kRowHeight);
        card->setScale(0.0f);
        // For i = 7 the lag is 0.7 s. With the starting delay of 0.5 s the card grows to 1.0
        // between 1.2 and 1.5 s, its board starts to flash at 1.5 s, and it settles at 0.8 by 1.65
        // s.
        const float lag = kCardStep * static_cast<float>(i);
        card->runAction(engine::Sequence::create(
            engine::DelayTime::create(m_revealDelay + lag),
            engine::ScaleTo::create(kTenGrowSeconds, kTenScale),
            engine::ScaleTo::create(kGrowSeconds, kTenSettledScale)));
        revealBoard(card, m_revealDelay + kTenBoardLag + lag);
        m_newCards.push_back(card);
    }
}

// Plays the draw effect on a sprite of its own. The callback at the end of the sequence gets that
// sprite as data and removes it, so effects do not pile up over repeated draws.
void CardChashaponPage::showAminitation()
{
    engine::Sprite* effect = engine::Sprite::create();
    addChild(effect);
    effect->setPosition(kEffectAt);
    effect->runAction(engine::Sequence::create(
        GameAnimationManager::getInstance().getAnimation(kDrawEffect, nullptr, effect, nullptr),
        engine::CallFunc::create(this, CALLFUNCND_SEL(CardChashaponPage::removeChildCallBack),
                                 effect)));
}

void CardChashaponPage::removeChildCallBack(engine::Node*, void* data)
{
    if (data == nullptr)
    {
        return;
    }
    GameAnimationManager::removeChildCallBack(this, static_cast<engine::Node*>(data));
}

// Clears the cards of either reveal, since a single draw fills m_newCard and a ten-card draw
// m_newCards. Their records stay in the collection; only the widgets go.
void CardChashaponPage::RemoveNewCard()
{
    if (m_newCard != nullptr)
    {
        m_newCard->removeFromParentAndCleanup(true);
        layoutbound::unbind(m_newCard);
    }
    for (CreatureCard*& card : m_newCards)
    {
        card->removeFromParentAndCleanup(true);
        layoutbound::unbind(card);
    }
    m_newCards.clear();
}

void CardChashaponPage::onTurn(engine::Object* sender)
{
    popupsound::play(popupsound::kShow);
    engine::Node* item = dynamic_cast<engine::Node*>(sender);
    if (item == nullptr)
    {
        return;
    }
    const bool single = item->getTag() == MODE_SINGLE;
    engine::MenuItem* on = single ? m_turn1 : m_turn10;
    engine::MenuItem* off = single ? m_turn10 : m_turn1;
    // Both marks are set even if the mode stays the same, so pressing the current mode again keeps
    // it marked.
    if (on != nullptr)
    {
        on->selected();
    }
    if (off != nullptr)
    {
        off->unselected();
    }
    // Only the two modes are drawn.
    const int mode = single ? MODE_SINGLE : MODE_TEN;
    if (mode != m_drawMode)
    {
        m_drawMode = mode;
        TurnType();
    }
}

// Both groups are kept and only moved in and out of the page sprite, hence no cleanup on removal;
// the check for a parent prevents adding a group twice.
void CardChashaponPage::TurnType()
{
    engine::Layer* shown = m_drawMode == MODE_SINGLE ? m_group1 : m_group10;
    engine::Layer* hidden = m_drawMode == MODE_SINGLE ? m_group10 : m_group1;
    // A free draw applies to the single copper card alone, so its mark is refreshed only when that
    // group comes up.
    if (m_drawMode == MODE_SINGLE)
    {
        checkFreeCashapon();
    }
    if (hidden != nullptr)
    {
        hidden->removeFromParentAndCleanup(false);
    }
    if (shown != nullptr && shown->getParent() == nullptr && m_bkPageSpr != nullptr)
    {
        m_bkPageSpr->addChild(shown);
    }
}

// Shows either the copper prices or the free mark, by the same count test that OnCashapon uses for
// a free draw. Without a session the prices show.
void CardChashaponPage::checkFreeCashapon()
{
    ClientLogicPtr session = DC();
    const bool free = session && session->m_freeCashapon >= 1;
    for (engine::Sprite* cost : m_copperCostSpr)
    {
        if (cost != nullptr)
        {
            cost->setVisible(!free);
        }
    }
    if (m_firstFreeSpr != nullptr)
    {
        m_firstFreeSpr->setVisible(free);
    }
}

// The golden, silver and copper handlers differ only in the kind they pass; OnCashapon takes
// single or ten from m_drawMode.
void CardChashaponPage::onCashaponGolden(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    OnCashapon(KIND_GOLDEN);
}

void CardChashaponPage::onCashaponSliver(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    OnCashapon(KIND_SILVER);
}

void CardChashaponPage::onCashaponCopper(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    OnCashapon(KIND_COPPER);
}

engine::SEL_MenuHandler CardChashaponPage::onResolveMenuItemSelector(engine::Object* target,
                                                                     const char* name)
{
    if (target == this && std::strcmp(name, "turnType") == 0)
    {
        return MENU_SEL(CardChashaponPage::onTurn);
    }
    return nullptr;
}

engine::SEL_ControlHandler CardChashaponPage::onResolveControlSelector(engine::Object* target,
                                                                       const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    // The ten-card buttons draw the same kinds; the mode sets the count.
    if (std::strcmp(name, "onCashaponGolden") == 0 || std::strcmp(name, "on10CashaponGolden") == 0)
    {
        return CONTROL_SEL(CardChashaponPage::onCashaponGolden);
    }
    if (std::strcmp(name, "onCashaponSliver") == 0 || std::strcmp(name, "on10CashaponSliver") == 0)
    {
        return CONTROL_SEL(CardChashaponPage::onCashaponSliver);
    }
    if (std::strcmp(name, "onCashaponCopper") == 0 || std::strcmp(name, "on10CashaponCopper") == 0)
    {
        return CONTROL_SEL(CardChashaponPage::onCashaponCopper);
    }
    return nullptr;
}

bool CardChashaponPage::onAssignMember(engine::Object* target, const char* memberName,
                                       engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "bkPageSpr", engine::Sprite, m_bkPageSpr);
    // Entry i of a name table binds entry i of the member array, so the order of kTicketLabels
    // decides which kind's count a label shows. Reordering it would make UpdateNumbers write the
    // golden count to another label.
    for (int i = 0; i < KINDS; ++i)
    {
        LAYOUT_BIND_MEMBER(target, memberName, node, kTicketLabels[i], engine::Label,
                           m_ticketLB[i]);
    }
    for (int i = 0; i < COPPER_COSTS; ++i)
    {
        LAYOUT_BIND_MEMBER(target, memberName, node, kCopperCosts[i], engine::Sprite,
                           m_copperCostSpr[i]);
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "firstFreeSpr", engine::Sprite, m_firstFreeSpr);
    LAYOUT_BIND_MEMBER(target, memberName, node, "turn_1", engine::MenuItem, m_turn1);
    LAYOUT_BIND_MEMBER(target, memberName, node, "turn_10", engine::MenuItem, m_turn10);
    LAYOUT_BIND_MEMBER(target, memberName, node, "group_1", engine::Layer, m_group1);
    LAYOUT_BIND_MEMBER(target, memberName, node, "group_10", engine::Layer, m_group10);
    for (int i = 0; i < BUTTONS; ++i)
    {
        LAYOUT_BIND_MEMBER(target, memberName, node, kButtons[i], engine::ControlButton,
                           m_buttons[i]);
    }
    return false;
}
