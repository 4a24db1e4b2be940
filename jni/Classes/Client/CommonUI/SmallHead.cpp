/*
 * Fills a portrait node from a creature's data. Load builds the node from the layout, which hands
 * its children to onAssignMember. InitHead then passes class, picture and star to the three update
 * methods and writes the level itself. The head picture goes on this node, while plate, ring and
 * level are bound children. A child that stayed null is skipped, so each update method can also be
 * called alone.
 */
#include "SmallHead.h"

#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/WholePicture.h"
#include "Creature.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Label.h"

#include <cstdio>

namespace
{
const int kGrades = 5;
// Level plates by class 1 to 5 and rings by star 1 to 5.
const char* const kClassPlates[kGrades] = {"LV_huang.png", "LV_hong.png", "LV_lan.png", "LV_lv.png",
                                           "LV_zi.png"};
const char* const kStarRings[kGrades] = {"ui/commonui/baiquan.png", "ui/commonui/lvquan.png",
                                         "ui/commonui/lanquan.png", "ui/commonui/ziquan.png",
                                         "ui/commonui/chenquan.png"};
const char* const kHeadSuffix = "tou.png";
const char* const kLevelHidden = "??";
const int kNoCardSlot = -1;

// The tables are indexed with value - 1, so this check must come before each lookup.
bool isGrade(int value)
{
    return value >= 1 && value <= kGrades;
}

engine::Texture2D* pictureAt(const std::string& name)
{
    return findTexture2D(FileUtils::getInstance().fullPathForFilename(name));
}
} // namespace

const char* const SmallHead::LAYOUT = "ccb/SmallHead.ccbi";

SmallHead::SmallHead()
    : m_lvBar(nullptr)
    , m_labLv(nullptr)
    , m_quanSpr(nullptr)
    , m_flip(false)
    , m_cardSlot(kNoCardSlot)
{
}

SmallHead::~SmallHead()
{
    // A newly bound child needs a null in the constructor, a bind line in onAssignMember and an
    // unbind here.
    layoutbound::unbind(m_lvBar);
    layoutbound::unbind(m_labLv);
    layoutbound::unbind(m_quanSpr);
}

SmallHead* SmallHead::create()
{
    return layoutbound::create<SmallHead>();
}

SmallHead* SmallHead::Load()
{
    return layoutbound::load<SmallHead>(LAYOUT);
}

engine::SEL_MenuHandler SmallHead::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler SmallHead::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool SmallHead::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "LvBar", engine::Sprite, m_lvBar);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labLv", engine::Label, m_labLv);
    LAYOUT_BIND_MEMBER(target, memberName, node, "quanSpr", engine::Sprite, m_quanSpr);
    return false;
}

void SmallHead::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}

void SmallHead::InitHead(const CreaturePtr& creature, bool flip)
{
    // Without a creature the portrait and the stored creature stay as they were.
    if (!creature)
    {
        return;
    }
    updateClass(creature->m_type);
    updatePic(creature->m_pic, flip);
    updateStar(creature->m_star);
    if (m_labLv != nullptr)
    {
        char level[16];
        std::snprintf(level, sizeof level, "%d", creature->m_level);
        m_labLv->setString(creature->m_level > HIGHEST_SHOWN_LEVEL ? kLevelHidden : level);
    }
    // Later changes to the creature are not followed; call InitHead again to show them.
    m_creature = creature;
}

void SmallHead::updateClass(int creatureClass)
{
    if (m_lvBar == nullptr || !isGrade(creatureClass))
    {
        return;
    }
    // Class 3 takes index 2, "LV_lan.png".
    m_lvBar->setDisplayFrame(findFrame(kClassPlates[creatureClass - 1]));
}

void SmallHead::updatePic(const std::string& picName, bool flip)
{
    m_flip = flip;
    // A picture name "a1" loads "a1tou.png".
    showWholePicture(this, pictureAt(picName + kHeadSuffix));
    setFlipX(flip);
}

void SmallHead::updateStar(int star)
{
    if (m_quanSpr == nullptr || !isGrade(star))
    {
        return;
    }
    showWholePicture(m_quanSpr, pictureAt(kStarRings[star - 1]));
}
