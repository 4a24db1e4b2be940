/*
 * Fills one skill cell, masks it while its school is too low, and tells a tap from a scroll.
 * setSkill writes the texts and picture and keeps the id, the needed level and the screen;
 * resetMask compares a given level with that stored one. A touch that ends as a tap and a press of
 * the bound button both go through select(), which hands the id to the screen. The widgets come
 * from the layout by name and may be null, so each use checks for that first.
 */
#include "skillScene/SkillItem.h"

#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/WholePicture.h"
#include "GameApp.h"
#include "Role.h"
#include "Skill.h"
#include "engine/files/FileUtils.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/widgets/ControlButton.h"
#include "skillScene/SkillScene.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Splits an id into school and position: id 203 is 203 / 100 = school 2, position 3.
const int kSkillsPerSchool = 100;
}

SkillItem::SkillItem()
    : m_skillId(0)
    , m_requiredLevel(0)
    , m_screen(nullptr)
    , m_moved(false)
    , m_skillIcon(nullptr)
    , m_labSkillName(nullptr)
    , m_labSkillReq(nullptr)
    , m_labMask(nullptr)
    , m_btnActive(nullptr)
{
}

SkillItem::~SkillItem()
{
    // Mirrors onAssignMember: a newly bound member needs a line here as well.
    layoutbound::unbind(m_skillIcon);
    layoutbound::unbind(m_labSkillName);
    layoutbound::unbind(m_labSkillReq);
    layoutbound::unbind(m_labMask);
    layoutbound::unbind(m_btnActive);
}

SkillItem* SkillItem::create()
{
    return layoutbound::create<SkillItem>();
}

// Call this before resetMask, which needs the id and level stored here. The mask itself is not
// touched.
void SkillItem::setSkill(Skill& skill, int requiredLevel, SkillScene* screen)
{
    ClientLogicPtr session = GameApp::DC();
    RolePtr role = session ? session->getLocalRole() : RolePtr();
    if (m_labSkillReq != nullptr)
    {
        // Skill 203 takes the title of attribute 2. With no session or role the title is empty and
        // the label begins with the colon.
        const std::string title =
            role ? role->getAttributeTitle(skill.id / kSkillsPerSchool) : std::string();
        char text[128];
        std::snprintf(text, sizeof text, "%s:%d", title.c_str(), requiredLevel);
        m_labSkillReq->setString(text);
    }
    if (m_labSkillName != nullptr)
    {
        m_labSkillName->setString(skill.m_name);
    }
    if (m_skillIcon != nullptr)
    {
        showWholePicture(m_skillIcon, findTexture2D(FileUtils::getInstance().fullPathForFilename(
                                          skill.m_pic + ".png")));
    }
    m_requiredLevel = requiredLevel;
    m_skillId = skill.id;
    m_screen = screen;
}

// With a required level of 10 the mask shows at 9 and hides at 10. An empty cell keeps its mask as
// it is.
void SkillItem::resetMask(int level)
{
    if (m_skillId == 0 || m_labMask == nullptr)
    {
        return;
    }
    m_labMask->setVisible(level < m_requiredLevel);
    m_labMask->setOpacity(MASK_OPACITY);
}

void SkillItem::clearSkill()
{
    m_requiredLevel = 0;
    m_skillId = 0;
}

void SkillItem::select()
{
    if (m_screen != nullptr)
    {
        m_screen->selectSkill(m_skillId);
    }
}

void SkillItem::onSkillSelected(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    select();
}

void SkillItem::onEnter()
{
    engine::Sprite::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void SkillItem::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

engine::Rect SkillItem::rect() const
{
    // The box is centred on the anchor horizontally and rises from it: a 100 by 40 cell covers x
    // from -50 to 50 and y from 0 to 40. The touch must therefore be converted to anchor-relative
    // space.
    const engine::Size& size = getContentSize();
    return engine::Rect(-size.width / 2, 0, size.width, size.height);
}

bool SkillItem::containsTouchLocation(engine::Touch* touch) const
{
    return rect().containsPoint(convertTouchToNodeSpaceAR(touch));
}

bool SkillItem::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    if (!containsTouchLocation(touch))
    {
        return false;
    }
    // Kept as the touch's own location, not in cell space, so a cell that scrolls along with the
    // finger still sees the movement.
    m_touchStart = touch->getLocation();
    m_moved = false;
    return true;
}

void SkillItem::onTouchMoved(engine::Touch* touch, engine::TouchEvent*)
{
    // Only vertical distance counts, and exactly 50 is still a tap. Once set, the flag stays until
    // the next touch begins, even if the finger returns.
    if (std::fabs(touch->getLocation().y - m_touchStart.y) > TAP_SLOP)
    {
        m_moved = true;
    }
}

void SkillItem::onTouchEnded(engine::Touch* touch, engine::TouchEvent*)
{
    if (!m_moved && containsTouchLocation(touch))
    {
        select();
    }
}

engine::SEL_MenuHandler SkillItem::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler SkillItem::onResolveControlSelector(engine::Object* target,
                                                               const char* name)
{
    if (target == this && std::strcmp(name, "skillSelected") == 0)
    {
        return CONTROL_SEL(SkillItem::onSkillSelected);
    }
    return nullptr;
}

bool SkillItem::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "skillIcon", engine::Sprite, m_skillIcon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labSkillName", engine::Label, m_labSkillName);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labSkillReq", engine::Label, m_labSkillReq);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labMask", engine::LayerColor, m_labMask);
    LAYOUT_BIND_MEMBER(target, memberName, node, "skillActiveBtn", engine::ControlButton,
                       m_btnActive);
    return false;
}

void SkillItem::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    if (m_btnActive != nullptr)
    {
        m_btnActive->setDefaultTouchPriority(touchpriority::kScreen);
    }
}
