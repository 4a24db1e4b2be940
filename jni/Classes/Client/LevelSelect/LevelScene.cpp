/*
 * Runs the walk through one map as a chain of web requests, each with its own answer handler. onGo
 * posts a step; onGoResult lets showEnemy build the monster and sets m_fightPending, so the next
 * press goes to the fight, by way of onGoChangeEquipCard if m_cardsMoved is set. The touch
 * handlers reorder m_heads, the table that the card request is filled from. The card and energy
 * handlers update the session's role before they ask WebCall::onStage, and go on to the battle
 * only after it. onNodeLoaded fills the nodes that onAssignMember bound, and onEnter resets the
 * walk's state.
 */
#include "LevelSelect/LevelScene.h"

#include "CardData.h"
#include "CardMenu/CardManager.h"
#include "ClientLogic.h"
#include "CombatMath.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/RoleInfoView.h"
#include "CommonUI/SmallHead.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "CreatureCard.h"
#include "GameApp.h"
#include "GameRes.h"
#include "LevelSelect/RewardView.h"
#include "MainScene/MainScene.h"
#include "Role.h"
#include "StepEvent.h"
#include "WebCall.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/Sequence.h"
#include "engine/app/Director.h"
#include "engine/base/Logger.h"
#include "engine/http/HttpForm.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"

#include <boost/make_shared.hpp>
#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Map positions are difficulty * 10000 + scene * 100 + level.
const int kRecoverFull = -1;
const int kGoGlow = 12001;
const int kGlowZ = -1;
const int kHeadZ = 1;
const float kHeadScale = 0.833f;
const int kTutorialMeet = 26;
const int kTutorialNoCards = 27;
// Codes in the answer to startBattleEnegy; any other code is shown as a general error.
const int kEnergySpent = 1;
const int kEnergyShort = 2;
// Codes in the answer to equipCard. Only kOrderSaved goes on to the battle; the two refusals show
// a message, and any other code ends the attempt silently.
const int kOrderSaved = 1;
const int kOrderRefused = -1;
const int kOverLeadership = -2;
// Sent for a slot without a head, so that the equipCard form has a field for each slot.
const int kEmptySlot = -1;
const float kLeaveFadeSeconds = 1.0f;
const float kPercent = 100.0f;
// Shown as the enemy's battle points until showEnemy has the real number.
const char* const kUnknownPoint = "?????";
const char* const kLeftOver = "true";
// A control button keeps one title per state, so a new title has to be set for each of these;
// otherwise the old one would come back, for example while the button is pressed.
const engine::ControlButton::State kButtonStates[] = {
    engine::ControlButton::STATE_NORMAL, engine::ControlButton::STATE_HIGHLIGHTED,
    engine::ControlButton::STATE_DISABLED, engine::ControlButton::STATE_SELECTED};

// The format must hold exactly one int conversion, as number is the only argument passed. snprintf
// cuts a text longer than 63 characters instead of writing past the buffer. With "card%d" and 3
// the result is "card3".
std::string numbered(const char* format, int number)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, number);
    return text;
}

// The form that the requests of this scene start from; onGoChangeEquipCard adds the card slots to
// it, the others send it as it is.
engine::HttpForm uidForm()
{
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string());
    return form;
}
} // namespace

const char* const LevelScene::LAYOUT = "ccb/levelScene.ccbi";

LevelScene* LevelScene::create()
{
    return layoutbound::create<LevelScene>();
}

LevelScene* LevelScene::Load()
{
    // The loaders go in before the layout is read, because the reader needs them to build the
    // classes that the layout names.
    layoutbound::registerLoader("LevelScene", LevelSceneLoader::loader());
    layoutbound::registerLoader("RewardView", RewardViewLoader::loader());
    layoutbound::registerLoader("Card", CreatureCardLoader::loader());
    return layoutbound::load<LevelScene>(LAYOUT);
}

// The map position 1/1/1 stays in force when there is no session, as onNodeLoaded replaces it only
// from one. A m_dragSlot of -1 means that no head is being dragged.
LevelScene::LevelScene()
    : m_labTitle(nullptr)
    , m_labFinish(nullptr)
    , m_spRole(nullptr)
    , m_spEvent(nullptr)
    , m_roleInfo(nullptr)
    , m_sceneBG(nullptr)
    , m_bpL(nullptr)
    , m_bpR(nullptr)
    , m_onGoBtn(nullptr)
    , m_fightPending(false)
    , m_cardsMoved(false)
    , m_dragSlot(-1)
    , m_difficulty(1)
    , m_sceneId(1)
    , m_levelId(1)
{
    // The tables need their nulls because setHead and the destructor hand the old entry to unbind,
    // which must not get an uninitialised pointer.
    for (int side = PLAYER_SIDE; side <= ENEMY_SIDE; ++side)
    {
        for (int slot = 0; slot < SLOTS; ++slot)
        {
            m_slots[side][slot] = nullptr;
            m_heads[side][slot] = nullptr;
        }
    }
}

// Each member bound in onAssignMember is unbound here, so a new one needs a line in both places,
// besides its null in the constructor.
LevelScene::~LevelScene()
{
    for (int side = PLAYER_SIDE; side <= ENEMY_SIDE; ++side)
    {
        for (int slot = 0; slot < SLOTS; ++slot)
        {
            layoutbound::unbind(m_heads[side][slot]);
            layoutbound::unbind(m_slots[side][slot]);
        }
    }
    layoutbound::unbind(m_labTitle);
    layoutbound::unbind(m_labFinish);
    layoutbound::unbind(m_spRole);
    layoutbound::unbind(m_spEvent);
    layoutbound::unbind(m_roleInfo);
    layoutbound::unbind(m_sceneBG);
    layoutbound::unbind(m_bpL);
    layoutbound::unbind(m_bpR);
    layoutbound::unbind(m_onGoBtn);
}

engine::Scene* LevelScene::scene()
{
    return layoutbound::sceneOf(Load());
}

// Null means either a slot or side outside the table or a slot that has no head; the caller can't
// tell which.
SmallHead* LevelScene::getHead(int slot, int side) const
{
    if (slot < 0 || slot >= SLOTS || side < PLAYER_SIDE || side > ENEMY_SIDE)
    {
        return nullptr;
    }
    return m_heads[side][slot];
}

engine::Sprite* LevelScene::getSlotSprite(int slot, int side) const
{
    if (slot < 0 || slot >= SLOTS || side < PLAYER_SIDE || side > ENEMY_SIDE)
    {
        return nullptr;
    }
    return m_slots[side][slot];
}

// Retains the new head before it lets go of the old one, so that passing the head already in the
// entry can't drop its last reference. Null empties the entry. The indices are not checked here,
// so callers must pass a valid slot and side. Where the head sits on the screen is left to the
// caller.
void LevelScene::setHead(int slot, int side, SmallHead* head)
{
    if (head != nullptr)
    {
        head->retain();
    }
    layoutbound::unbind(m_heads[side][slot]);
    m_heads[side][slot] = head;
}

// Rebuilds the player's side from the role's m_equipCards, so an order that was dragged but not
// saved is lost. A slot without an entry in the map ends with a null head, which PosOnBack and
// setHead both accept. Without a role or a card manager the heads stay as they are.
void LevelScene::GetPlayerEquipCard()
{
    ClientLogicPtr session = DC();
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    if (!role || !session->GetCardManager())
    {
        return;
    }
    for (int slot = 0; slot < SLOTS; ++slot)
    {
        UnLoadCard(slot, PLAYER_SIDE);
        const auto found = role->m_equipCards.find(slot);
        SmallHead* head =
            found != role->m_equipCards.end()
                ? session->GetCardManager()->CreateSmallHeadByData(found->second, false)
                : nullptr;
        PosOnBack(m_slots[PLAYER_SIDE][slot], head);
        setHead(slot, PLAYER_SIDE, head);
    }
}

// Returns false only for a slot or side outside the table; a slot that is already empty counts as
// success.
bool LevelScene::UnLoadCard(int slot, int side)
{
    if (slot < 0 || slot >= SLOTS || side < PLAYER_SIDE || side > ENEMY_SIDE)
    {
        return false;
    }
    if (SmallHead* head = m_heads[side][slot])
    {
        // The head leaves its parent while the table still holds a reference, so the pointer stays
        // valid until setHead drops it.
        head->removeFromParentAndCleanup(true);
        setHead(slot, side, nullptr);
    }
    return true;
}

// The head becomes a child of the slot sprite, so its position counts from the sprite's own
// origin. Half the size plus 1 gives the middle, shifted by one unit: a slot of 80 by 80 puts the
// head at (41, 41). Code that moves a head must detach it from its old parent before this call. If
// either argument is null, nothing happens.
void LevelScene::PosOnBack(engine::Sprite* slotSprite, SmallHead* head)
{
    if (slotSprite == nullptr || head == nullptr)
    {
        return;
    }
    const engine::Size size = slotSprite->getContentSize();
    head->setScale(kHeadScale);
    head->setAnchorPoint(engine::Point(0.5f, 0.5f));
    head->setPosition(engine::Point(size.width / 2 + 1, size.height / 2 + 1));
    slotSprite->addChild(head, kHeadZ);
}

void LevelScene::showMessage(const char* key)
{
    engine::Node* parent = getParent() != nullptr ? getParent() : this;
    MessageBox2::onSetMessage(GameRes::resGetUIMessage(key).c_str(), parent, true, std::string());
}

void LevelScene::onGo(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    if (m_fightPending)
    {
        // Cleared before the fight requests go out, so each monster gives one attempt: if the card
        // order or the energy is refused, the following press posts userMove again.
        m_fightPending = false;
        if (m_cardsMoved)
        {
            onGoChangeEquipCard();
        }
        else
        {
            startBattleEnegy();
        }
        return;
    }
    WebCall::post(WebCall::gameUrl("userMove"), uidForm(), this,
                  HTTPRESPONSE_SEL(LevelScene::onGoResult));
    Transferring::onTransferring(this, true);
}

// The fight is armed only if the step could be read, this scene is still on stage and the monster
// could be shown. If one of these fails, m_fightPending stays false and the button still asks for
// a step. readStepMove has to come first, as showEnemy takes the monster from the session's
// stepEvent.
void LevelScene::onGoResult(engine::Node*, engine::HttpResponse* response)
{
    if (!ClientLogic::readStepMove(response, this))
    {
        return;
    }
    if (!WebCall::onStage(this))
    {
        return;
    }
    if (!showEnemy())
    {
        return;
    }
    m_fightPending = true;
    if (m_onGoBtn != nullptr)
    {
        const std::string title = GameRes::resGetUIMessage("ButtonFight");
        for (engine::ControlButton::State state : kButtonStates)
        {
            m_onGoBtn->setTitleForState(title, state);
        }
    }
}

bool LevelScene::showEnemy()
{
    ClientLogicPtr session = DC();
    const StepEvent& step = session->m_sceneRecord.stepEvent;
    TiXmlElement* row = GameRes::resFindRoleData(step.EventID);
    if (row == nullptr)
    {
        // The id comes from the web service: a step without a monster.
        engine::logError("map walk: no role data %d", step.EventID);
        return false;
    }
    RolePtr enemy = boost::make_shared<Role>();
    enemy->import(row);
    // The step's power and level are written after import, so they win over anything the row has
    // set, and recover comes last so that it works on the final values.
    enemy->m_power = step.Power;
    enemy->m_level = step.Level;
    enemy->recover(kRecoverFull);
    if (m_spEvent != nullptr)
    {
        m_spEvent->initCreature(enemy, nullptr, true);
        m_spEvent->onSommon();
    }
    if (m_bpR != nullptr)
    {
        m_bpR->setString(std::to_string(enemy->getBattlePoint()));
    }
    bool anyCard = false;
    for (int slot = 0; slot < SLOTS; ++slot)
    {
        // Clears the slot even if the new monster has no card for it, so that no head of the
        // monster before it is left standing.
        UnLoadCard(slot, ENEMY_SIDE);
        const auto found = enemy->m_equipCards.find(slot);
        if (found == enemy->m_equipCards.end() || !found->second)
        {
            continue;
        }
        // Set before the head is made, so a card counts even when no head could be created for it;
        // the tutorial check below asks about cards, not about heads.
        anyCard = true;
        found->second->UpGrowWithPower(enemy->m_power);
        SmallHead* head = session->GetCardManager()->CreateSmallHeadByData(found->second, true);
        if (head == nullptr)
        {
            continue;
        }
        PosOnBack(m_slots[ENEMY_SIDE][slot], head);
        setHead(slot, ENEMY_SIDE, head);
        // The head starts invisible, waits 0.8 seconds and then fades in over 0.4, so it is fully
        // visible 1.2 seconds after the action starts.
        head->setOpacity(0);
        head->runAction(engine::Sequence::create(engine::DelayTime::create(FADE_DELAY),
                                                 engine::FadeIn::create(FADE_SECONDS)));
    }
    // Only a monster without any card moves the tutorial on, from step 26 to 27. Step 26 is the
    // one that LevelSelectScene::onEnter sets.
    if (Tutorial::getTutorialStep() == kTutorialMeet && !anyCard)
    {
        Tutorial::onSetTutorial(this, kTutorialNoCards);
    }
    return true;
}

// Sends the order as it stands in m_heads, not the role's, which keeps the old order until the
// answer arrives. The field names count from 1, so slot 0 goes out as cardSlot1 and slot 3 as
// cardSlot4.
void LevelScene::onGoChangeEquipCard()
{
    engine::HttpForm form = uidForm();
    for (int slot = 0; slot < SLOTS; ++slot)
    {
        SmallHead* head = m_heads[PLAYER_SIDE][slot];
        form.add(numbered("cardSlot%d", slot + 1),
                 head != nullptr ? head->getCardSlot() : kEmptySlot);
    }
    WebCall::post(WebCall::serviceUrl(ClientLogic::s_myDomain, "CardService.asmx", "equipCard"),
                  form, this, HTTPRESPONSE_SEL(LevelScene::onUpdateEquipCardRecord));
    Transferring::onTransferring(this, false);
}

void LevelScene::onUpdateEquipCardRecord(engine::Node*, engine::HttpResponse* response)
{
    Transferring::onTransferringClosed(this);
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    ClientLogicPtr session = DC();
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    if (!role || !WebCall::parseAnswer(response, doc))
    {
        return;
    }
    int result = 0;
    // A code that can't be read ends the attempt without a message, and the role keeps its old
    // order.
    if (!WebCall::readCode(WebCall::elementText(doc.RootElement(), "result"), result))
    {
        return;
    }
    // Nothing saved: no battle, and the next press asks for a step.
    if (result == kOrderRefused)
    {
        showMessage("TaskDoneError-1");
        return;
    }
    if (result == kOverLeadership)
    {
        showMessage("OverLeadership");
        return;
    }
    if (result != kOrderSaved)
    {
        return;
    }
    for (int slot = 0; slot < SLOTS; ++slot)
    {
        // The role takes its order from card1 to card4 of the answer and not from the heads, so it
        // holds what the service reports. This is done before the onStage test, so the role is up
        // to date even if the player has left the scene by now.
        const int cardSlot = WebCall::readNumber(
            WebCall::elementText(doc.RootElement(), numbered("card%d", slot + 1).c_str()));
        role->SetEquipCard(slot, session->GetCardManager()->FindLocalCard(cardSlot));
    }
    if (!WebCall::onStage(this))
    {
        return;
    }
    startBattleEnegy();
}

void LevelScene::startBattleEnegy()
{
    WebCall::post(WebCall::gameUrl("startBattleEnegy"), uidForm(), this,
                  HTTPRESPONSE_SEL(LevelScene::startBattleEnegyResult));
    Transferring::onTransferring(this, false);
}

void LevelScene::startBattleEnegyResult(engine::Node*, engine::HttpResponse* response)
{
    Transferring::onTransferringClosed(this);
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    TiXmlDocument doc;
    if (!WebCall::parseAnswer(response, doc))
    {
        return;
    }
    const TiXmlElement* root = doc.RootElement();
    // An answer without a result element is dropped silently, whereas a code other than 1 or 2
    // gets the message at the end of the method.
    if (root->FirstChildElement("result") == nullptr)
    {
        return;
    }
    int result = 0;
    WebCall::readCode(WebCall::elementText(root, "result"), result);
    // Both codes can bring the energy that is left, so a refusal updates the role as well. As with
    // the card order, this comes before the onStage test and holds even if the scene is gone.
    if (result == kEnergySpent || result == kEnergyShort)
    {
        // An answer without the energy left keeps the role's value.
        ClientLogicPtr session = DC();
        RolePtr role = session ? session->getLocalRole() : RolePtr();
        int energy = 0;
        if (role && WebCall::readCode(WebCall::elementText(root, "enegy"), energy))
        {
            role->m_enegy = energy;
        }
    }
    if (!WebCall::onStage(this))
    {
        return;
    }
    if (result == kEnergySpent)
    {
        // Leaves the start of the battle to the scheduler, so that it doesn't run inside this
        // response handler.
        scheduleOnce(SCHEDULE_SEL(LevelScene::schBattleBegin), 0);
    }
    else if (result == kEnergyShort)
    {
        showMessage("EnegyNotEnough");
    }
    else
    {
        showMessage("TaskDoneError-1");
    }
}

void LevelScene::schBattleBegin(float)
{
    unschedule(SCHEDULE_SEL(LevelScene::schBattleBegin));
    if (ClientLogicPtr session = DC())
    {
        session->beginStepBattle();
    }
}

void LevelScene::onExitMap(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    WebCall::post(WebCall::gameUrl("userLeaveMap"), uidForm(), this,
                  HTTPRESPONSE_SEL(LevelScene::onExitMapResult));
    Transferring::onTransferring(this, true);
}

// The hub is shown only when the answer's single value is the text "true"; on any other answer the
// player stays on the map and can press the button again.
void LevelScene::onExitMapResult(engine::Node*, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    std::string text;
    if (!WebCall::parseAnswer(response, doc) || !WebCall::singleValue(doc, text) ||
        text != kLeftOver)
    {
        return;
    }
    if (!WebCall::onStage(this))
    {
        return;
    }
    if (engine::Scene* hub = MainScene::scene())
    {
        engine::Director::getInstance().replaceScene(hub, engine::TransitionType::CROSS_FADE,
                                                     kLeaveFadeSeconds);
    }
}

// Starts each stay on stage with no pending fight, no drag and the heads of the role's stored
// cards. The base class goes first, and the touch delegate added here is taken away again in
// onExit, so the two calls must stay paired.
void LevelScene::onEnter()
{
    engine::Layer::onEnter();
    m_fightPending = false;
    m_cardsMoved = false;
    m_dragSlot = -1;
    ClientLogicPtr session = DC();
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    if (m_bpL != nullptr && role)
    {
        m_bpL->setString(std::to_string(role->getBattlePoint()));
    }
    if (m_bpR != nullptr)
    {
        m_bpR->setString(kUnknownPoint);
    }
    GetPlayerEquipCard();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
    if (session)
    {
        session->clearUnuseRes();
    }
}

// The delegate goes first, so that no touch can start a new drag during the teardown. A head still
// being dragged is a child of the layer at this point and goes back onto its slot, which also ends
// the drag.
void LevelScene::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    if (m_dragSlot >= 0)
    {
        putBack();
    }
    engine::Layer::onExit();
}

void LevelScene::onBackKey()
{
    ExitBox::onSetExit(this, true);
}

// The point is in this layer's space, but a sprite's boundingBox is in its parent's, so the point
// is taken through world space into that parent. Sprites that are unbound or have no parent are
// passed over, so a slot returned here has a sprite. Where two sprites overlap, the lower slot
// wins.
int LevelScene::playerSlotAt(const engine::Point& point, int skip) const
{
    for (int slot = 0; slot < SLOTS; ++slot)
    {
        engine::Sprite* sprite = m_slots[PLAYER_SIDE][slot];
        if (slot == skip || sprite == nullptr || sprite->getParent() == nullptr)
        {
            continue;
        }
        const engine::Point local =
            sprite->getParent()->convertToNodeSpace(convertToWorldSpace(point));
        if (sprite->boundingBox().containsPoint(local))
        {
            return slot;
        }
    }
    return -1;
}

// Claims the touch only if it lands on a player slot with a head. While m_dragSlot is 0 or more,
// the table entry it names is not null; onTouchMoved and putBack use it unchecked, so code that
// empties that slot in the middle of a drag would break them.
bool LevelScene::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    const engine::Point point = convertTouchToNodeSpace(touch);
    const int slot = playerSlotAt(point, -1);
    m_dragSlot = -1;
    if (slot < 0 || m_heads[PLAYER_SIDE][slot] == nullptr)
    {
        return false;
    }
    m_dragSlot = slot;
    // The table's reference keeps the head while it changes parents.
    SmallHead* head = m_heads[PLAYER_SIDE][slot];
    // Cleanup is off because the head stays in use. As a child of the layer it can follow the
    // finger beyond its slot, and the touch point, which is in the layer's space, fits as its
    // position.
    head->removeFromParentAndCleanup(false);
    addChild(head);
    head->setPosition(point);
    return true;
}

void LevelScene::onTouchMoved(engine::Touch* touch, engine::TouchEvent*)
{
    if (m_dragSlot >= 0)
    {
        m_heads[PLAYER_SIDE][m_dragSlot]->setPosition(convertTouchToNodeSpace(touch));
    }
}

void LevelScene::onTouchEnded(engine::Touch* touch, engine::TouchEvent*)
{
    if (m_dragSlot < 0)
    {
        return;
    }
    // The dragged slot is skipped, so letting go above it gives -1, just like letting go beside
    // the slots. Both cases end in putBack and don't count as a change of order.
    const int target = playerSlotAt(convertTouchToNodeSpace(touch), m_dragSlot);
    if (target < 0)
    {
        putBack();
        return;
    }
    SmallHead* dragged = m_heads[PLAYER_SIDE][m_dragSlot];
    SmallHead* other = m_heads[PLAYER_SIDE][target];
    // Both heads must be off their parents before PosOnBack adds them to the other slot.
    dragged->removeFromParentAndCleanup(false);
    if (other != nullptr)
    {
        other->removeFromParentAndCleanup(false);
    }
    PosOnBack(m_slots[PLAYER_SIDE][target], dragged);
    PosOnBack(m_slots[PLAYER_SIDE][m_dragSlot], other);
    // The two references only trade places, so the entries are written directly and no count
    // changes. Dropping slot 0 on slot 2 exchanges their heads; if slot 2 was empty, other is
    // null, PosOnBack ignores it and slot 0 is now the empty one.
    m_heads[PLAYER_SIDE][target] = dragged;
    m_heads[PLAYER_SIDE][m_dragSlot] = other;
    // Set by each swap, even one that restores the old order. From here on the fight button saves
    // the order before it asks for energy.
    m_cardsMoved = true;
    m_dragSlot = -1;
}

void LevelScene::onTouchCancelled(engine::Touch*, engine::TouchEvent*)
{
    if (m_dragSlot >= 0)
    {
        putBack();
    }
}

// Needs a running drag, because m_dragSlot is used as an index without a check; each caller tests
// it first.
void LevelScene::putBack()
{
    SmallHead* head = m_heads[PLAYER_SIDE][m_dragSlot];
    head->removeFromParentAndCleanup(false);
    PosOnBack(m_slots[PLAYER_SIDE][m_dragSlot], head);
    m_dragSlot = -1;
}

engine::SEL_MenuHandler LevelScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

// The layout's name "onExit" leads to onExitMap, because the method called onExit is the layer's
// own hook for leaving the stage.
engine::SEL_ControlHandler LevelScene::onResolveControlSelector(engine::Object* target,
                                                                const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onGo") == 0)
    {
        return CONTROL_SEL(LevelScene::onGo);
    }
    if (std::strcmp(name, "onExit") == 0)
    {
        return CONTROL_SEL(LevelScene::onExitMap);
    }
    return nullptr;
}

// Layout names count from 1 and the tables from 0: SmallBK_L1 belongs to m_slots[PLAYER_SIDE][0]
// and SmallBK_R4 to m_slots[ENEMY_SIDE][3]. A name that is not listed here ends in false.
bool LevelScene::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    if (target == this)
    {
        for (int slot = 0; slot < SLOTS; ++slot)
        {
            if (numbered("SmallBK_L%d", slot + 1) == memberName)
            {
                // The name has already been compared, so memberName is passed as the expected name
                // too.
                LAYOUT_BIND_MEMBER(target, memberName, node, memberName, engine::Sprite,
                                   m_slots[PLAYER_SIDE][slot]);
            }
            if (numbered("SmallBK_R%d", slot + 1) == memberName)
            {
                LAYOUT_BIND_MEMBER(target, memberName, node, memberName, engine::Sprite,
                                   m_slots[ENEMY_SIDE][slot]);
            }
        }
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "labTitle", engine::Label, m_labTitle);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labFinish", engine::Label, m_labFinish);
    LAYOUT_BIND_MEMBER(target, memberName, node, "spRole", CreatureCard, m_spRole);
    LAYOUT_BIND_MEMBER(target, memberName, node, "spEvent", CreatureCard, m_spEvent);
    LAYOUT_BIND_MEMBER(target, memberName, node, "roleInfo", RoleInfoView, m_roleInfo);
    LAYOUT_BIND_MEMBER(target, memberName, node, "sceneBG", engine::Sprite, m_sceneBG);
    LAYOUT_BIND_MEMBER(target, memberName, node, "bpL", engine::Label, m_bpL);
    LAYOUT_BIND_MEMBER(target, memberName, node, "bpR", engine::Label, m_bpR);
    LAYOUT_BIND_MEMBER(target, memberName, node, "onGoBtn", engine::ControlButton, m_onGoBtn);
    return false;
}

// Needs the nodes to be bound already; one that the layout lacks is null and its step is skipped.
// The map position is copied from the session first, because the background and the title are
// chosen by it.
void LevelScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    ClientLogicPtr session = DC();
    if (session)
    {
        m_difficulty = session->m_difficulty;
        m_sceneId = session->m_sceneId;
        m_levelId = session->m_levelId;
        const SceneRecord& record = session->m_sceneRecord;
        if (record.totalStep > 0 && m_labFinish != nullptr)
        {
            // The current step counts as walked only once it is cleared. Step 3 of 8 gives 2 * 100
            // / 8 = 25%, and once cleared 3 * 100 / 8 = 37.5, which is then cut to a whole number.
            // The sum is done in long long so that the subtraction can't overflow an int, and the
            // totalStep test above prevents a division by zero.
            const long long steps =
                static_cast<long long>(record.step) - 1 + (record.isStepClear ? 1 : 0);
            const int walked = CombatMath::trunc(static_cast<float>(steps) * kPercent /
                                                 static_cast<float>(record.totalStep));
            m_labFinish->setString(std::to_string(walked) + "%");
        }
    }
    if (m_onGoBtn != nullptr)
    {
        GameAnimationManager::getInstance().LightEffectOnBack(kGoGlow, m_onGoBtn, 1.0f, kGlowZ);
    }
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    if (m_spRole != nullptr && role)
    {
        m_spRole->initCreature(role, nullptr, false);
    }
    if (m_sceneBG != nullptr)
    {
        // If the picture is not found, the background set by the layout stays.
        if (engine::Texture2D* background = findTexture2D(numbered("scene/BJ%d.png", m_sceneId)))
        {
            m_sceneBG->setTexture(background);
        }
    }
    if (m_labTitle != nullptr)
    {
        // The scene picks the text and the level is put behind it: scene 3, level 5 gives the text
        // of sceneName3 followed by 5.
        m_labTitle->setString(GameRes::resGetUIMessage(numbered("sceneName%d", m_sceneId)) +
                              std::to_string(m_levelId));
    }
    setKeypadEnabled(true);
}
