/*
 * Compares a bag gem with the gem worn in the slot it fits, posts the swap to the equipment
 * service and applies the answer to the local hero. setEquipmentGemReplace takes the slot from the
 * gem's rank and asks the parent EquipmentScene which gem sits there, so the box must be a child
 * of the screen before it is filled. onReplace sends the stored part, slot and gem, while
 * onReplaceResult works from the values in the answer, refreshes the screen and closes the box. A
 * touch that reaches the box closes it through the same onEquipmentGemReplaceClosed.
 */
#include "EquipmentScene/EquipmentGemReplace.h"

#include "ClientLogic.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "Equipment.h"
#include "EquipmentScene/EquipmentGemEffectView.h"
#include "EquipmentScene/EquipmentLook.h"
#include "EquipmentScene/EquipmentScene.h"
#include "GameApp.h"
#include "GameRes.h"
#include "Item.h"
#include "ItemManager.h"
#include "Role.h"
#include "WebCall.h"
#include "engine/http/HttpForm.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"

#include <cassert>
#include <cstring>
#include <string>
#include <tinyxml.h>

namespace
{
const char* const kService = "equipment.asmx";
// Only this value in the answer's result field lets onReplaceResult go on to change the hero.
const int kSucceeded = 0;

// Fills one side of the box from the gem's item row.
void showGem(const TiXmlElement* row, engine::Sprite* icon, engine::Label* intro,
             engine::Sprite* frame)
{
    equipmentlook::showPicture(icon, equipmentlook::attribute(row, "icon"));
    const std::string text = equipmentlook::attribute(row, "intro");
    // An item row without an intro leaves the label's present text in place.
    if (!text.empty())
    {
        equipmentlook::setText(intro, text);
    }
    equipmentlook::showStarFrame(frame, equipmentlook::intAttribute(row, "star"));
}
} // namespace

const char* const EquipmentGemReplace::LAYOUT = "ccb/EquipmentGemReplace.ccbi";
// Three digits, unlike the other sounds.
const char* const EquipmentGemReplace::DONE_SOUND = "soundeff/soundeff_008.wav";

// Slot 0 stands for no slot, both in a box not yet filled and for a gem whose rank is 0.
EquipmentGemReplace::EquipmentGemReplace()
    : m_icon(nullptr)
    , m_iconFrame(nullptr)
    , m_intro(nullptr)
    , m_iconTo(nullptr)
    , m_iconFrameTo(nullptr)
    , m_introTo(nullptr)
    , m_gemId(0)
    , m_part(-1)
    , m_slot(0)
{
}

EquipmentGemReplace::~EquipmentGemReplace()
{
    // These calls mirror the bindings in onAssignMember; a node member added there needs its line
    // here as well.
    layoutbound::unbind(m_icon);
    layoutbound::unbind(m_iconFrame);
    layoutbound::unbind(m_intro);
    layoutbound::unbind(m_iconTo);
    layoutbound::unbind(m_iconFrameTo);
    layoutbound::unbind(m_introTo);
}

EquipmentGemReplace* EquipmentGemReplace::create()
{
    return layoutbound::create<EquipmentGemReplace>();
}

EquipmentGemReplace* EquipmentGemReplace::Load()
{
    engine::NodeLoader* loader = EquipmentGemReplaceLoader::loader();
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader("EquipmentGemReplace", loader);
    // Released only after the registration, so the loader is still alive when the library receives
    // it.
    loader->release();
    return layoutbound::load<EquipmentGemReplace>(LAYOUT);
}

void EquipmentGemReplace::onEnter()
{
    engine::Sprite::onEnter();
    // Registered on entering and removed in onExit, so the dispatcher holds the box as a delegate
    // only while it is in the running scene.
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kCell, false);
}

void EquipmentGemReplace::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

void EquipmentGemReplace::setEquipmentGemReplace(int gemId, int part)
{
    m_gemId = gemId;
    m_part = part;
    popupsound::play(popupsound::kShow);
    const TiXmlElement* row = GameRes::resFindItemData(gemId);
    m_slot = equipmentlook::intAttribute(row, "rank");
    EquipmentScene* screen = dynamic_cast<EquipmentScene*>(getParent());
    // Rank 0 fits no slot, and without an EquipmentScene as parent there is nobody to ask. Both
    // count as an empty slot, which hides the worn gem's side below.
    const int inSlot = m_slot != 0 && screen != nullptr ? screen->getSlotGem(m_slot) : 0;
    if (row != nullptr)
    {
        showGem(row, m_iconTo, m_introTo, m_iconFrameTo);
    }
    // A worn gem without an item row is shown like an empty slot.
    const TiXmlElement* inSlotRow = inSlot != 0 ? GameRes::resFindItemData(inSlot) : nullptr;
    if (inSlotRow != nullptr)
    {
        showGem(inSlotRow, m_icon, m_intro, m_iconFrame);
        setEquipmentGemReplaceVisible(true);
    }
    else
    {
        setEquipmentGemReplaceVisible(false);
    }
    // The labels already hold the intro texts from the item rows. Effect lines replace them only
    // where effectLines succeeds, so the intro remains as the fallback.
    const EquipmentGemEffectView::Totals totals = EquipmentGemEffectView::gemEffectTotals();
    std::string lines;
    if (EquipmentGemEffectView::effectLines(gemId, totals, EquipmentGemEffectView::TO_PUT_IN,
                                            lines))
    {
        equipmentlook::setText(m_introTo, lines);
    }
    if (inSlot != 0 &&
        EquipmentGemEffectView::effectLines(inSlot, totals, EquipmentGemEffectView::IN_SLOT, lines))
    {
        equipmentlook::setText(m_intro, lines);
    }
}

// Touches only the worn gem's side. Hiding swaps the frame for the empty one instead of making it
// invisible, and showing does not bring the star frame back, so showGem has to set it, as
// setEquipmentGemReplace does first.
void EquipmentGemReplace::setEquipmentGemReplaceVisible(bool shown)
{
    equipmentlook::setVisible(m_icon, shown);
    equipmentlook::setVisible(m_intro, shown);
    if (!shown)
    {
        equipmentlook::showFrame(m_iconFrame, equipmentlook::kEmptyFrame);
    }
}

void EquipmentGemReplace::onEquipmentGemReplaceClosed()
{
    // The screen may hold the last reference: keep this to the frame's end.
    retain();
    autorelease();
    // The screen is told before the removal, because getParent() no longer leads to it afterwards.
    if (EquipmentScene* screen = dynamic_cast<EquipmentScene*>(getParent()))
    {
        screen->setEquipmentGemSingleUnselected(0);
        // The screen's pointer is cleared only if it still names this box; another box set in the
        // meantime keeps its place.
        if (screen->getGemReplace() == this)
        {
            screen->setGemReplace(nullptr);
        }
    }
    // The parent is read afresh, so a box that has none, or has lost it during the calls above, is
    // not removed again.
    if (getParent() != nullptr)
    {
        removeFromParentAndCleanup(true);
    }
}

void EquipmentGemReplace::onReplace(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    assert(getParent() && "_notify");
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    // Part, slot and gem are those stored by setEquipmentGemReplace, which must have run before;
    // an unfilled box would send part -1, slot 0 and gem 0.
    form.add("uid", session ? session->m_uid : std::string());
    form.add("part", m_part);
    form.add("slot", m_slot);
    form.add("gemid", m_gemId);
    WebCall::post(WebCall::serviceUrl(ClientLogic::s_myDomain, kService, "replaceGem"), form, this,
                  HTTPRESPONSE_SEL(EquipmentGemReplace::onReplaceResult));
    // The assert above vanishes in builds with NDEBUG, so the parent is tested here as well.
    if (getParent() != nullptr)
    {
        Transferring::onTransferring(getParent(), true);
    }
}

void EquipmentGemReplace::onResetGem(engine::Object*, unsigned int)
{
}

void EquipmentGemReplace::onReplaceResult(engine::Node*, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    // Closed before the answer is parsed, so an unreadable or refused answer also ends the waiting
    // display.
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    if (!WebCall::parseAnswer(response, doc))
    {
        return;
    }
    const TiXmlElement* answer = equipmentlook::answerRoot(doc, "ReplaceGemResult");
    int result = 0;
    // A missing result field is treated like a refusal: the hero stays unchanged and the box stays
    // open.
    if (!WebCall::readField(answer, "result", result) || result != kSucceeded)
    {
        return;
    }
    popupsound::play(DONE_SOUND);
    // The hero changes only for a whole answer that names a gem of the bag,
    // a piece the hero has and a slot of it.
    int part = 0;
    int slot = 0;
    int gemId = 0;
    ClientLogicPtr session = DC();
    RolePtr role = session != nullptr ? session->getLocalRole() : RolePtr();
    if (!WebCall::readField(answer, "part", part) ||
        !WebCall::readField(answer, "slot", slot) ||
        !WebCall::readField(answer, "gemid", gemId) || !role || !role->m_itemManager)
    {
        engine::logWarning("replace gem: answer without part, slot or gem ignored");
        return;
    }
    auto piece = role->m_equipments.find(part);
    ItemPtr stack = role->m_itemManager->findItem(gemId);
    // Everything is checked before the first change, so a bad answer cannot take the old gem out
    // without putting a new one in.
    if (slot < 1 || slot > Equipment::GEM_SLOTS || piece == role->m_equipments.end() ||
        !piece->second || !stack)
    {
        engine::logWarning("replace gem: part %d, slot %d, gem %d not applicable", part, slot,
                           gemId);
        return;
    }
    // The answer counts slots from 1, the piece's gem calls from 0: slot 1 becomes index 0 and
    // slot GEM_SLOTS becomes GEM_SLOTS - 1. The old gem leaves the index before the new one enters
    // it.
    piece->second->extractGem(slot - 1);
    piece->second->insertGem(stack, slot - 1);
    // Refreshed once the hero's data has changed, and before the close below, which detaches the
    // box from the screen.
    if (EquipmentScene* screen = dynamic_cast<EquipmentScene*>(getParent()))
    {
        screen->updateItemInfo();
        screen->switchEquipmentOrGem(EquipmentScene::GEM_PAGE);
        screen->setEquipmentGemEffectViewAndSingle(EquipmentScene::GEM_PAGE);
    }
    onEquipmentGemReplaceClosed();
}

bool EquipmentGemReplace::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    // The touch's position is not examined. The box outlives this call even if the screen held the
    // last reference, thanks to the retain and autorelease in the close.
    onEquipmentGemReplaceClosed();
    return false;
}

engine::SEL_MenuHandler EquipmentGemReplace::onResolveMenuItemSelector(engine::Object*,
                                                                       const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler EquipmentGemReplace::onResolveControlSelector(engine::Object* target,
                                                                         const char* name)
{
    // Handlers are given out only when the layout names this box as the target.
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onReplace") == 0)
    {
        return CONTROL_SEL(EquipmentGemReplace::onReplace);
    }
    if (std::strcmp(name, "onResetGem") == 0)
    {
        return CONTROL_SEL(EquipmentGemReplace::onResetGem);
    }
    return nullptr;
}

bool EquipmentGemReplace::onAssignMember(engine::Object* target, const char* memberName,
                                         engine::Node* node)
{
    // The names must match those in the layout. Members ending in To belong to the bag gem, the
    // others to the gem now in the slot.
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemReplaceIcon", engine::Sprite, m_icon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemReplaceIconFrame", engine::Sprite,
                       m_iconFrame);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemReplaceIntro", engine::Label,
                       m_intro);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemReplaceIconTo", engine::Sprite,
                       m_iconTo);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemReplaceIconFrameTo", engine::Sprite,
                       m_iconFrameTo);
    LAYOUT_BIND_MEMBER(target, memberName, node, "equipmentGemReplaceIntroTo", engine::Label,
                       m_introTo);
    return false;
}

void EquipmentGemReplace::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
