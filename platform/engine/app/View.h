#pragma once

#include "engine/base/Geometry.h"

namespace engine
{

enum class ResolutionPolicy
{
    // The whole design area is shown, scaled uniformly and centred; the
    // rest of the frame is left as borders.
    SHOW_ALL
};

// The window that the engine draws into: the frame size in pixels, set by
// the host, and the design resolution that the game lays out in.
class View
{
public:
    static View& getInstance();

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }

    // Pixels per design unit, and the part of the frame the design area
    // covers.
    float getScale() const { return m_scale; }
    const Rect& getViewport() const { return m_viewport; }

    // A frame pixel (from the top-left corner, y downwards) in design units
    // from the top-left corner of the design area.
    Point frameToDesign(const Point& pixel) const;
    Point designToFrame(const Point& point) const;

private:
    View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    void update();

    Size m_frameSize;
    Size m_designSize;
    ResolutionPolicy m_policy = ResolutionPolicy::SHOW_ALL;
    float m_scale = 1;
    Rect m_viewport;
};

} // namespace engine
