/*
 * Draws a percentage as the visible height of a picture, through a progress timer added as a
 * child. The timer is built when the layout has loaded the node, and a repeated load replaces it.
 * A percentage set before that has no bar to go to and is dropped.
 */
#include "HpBar.h"

#include "CommonUI/CTexture2DCache.h"
#include "engine/nodes/ProgressTimer.h"

#include <cmath>

namespace
{
const char* const kBarPicture = "xuedi.png";
} // namespace

HpBar::HpBar()
    : m_progress(nullptr)
{
}

HpBar::~HpBar()
{
    layoutbound::unbind(m_progress);
}

HpBar* HpBar::create()
{
    return layoutbound::create<HpBar>();
}

engine::SEL_MenuHandler HpBar::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler HpBar::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool HpBar::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void HpBar::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    engine::SpriteFrame* frame = findFrame(kBarPicture);
    engine::Sprite* picture =
        frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame) : engine::Sprite::create();
    // A repeated load detaches the old timer first, while the reference held here still keeps it
    // alive.
    if (m_progress != nullptr)
    {
        removeChild(m_progress, true);
        layoutbound::unbind(m_progress);
    }
    m_progress = engine::ProgressTimer::create(picture);
    m_progress->retain();
    m_progress->setType(engine::ProgressTimer::Type::BAR);
    m_progress->setAnchorPoint(engine::Point(0, 0));
    // Only the height grows, from the bottom.
    m_progress->setBarChangeRate(engine::Point(0, 1));
    m_progress->setMidpoint(engine::Point(0.5f, 0));
    addChild(m_progress);
}

void HpBar::setPercent(float percent)
{
    if (m_progress == nullptr)
    {
        return;
    }
    // NaN compares false with both bounds, so a clamp could let it through.
    m_progress->setPercentage(std::isnan(percent) ? 0 : percent);
}
