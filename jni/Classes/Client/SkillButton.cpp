/*
 * Draws one skill's icon and costs on a battle button and passes the player's touches on to the
 * battle scene. The layout reader creates the button and binds its sprites and labels by name;
 * initSkill then gives it a skill, and updateMana must come after that, since it reads m_skill.
 * Both walk the skill's costs in the same order, so a place in the icon and label arrays stands
 * for the same cost in each. Locking swaps the icon's picture, while cancelling a lock sends a
 * request through the app.
 */
#include "SkillButton.h"

#include "BattleScene.h"
#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/GameAnimationManager.h"
#include "GameApp.h"
#include "REQ_CancleSkill.h"
#include "Role.h"
#include "Skill.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

#include <boost/make_shared.hpp>

#include <cassert>
#include <cstdio>
#include <map>

namespace
{
const float kStoneGlowScale = 0.2f;
const float kButtonGlowScale = 0.7f;
const int kGlowZ = -1;
const char* const kPictureSuffix = ".png";
const char* const kLitSuffix = "_l.png";

struct StonePictures
{
    int colour;
    const char* lit;
    const char* dark;
};

// Looked up by the Role mana constant, so the order of the rows has no meaning.
const StonePictures kStonePictures[] = {{Role::MANA_RED, "huo.png", "huo_an.png"},
                                        {Role::MANA_BLUE, "shuidi.png", "shuidi_an.png"},
                                        {Role::MANA_GREEN, "shuye.png", "shuye_an.png"},
                                        {Role::MANA_WHITE, "taiyang.png", "taiyang_an.png"},
                                        {Role::MANA_BLACK, "kulou.png", "kulou_an.png"}};
} // namespace

SkillButton::SkillButton()
    : ActiveSelection(SELECTION_SKILL, 1, "", 0)
    , m_battleScene(nullptr)
    , m_skillIcon(nullptr)
    , m_manaIcons()
    , m_manaLabels()
{
}

// Members the layout did not fill are still null from the constructor. A new bound member needs
// its line here as well as in onAssignMember.
SkillButton::~SkillButton()
{
    layoutbound::unbind(m_skillIcon);
    for (int i = 0; i < MANA_STONES; ++i)
    {
        layoutbound::unbind(m_manaIcons[i]);
        layoutbound::unbind(m_manaLabels[i]);
    }
}

SkillButton* SkillButton::create()
{
    return layoutbound::create<SkillButton>();
}

engine::SEL_MenuHandler SkillButton::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler SkillButton::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool SkillButton::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "skillIcon", engine::Sprite, m_skillIcon);
    // Layout names count from 1 and the arrays from 0: i = 0 answers to "mana1Ico" and i = 2 to
    // "mana3Ico".
    for (int i = 0; i < MANA_STONES; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "mana%dIco", i + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, name, engine::Sprite, m_manaIcons[i]);
    }
    for (int i = 0; i < MANA_STONES; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "mana%d", i + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, name, engine::Label, m_manaLabels[i]);
    }
    return false;
}

void SkillButton::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}

engine::Sprite* SkillButton::getManaIcon(int index) const
{
    return index >= 0 && index < MANA_STONES ? m_manaIcons[index] : nullptr;
}

engine::Label* SkillButton::getManaLabel(int index) const
{
    return index >= 0 && index < MANA_STONES ? m_manaLabels[index] : nullptr;
}

std::string SkillButton::getStonePic(int colour, bool lit)
{
    for (const StonePictures& pictures : kStonePictures)
    {
        if (pictures.colour == colour)
        {
            return lit ? pictures.lit : pictures.dark;
        }
    }
    return std::string();
}

// May be called again for another skill: the stones are hidden first, then one is shown for each
// cost that has a place. Glows are left to updateMana.
void SkillButton::initSkill(const SkillPtr& skill, int team, int index, BattleScene* scene)
{
    assert(skill);
    m_battleScene = scene;
    m_skill = skill;
    m_team = team;
    m_id = index;
    for (int i = 0; i < MANA_STONES; ++i)
    {
        if (m_manaIcons[i] != nullptr)
        {
            m_manaIcons[i]->setVisible(false);
        }
        if (m_manaLabels[i] != nullptr)
        {
            m_manaLabels[i]->setVisible(false);
        }
    }
    // Kept without a suffix, because the lock methods build both file names from it: "fire" gives
    // "fire_l.png" when locked and "fire.png" when not.
    m_picName = skill->m_pic;
    if (m_skillIcon != nullptr)
    {
        m_skillIcon->setDisplayFrame(
            findFrame(FileUtils::getInstance().fullPathForFilename(m_picName + kPictureSuffix)));
    }
    int stone = 0;
    for (const auto& cost : skill->m_costs)
    {
        // Only three places exist, so a fourth cost is not drawn and must not index past the
        // arrays.
        if (stone >= MANA_STONES)
        {
            break;
        }
        if (m_manaIcons[stone] != nullptr)
        {
            // Starts dark, as the hero's mana is not known here; updateMana lights it.
            m_manaIcons[stone]->setDisplayFrame(findFrame(getStonePic(cost.first, false)));
            m_manaIcons[stone]->setVisible(true);
        }
        if (m_manaLabels[stone] != nullptr)
        {
            char amount[16];
            std::snprintf(amount, sizeof amount, "%d", cost.second);
            m_manaLabels[stone]->setString(amount);
            m_manaLabels[stone]->setVisible(true);
        }
        ++stone;
    }
}

void SkillButton::updateMana(const RolePtr& hero)
{
    assert(m_skill && "m_skill");
    assert(hero && "_role");
    GameAnimationManager& animations = GameAnimationManager::getInstance();
    bool all = true;
    int stone = 0;
    for (const auto& cost : m_skill->m_costs)
    {
        if (stone >= MANA_STONES)
        {
            break;
        }
        const std::map<int, int>::const_iterator held = hero->m_mana.find(cost.first);
        // A colour missing from the hero's map counts as 0, which fails a cost of 1 but meets a
        // cost of 0.
        const int mana = held != hero->m_mana.end() ? held->second : 0;
        const bool enough = mana >= cost.second;
        engine::Sprite* icon = m_manaIcons[stone];
        // Advanced before the null check, so that the continue below cannot shift the later costs
        // onto wrong stones.
        ++stone;
        if (icon == nullptr)
        {
            // A cost without a sprite still decides whether the whole button glows.
            all = all && enough;
            continue;
        }
        icon->setDisplayFrame(findFrame(getStonePic(cost.first, enough)));
        if (enough)
        {
            animations.LightEffectOnBack(LIGHT_EFFECT, icon, kStoneGlowScale, kGlowZ);
        }
        else
        {
            animations.HideLightEffect(icon);
            all = false;
        }
    }
    // A skill without costs never clears the flag, so its button glows.
    if (all)
    {
        animations.LightEffectOnBack(LIGHT_EFFECT, this, kButtonGlowScale, kGlowZ);
    }
    else
    {
        animations.HideLightEffect(this);
    }
}

// The result does not depend on the scene: without one the touch is still accepted, but no skill
// is opened.
bool SkillButton::onToucheBegin()
{
    if (m_battleScene != nullptr)
    {
        m_battleScene->preUseSkill(m_skill);
    }
    return true;
}

void SkillButton::onView()
{
    if (m_battleScene != nullptr)
    {
        m_battleScene->viewSkill(m_skill);
    }
}

void SkillButton::activeLock()
{
    if (m_skillIcon != nullptr)
    {
        m_skillIcon->setDisplayFrame(findFrame(m_picName + kLitSuffix));
    }
}

void SkillButton::disactiveLock()
{
    if (m_skillIcon != nullptr)
    {
        m_skillIcon->setDisplayFrame(findFrame(m_picName + kPictureSuffix));
    }
}

// Only the request goes out here; the icon keeps its picture until disactiveLock is called.
void SkillButton::cancleLock()
{
    ClientLogicPtr session = DC();
    RolePtr hero = session ? session->getCurrentRole() : RolePtr();
    GameApp* app = GameApp::App();
    // After a hot-seat switch of the player id there may be no hero of ours.
    if (!hero || !m_skill || app == nullptr)
    {
        return;
    }
    boost::shared_ptr<REQ_CancleSkill> cancel = boost::make_shared<REQ_CancleSkill>();
    cancel->roleOid = hero->m_oid;
    cancel->skillId = m_skill->id;
    app->sentToServer(cancel);
}
