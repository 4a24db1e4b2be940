/*
 * Runs the equipment screen: it shows the hero's chosen piece on a level-up and smithing page or a
 * gem page, and sends the two upgrade requests. Layout nodes arrive by name in onAssignMember and
 * sit in m_bound, where the typed getters look them up. m_selectItem and m_page say what is shown;
 * a tab handler changes one of them, redraws with updateItemInfo and then sets visibility with
 * switchEquipmentOrGem, in that order. A web answer changes the cached hero first and the display
 * after. Cells hand their tooltips to the screen, which closes them together.
 */
#include "EquipmentScene/EquipmentScene.h"

#include "ClientLogic.h"
#include "CombatMath.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/ItemTips.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/StarGrade.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/UpgradeBurst.h"
#include "CommonUI/Tutorial.h"
#include "Equipment.h"
#include "EquipmentScene/EquipmentGemEffectSingle.h"
#include "EquipmentScene/EquipmentGemEffectView.h"
#include "EquipmentScene/EquipmentGemSingle.h"
#include "EquipmentScene/EquipmentGems.h"
#include "EquipmentScene/EquipmentLook.h"
#include "EquipmentScene/EquipmentMaterials.h"
#include "GameApp.h"
#include "GameRes.h"
#include "Item.h"
#include "ItemManager.h"
#include "Role.h"
#include "WebCall.h"
#include "engine/actions/CallFunc.h"
#include "engine/app/Director.h"
#include "engine/http/HttpForm.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/ScrollView.h"

#include <cassert>
#include <cstring>
#include <string>
#include <tinyxml.h>

namespace
{
// The bag gem page outlives the screen.
int s_gemPage = 1;

const char* const kService = "equipment.asmx";
const char* const kUpgradeSound = "soundeff/soundeff_0008.wav";
const uint8_t kDimmed = 120;
const uint8_t kBright = 255;
const int kSucceeded = 0;
const int kRowsPerPart = 100;
const int kRowBase = 100;
// Level-up adds 4 % of the base value, smithing 40 % a power; ability
// power 2 a level, 20 a power.
const int kLevelPercent = 4;
const int kPowerPercent = 40;
const int kAbilityLevelStep = 2;
const int kAbilityPowerStep = 20;
const int kPercent = 100;
// Pairs of the tutorial step that updateItemInfo waits for and the step it sets then: 23 becomes
// 24, 47 becomes 48.
const int kPreviewSteps[][2] = {{23, 24}, {47, 48}};
// Touching the ability tab at this step moves the tutorial on to 49.
const int kThirdTabStep = 48;
const int kLastPower = 5;

// The number of part tabs, and also the bound checked before kEffectKeys is indexed with a part
// number.
const int kParts = 3;
const char* const kPartCaptions[kParts] = {"menuItemEquipment0", "menuItemEquipment1",
                                           "menuItemEquipment2"};
const char* const kPartTabs[kParts] = {"menuItem0", "menuItem1", "menuItem2"};
const char* const kEffectKeys[kParts] = {"EquipmentEffect1", "EquipmentEffect2",
                                         "EquipmentEffect3"};
// Result n of an answer belongs to entry n - 1, as 0 means success. The length of the array
// decides which results count as known errors, so a new text extends the range by itself.
const char* const kUpgradeErrors[] = {"EquipmentUpdateError1", "EquipmentUpdateError2",
                                      "EquipmentUpdateError3"};
const char* const kSmithingErrors[] = {"EquipmentSmithingError1", "EquipmentSmithingError2"};

// The kinds of the bound nodes.
enum Kind
{
    LABEL,
    SPRITE,
    BUTTON,
    MENU_ITEM,
    SCROLL,
    MATERIALS,
    GEM_SINGLE,
    GEMS
};

struct Bound
{
    const char* name;
    Kind kind;
};

// The layout names the screen accepts and the kind each node must have. The same strings are the
// keys of m_bound, so a name used by a getter or a node list but absent here is not held, and the
// getters give null for it.
const Bound kBound[] = {
    {"menuItem0", MENU_ITEM},
    {"menuItem1", MENU_ITEM},
    {"menuItem2", MENU_ITEM},
    {"menuItemEquipment0", LABEL},
    {"menuItemEquipment1", LABEL},
    {"menuItemEquipment2", LABEL},
    {"gold", LABEL},
    {"diamond", LABEL},
    {"icon", SPRITE},
    {"iconFrame", SPRITE},
    {"name", LABEL},
    {"lv", LABEL},
    {"lvTo", LABEL},
    {"effect", LABEL},
    {"equipmentEff", LABEL},
    {"equipmentEffTo", LABEL},
    {"cost", LABEL},
    {"spr1", SPRITE},
    {"spr2", SPRITE},
    {"spr3", SPRITE},
    {"spr4", SPRITE},
    {"spr5", SPRITE},
    {"spr6", SPRITE},
    {"lab1", LABEL},
    {"lab2", LABEL},
    {"btnUpgrade", BUTTON},
    {"sprLevel1", SPRITE},
    {"equipmentGemEffectSpr1", SPRITE},
    {"equipmentGemEffectLab1", LABEL},
    {"equipmentGemEffectScrollView", SCROLL},
    {"sprLevel2", SPRITE},
    {"nextLevelIcon", SPRITE},
    {"nextLevelIconFrame", SPRITE},
    {"nextLevelName", LABEL},
    {"nextLevelEffect", LABEL},
    {"nextLevelEquipmentEff", LABEL},
    {"equipmentMaterials1", MATERIALS},
    {"equipmentMaterials2", MATERIALS},
    {"equipmentMaterials3", MATERIALS},
    {"equipmentMaterials4", MATERIALS},
    {"sprNextLevel1", SPRITE},
    {"sprNextLevel2", SPRITE},
    {"sprNextLevel3", SPRITE},
    {"sprNextLevel4", SPRITE},
    {"btnSmithing", BUTTON},
    {"equipmentGemSingle1", GEM_SINGLE},
    {"equipmentGemSingle2", GEM_SINGLE},
    {"equipmentGemSingle3", GEM_SINGLE},
    {"equipmentGemSingle4", GEM_SINGLE},
    {"equipmentGemSingle5", GEM_SINGLE},
    {"equipmentGemSingle6", GEM_SINGLE},
    {"equipmentGemSingle7", GEM_SINGLE},
    {"equipmentGemSingle8", GEM_SINGLE},
    {"equipmentGemPageLeft", BUTTON},
    {"equipmentGemPageRight", BUTTON},
    {"equipmentGemPageCount", LABEL},
    {"menuItem3", MENU_ITEM},
    {"menuItem4", MENU_ITEM},
    {"menuItemEffect3", LABEL},
    {"menuItemEffect4", LABEL},
    {"common", SPRITE},
    {"name2", LABEL},
    {"equipmentGems1", GEMS},
    {"equipmentGems2", GEMS},
    {"equipmentGems3", GEMS},
    {"equipmentGems4", GEMS},
    {"equipmentGems5", GEMS},
    {"equipmentGems6", GEMS},
};

// Tests by dynamic_cast, so a derived class passes as its base: an EquipmentGems node would also
// pass as SPRITE. A new Kind needs its own case, or its nodes fall through to false and are
// refused.
bool ofKind(engine::Node* node, Kind kind)
{
    switch (kind)
    {
    case LABEL:
        return dynamic_cast<engine::Label*>(node) != nullptr;
    case SPRITE:
        return dynamic_cast<engine::Sprite*>(node) != nullptr;
    case BUTTON:
        return dynamic_cast<engine::ControlButton*>(node) != nullptr;
    case MENU_ITEM:
        return dynamic_cast<engine::MenuItemImage*>(node) != nullptr;
    case SCROLL:
        return dynamic_cast<engine::ScrollView*>(node) != nullptr;
    case MATERIALS:
        return dynamic_cast<EquipmentMaterials*>(node) != nullptr;
    case GEM_SINGLE:
        return dynamic_cast<EquipmentGemSingle*>(node) != nullptr;
    case GEMS:
        return dynamic_cast<EquipmentGems*>(node) != nullptr;
    }
    return false;
}

// The equipment page's nodes, from "icon" to "lab2", and its level-up.
const char* const kLevelUpNodes[] = {
    "icon",         "iconFrame", "name", "lv",   "lvTo", "effect", "equipmentEff",
    "equipmentEffTo", "cost",    "spr1", "spr2", "spr3", "spr4",   "spr5",
    "spr6",         "lab1",      "lab2", "btnUpgrade", "sprLevel1", nullptr};
// Kept apart from the smithing nodes because it also depends on m_hasNextPower. The closing null
// of each of these lists is what stops showVisible.
const char* const kNextPowerPanel[] = {"nextLevelIcon", "nextLevelIconFrame", "nextLevelName",
                                       "nextLevelEffect", "nextLevelEquipmentEff", nullptr};
const char* const kSmithingNodes[] = {"equipmentMaterials1", "equipmentMaterials2",
                                      "equipmentMaterials3", "equipmentMaterials4",
                                      "sprNextLevel1",       "sprNextLevel2",
                                      "sprNextLevel3",       "sprNextLevel4",
                                      "btnSmithing",         nullptr};
const char* const kGemEffectNodes[] = {"equipmentGemEffectSpr1", "equipmentGemEffectLab1",
                                       "equipmentGemEffectScrollView", "sprLevel2", nullptr};
const char* const kBagGemNodes[] = {
    "equipmentGemSingle1", "equipmentGemSingle2", "equipmentGemSingle3",
    "equipmentGemSingle4", "equipmentGemSingle5", "equipmentGemSingle6",
    "equipmentGemSingle7", "equipmentGemSingle8", "equipmentGemPageLeft",
    "equipmentGemPageRight", "equipmentGemPageCount", nullptr};

// Keeps node in field with a reference, letting go of the one held before.
template <typename T> void keep(T*& field, T* node)
{
    if (node == field)
    {
        return;
    }
    // The new node gains its reference before the old one loses its own, so letting go of the old
    // one cannot free the new one.
    if (node != nullptr)
    {
        node->retain();
    }
    layoutbound::unbind(field);
    field = node;
}

// Takes a popup off the screen and drops the reference of its field.
template <typename T> void closePopup(T*& field)
{
    if (field == nullptr)
    {
        return;
    }
    // The field is cleared first, so code that runs during the removal already sees no popup. The
    // field's reference keeps the popup alive until the removal is done and is dropped last.
    T* popup = field;
    field = nullptr;
    popup->removeFromParentAndCleanup(true);
    popup->release();
}

EquipmentPtr pieceOf(const RolePtr& role, int part)
{
    if (!role)
    {
        return EquipmentPtr();
    }
    // Looks up with find, since the index operator would add an empty entry for a part the hero
    // lacks.
    auto it = role->m_equipments.find(part);
    return it != role->m_equipments.end() ? it->second : EquipmentPtr();
}

// What a power adds to a base value: power times the base, saturated, in
// kPowerPercent per cent.
long long powerShare(int power, int base)
{
    // Power 3 on a base of 250 gives 750, and 40 per cent of that is 300. The product is cut to
    // int range first and then multiplied as long long, so the second step cannot overflow. The
    // division drops fractions.
    return static_cast<long long>(CombatMath::saturate(static_cast<long long>(power) * base)) *
           kPowerPercent / kPercent;
}

// The key of a part's row for one power: part 1 at power 2 gives 100 + 2 + 100 = 202. The next
// power of the same part is the next row, 203, which findAndShowNextLevelEquipment relies on. A
// part has room for 100 rows before the keys run into the next part.
int rowOf(int part, int power)
{
    return CombatMath::saturate(static_cast<long long>(part) * kRowsPerPart + power + kRowBase);
}

// Colours the name and sets the frame for powers 1 to 5; another power leaves both as they were.
// Either node may be null.
void showPowerLook(engine::Label* name, engine::Sprite* frame, int power)
{
    if (power < 1 || power > kLastPower)
    {
        return;
    }
    if (name != nullptr)
    {
        name->setColor(stargrade::colour(power));
    }
    equipmentlook::showStarFrame(frame, power);
}

// The answer's root element, or null for a transfer that failed, a body
// that is no document, or an answer without a result. The wait overlay
// closes when screen is still up.
const TiXmlElement* readAnswer(const engine::Node* screen, engine::HttpResponse* response,
                               TiXmlDocument& doc, int& result)
{
    if (!WebCall::answerArrived(response))
    {
        return nullptr;
    }
    // The overlay closes before the body is parsed, so an answer that cannot be read does not
    // leave it up.
    Transferring::onTransferringClosed(screen);
    if (!WebCall::parseAnswer(response, doc))
    {
        return nullptr;
    }
    // The returned element belongs to doc. The caller therefore owns the document and must keep it
    // as long as it reads fields from the answer.
    const TiXmlElement* answer = equipmentlook::answerRoot(doc, "EquipmentUpResult");
    if (!WebCall::readField(answer, "result", result))
    {
        return nullptr;
    }
    return answer;
}
} // namespace

const char* const EquipmentScene::LAYOUT = "ccb/Equipment.ccbi";

// Starts with the life piece on the equipment page. onNodeLoaded draws from these values, so they
// have to be set before the layout is read.
EquipmentScene::EquipmentScene()
    : m_itemTips(nullptr)
    , m_gemTips(nullptr)
    , m_gemReplace(nullptr)
    , m_selectItem(Equipment::PART_LIFE)
    , m_page(EQUIPMENT_PAGE)
    , m_hasNextPower(false)
{
}

EquipmentScene::~EquipmentScene()
{
    layoutbound::unbind(m_itemTips);
    layoutbound::unbind(m_gemTips);
    layoutbound::unbind(m_gemReplace);
    // Each entry holds the reference taken in onAssignMember, and no entry is null, because a
    // refused node does not get that far.
    for (auto& entry : m_bound)
    {
        entry.second->release();
    }
}

EquipmentScene* EquipmentScene::create()
{
    return layoutbound::create<EquipmentScene>();
}

// Registers the loaders of the screen and its cell classes before the layout is read, so that the
// reader can build these classes when it meets their names.
EquipmentScene* EquipmentScene::Load()
{
    layoutbound::registerLoader("EquipmentScene", EquipmentSceneLoader::loader());
    layoutbound::registerLoader("EquipmentMaterials", EquipmentMaterialsLoader::loader());
    layoutbound::registerLoader("EquipmentGemEffectView", EquipmentGemEffectViewLoader::loader());
    layoutbound::registerLoader("EquipmentGemEffectSingle", EquipmentGemEffectSingleLoader::loader());
    layoutbound::registerLoader("EquipmentGemSingle", EquipmentGemSingleLoader::loader());
    layoutbound::registerLoader("EquipmentGems", EquipmentGemsLoader::loader());
    return layoutbound::load<EquipmentScene>(LAYOUT);
}

engine::Scene* EquipmentScene::scene()
{
    return layoutbound::sceneOf(Load());
}

int EquipmentScene::getGemPage()
{
    return s_gemPage;
}

void EquipmentScene::setGemPage(int page)
{
    // A page out of range is ignored. The new page is stored without a redraw; showGemPageCount
    // and setGemSingleDisplay bring it on screen.
    if (page >= 1 && page <= GEM_PAGES)
    {
        s_gemPage = page;
    }
}

void EquipmentScene::onBackKey()
{
    ExitBox::onSetExit(this, true);
}

// Holds the popup only by reference. Adding it as a child is the caller's task, as
// EquipmentMaterials does right after this call.
void EquipmentScene::setItemTips(ItemTips* tips)
{
    keep(m_itemTips, tips);
}

void EquipmentScene::setGemTips(engine::Node* tips)
{
    keep(m_gemTips, tips);
}

void EquipmentScene::setGemReplace(engine::Node* box)
{
    keep(m_gemReplace, box);
}

// The tab and button handlers call this first, so no tooltip of the old state outlives a change of
// piece, page or scene. Gem cells of the bag lose their selection too.
void EquipmentScene::setAllTipsClosed()
{
    closePopup(m_itemTips);
    closePopup(m_gemTips);
    closePopup(m_gemReplace);
    setEquipmentGemSingleUnselected(0);
}

engine::Node* EquipmentScene::getBound(const std::string& name) const
{
    auto it = m_bound.find(name);
    // Null for a name not bound. The typed getters pass that through dynamic_cast, which keeps
    // null as null, so a missing node and one of another type look the same to callers.
    return it != m_bound.end() ? it->second : nullptr;
}

engine::Label* EquipmentScene::getLabel(const std::string& name) const
{
    return dynamic_cast<engine::Label*>(getBound(name));
}

engine::Sprite* EquipmentScene::getSprite(const std::string& name) const
{
    return dynamic_cast<engine::Sprite*>(getBound(name));
}

engine::ControlButton* EquipmentScene::getButton(const std::string& name) const
{
    return dynamic_cast<engine::ControlButton*>(getBound(name));
}

engine::MenuItemImage* EquipmentScene::getMenuItem(const std::string& name) const
{
    return dynamic_cast<engine::MenuItemImage*>(getBound(name));
}

// Cells count from 1, as in the layout: 2 finds "equipmentMaterials2". The two getters below count
// the same way.
EquipmentMaterials* EquipmentScene::getMaterials(int n) const
{
    return dynamic_cast<EquipmentMaterials*>(getBound("equipmentMaterials" + std::to_string(n)));
}

EquipmentGemSingle* EquipmentScene::getGemSingle(int n) const
{
    return dynamic_cast<EquipmentGemSingle*>(getBound("equipmentGemSingle" + std::to_string(n)));
}

EquipmentGems* EquipmentScene::getGems(int n) const
{
    return dynamic_cast<EquipmentGems*>(getBound("equipmentGems" + std::to_string(n)));
}

EquipmentGemEffectView* EquipmentScene::getGemEffectView() const
{
    // The effect view has no name of its own in kBound; it is reached as the container of the
    // bound scroll view.
    engine::ScrollView* view =
        dynamic_cast<engine::ScrollView*>(getBound("equipmentGemEffectScrollView"));
    return view != nullptr ? dynamic_cast<EquipmentGemEffectView*>(view->getContainer()) : nullptr;
}

bool EquipmentScene::isSlotGemLock(int slot) const
{
    EquipmentGems* cell = getGems(slot);
    // A slot whose cell is not bound counts as open here, and as empty in getSlotGem.
    return cell != nullptr && cell->isLock();
}

int EquipmentScene::getSlotGem(int slot) const
{
    EquipmentGems* cell = getGems(slot);
    return cell != nullptr ? cell->getGemId() : 0;
}

void EquipmentScene::setEquipmentGemSingleUnselected(int)
{
    // The argument is ignored: every bag cell is unselected, whichever one was touched.
    for (int n = 1; n <= GEM_CELLS; ++n)
    {
        if (EquipmentGemSingle* cell = getGemSingle(n))
        {
            cell->unselectEquipmentGemSingle();
        }
    }
}

void EquipmentScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    for (const char* caption : kPartCaptions)
    {
        if (engine::Label* label = getLabel(caption))
        {
            label->setOpacity(kDimmed);
        }
    }
    for (const char* caption : {"menuItemEffect3", "menuItemEffect4"})
    {
        if (engine::Label* label = getLabel(caption))
        {
            label->setOpacity(kDimmed);
        }
    }
    // The order matters: updateItemInfo finds out whether a next power exists and stores it in
    // m_hasNextPower, which switchEquipmentOrGem then reads to show or hide the next-power panel.
    updateItemInfo();
    switchEquipmentOrGem(EQUIPMENT_PAGE);
    engine::ScrollView* view =
        dynamic_cast<engine::ScrollView*>(getBound("equipmentGemEffectScrollView"));
    if (view != nullptr)
    {
        view->setContentOffset(engine::Point(0, view->minContainerOffset().y), false);
    }
    setKeypadEnabled(true);
}

// Redraws the chosen piece from the cached hero, without asking the server. It runs after loading,
// after a tab touch and after a successful answer, so the hero has to be up to date before the
// call. It may turn cells visible; the tab handlers follow it with switchEquipmentOrGem.
void EquipmentScene::updateItemInfo()
{
    RolePtr role = localRole();
    EquipmentPtr piece = pieceOf(role, m_selectItem);
    if (!role || !piece)
    {
        // Pieces come from web answers.
        engine::logWarning("equipment: the hero has no part %d", m_selectItem);
        // Without the piece the next-power panel goes away and the gem slots turn locked, while
        // the texts keep what they showed before.
        setNextLevelEquipmenVisible(false);
        findAndShowGems();
        return;
    }
    const int level = piece->level;
    equipmentlook::setText(getLabel("lv"), std::to_string(level));
    equipmentlook::setText(getLabel("lvTo"),
                           std::to_string(CombatMath::saturate(static_cast<long long>(level) + 1)));
    equipmentlook::setText(getLabel("gold"), std::to_string(role->m_money));
    equipmentlook::setText(getLabel("diamond"), std::to_string(role->m_diamond));
    equipmentlook::setText(getLabel("cost"), std::to_string(GameRes::resFindUpgradeCost(level)));
    int now = 0;
    int next = 0;
    // Works out the value now and after one level. A base attack of 250 gains 250 * 4 / 100 = 10;
    // a base of 20 gains 0, as the division drops fractions. The sum is formed as long long and
    // then cut to int range, so a huge value stays at the limit instead of wrapping.
    switch (m_selectItem)
    {
    case Equipment::PART_ATTACK:
        now = role->getDamage(0, 1.0f);
        next = CombatMath::saturate(now + static_cast<long long>(role->getBaseAd()) *
                                              kLevelPercent / kPercent);
        break;
    case Equipment::PART_LIFE:
        now = role->getMaxHp();
        next = CombatMath::saturate(now + static_cast<long long>(role->getBaseMaxHp()) *
                                              kLevelPercent / kPercent);
        break;
    // Ability power grows by a flat 2 a level, whatever its base.
    default:
        now = role->getAp();
        next = CombatMath::saturate(static_cast<long long>(now) + kAbilityLevelStep);
        break;
    }
    equipmentlook::setText(getLabel("equipmentEff"), std::to_string(now));
    equipmentlook::setText(getLabel("equipmentEffTo"), std::to_string(next));
    findAndShowEquipment(m_selectItem, piece->power);
    findAndShowNextLevelEquipment(m_selectItem, piece->power);
    findAndShowGems();
    // A redraw moves the tutorial on by one step at most; at steps other than 23 and 47 it changes
    // nothing.
    for (const auto& rule : kPreviewSteps)
    {
        if (Tutorial::getTutorialStep() == rule[0])
        {
            Tutorial::onSetTutorial(this, rule[1]);
            break;
        }
    }
}

// Shows name, pictures and effect text of the piece at its present power. The name goes to two
// labels, "name", which is switched with the equipment page, and "name2", which is in none of the
// switched lists. A missing row leaves the look of the piece shown before.
void EquipmentScene::findAndShowEquipment(int part, int power)
{
    const TiXmlElement* row = GameRes::resFindEquipmentData(rowOf(part, power));
    if (row == nullptr)
    {
        // The power comes from a web answer.
        engine::logWarning("equipment: no row %d", rowOf(part, power));
        return;
    }
    const std::string name = equipmentlook::attribute(row, "name");
    equipmentlook::setText(getLabel("name"), name);
    equipmentlook::setText(getLabel("name2"), name);
    equipmentlook::showPicture(getSprite("icon"), equipmentlook::attribute(row, "icon"));
    equipmentlook::showPicture(getSprite("common"), equipmentlook::attribute(row, "common"));
    // Guards the array: the part can come from a tab's tag or a web answer.
    if (part >= 0 && part < kParts)
    {
        equipmentlook::setText(getLabel("effect"), GameRes::resGetUIMessage(kEffectKeys[part]));
    }
    showPowerLook(getLabel("name"), getSprite("iconFrame"), power);
    // The second name has no frame of its own, so it takes the colour alone.
    showPowerLook(getLabel("name2"), nullptr, power);
}

// Shows what smithing would lead to: the next row's name and picture, its materials against the
// bag, and the value afterwards. The next row is one key further, so part 1 at power 2 reads row
// 203.
void EquipmentScene::findAndShowNextLevelEquipment(int part, int power)
{
    const TiXmlElement* row = GameRes::resFindEquipmentData(
        CombatMath::saturate(static_cast<long long>(rowOf(part, power)) + 1));
    if (row == nullptr)
    {
        // No further row means no further power: the panel hides and the material cells are
        // emptied.
        setNextLevelEquipmenVisible(false);
        return;
    }
    // Has to come before the cells are filled, because setEquipmentMaterials does not make an
    // emptied cell visible again.
    setNextLevelEquipmenVisible(true);
    equipmentlook::setText(getLabel("nextLevelName"), equipmentlook::attribute(row, "name"));
    equipmentlook::showPicture(getSprite("nextLevelIcon"), equipmentlook::attribute(row, "icon"));
    RolePtr role = localRole();
    int filled = 0;
    const TiXmlElement* materials = row->FirstChildElement("materials");
    for (const TiXmlElement* material =
             materials != nullptr ? materials->FirstChildElement("material") : nullptr;
         material != nullptr && filled < MATERIAL_CELLS;
         material = material->NextSiblingElement("material"))
    {
        const int id = equipmentlook::intAttribute(material, "id");
        const int num = equipmentlook::intAttribute(material, "num");
        const TiXmlElement* item = GameRes::resFindItemData(id);
        ItemPtr stack = role && role->m_itemManager ? role->m_itemManager->findItem(id) : ItemPtr();
        // An item the bag lacks counts as 0, so a need of 5 reads "0/5" in red under the shade.
        const int owned = stack ? stack->num : 0;
        // Counted before the item row is checked, so a material without a row still uses up its
        // cell and the later ones keep their places.
        ++filled;
        EquipmentMaterials* cell = getMaterials(filled);
        if (item == nullptr)
        {
            // A downloaded table can lack a material's row: its cell stays empty.
            engine::logWarning("equipment: no material item %d", id);
            if (cell != nullptr)
            {
                cell->setEquipmentMaterialsVisible(false);
            }
        }
        else if (cell != nullptr)
        {
            cell->setEquipmentMaterials(id, equipmentlook::attribute(item, "icon"),
                                        equipmentlook::intAttribute(item, "star"),
                                        std::to_string(owned) + "/" + std::to_string(num),
                                        owned >= num);
        }
    }
    // Cells past the last material are emptied. With two materials and four cells these are cells
    // 3 and 4, which would otherwise keep the materials of the piece shown before.
    for (int n = filled + 1; n <= MATERIAL_CELLS; ++n)
    {
        if (EquipmentMaterials* cell = getMaterials(n))
        {
            cell->setEquipmentMaterialsVisible(false);
        }
    }
    if (part >= 0 && part < kParts)
    {
        equipmentlook::setText(getLabel("nextLevelEffect"),
                               GameRes::resGetUIMessage(kEffectKeys[part]));
    }
    int after = 0;
    if (role)
    {
        // The share is worked out from the present power passed in, not from power + 1. An attack
        // of 500 with a base of 250 at power 3 shows 500 + 300 = 800; an ability power of 90 at
        // power 3 shows 90 + 60 = 150.
        switch (part)
        {
        case Equipment::PART_ATTACK:
            after = CombatMath::saturate(role->getDamage(0, 1.0f) +
                                         powerShare(power, role->getBaseAd()));
            break;
        case Equipment::PART_LIFE:
            after =
                CombatMath::saturate(role->getMaxHp() + powerShare(power, role->getBaseMaxHp()));
            break;
        default:
            after = CombatMath::saturate(role->getAp() +
                                         static_cast<long long>(power) * kAbilityPowerStep);
            break;
        }
    }
    equipmentlook::setText(getLabel("nextLevelEquipmentEff"), std::to_string(after));
    // The look is that of the power to come; past 5 the name colour and frame stay as they were.
    showPowerLook(getLabel("nextLevelName"), getSprite("nextLevelIconFrame"), power + 1);
}

void EquipmentScene::findAndShowGems()
{
    EquipmentPtr piece = pieceOf(localRole(), m_selectItem);
    for (int k = 1; k <= GEM_SLOTS; ++k)
    {
        EquipmentGems* cell = getGems(k);
        if (cell == nullptr)
        {
            continue;
        }
        // Without a piece each slot is shown locked and empty, so no touch opens a gem tooltip.
        if (!piece)
        {
            cell->setEquipmentGems(0, true, k);
            continue;
        }
        // Cells count from 1 and the piece's arrays from 0, so cell 1 shows entry 0. An empty
        // entry becomes gem id 0, which the cell takes as an open slot without a gem, unless its
        // flag locks it.
        const ItemPtr& gem = piece->m_gems[k - 1];
        cell->setEquipmentGems(gem ? gem->itemIndex : 0, piece->m_slotFlags[k - 1], k);
    }
}

// Stores whether a next power exists even while the gem page is up, so that switching back can
// show the panel. The panel itself appears on the equipment page alone, which keeps a redraw on
// the gem page from bringing it up.
void EquipmentScene::setNextLevelEquipmenVisible(bool shown)
{
    m_hasNextPower = shown;
    showVisible(kNextPowerPanel, shown && m_page == EQUIPMENT_PAGE);
    for (int n = 1; n <= MATERIAL_CELLS; ++n)
    {
        if (EquipmentMaterials* cell = getMaterials(n))
        {
            cell->setEquipmentMaterialsVisible(shown);
        }
    }
}

void EquipmentScene::showVisible(const char* const* names, bool shown)
{
    // Walks the list up to its closing null; names without a bound node are passed over by
    // setVisible.
    for (const char* const* name = names; *name != nullptr; ++name)
    {
        equipmentlook::setVisible(getBound(*name), shown);
    }
}

void EquipmentScene::switchEquipmentOrGem(int page)
{
    // A number that is neither page changes nothing, so the nodes shown before stay.
    if (page != EQUIPMENT_PAGE && page != GEM_PAGE)
    {
        return;
    }
    const bool equipment = page == EQUIPMENT_PAGE;
    // Nodes in none of these lists, such as the gold label, "common" and the gem slots of the
    // piece, keep their state on both pages.
    showVisible(kLevelUpNodes, equipment);
    showVisible(kNextPowerPanel, equipment && m_hasNextPower);
    showVisible(kSmithingNodes, equipment);
    showVisible(kGemEffectNodes, !equipment);
    showVisible(kBagGemNodes, !equipment);
    // The buttons of the hidden page are disabled as well as hidden.
    for (const char* name : {"btnUpgrade", "btnSmithing"})
    {
        if (engine::ControlButton* button = getButton(name))
        {
            button->setEnabled(equipment);
        }
    }
    for (const char* name : {"equipmentGemPageLeft", "equipmentGemPageRight"})
    {
        if (engine::ControlButton* button = getButton(name))
        {
            button->setEnabled(!equipment);
        }
    }
}

// Refreshes the gem page: the effect list, the page count and the bag cells. The argument is
// ignored, so this work is done on the equipment page too and the gem page is ready when it is
// switched to.
void EquipmentScene::setEquipmentGemEffectViewAndSingle(int)
{
    engine::ScrollView* scroll =
        dynamic_cast<engine::ScrollView*>(getBound("equipmentGemEffectScrollView"));
    EquipmentGemEffectView* view = getGemEffectView();
    // A layout without the scroll view passes; a scroll view with another kind of container does
    // not.
    assert((scroll == nullptr || view != nullptr) && "_view");
    if (view != nullptr)
    {
        int height = 0;
        view->setEquipmentGemEffectView(height);
        // A height of 0 keeps the former content size. The scroll view needs no null test here,
        // since the effect view was reached through it.
        if (height != 0)
        {
            scroll->setContentSize(
                engine::Size(scroll->getContentSize().width, static_cast<float>(height)));
        }
    }
    showGemPageCount();
    setGemSingleDisplay();
}

void EquipmentScene::showGemPageCount()
{
    equipmentlook::setText(getLabel("equipmentGemPageCount"),
                           std::to_string(s_gemPage) + "/" + std::to_string(GEM_PAGES));
}

// Fills the bag cells with the gems of the present page. All cells are hidden first, so a short
// last page or a missing hero leaves the rest blank.
void EquipmentScene::setGemSingleDisplay()
{
    for (int n = 1; n <= GEM_CELLS; ++n)
    {
        if (EquipmentGemSingle* cell = getGemSingle(n))
        {
            cell->setEquipmentGemSingleVisible(false);
        }
    }
    RolePtr role = localRole();
    if (!role || !role->m_itemManager)
    {
        return;
    }
    const int first = GEM_CELLS * (s_gemPage - 1);
    int number = 0;
    for (const ItemPtr& stack : role->m_itemManager->m_items)
    {
        // Stacks without an item, a count or a gem effect are passed over before counting, so
        // other bag items leave no gaps between the gems.
        if (!stack || stack->itemIndex == 0 || stack->num == 0 || stack->m_gemEffects.empty())
        {
            continue;
        }
        // The cell of this gem, counting from 1. With eight cells a page and page 2 shown, first
        // is 8: the gem numbered 8 lands in cell 1 and the one numbered 15 in cell 8. Gems 0 to 7
        // give values below 1 and belong to the page before; gem 16 gives 9 and ends the loop.
        const int cell = number - first + 1;
        ++number;
        if (cell < 1)
        {
            continue;
        }
        if (cell > GEM_CELLS)
        {
            break;
        }
        if (EquipmentGemSingle* single = getGemSingle(cell))
        {
            single->setEquipmentGemSingle(stack->itemIndex, stack->num);
        }
    }
}

// Switches to the piece of the touched tab. All tabs are unselected and their captions dimmed
// before the sender is looked at, so at most one tab ends up selected. The tab's tag is the part
// number.
void EquipmentScene::onSelectEquipment(engine::Object* sender)
{
    setAllTipsClosed();
    popupsound::play(popupsound::kShow);
    for (int i = 0; i < kParts; ++i)
    {
        if (engine::MenuItemImage* tab = getMenuItem(kPartTabs[i]))
        {
            tab->unselected();
        }
        if (engine::Label* caption = getLabel(kPartCaptions[i]))
        {
            caption->setOpacity(kDimmed);
        }
    }
    engine::MenuItemImage* touched = dynamic_cast<engine::MenuItemImage*>(sender);
    if (touched == nullptr)
    {
        return;
    }
    touched->selected();
    const int tag = touched->getTag();
    // The first two tabs brighten each other's caption.
    const char* bright = nullptr;
    switch (tag)
    {
    case Equipment::PART_ATTACK:
        bright = kPartCaptions[1];
        break;
    case Equipment::PART_LIFE:
        bright = kPartCaptions[0];
        break;
    case Equipment::PART_ABILITY:
        bright = kPartCaptions[2];
        // Checked before updateItemInfo, which may itself move the tutorial from 47 to 48; one
        // touch therefore does not run through both steps.
        if (Tutorial::getTutorialStep() == kThirdTabStep)
        {
            Tutorial::onSetTutorial(this, kThirdTabStep + 1);
        }
        break;
    default:
        break;
    }
    if (engine::Label* caption = bright != nullptr ? getLabel(bright) : nullptr)
    {
        caption->setOpacity(kBright);
    }
    // The tag is stored even when it matches no known part; updateItemInfo then finds no piece and
    // shows the slots as locked.
    m_selectItem = tag;
    updateItemInfo();
    // Comes after updateItemInfo, which decides whether the next-power panel has anything to show.
    // The page stays the same when the piece changes.
    switchEquipmentOrGem(m_page);
    setEquipmentGemEffectViewAndSingle(m_page);
}

// Switches between the equipment and gem pages while the chosen piece stays. It resets both tabs
// and captions first, in the same way as onSelectEquipment.
void EquipmentScene::onSelectEffect(engine::Object* sender)
{
    setAllTipsClosed();
    popupsound::play(popupsound::kShow);
    for (const char* name : {"menuItem3", "menuItem4"})
    {
        if (engine::MenuItemImage* tab = getMenuItem(name))
        {
            tab->unselected();
        }
    }
    for (const char* name : {"menuItemEffect3", "menuItemEffect4"})
    {
        if (engine::Label* caption = getLabel(name))
        {
            caption->setOpacity(kDimmed);
        }
    }
    engine::MenuItemImage* touched = dynamic_cast<engine::MenuItemImage*>(sender);
    if (touched == nullptr)
    {
        return;
    }
    touched->selected();
    const int tag = touched->getTag();
    // The tag serves twice: it ends the caption's name, so 3 brightens "menuItemEffect3", and it
    // is the page number stored below. Tags, caption names and page constants have to agree.
    if (engine::Label* caption = getLabel("menuItemEffect" + std::to_string(tag)))
    {
        caption->setOpacity(kBright);
    }
    m_page = tag;
    updateItemInfo();
    switchEquipmentOrGem(m_page);
    setEquipmentGemEffectViewAndSingle(m_page);
}

void EquipmentScene::onClose(engine::Object*, unsigned int)
{
    setAllTipsClosed();
    popupsound::play(popupsound::kClick);
    engine::Director::getInstance().popScene();
}

// Posts a request about the chosen part; the answer comes back to selector on this screen. Without
// a session the uid is sent empty. The overlay set here is closed by readAnswer.
void EquipmentScene::send(const char* method, engine::SEL_HttpResponse selector)
{
    ClientLogicPtr session = DC();
    engine::HttpForm form;
    form.add("uid", session ? session->m_uid : std::string());
    form.add("part", m_selectItem);
    WebCall::post(WebCall::serviceUrl(ClientLogic::s_myDomain, kService, method), form, this,
                  selector);
    Transferring::onTransferring(this, true);
}

// Sends the request and changes nothing of the hero; the new level and gold are taken from the
// answer in onUpgradeResult.
void EquipmentScene::onUpgrade(engine::Object*, unsigned int)
{
    setAllTipsClosed();
    popupsound::play(popupsound::kClick);
    send("levelUpEquipMent", HTTPRESPONSE_SEL(EquipmentScene::onUpgradeResult));
}

void EquipmentScene::onSmithing(engine::Object*, unsigned int)
{
    setAllTipsClosed();
    popupsound::play(popupsound::kClick);
    send("powerUpEquipMent", HTTPRESPONSE_SEL(EquipmentScene::onSmithingResult));
}

void EquipmentScene::onUpgradeResult(engine::Node*, engine::HttpResponse* response)
{
    TiXmlDocument doc;
    int result = 0;
    const TiXmlElement* answer = readAnswer(this, response, doc, result);
    if (answer == nullptr)
    {
        return;
    }
    const int errors = static_cast<int>(sizeof(kUpgradeErrors) / sizeof(kUpgradeErrors[0]));
    // Results 1 to 3 have a text: 2 shows entry 1, "EquipmentUpdateError2". Any other result but 0
    // ends below without a message.
    if (result >= 1 && result <= errors)
    {
        MessageBox2::onSetMessage(GameRes::resGetUIMessage(kUpgradeErrors[result - 1]).c_str(),
                                  this, true, std::string());
        return;
    }
    if (result != kSucceeded)
    {
        return;
    }
    popupsound::play(kUpgradeSound);
    // The cached hero takes only a whole answer about a piece it has.
    int part = 0;
    int level = 0;
    int gold = 0;
    RolePtr role = localRole();
    // All three fields are read into locals first, so an answer that breaks off halfway leaves
    // level and gold untouched together.
    if (!WebCall::readField(answer, "part", part) ||
        !WebCall::readField(answer, "level", level) ||
        !WebCall::readField(answer, "gold", gold) || !pieceOf(role, part))
    {
        engine::logWarning("level-up: answer without a part, level or gold of the hero ignored");
        return;
    }
    // The answer says which part it is about, and the display follows it. Level and gold are
    // stored before the redraw, because updateItemInfo reads both from the hero.
    m_selectItem = part;
    pieceOf(role, part)->upgrade(role.get(), level);
    role->m_money = gold;
    updateItemInfo();
    showSuccess("EquipmentUp");
}

// Goes the same way as onUpgradeResult, but the answer carries a power instead of a level and
// gold, and the materials spent are taken from the cached bag here.
void EquipmentScene::onSmithingResult(engine::Node*, engine::HttpResponse* response)
{
    TiXmlDocument doc;
    int result = 0;
    const TiXmlElement* answer = readAnswer(this, response, doc, result);
    if (answer == nullptr)
    {
        return;
    }
    const int errors = static_cast<int>(sizeof(kSmithingErrors) / sizeof(kSmithingErrors[0]));
    if (result >= 1 && result <= errors)
    {
        MessageBox2::onSetMessage(GameRes::resGetUIMessage(kSmithingErrors[result - 1]).c_str(),
                                  this, true, std::string());
        return;
    }
    if (result != kSucceeded)
    {
        return;
    }
    popupsound::play(kUpgradeSound);
    int part = 0;
    int power = 0;
    RolePtr role = localRole();
    const bool whole = WebCall::readField(answer, "part", part) &&
                       WebCall::readField(answer, "power", power);
    // A null row stands for several cases at once: an incomplete answer, a part the hero lacks, or
    // a power without a row. The one test below catches them before the hero is changed.
    const TiXmlElement* row =
        whole && pieceOf(role, part) ? GameRes::resFindEquipmentData(rowOf(part, power)) : nullptr;
    if (row == nullptr)
    {
        engine::logWarning("smithing: answer without a part or power of the hero ignored");
        return;
    }
    m_selectItem = part;
    pieceOf(role, part)->smithing(role.get(), power);
    // The row of the power just reached lists what it cost. Going from power 2 to 3 on part 1 uses
    // row 203, the same row whose materials findAndShowNextLevelEquipment showed before.
    const TiXmlElement* materials = row->FirstChildElement("materials");
    if (materials != nullptr && role->m_itemManager)
    {
        for (const TiXmlElement* material = materials->FirstChildElement("material");
             material != nullptr; material = material->NextSiblingElement("material"))
        {
            role->m_itemManager->reduceItem(equipmentlook::intAttribute(material, "id"),
                                            equipmentlook::intAttribute(material, "num"));
        }
    }
    // Follows the reductions, so the counts shown for the next power are those of the bag after
    // payment.
    updateItemInfo();
    showSuccess("EquipmentUp2");
}

void EquipmentScene::showSuccess(const std::string& key)
{
    // The burst appears where the piece's picture stands, or at a default point when that sprite
    // is not bound.
    engine::Sprite* common = getSprite("common");
    upgradeburst::show(this, common != nullptr ? common->getPosition() : engine::Point(),
                       GameRes::resGetUIMessage(key),
                       CALLFUNCND_SEL(EquipmentScene::removeChildCallBack));
}

void EquipmentScene::removeChildCallBack(engine::Node*, void* data)
{
    engine::Node* child = static_cast<engine::Node*>(data);
    // Removes the node handed over in data only while it is still a child of this screen; one
    // already taken off is left alone.
    if (child != nullptr && child->getParent() == this)
    {
        removeChild(child, true);
    }
}

void EquipmentScene::onEquipmentGemPageLeft(engine::Object*, unsigned int)
{
    setAllTipsClosed();
    popupsound::play(popupsound::kClick);
    // On page 1 the touch still closes the popups and plays its sound but turns no page. s_gemPage
    // stays between 1 and GEM_PAGES, which setGemSingleDisplay needs for its first gem number.
    if (s_gemPage < 2)
    {
        return;
    }
    --s_gemPage;
    showGemPageCount();
    setGemSingleDisplay();
}

void EquipmentScene::onEquipmentGemPageRight(engine::Object*, unsigned int)
{
    setAllTipsClosed();
    popupsound::play(popupsound::kClick);
    // The same stop at the other end: the last page is GEM_PAGES.
    if (s_gemPage > GEM_PAGES - 1)
    {
        return;
    }
    ++s_gemPage;
    showGemPageCount();
    setGemSingleDisplay();
}

engine::SEL_MenuHandler EquipmentScene::onResolveMenuItemSelector(engine::Object* target,
                                                                  const char* name)
{
    // Answers for its own handlers alone; a name meant for another target gets null.
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onSelectEquipment") == 0)
    {
        return MENU_SEL(EquipmentScene::onSelectEquipment);
    }
    if (std::strcmp(name, "onSelectEffect") == 0)
    {
        return MENU_SEL(EquipmentScene::onSelectEffect);
    }
    return nullptr;
}

engine::SEL_ControlHandler EquipmentScene::onResolveControlSelector(engine::Object* target,
                                                                    const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    // Names match the layout's button handlers; a new button needs its entry here.
    static const layoutbound::NamedSelector<engine::SEL_ControlHandler> kSelectors[] = {
        {"onClose", CONTROL_SEL(EquipmentScene::onClose)},
        {"onUpgrade", CONTROL_SEL(EquipmentScene::onUpgrade)},
        {"onSmithing", CONTROL_SEL(EquipmentScene::onSmithing)},
        {"onEquipmentGemPageLeft", CONTROL_SEL(EquipmentScene::onEquipmentGemPageLeft)},
        {"onEquipmentGemPageRight", CONTROL_SEL(EquipmentScene::onEquipmentGemPageRight)},
    };
    return layoutbound::selectorNamed(name, kSelectors);
}

// Stores a layout node under its name in m_bound, if kBound lists it. True means the name is
// known, false that it is not one of the screen's.
bool EquipmentScene::onAssignMember(engine::Object* target, const char* memberName,
                                    engine::Node* node)
{
    if (target != this)
    {
        return false;
    }
    for (const Bound& b : kBound)
    {
        if (std::strcmp(memberName, b.name) != 0)
        {
            continue;
        }
        // A missing node or one of the wrong kind is reported and not stored, yet the name counts
        // as handled. The getters then return null for it, which the drawing methods accept.
        if (node == nullptr || !ofKind(node, b.kind))
        {
            engine::reportBindingFailure(__FILE__, __FUNCTION__, __LINE__);
            return true;
        }
        // The index operator makes a null entry on the first binding, which the lines below fill
        // at once. A second binding of the name replaces the node, taking the new reference before
        // dropping the old.
        engine::Node*& field = m_bound[b.name];
        if (field != node)
        {
            node->retain();
            if (field != nullptr)
            {
                field->release();
            }
            field = node;
        }
        return true;
    }
    return false;
}
