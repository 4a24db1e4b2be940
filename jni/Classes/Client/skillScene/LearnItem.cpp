/*
 * Lets the player add levels to one school, and take them back, before they are learned. After
 * initLearnItem has tied the row to a school and a screen, the level shown is m_level, as read
 * from the role, plus m_add, the additions still pending. Plus and minus change m_add and the
 * screen's m_pendingPoints; the role's own skill points are only read here. Because the pending
 * points live on the screen, rows that share a screen draw on one budget. After each accepted
 * click the row redraws itself first and then calls the screen's resetSp and selectMagic.
 */
#include "skillScene/LearnItem.h"

#include "ClientLogic.h"
#include "CombatMath.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Tutorial.h"
#include "GameApp.h"
#include "GameRes.h"
#include "Role.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/widgets/ControlButton.h"
#include "skillScene/SkillScene.h"

#include <cstdio>
#include <cstring>

namespace
{

// Schools count from 1, so both picture tables are read at school - 1: school 2 takes
// "n_biaoti2.png" and "huo.png".
const int kSchools = 5;
const char* const kTitlePictures[kSchools] = {"n_biaoti1.png", "n_biaoti2.png", "n_biaoti3.png",
                                              "n_biaoti4.png", "n_biaoti5.png"};
const char* const kIconPictures[kSchools] = {"taiyang.png", "huo.png", "shuidi.png", "shuye.png",
                                             "kulou.png"};
const engine::Color3B kPendingColour(50, 200, 50);
const engine::Color3B kLevelColour(57, 37, 15);
const int kFirstLessonStep = 4;
const int kSecondLessonStep = 12;

} // namespace

LearnItem::LearnItem()
    : m_level(0)
    , m_add(0)
    , m_school(0)
    , m_screen(nullptr)
    , m_magicicon(nullptr)
    , m_magicLv(nullptr)
    , m_longBK(nullptr)
    , m_lvBK(nullptr)
    , m_sprMagicName(nullptr)
    , m_sprMagicTu(nullptr)
    , m_labCost(nullptr)
    , m_btnAdd(nullptr)
    , m_btnSub(nullptr)
{
}

// Mirrors onAssignMember: a node bound there needs its unbind here.
LearnItem::~LearnItem()
{
    layoutbound::unbind(m_magicicon);
    layoutbound::unbind(m_magicLv);
    layoutbound::unbind(m_longBK);
    layoutbound::unbind(m_lvBK);
    layoutbound::unbind(m_sprMagicName);
    layoutbound::unbind(m_sprMagicTu);
    layoutbound::unbind(m_labCost);
    layoutbound::unbind(m_btnAdd);
    layoutbound::unbind(m_btnSub);
}

LearnItem* LearnItem::create()
{
    return layoutbound::create<LearnItem>();
}

// Without a role the level starts at 0, and a school outside 1 to 5 keeps the pictures it had. The
// screen's m_pendingPoints is left alone, so points held by dropped additions are for the caller
// to settle.
void LearnItem::initLearnItem(int school, SkillScene* screen)
{
    RolePtr role = localRole();
    m_level = role ? role->getAttributeLevel(school) : 0;
    if (school >= 1 && school <= kSchools)
    {
        if (m_sprMagicName != nullptr)
        {
            m_sprMagicName->setDisplayFrame(findFrame(kTitlePictures[school - 1]));
        }
        if (m_sprMagicTu != nullptr)
        {
            m_sprMagicTu->setDisplayFrame(findFrame(kIconPictures[school - 1]));
        }
    }
    m_screen = screen;
    m_school = school;
    m_add = 0;
    // Must come last: it reads the level, the screen and, through getCost, the school set above.
    resetLableText();
}

int LearnItem::getCost() const
{
    RolePtr role = localRole();
    // Integer division makes the steps: from levels 0 to 9 the next level costs 1 point, from 10
    // to 19 it costs 2. Pending additions count towards the level.
    int cost = getmagicLv() / LEVELS_PER_PRICE + 1;
    // A school other than the role's m_party costs one point more, so from level 10 it takes 3
    // instead of 2. The same surcharge applies when there is no role.
    if (!role || role->m_party != m_school)
    {
        ++cost;
    }
    return cost;
}

void LearnItem::resetLableText()
{
    char text[128];
    if (m_magicLv != nullptr)
    {
        std::snprintf(text, sizeof text, "%d", getmagicLv());
        m_magicLv->setString(text);
        m_magicLv->setColor(m_add > 0 ? kPendingColour : kLevelColour);
    }
    if (m_screen != nullptr)
    {
        m_screen->m_pendingFlag = m_add > 0;
    }
    if (m_labCost != nullptr)
    {
        std::snprintf(text, sizeof text, "%s:%d",
                      GameRes::resGetUIMessage("SkillPointCost").c_str(), getCost());
        m_labCost->setString(text);
    }
}

void LearnItem::SetTypeSelected(bool selected)
{
    if (m_longBK != nullptr)
    {
        m_longBK->setDisplayFrame(
            findFrame(selected ? "n_daohanganniu_xuanzhong.png" : "n_daohanganniu_di.png"));
    }
    if (m_lvBK != nullptr)
    {
        m_lvBK->setDisplayFrame(
            findFrame(selected ? "n_daohangshuzi_xuanzhong.png" : "n_daohangshuzi.png"));
    }
}

void LearnItem::setBtnAddAndSubEnabled(bool enabled)
{
    if (m_btnAdd != nullptr)
    {
        m_btnAdd->setEnabled(enabled);
    }
    if (m_btnSub != nullptr)
    {
        m_btnSub->setEnabled(enabled);
    }
}

void LearnItem::onAddClicked(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    RolePtr role = localRole();
    if (!role || m_screen == nullptr || getmagicLv() >= MAX_LEVEL)
    {
        return;
    }
    // The price has to be taken before m_add grows, since getCost prices the level after the
    // current one.
    const int cost = getCost();
    // Points already promised to pending additions are not available. With 5 points and 3 pending,
    // a cost of 2 passes and a cost of 3 is refused. The wider type keeps the subtraction from
    // overflowing.
    if (static_cast<long long>(role->m_skillPoint) - m_screen->m_pendingPoints < cost)
    {
        return;
    }
    m_screen->m_pendingPoints =
        CombatMath::saturate(static_cast<long long>(m_screen->m_pendingPoints) + cost);
    ++m_add;
    resetLableText();
    m_screen->resetSp();
    m_screen->selectMagic(m_school);
    // The tutorial moves on only through the role's own school.
    if (role->m_party != m_school)
    {
        return;
    }
    const int step = Tutorial::getTutorialStep();
    // Pending levels count, and the comparison is strict: with FIRST_LESSON_LEVEL at 4, step 4
    // ends when the row shows 5, and step 12 ends when it shows 10.
    if (step == kFirstLessonStep && getmagicLv() > FIRST_LESSON_LEVEL)
    {
        Tutorial::onSetTutorial(m_screen, kFirstLessonStep + 1);
    }
    else if (step == kSecondLessonStep && getmagicLv() > SECOND_LESSON_LEVEL)
    {
        Tutorial::onSetTutorial(m_screen, kSecondLessonStep + 1);
    }
}

void LearnItem::onSubClicked(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    // Only pending additions can be taken back; a learned level never goes down here.
    if (m_add <= 0 || m_screen == nullptr)
    {
        return;
    }
    // Lowering m_add first makes getCost return the price paid for the level now given back. From
    // level 9 in the role's own school, two additions cost 1 and 2, 3 in all; the first minus
    // prices level 10 and returns 2, the second prices level 9 and returns 1.
    --m_add;
    m_screen->m_pendingPoints =
        CombatMath::saturate(static_cast<long long>(m_screen->m_pendingPoints) - getCost());
    resetLableText();
    m_screen->resetSp();
    m_screen->selectMagic(m_school);
}

// Registration is paired with the removal in onExit, so the row is a touch delegate only between
// the two calls.
void LearnItem::onEnter()
{
    engine::Sprite::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, false);
}

void LearnItem::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

// The rectangle is laid around the anchor point, to match the anchor-relative touch position it is
// tested against. A size of 100 by 40 with anchor (0.5, 0.5) starts at (-50, -20).
engine::Rect LearnItem::rect() const
{
    const engine::Size& size = getContentSize();
    const engine::Point& anchor = getAnchorPoint();
    return engine::Rect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height);
}

bool LearnItem::containsTouchLocation(engine::Touch* touch) const
{
    return rect().containsPoint(convertTouchToNodeSpaceAR(touch));
}

bool LearnItem::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    return containsTouchLocation(touch);
}

// The position is tested again, so a finger that slid off the row before lifting does not select
// the school.
void LearnItem::onTouchEnded(engine::Touch* touch, engine::TouchEvent*)
{
    if (m_screen != nullptr && containsTouchLocation(touch))
    {
        m_screen->selectMagic(m_school);
    }
}

engine::SEL_MenuHandler LearnItem::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

// These names are the click handlers in the layout; the buttons themselves are bound in
// onAssignMember under "learnBtnAddClick" and "learnBtnSubClick".
engine::SEL_ControlHandler LearnItem::onResolveControlSelector(engine::Object* target,
                                                               const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "addClick") == 0)
    {
        return CONTROL_SEL(LearnItem::onAddClicked);
    }
    if (std::strcmp(name, "subClick") == 0)
    {
        return CONTROL_SEL(LearnItem::onSubClicked);
    }
    return nullptr;
}

bool LearnItem::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "magicicon", engine::Sprite, m_magicicon);
    LAYOUT_BIND_MEMBER(target, memberName, node, "magicLv", engine::Label, m_magicLv);
    LAYOUT_BIND_MEMBER(target, memberName, node, "longBK_Spr", engine::Sprite, m_longBK);
    LAYOUT_BIND_MEMBER(target, memberName, node, "lvBK_Spr", engine::Sprite, m_lvBK);
    LAYOUT_BIND_MEMBER(target, memberName, node, "sprMagicName", engine::Sprite, m_sprMagicName);
    LAYOUT_BIND_MEMBER(target, memberName, node, "sprMagicTu", engine::Sprite, m_sprMagicTu);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labCost", engine::Label, m_labCost);
    LAYOUT_BIND_MEMBER(target, memberName, node, "learnBtnAddClick", engine::ControlButton,
                       m_btnAdd);
    LAYOUT_BIND_MEMBER(target, memberName, node, "learnBtnSubClick", engine::ControlButton,
                       m_btnSub);
    return false;
}

void LearnItem::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
