#include "engine/nodes/ProgressTimer.h"

#include "engine/nodes/Sprite.h"

#include <algorithm>
#include <cassert>

namespace engine
{

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    assert(sprite != nullptr);
    ProgressTimer* p = new ProgressTimer;
    sprite->retain();
    p->m_sprite = sprite;
    p->setAnchorPoint(Point(0.5f, 0.5f));
    p->setContentSize(sprite->getContentSize());
    p->autorelease();
    return p;
}

ProgressTimer::~ProgressTimer()
{
    m_sprite->release();
}

void ProgressTimer::setPercentage(float percentage)
{
    m_percentage = std::min(100.0f, std::max(0.0f, percentage));
}

} // namespace engine
