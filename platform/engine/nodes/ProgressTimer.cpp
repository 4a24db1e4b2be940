/*
 * Shows a growing part of a sprite's picture by cropping it, with no child node involved. The
 * timer holds a reference to the sprite, and draw reads its quad, colour, opacity, blend and flips
 * afresh on each call, so later changes to the sprite show up here. Each axis gets a visible span
 * from the midpoint, change rate and percentage. That span cuts the destination and, for an
 * unrotated picture, the source as well, so the picture is uncovered and not squeezed.
 */
#include "engine/nodes/ProgressTimer.h"

#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"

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

namespace
{
// The shown part of one axis, as fractions: the bar grows from the
// midpoint along the axes whose change rate is 1.
void shownSpan(float midpoint, float rate, float progress, float& from, float& to)
{
    // A rate of 0 gives shown 1, the whole axis. At rate 1 and progress 0.25, midpoint 0 gives 0
    // to 0.25 and midpoint 0.5 gives 0.375 to 0.625.
    float shown = (1 - rate) + progress * rate;
    from = midpoint * (1 - shown);
    to = from + shown;
}
} // namespace

void ProgressTimer::draw(Renderer& renderer, const DrawState& state)
{
    if (m_type != Type::BAR || !m_sprite->getTexture() || m_percentage <= 0)
    {
        return;
    }
    float progress = m_percentage / 100;
    float x0, x1, y0, y1;
    shownSpan(std::min(1.0f, std::max(0.0f, m_midpoint.x)), m_barChangeRate.x, progress, x0, x1);
    shownSpan(std::min(1.0f, std::max(0.0f, m_midpoint.y)), m_barChangeRate.y, progress, y0, y1);
    PictureQuad quad = m_sprite->pictureQuad();
    DrawState bar = state;
    bar.color = m_sprite->getColor();
    bar.opacity = static_cast<uint8_t>(state.opacity * m_sprite->getOpacity() / 255);
    bar.blend = m_sprite->getBlendFunc();
    // Without a picture the bar fills the timer's own box, and the empty source makes the source
    // crop below be skipped.
    if (!renderer.hasPicture(quad.texture))
    {
        quad.dest = Rect(0, 0, m_contentSize.width, m_contentSize.height);
        quad.source = Rect(0, 0, 0, 0);
    }
    const Rect whole = quad.dest;
    quad.dest =
        Rect(whole.origin.x + x0 * whole.size.width, whole.origin.y + y0 * whole.size.height,
             (x1 - x0) * whole.size.width, (y1 - y0) * whole.size.height);
    if (!quad.rotated && quad.source.size.width > 0)
    {
        // Texture rows count from the top; the bar's y from the bottom.
        const Rect source = quad.source;
        float u0 = m_sprite->isFlipX() ? 1 - x1 : x0;
        float u1 = m_sprite->isFlipX() ? 1 - x0 : x1;
        // For y from 0 to 0.25 the rows run from 0.75 to 1, the bottom quarter; a flipped picture
        // takes the mirrored rows, 0 to 0.25.
        float v0 = m_sprite->isFlipY() ? y0 : 1 - y1;
        float v1 = m_sprite->isFlipY() ? y1 : 1 - y0;
        quad.source = Rect(source.origin.x + u0 * source.size.width,
                           source.origin.y + v0 * source.size.height, (u1 - u0) * source.size.width,
                           (v1 - v0) * source.size.height);
    }
    renderer.drawPicture(bar, quad);
}

} // namespace engine
