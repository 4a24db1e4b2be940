/*
 * Shows a creature's body picture and plays its card's "attack" and "beAttack" timelines. The
 * loader creates the node and passes on the layout reader's timeline manager, the layout binds the
 * "role" sprite, and updatyBody puts a picture into that sprite. The two attack call-backs start a
 * timeline by name and do nothing while no manager is set.
 */
#include "BattleScene/CardBodyUI.h"

#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/WholePicture.h"
#include "engine/files/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/TimelineManager.h"

#include <cmath>

namespace
{
const char* const kAttackTimeline = "attack";
const char* const kBeAttackTimeline = "beAttack";
} // namespace

CardBodyUI::CardBodyUI()
    : m_body(nullptr)
    , m_flip(false)
    , m_animationManager(nullptr)
{
}

CardBodyUI::~CardBodyUI()
{
    layoutbound::unbind(m_body);
    layoutbound::unbind(m_animationManager);
}

CardBodyUI* CardBodyUI::create()
{
    return layoutbound::create<CardBodyUI>();
}

engine::SEL_MenuHandler CardBodyUI::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler CardBodyUI::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool CardBodyUI::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "role", engine::Sprite, m_body);
    return false;
}

void CardBodyUI::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}

void CardBodyUI::setAnimationManager(engine::TimelineManager* manager)
{
    if (manager == m_animationManager)
    {
        return;
    }
    // The new manager is retained before the old one is let go, so it cannot die in between if
    // only the old one kept it alive. Null is allowed and just drops the old one.
    if (manager != nullptr)
    {
        manager->retain();
    }
    layoutbound::unbind(m_animationManager);
    m_animationManager = manager;
}

void CardBodyUI::updatyBody(const std::string& pictureName, bool flip)
{
    // Holds what the last call asked for, not how the node looks: after true and then false it is
    // false, while the scale set below stays negative.
    m_flip = flip;
    showWholePicture(
        m_body, findTexture2D(FileUtils::getInstance().fullPathForFilename(pictureName + ".png")));
    if (flip)
    {
        // Minus the size of the scale: mirrored once, however often asked.
        setScaleX(-std::fabs(getScaleX()));
        setFlipX(true);
    }
}

void CardBodyUI::attackCallBack()
{
    if (m_animationManager != nullptr)
    {
        m_animationManager->runTimeline(kAttackTimeline);
    }
}

void CardBodyUI::beAttackCallBack()
{
    if (m_animationManager != nullptr)
    {
        m_animationManager->runTimeline(kBeAttackTimeline);
    }
}

CardBodyUILoader* CardBodyUILoader::loader()
{
    return new CardBodyUILoader;
}

engine::Node* CardBodyUILoader::createNode(engine::Node*, engine::LayoutReader* reader,
                                           const Properties&)
{
    CardBodyUI* body = CardBodyUI::create();
    if (body != nullptr)
    {
        body->setAnimationManager(reader->getAnimationManager());
    }
    return body;
}
