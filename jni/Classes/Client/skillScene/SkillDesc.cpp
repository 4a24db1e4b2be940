/*
 * Fills and runs the popup that describes one skill and offers one operation on it. Load builds it
 * from its layout, which binds the nodes and then lets onNodeLoaded prepare them; setSkill then
 * looks up the skill's data and fills in the picture, texts, mana costs and button caption. The
 * popup carries out nothing itself: its buttons pass the stored skill id and operation to the
 * DescNotify given to setSkill. The static getEquipOpState works out from a role which operation
 * suits a skill, and needs no popup.
 */
#include "skillScene/SkillDesc.h"

#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/WholePicture.h"
#include "GameApp.h"
#include "GameRes.h"
#include "Role.h"
#include "Skill.h"
#include "engine/files/FileUtils.h"
#include "engine/input/Touch.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "skillScene/DescNotify.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <tinyxml.h>

const char* const SkillDesc::LAYOUT = "ccb/DescLayer.ccbi";

namespace
{

// The learn table is searched over schools 1 to 5 and rows 0 to 9. Skill ids pack the school and
// the position into one number, 100 ids to a school.
const int kSchools = 5;
const int kRowsPerSchool = 10;
const int kSkillsPerSchool = 100;

struct StonePicture
{
    int colour;
    const char* small;
    const char* large;
};

// Colours are matched by exact value, not as bit flags, so a combination such as 0x101 finds no
// entry. Colour 0 shares the purple pictures.
const StonePicture kStones[] = {
    {0x1, "red.png", "red_l.png"},
    {0x100, "blue.png", "blue_l.png"},
    {0x1000, "green.png", "green_l.png"},
    {0x1000000, "yellow.png", "yellow_l.png"},
    {0x10000000, "purple.png", "purple_l.png"},
    {0, "purple.png", "purple_l.png"},
};

// Indexed directly by the operation, so the order must follow the values of SkillDescOp from
// SKILL_DESC_VIEW to SKILL_DESC_USE.
const char* const kCaptionKeys[] = {"Close", "Equip", "UnEquip", "Use"};

const engine::ControlButton::State kButtonStates[] = {
    engine::ControlButton::STATE_NORMAL, engine::ControlButton::STATE_HIGHLIGHTED,
    engine::ControlButton::STATE_DISABLED, engine::ControlButton::STATE_SELECTED};

// Accepts null, so a node the layout did not supply is simply passed over.
void show(engine::Node* node, bool visible)
{
    if (node != nullptr)
    {
        node->setVisible(visible);
    }
}

} // namespace

// Until setSkill is called there is no owner to notify, and a click on either button only plays
// its sound.
SkillDesc::SkillDesc()
    : m_icon(nullptr)
    , m_name(nullptr)
    , m_desc(nullptr)
    , m_req(nullptr)
    , m_cd(nullptr)
    , m_mana{}
    , m_labMana{}
    , m_eff{}
    , m_btnOk(nullptr)
    , m_btnClose(nullptr)
    , m_skillId(0)
    , m_notify(nullptr)
    , m_operation(SKILL_DESC_VIEW)
{
}

SkillDesc::~SkillDesc()
{
    layoutbound::unbind(m_icon);
    layoutbound::unbind(m_name);
    layoutbound::unbind(m_desc);
    layoutbound::unbind(m_req);
    layoutbound::unbind(m_cd);
    for (int i = 0; i < MANA_SLOTS; ++i)
    {
        layoutbound::unbind(m_mana[i]);
        layoutbound::unbind(m_labMana[i]);
        layoutbound::unbind(m_eff[i]);
    }
    layoutbound::unbind(m_btnOk);
    layoutbound::unbind(m_btnClose);
}

SkillDesc* SkillDesc::create()
{
    return layoutbound::create<SkillDesc>();
}

// The class name is registered before the layout is read, so that the layout can create its
// SkillDesc node. The release gives up the reference obtained from loader() once the library has
// the loader.
SkillDesc* SkillDesc::Load()
{
    engine::NodeLoader* loader = SkillDescLoader::loader();
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader("SkillDesc", loader);
    loader->release();
    return layoutbound::load<SkillDesc>(LAYOUT);
}

engine::SEL_MenuHandler SkillDesc::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler SkillDesc::onResolveControlSelector(engine::Object* target,
                                                               const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "descOK") == 0)
    {
        return CONTROL_SEL(SkillDesc::onDescOK);
    }
    if (std::strcmp(name, "closeDesc") == 0)
    {
        return CONTROL_SEL(SkillDesc::onDescClose);
    }
    return nullptr;
}

bool SkillDesc::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "icon", engine::Sprite, m_icon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "name", engine::Label, m_name);
    LAYOUT_BIND_MEMBER(target, memberName, node, "desc", engine::Label, m_desc);
    LAYOUT_BIND_MEMBER(target, memberName, node, "req", engine::Label, m_req);
    LAYOUT_BIND_MEMBER(target, memberName, node, "cd", engine::Label, m_cd);
    // Slots count from 0 in the arrays but from 1 in the layout: slot 0 binds "mana1", "labMana1"
    // and "eff1". The one buffer is refilled before each binding, so each name has to be used
    // before the next is written.
    char key[16];
    for (int i = 0; i < MANA_SLOTS; ++i)
    {
        std::snprintf(key, sizeof key, "mana%d", i + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, key, engine::Sprite, m_mana[i]);
        std::snprintf(key, sizeof key, "labMana%d", i + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, key, engine::Label, m_labMana[i]);
        std::snprintf(key, sizeof key, "eff%d", i + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, key, engine::Label, m_eff[i]);
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnOk", engine::ControlButton, m_btnOk);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnClose", engine::ControlButton, m_btnClose);
    return false;
}

// Runs once the nodes are bound. The buttons get the popup's own touch priority, and the effect
// and cool-down labels start hidden so that no placeholder text from the layout shows.
void SkillDesc::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    if (m_btnOk != nullptr)
    {
        m_btnOk->setDefaultTouchPriority(touchpriority::kPopupButton);
    }
    if (m_btnClose != nullptr)
    {
        m_btnClose->setDefaultTouchPriority(touchpriority::kPopupButton);
    }
    if (m_desc != nullptr)
    {
        m_desc->setDimensions(engine::Size(DESC_WIDTH, DESC_HEIGHT));
    }
    for (engine::Label* eff : m_eff)
    {
        show(eff, false);
    }
    show(m_cd, false);
}

// The role argument is not used; the title in the requirement line comes from the session's local
// role.
void SkillDesc::setSkill(int skillId, const RolePtr&, DescNotify* notify, SkillDescOp operation)
{
    // The id and the owner are stored before the lookup, so the buttons can still report when the
    // skill has no data row or its import fails. In both cases the texts, the caption and
    // m_operation stay as they were.
    m_skillId = skillId;
    m_notify = notify;
    TiXmlElement* row = GameRes::resFindSkillData(skillId);
    if (row == nullptr)
    {
        return;
    }
    Skill skill;
    if (!skill.import(row))
    {
        return;
    }
    if (m_icon != nullptr)
    {
        showWholePicture(m_icon, findTexture2D(FileUtils::getInstance().fullPathForFilename(
                                     skill.m_pic + ".png")));
    }
    if (m_name != nullptr)
    {
        m_name->setString(skill.m_name);
    }
    if (m_desc != nullptr)
    {
        m_desc->setString(skill.desc);
    }

    // Skill 203, for example, splits into school 2 and position 3, and its requirement reads as
    // the school's title followed by 3 * REQ_LEVEL_STEP.
    const int school = skillId / kSkillsPerSchool;
    const int position = skillId % kSkillsPerSchool;
    ClientLogicPtr session = GameApp::DC();
    RolePtr player = session ? session->getLocalRole() : RolePtr();
    if (m_req != nullptr)
    {
        // A skill without a row in the learn table has no level to require, so its line is hidden.
        // Without a local role the title is empty and only the colon and the number remain.
        if (GameRes::resFindSkillLearn(school, position) != nullptr)
        {
            const std::string title = player ? player->getAttributeTitle(school) : std::string();
            char text[128];
            std::snprintf(text, sizeof text, "%s:%d", title.c_str(), position * REQ_LEVEL_STEP);
            m_req->setString(text);
            m_req->setVisible(true);
        }
        else
        {
            m_req->setVisible(false);
        }
    }

    // Skills read from data have no cool-down.
    const int coolDown = 0;
    if (m_cd != nullptr)
    {
        if (coolDown > 0)
        {
            char text[16];
            std::snprintf(text, sizeof text, "%d", coolDown);
            m_cd->setString(text);
        }
        m_cd->setVisible(coolDown > 0);
    }

    // All slots are hidden first, because the popup may still show an earlier skill with more
    // costs. A skill with two costs then turns on slots 0 and 1 only.
    for (int i = 0; i < MANA_SLOTS; ++i)
    {
        show(m_mana[i], false);
        show(m_labMana[i], false);
    }
    int slot = 0;
    for (const auto& cost : skill.m_costs)
    {
        // Costs beyond the last slot are not shown; the check also keeps the index inside the
        // arrays.
        if (slot >= MANA_SLOTS)
        {
            break;
        }
        setUpMana(m_mana[slot], m_labMana[slot], cost.first, cost.second);
        ++slot;
    }

    // resetOKLabel reads m_operation, so it has to be stored first.
    m_operation = operation;
    resetOKLabel();
}

// Both nodes of a slot must have been bound by the layout. A missing one stops a build with
// assertions on; otherwise the slot is skipped.
void SkillDesc::setUpMana(engine::Sprite* stone, engine::Label* amount, int colour, int value)
{
    assert(stone != nullptr && amount != nullptr);
    if (stone == nullptr || amount == nullptr)
    {
        return;
    }
    stone->setVisible(true);
    amount->setVisible(true);
    stone->setDisplayFrame(findFrame(getStonePic(colour, true)));
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    amount->setString(text);
}

// Returns the full path of the picture for a colour, or an empty string when the colour is not in
// the table.
std::string SkillDesc::getStonePic(int colour, bool large)
{
    for (const StonePicture& stone : kStones)
    {
        if (stone.colour == colour)
        {
            return FileUtils::getInstance().fullPathForFilename(large ? stone.large : stone.small);
        }
    }
    return std::string();
}

void SkillDesc::resetOKLabel()
{
    // The range check protects the index into kCaptionKeys; an operation outside it leaves the old
    // caption.
    if (m_btnOk == nullptr || m_operation < SKILL_DESC_VIEW || m_operation > SKILL_DESC_USE)
    {
        return;
    }
    const std::string caption = GameRes::resGetUIMessage(kCaptionKeys[m_operation]);
    // Each listed state gets the same caption, so the text does not change when the button is
    // pressed or disabled.
    for (engine::ControlButton::State state : kButtonStates)
    {
        m_btnOk->setTitleForState(caption, state);
    }
}

// Only the local player's own role can change its skills; a null role, a missing session or
// another role gets the view operation. A skill the role already has can be unequipped.
// SKILL_DESC_USE is never returned here, so a caller that wants it passes it to setSkill directly.
int SkillDesc::getEquipOpState(int skillId, const RolePtr& role)
{
    ClientLogicPtr session = GameApp::DC();
    if (!role || !session || session->getLocalRole() != role)
    {
        return SKILL_DESC_VIEW;
    }
    if (role->findSkill(skillId, false))
    {
        return SKILL_DESC_UNEQUIP;
    }
    int school = 0;
    int level = 0;
    findSkillLearnInfo(skillId, school, level);
    // Reaching the level exactly is enough: if the learn row asks for 12, a school level of 12
    // gives equip and 11 gives view.
    return role->getAttributeLevel(school) >= level ? SKILL_DESC_EQUIP : SKILL_DESC_VIEW;
}

// Searches school by school and stops at the first row with this skill id. On a match, school is
// the number of the table and level is the "cost" of that row.
void SkillDesc::findSkillLearnInfo(int skillId, int& school, int& level)
{
    school = 0;
    level = 0;
    for (int magic = 1; magic <= kSchools; ++magic)
    {
        for (int n = 0; n < kRowsPerSchool; ++n)
        {
            TiXmlElement* row = GameRes::resFindSkillLearn(magic, n);
            if (row == nullptr)
            {
                // A gap in the numbering does not end the search; later rows are still tried.
                continue;
            }
            row->QueryIntAttribute("cost", &level);
            int id = 0;
            // The result of the query is checked too, so a row without a "skillId" does not match
            // a skill id of 0 through the initial value of id.
            if (row->QueryIntAttribute("skillId", &id) == TIXML_SUCCESS && id == skillId)
            {
                school = magic;
                return;
            }
        }
    }
}

// Accepts only touches that begin on the popup itself.
bool SkillDesc::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    return containsTouchLocation(touch);
}

// Laid around the anchor point, because containsTouchLocation tests a position relative to the
// anchor.
engine::Rect SkillDesc::rect() const
{
    const engine::Size& size = getContentSize();
    const engine::Point& anchor = getAnchorPoint();
    return engine::Rect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height);
}

bool SkillDesc::containsTouchLocation(engine::Touch* touch) const
{
    return rect().containsPoint(convertTouchToNodeSpaceAR(touch));
}

void SkillDesc::onDescOK(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    if (m_notify != nullptr)
    {
        // Keep this call last: the owner removes the popup in answer to it, so members should not
        // be touched afterwards. The same holds for onDescClose.
        m_notify->onDescOk(m_skillId, m_operation);
    }
}

void SkillDesc::onDescClose(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    if (m_notify != nullptr)
    {
        m_notify->onDescClosed();
    }
}
