/*
 * Shows what a chosen item is made of and asks the item service to compose it. Loading binds the
 * nodes, fills the list and clears the panel. A tap in the list reaches selectGemSingle, which
 * reads the item table and the local role's bag and fills the panel. onMix posts the chosen id;
 * onMixResult writes the answer into the role and then selects the item again, so that the counts
 * come from the new bag. The chosen id, 0 for none, links these steps, and panel nodes missing
 * from the layout are tolerated as null.
 */
#include "GemScene/GemScene.h"

#include "ClientLogic.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/ItemTips.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/StarGrade.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/UpgradeBurst.h"
#include "EquipmentScene/EquipmentLook.h"
#include "GameApp.h"
#include "GameRes.h"
#include "GemScene/GemMaterials.h"
#include "GemScene/GemSingle.h"
#include "GemScene/GemView.h"
#include "Item.h"
#include "ItemManager.h"
#include "ItemScene/ItemScene.h"
#include "Role.h"
#include "WebCall.h"
#include "engine/actions/CallFunc.h"
#include "engine/app/Director.h"
#include "engine/http/HttpForm.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ScrollView.h"

#include <cstring>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace
{
const char* const kService = "ItemService.asmx";
const char* const kMethod = "composeItem";
const char* const kFramePrefix = "daojuwaikuang";
const char* const kDoneSound = "soundeff/soundeff_0010.wav";
const int kSucceeded = 0;
// Indexed by the service's result code less one, so the order must follow the codes.
const char* const kErrors[] = {"ComposeItemError1", "ComposeItemError2", "ComposeItemError3"};

// Null when there is no local role, and also when the role has no item manager; callers in this
// file that read the bag test for it.
ItemManagerPtr localBag()
{
    RolePtr role = localRole();
    return role ? role->m_itemManager : ItemManagerPtr();
}

// A hidden slot keeps no material, so a tap on it shows no tooltip.
void emptySlot(GemMaterials* slot)
{
    if (slot == nullptr)
    {
        return;
    }
    // The id of 0 is what disables the tap. The empty picture and text leave the old ones in
    // place, so the slot must also be hidden.
    slot->setGemMaterials(0, std::string(), 0, std::string(), true);
    slot->setGemMaterialsVisible(false);
}

// "name+value\r\n" for each effect of the stack, ascending by id; effects
// without a row are left out (logged).
std::string effectLines(const Item& stack)
{
    std::string lines;
    for (const auto& effect : stack.m_gemEffects)
    {
        // Effect ids come from web answers.
        const TiXmlElement* row = GameRes::resFindGemEffectData(effect.first);
        if (row == nullptr)
        {
            engine::logWarning("gem %d: no gem effect %d", stack.itemIndex, effect.first);
            continue;
        }
        // An effect named "Attack" with value 12 becomes "Attack+12" and a line break, so several
        // effects stack up as lines in one label.
        lines += equipmentlook::attribute(row, "name") + "+" + std::to_string(effect.second) +
                 "\r\n";
    }
    return lines;
}
} // namespace

const char* const GemScene::LAYOUT = "ccb/Gem.ccbi";

// The empty initialiser for the slots sets all six pointers to null, which the null checks in the
// loops rely on when the layout binds fewer.
GemScene::GemScene()
    : m_itemTips(nullptr)
    , m_scrollView(nullptr)
    , m_gold(nullptr)
    , m_icon(nullptr)
    , m_iconFrame(nullptr)
    , m_name(nullptr)
    , m_intro(nullptr)
    , m_cost(nullptr)
    , m_materials()
    , m_selectItem(0)
{
}

GemScene::~GemScene()
{
    layoutbound::unbind(m_itemTips);
    layoutbound::unbind(m_scrollView);
    layoutbound::unbind(m_gold);
    layoutbound::unbind(m_icon);
    layoutbound::unbind(m_iconFrame);
    layoutbound::unbind(m_name);
    layoutbound::unbind(m_intro);
    layoutbound::unbind(m_cost);
    for (GemMaterials*& slot : m_materials)
    {
        layoutbound::unbind(slot);
    }
}

GemScene* GemScene::create()
{
    return layoutbound::create<GemScene>();
}

GemScene* GemScene::Load()
{
    layoutbound::registerLoader("GemScene", GemSceneLoader::loader());
    layoutbound::registerLoader("GemMaterials", GemMaterialsLoader::loader());
    layoutbound::registerLoader("GemSingle", GemSingleLoader::loader());
    layoutbound::registerLoader("GemView", GemViewLoader::loader());
    return layoutbound::load<GemScene>(LAYOUT);
}

engine::Scene* GemScene::scene()
{
    return layoutbound::sceneOf(Load());
}

void GemScene::onBackKey()
{
    ExitBox::onSetExit(this, true);
}

void GemScene::setItemTips(ItemTips* tips)
{
    if (tips == m_itemTips)
    {
        return;
    }
    // The new tooltip is retained before the old one is let go. Recording the same one twice
    // returns above, so the screen never holds two references to it. The replaced tooltip stays a
    // child until setItemTipsClosed sweeps it up.
    if (tips != nullptr)
    {
        tips->retain();
    }
    layoutbound::unbind(m_itemTips);
    m_itemTips = tips;
}

void GemScene::setItemTipsClosed()
{
    if (m_itemTips == nullptr)
    {
        return;
    }
    // The member's reference passes to the local pointer. Clearing the member first means that a
    // call back into this method during the removal finds nothing open, and releasing last keeps
    // the tooltip alive until the removal has returned.
    ItemTips* tips = m_itemTips;
    m_itemTips = nullptr;
    tips->removeFromParentAndCleanup(true);
    tips->release();
    // A tooltip opened before the last one is no longer recorded; it goes
    // with it rather than stay on the screen for good.
    std::vector<ItemTips*> earlier;
    // Collected first and removed in a second loop, because removing a child changes the list
    // being walked.
    for (engine::Node* child : getChildren())
    {
        if (ItemTips* other = dynamic_cast<ItemTips*>(child))
        {
            earlier.push_back(other);
        }
    }
    for (ItemTips* other : earlier)
    {
        other->removeFromParentAndCleanup(true);
    }
}

GemView* GemScene::getGemView() const
{
    return m_scrollView != nullptr ? dynamic_cast<GemView*>(m_scrollView->getContainer())
                                   : nullptr;
}

GemMaterials* GemScene::getMaterials(int n) const
{
    // Slot 1 is index 0 and slot 6 is index 5; 0 and 7 both give null.
    return n >= 1 && n <= MATERIAL_SLOTS ? m_materials[n - 1] : nullptr;
}

void GemScene::showGold()
{
    // Without a role the label keeps its text.
    RolePtr role = localRole();
    if (role)
    {
        equipmentlook::setText(m_gold, std::to_string(role->m_money));
    }
}

void GemScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    showGold();
    // A view that is not null also proves that the scroll view is bound, so the block below uses
    // it without a test.
    GemView* view = getGemView();
    if (view != nullptr)
    {
        const int height = view->setGemView();
        // Only the height is replaced, by the one the filled list reports. The offset is read
        // after this, so that it is worked out for the new height and not for the size given in
        // the layout.
        m_scrollView->setContentSize(
            engine::Size(m_scrollView->getContentSize().width, static_cast<float>(height)));
        m_scrollView->setContentOffset(engine::Point(0, m_scrollView->minContainerOffset().y),
                                       false);
    }
    // The screen opens with no item chosen, so onMix does nothing until a cell is tapped.
    setSelectGemSingleVisible(false);
    setKeypadEnabled(true);
}

void GemScene::setSelectGemSingleVisible(bool shown)
{
    // Showing leaves the chosen id alone, which lets selectGemSingle set it before calling this.
    // Hiding resets it and empties the slots as well, so neither onMix nor a tap on a slot can act
    // on an old choice.
    if (!shown)
    {
        m_selectItem = 0;
    }
    equipmentlook::setVisible(m_icon, shown);
    equipmentlook::setVisible(m_iconFrame, shown);
    equipmentlook::setVisible(m_name, shown);
    equipmentlook::setVisible(m_intro, shown);
    equipmentlook::setVisible(m_cost, shown);
    for (GemMaterials* slot : m_materials)
    {
        if (!shown)
        {
            emptySlot(slot);
        }
        else if (slot != nullptr)
        {
            slot->setGemMaterialsVisible(true);
        }
    }
}

void GemScene::selectGemSingle(int itemId)
{
    // The list is built from the same table, so only a caller outside it
    // can name an item without a row.
    const TiXmlElement* row = GameRes::resFindItemData(itemId);
    if (row == nullptr)
    {
        engine::logWarning("gem screen: no item %d", itemId);
        setSelectGemSingleVisible(false);
        return;
    }
    m_selectItem = itemId;
    // Must come before fillMaterials: this shows every bound slot, and fillMaterials then hides
    // those without a material. In the opposite order the unused slots would reappear.
    setSelectGemSingleVisible(true);
    equipmentlook::showPicture(m_icon, equipmentlook::attribute(row, "icon"));
    const std::string name = equipmentlook::attribute(row, "name");
    // An item without a name keeps the text already in the label; the intro below follows the same
    // rule.
    if (!name.empty())
    {
        equipmentlook::setText(m_name, name);
    }
    const std::string intro = equipmentlook::attribute(row, "intro");
    if (!intro.empty())
    {
        equipmentlook::setText(m_intro, intro);
    }
    ItemManagerPtr bag = localBag();
    ItemPtr stack = bag ? bag->findItem(itemId) : ItemPtr();
    // When the bag holds this item, the effects of the held stack take the place of the table's
    // intro. Without a role, a bag or a stack the intro stays.
    if (stack)
    {
        equipmentlook::setText(m_intro, effectLines(*stack));
    }
    equipmentlook::setText(m_cost, std::to_string(equipmentlook::intAttribute(row, "gemcost")));
    const int star = equipmentlook::intAttribute(row, "star");
    // The star picks both the name's colour and the frame; a value that is no grade changes
    // neither.
    if (stargrade::isGrade(star))
    {
        if (m_name != nullptr)
        {
            m_name->setColor(stargrade::colour(star));
        }
        equipmentlook::showFrame(m_iconFrame, stargrade::framePicture(kFramePrefix, star));
    }
    fillMaterials(row);
}

// Walks the slots and the row's material elements side by side. A row with two materials fills
// slots 1 and 2 and empties 3 to 6; a row without any empties them all, and a seventh material
// would not be shown.
void GemScene::fillMaterials(const TiXmlElement* row)
{
    ItemManagerPtr bag = localBag();
    const TiXmlElement* materials = row->FirstChildElement("materials");
    const TiXmlElement* material =
        materials != nullptr ? materials->FirstChildElement("material") : nullptr;
    for (GemMaterials* slot : m_materials)
    {
        if (material == nullptr)
        {
            emptySlot(slot);
            continue;
        }
        const int id = equipmentlook::intAttribute(material, "id");
        const int num = equipmentlook::intAttribute(material, "num");
        // Moved on before the checks that can skip a slot. An unbound slot or an unknown item thus
        // still uses up its material, and material n stays with slot n.
        material = material->NextSiblingElement("material");
        if (slot == nullptr)
        {
            continue;
        }
        // A newer table can lack a material's row: its slot stays empty.
        const TiXmlElement* item = GameRes::resFindItemData(id);
        if (item == nullptr)
        {
            engine::logWarning("gem screen: no material item %d", id);
            emptySlot(slot);
            continue;
        }
        // With 3 held and 5 needed the text is "3/5" and the slot is marked short; 5 held gives
        // "5/5", which is enough. Without a bag the count is 0.
        const int owned = bag ? bag->findItemNum(id) : 0;
        slot->setGemMaterials(id, equipmentlook::attribute(item, "icon"),
                              equipmentlook::intAttribute(item, "star"),
                              std::to_string(owned) + "/" + std::to_string(num), owned >= num);
    }
}

void GemScene::onClose(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    // Goes back to the scene below on the director's stack, so the screen is expected to have been
    // pushed.
    engine::Director::getInstance().popScene();
}

void GemScene::onMix(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    if (m_selectItem == 0)
    {
        return;
    }
    // Composing needs at least one free slot, checked here before any request is sent. The
    // material counts are not checked on this side: a request goes out even when a slot shows too
    // few, and the service's result code decides.
    if (ItemScene::getFreeSlots(localBag()) <= 0)
    {
        MessageBox2::onSetMessage(GameRes::resGetUIMessage("ComposeItemError").c_str(), this, true,
                                  std::string());
        return;
    }
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    // Without a session the request still goes out, with an empty uid.
    form.add("uid", session ? session->m_uid : std::string());
    form.add("itemID", m_selectItem);
    WebCall::post(WebCall::serviceUrl(ClientLogic::s_myDomain, kService, kMethod), form, this,
                  HTTPRESPONSE_SEL(GemScene::onMixResult));
    // Covers the screen while the request runs; onMixResult takes the overlay down once an answer
    // has arrived.
    Transferring::onTransferring(this, true);
}

void GemScene::onMixResult(engine::Node*, engine::HttpResponse* response)
{
    // After a failed transfer the wait overlay stays until its time-out.
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    // Closed before the answer is parsed, so an unreadable one does not leave the screen covered.
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    if (!WebCall::parseAnswer(response, doc))
    {
        return;
    }
    const TiXmlElement* answer = equipmentlook::answerRoot(doc, "ComposeItemResult");
    int result = 0;
    // The return value matters: result starts at 0, which is also the success code, so a missing
    // field would otherwise pass for a finished composition.
    if (!WebCall::readField(answer, "result", result))
    {
        return;
    }
    const int errors = static_cast<int>(sizeof(kErrors) / sizeof(kErrors[0]));
    // Codes 1 to 3 each have a message; 2, for instance, shows "ComposeItemError2".
    if (result >= 1 && result <= errors)
    {
        MessageBox2::onSetMessage(GameRes::resGetUIMessage(kErrors[result - 1]).c_str(), this,
                                  true, std::string());
        return;
    }
    // Any other code, such as 4 or -1, ends here without a message and leaves the role unchanged.
    if (result != kSucceeded)
    {
        return;
    }
    popupsound::play(kDoneSound);
    RolePtr role = localRole();
    if (role)
    {
        // A missing or unreadable value leaves the one held.
        WebCall::readField(answer, "gold", role->m_money);
        WebCall::readField(answer, "diamond", role->m_diamond);
        TiXmlDocument bag;
        // The "item" element carries the bag as XML text of its own, hence the second document. If
        // the element is absent or its text does not parse, the bag held so far stays.
        if (role->m_itemManager && answer->FirstChildElement("item") != nullptr &&
            WebCall::parseText(WebCall::elementText(answer, "item"), bag))
        {
            role->m_itemManager->fillData(bag.RootElement());
        }
    }
    // Runs after the role is updated, as do the steps below, since the gold label and the panel
    // read their values from it.
    showGold();
    if (m_selectItem != 0)
    {
        // Uses the item chosen now, not the id that was posted, and redraws its effects and
        // material counts from the refilled bag.
        selectGemSingle(m_selectItem);
    }
    showSuccess();
}

void GemScene::showSuccess()
{
    const engine::Size& size = getContentSize();
    // Centred on the screen's content: a size of 960 by 640 gives the point 480, 320. The burst is
    // handed removeChildCallBack as the call-back for taking its node off the screen.
    upgradeburst::show(this, engine::Point(size.width / 2, size.height / 2),
                       GameRes::resGetUIMessage("ComposeItem"),
                       CALLFUNCND_SEL(GemScene::removeChildCallBack));
}

void GemScene::removeChildCallBack(engine::Node*, void* data)
{
    engine::Node* child = static_cast<engine::Node*>(data);
    // The node is removed only while it is still a child of this screen; one already taken off or
    // moved elsewhere is left alone.
    if (child != nullptr && child->getParent() == this)
    {
        removeChild(child, true);
    }
}

engine::SEL_MenuHandler GemScene::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler GemScene::onResolveControlSelector(engine::Object* target,
                                                              const char* name)
{
    // Both handlers belong to the screen itself, so a selector aimed at another target is not
    // resolved here, even under the same name.
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onClose") == 0)
    {
        return CONTROL_SEL(GemScene::onClose);
    }
    if (std::strcmp(name, "onMix") == 0)
    {
        return CONTROL_SEL(GemScene::onMix);
    }
    return nullptr;
}

bool GemScene::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemScrollView", engine::ScrollView,
                       m_scrollView);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemGold", engine::Label, m_gold);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemIcon", engine::Sprite, m_icon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemIconFrame", engine::Sprite, m_iconFrame);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemName", engine::Label, m_name);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemIntro", engine::Label, m_intro);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemCost", engine::Label, m_cost);
    // The layout numbers the slots from 1 and the array from 0, so "gemMaterials1" goes to index 0
    // and "gemMaterials6" to index 5. A change to MATERIAL_SLOTS needs matching lines here.
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemMaterials1", GemMaterials, m_materials[0]);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemMaterials2", GemMaterials, m_materials[1]);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemMaterials3", GemMaterials, m_materials[2]);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemMaterials4", GemMaterials, m_materials[3]);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemMaterials5", GemMaterials, m_materials[4]);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gemMaterials6", GemMaterials, m_materials[5]);
    return false;
}
