/*
 * Shows the local role's level, name, health, energy, experience and money in a sprite built from
 * a layout. Loading binds the labels and placeholder sprites first, then onNodeLoaded hangs a
 * progress bar on each bar placeholder. onEnter draws the present role and subscribes to the
 * session's role events; each event redraws the view from the session, and onExit ends the
 * subscription. Labels and bars the layout lacks stay null and are skipped by show and fill.
 */
#include "RoleInfoView.h"

#include "ClientLogic.h"
#include "CombatMath.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/WholePicture.h"
#include "EV_ReceiveRoleData.h"
#include "EventCallback.h"
#include "GameApp.h"
#include "GameRes.h"
#include "Role.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
const char* const kHpBarPicture = "n_hp_li.png";
const char* const kEnergyBarPicture = "n_eng_li.png";
const char* const kExpBarPicture = "n_exp_li.png";
const char* const kHeadSuffix = "tou.png";
const float kFullBar = 100;
const unsigned char kTransparent = 0;
const int kNoLevelRow = -1;

std::string number(int value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, 12 of the 16.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

std::string ofMaximum(int value, int maximum)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", value, maximum);
    return text;
}

void show(engine::Label* label, const std::string& text)
{
    if (label != nullptr)
    {
        label->setString(text);
    }
}

void fill(engine::ProgressTimer* bar, float percent)
{
    if (bar != nullptr)
    {
        bar->setPercentage(percent);
    }
}

// The share of a maximum. A maximum of 0 keeps the division's infinity, which
// the bars turn into a full or an empty bar; only 0 of 0, which is no
// number, is mended to an empty bar.
float share(int value, int maximum)
{
    if (value == 0 && maximum == 0)
    {
        return 0;
    }
    // Converted before dividing, since 30 / 120 in integers would give 0 rather than 0.25.
    return static_cast<float>(value) / static_cast<float>(maximum);
}

// A bar over a picture, growing in width from the left edge, as the child
// of its placeholder, which is made invisible.
engine::ProgressTimer* barOver(engine::Sprite* placeholder, const char* picture)
{
    if (placeholder == nullptr)
    {
        return nullptr;
    }
    engine::SpriteFrame* frame = findFrame(picture);
    // A missing frame gives an empty sprite, so a bar is still made and the rest of the view
    // loads.
    engine::Sprite* sprite =
        frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame) : engine::Sprite::create();
    engine::ProgressTimer* bar = engine::ProgressTimer::create(sprite);
    bar->setType(engine::ProgressTimer::Type::BAR);
    bar->setAnchorPoint(engine::Point(0, 0));
    bar->setBarChangeRate(engine::Point(1, 0));
    bar->setMidpoint(engine::Point(0, 0.5f));
    // Opacity is used because hiding the node with setVisible would hide the bar, its child, as
    // well.
    placeholder->setOpacity(kTransparent);
    placeholder->addChild(bar);
    return bar;
}

// The highest requirement of the level table; 0 for an empty table.
int highestRequirement()
{
    int highest = 0;
    for (const auto& row : GameRes::s_levelUpExp)
    {
        highest = std::max(highest, row.second);
    }
    return highest;
}
} // namespace

RoleInfoView::RoleInfoView()
    : m_lv(nullptr)
    , m_lvQuan(nullptr)
    , m_name(nullptr)
    , m_labHp(nullptr)
    , m_labXp(nullptr)
    , m_labEng(nullptr)
    , m_diamend(nullptr)
    , m_gold(nullptr)
    , m_hpBar(nullptr)
    , m_expBar(nullptr)
    , m_engBar(nullptr)
    , m_head(nullptr)
    , m_hpProgress(nullptr)
    , m_engProgress(nullptr)
    , m_expProgress(nullptr)
{
}

// The three progress timers are not unbound: no reference was taken for them, and their
// placeholders own them as children.
RoleInfoView::~RoleInfoView()
{
    layoutbound::unbind(m_lv);
    layoutbound::unbind(m_lvQuan);
    layoutbound::unbind(m_name);
    layoutbound::unbind(m_labHp);
    layoutbound::unbind(m_labXp);
    layoutbound::unbind(m_labEng);
    layoutbound::unbind(m_diamend);
    layoutbound::unbind(m_gold);
    layoutbound::unbind(m_hpBar);
    layoutbound::unbind(m_expBar);
    layoutbound::unbind(m_engBar);
    layoutbound::unbind(m_head);
}

RoleInfoView* RoleInfoView::create()
{
    return layoutbound::create<RoleInfoView>();
}

void RoleInfoView::onEnter()
{
    engine::Sprite::onEnter();
    ClientLogicPtr session = DC();
    if (!session)
    {
        return;
    }
    // The first drawing comes from the data already there, so the view doesn't wait for the next
    // event.
    updateRoleInfo(session->getLocalRole());
    session->m_localOperator.install(EventCallback(this, &RoleInfoView::onGetUserData));
}

void RoleInfoView::onExit()
{
    ClientLogicPtr session = DC();
    if (session)
    {
        // Names the same object and method as the install in onEnter; without it the session would
        // keep a callback to a view that may be gone.
        session->m_localOperator.uninstall(EventCallback(this, &RoleInfoView::onGetUserData));
    }
    engine::Sprite::onExit();
}

// The event serves as a signal only: its contents go unread and the role is taken from the
// session.
void RoleInfoView::onGetUserData(EV_ReceiveRoleData*)
{
    ClientLogicPtr session = DC();
    if (session)
    {
        updateRoleInfo(session->getLocalRole());
    }
}

// False means there was no role and the view still shows its earlier values; true means it was
// redrawn.
bool RoleInfoView::updateRoleInfo(const RolePtr& role)
{
    if (!role)
    {
        return false;
    }
    show(m_lv, number(role->m_level));
    show(m_lvQuan, number(role->m_level));
    show(m_name, role->m_name);
    const int hp = role->getHp();
    const int maxHp = role->getMaxHp();
    show(m_labHp, ofMaximum(hp, maxHp));
    fill(m_hpProgress, share(hp, maxHp) * kFullBar);
    showExperience(*role);
    show(m_labEng, ofMaximum(role->m_enegy, MAX_ENERGY));
    // Energy above the maximum shows in the label as it is, while the bar stops at 100: a share of
    // 1.2 is cut to 1. The health share above is passed on uncut.
    fill(m_engProgress, std::min(share(role->m_enegy, MAX_ENERGY), 1.0f) * kFullBar);
    show(m_gold, number(role->m_money));
    show(m_diamend, number(role->m_diamond));
    showWholePicture(m_head, findTexture2D(FileUtils::getInstance().fullPathForFilename(
                                 role->m_pic + kHeadSuffix)));
    return true;
}

void RoleInfoView::showExperience(const Role& role)
{
    int maxExp = GameRes::resFindLevelUpExp(role.m_level);
    // At 30 of 120 the label reads 30/120 and the bar stands at 25. Experience past the
    // requirement shows in the label, but the bar stops at 100.
    if (maxExp != kNoLevelRow)
    {
        show(m_labXp, ofMaximum(role.m_exp, maxExp));
        fill(m_expProgress, std::min(share(role.m_exp, maxExp), 1.0f) * kFullBar);
        return;
    }
    // The top level has no row of its own: the level below's requirement,
    // twice, and a full bar. A level the web service reports beyond even
    // that shows as the top level.
    maxExp =
        GameRes::resFindLevelUpExp(CombatMath::saturate(static_cast<long long>(role.m_level) - 1));
    // With rows up to level 9, level 10 uses row 9, while level 12 finds none for 11 either and
    // takes the table's highest requirement. The subtraction above is done in long long so that
    // the lowest int can't overflow.
    if (maxExp == kNoLevelRow)
    {
        maxExp = highestRequirement();
    }
    show(m_labXp, ofMaximum(maxExp, maxExp));
    fill(m_expProgress, kFullBar);
}

engine::SEL_MenuHandler RoleInfoView::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler RoleInfoView::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool RoleInfoView::onAssignMember(engine::Object* target, const char* memberName,
                                  engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "lv", engine::Label, m_lv);
    LAYOUT_BIND_MEMBER(target, memberName, node, "lvQuan", engine::Label, m_lvQuan);
    LAYOUT_BIND_MEMBER(target, memberName, node, "name", engine::Label, m_name);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labHp", engine::Label, m_labHp);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labXp", engine::Label, m_labXp);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labEng", engine::Label, m_labEng);
    LAYOUT_BIND_MEMBER(target, memberName, node, "diamend", engine::Label, m_diamend);
    LAYOUT_BIND_MEMBER(target, memberName, node, "gold", engine::Label, m_gold);
    LAYOUT_BIND_MEMBER(target, memberName, node, "hpBar", engine::Sprite, m_hpBar);
    LAYOUT_BIND_MEMBER(target, memberName, node, "ExpBar", engine::Sprite, m_expBar);
    LAYOUT_BIND_MEMBER(target, memberName, node, "engBar", engine::Sprite, m_engBar);
    LAYOUT_BIND_MEMBER(target, memberName, node, "head", engine::Sprite, m_head);
    return false;
}

void RoleInfoView::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    // Needs the placeholders bound by onAssignMember. A missing one gives a null timer, which fill
    // passes over.
    m_hpProgress = barOver(m_hpBar, kHpBarPicture);
    m_engProgress = barOver(m_engBar, kEnergyBarPicture);
    m_expProgress = barOver(m_expBar, kExpBarPicture);
}
