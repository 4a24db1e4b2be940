/*
 * Draws a level's tile and reports a tap on it to the owning level screen. setupLevel does the
 * main work: it stores the owner, number and lock state, then picks the pictures, the frame and
 * the visible label from the lock state. The touch methods later read those stored values, so a
 * tile ignores taps until it has been set up. Touches are registered on entering the scene and
 * dropped on leaving it.
 */
#include "LevelSelect/LevelItem.h"

#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/TouchPriority.h"
#include "GameApp.h"
#include "LevelSelect/LevelSelectScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"

#include <string>

namespace
{
const char* const kOpenPicture = "scene/sceneXiaoTu_%d.png";
const char* const kLockedPicture = "scene/sceneXiaoTu_hui_%d.png";
const char* const kOpenFrame = "n_guanka_kuang2.png";
const char* const kLockedFrame = "n_guanka_kuang2_an.png";

// The longer format has 26 fixed characters and an int prints at most 11, so 37 plus the
// terminator fit in the 64. A much longer format would be cut short silently.
std::string withNumber(const char* format, int number)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, number);
    return text;
}

void setShown(engine::Node* node, bool shown)
{
    if (node != nullptr)
    {
        node->setVisible(shown);
    }
}
} // namespace

const char* const LevelItem::SELECT_SOUND = "soundeff/soundeff_0002.wav";

// Starting locked and without an owner makes onTouchEnded return early until setupLevel has run.
LevelItem::LevelItem()
    : m_lock(nullptr)
    , m_levelPic(nullptr)
    , m_levelName(nullptr)
    , m_levelNameSmall(nullptr)
    , m_owner(nullptr)
    , m_level(0)
    , m_locked(true)
{
}

LevelItem::~LevelItem()
{
    layoutbound::unbind(m_lock);
    layoutbound::unbind(m_levelPic);
    layoutbound::unbind(m_levelName);
    layoutbound::unbind(m_levelNameSmall);
}

LevelItem* LevelItem::create()
{
    return layoutbound::create<LevelItem>();
}

void LevelItem::setupLevel(LevelSelectScene* owner, int level, bool locked)
{
    m_owner = owner;
    m_level = level;
    m_locked = locked;
    setVisible(true);
    setShown(m_lock, locked);
    const std::string number = std::to_string(level);
    if (m_levelName != nullptr)
    {
        m_levelName->setString(number);
    }
    if (m_levelNameSmall != nullptr)
    {
        m_levelNameSmall->setString(number);
    }
    ClientLogicPtr session = DC();
    // The picture depends on the scene and the lock, not on the level: scene 3 gives
    // "scene/sceneXiaoTu_hui_3.png" when locked and "scene/sceneXiaoTu_3.png" when open. Without a
    // session the scene counts as 0. If no texture is found, the tile keeps the one it has.
    const int scene = session ? session->m_sceneId : 0;
    if (m_levelPic != nullptr)
    {
        if (engine::Texture2D* picture =
                findTexture2D(withNumber(locked ? kLockedPicture : kOpenPicture, scene)))
        {
            m_levelPic->setTexture(picture);
        }
    }
    if (engine::SpriteFrame* frame = findFrame(locked ? kLockedFrame : kOpenFrame))
    {
        // The frame is drawn by the tile's own sprite, not by a child.
        setDisplayFrame(frame);
    }
    // Both labels carry the number, but just one shows: the small one on a locked tile, the other
    // on an open one.
    setShown(m_levelNameSmall, locked);
    setShown(m_levelName, !locked);
}

engine::Rect LevelItem::rect() const
{
    const engine::Size size = getContentSize();
    const engine::Point anchor = getAnchorPoint();
    return engine::Rect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height);
}

bool LevelItem::containsTouchLocation(engine::Touch* touch) const
{
    return rect().containsPoint(convertTouchToNodeSpaceAR(touch));
}

void LevelItem::onEnter()
{
    engine::Sprite::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void LevelItem::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

bool LevelItem::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    return containsTouchLocation(touch);
}

void LevelItem::onTouchEnded(engine::Touch* touch, engine::TouchEvent*)
{
    // A locked tile still accepts the touch in onTouchBegan and drops it here. The position is
    // tested again because the finger may have moved off.
    if (m_locked || m_owner == nullptr || !containsTouchLocation(touch))
    {
        return;
    }
    m_owner->selectLevel(m_level);
    engine::AudioEngine::getInstance().playEffect(SELECT_SOUND);
}

engine::SEL_MenuHandler LevelItem::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler LevelItem::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool LevelItem::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "lock", engine::Sprite, m_lock);
    LAYOUT_BIND_MEMBER(target, memberName, node, "levelPic", engine::Sprite, m_levelPic);
    LAYOUT_BIND_MEMBER(target, memberName, node, "levelName", engine::Label, m_levelName);
    LAYOUT_BIND_MEMBER(target, memberName, node, "levelNameSmall", engine::Label, m_levelNameSmall);
    return false;
}

// Nothing to prepare here, as setupLevel sets the look.
void LevelItem::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
