/*
 * Fits the design area into the frame. Both setters run update(), which derives the scale and
 * viewport that the two conversions use, so these always match the sizes set last.
 */
#include "engine/app/View.h"

#include <algorithm>

namespace engine
{

View& View::getInstance()
{
    static View view;
    return view;
}

void View::setFrameSize(float width, float height)
{
    m_frameSize = Size(width, height);
    update();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    m_designSize = Size(width, height);
    m_policy = policy;
    update();
}

void View::update()
{
    if (m_designSize.width <= 0 || m_designSize.height <= 0 || m_frameSize.width <= 0 ||
        m_frameSize.height <= 0)
    {
        // Without a usable size the scale must still not be 0, as frameToDesign() divides by it.
        m_scale = 1;
        m_viewport = Rect(0, 0, m_frameSize.width, m_frameSize.height);
        return;
    }
    // The smaller ratio fits both ways: a 1920 x 1080 frame with a 960 x 640 design gives min(2,
    // 1.6875), an area of 1620 x 1080 and borders of 150 at the sides.
    m_scale =
        std::min(m_frameSize.width / m_designSize.width, m_frameSize.height / m_designSize.height);
    float w = m_designSize.width * m_scale;
    float h = m_designSize.height * m_scale;
    m_viewport = Rect((m_frameSize.width - w) / 2, (m_frameSize.height - h) / 2, w, h);
}

Point View::frameToDesign(const Point& pixel) const
{
    return Point((pixel.x - m_viewport.origin.x) / m_scale,
                 (pixel.y - m_viewport.origin.y) / m_scale);
}

Point View::designToFrame(const Point& point) const
{
    return Point(point.x * m_scale + m_viewport.origin.x, point.y * m_scale + m_viewport.origin.y);
}

} // namespace engine
