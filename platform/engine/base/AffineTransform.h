#pragma once

#include "engine/base/Geometry.h"

namespace engine
{

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct AffineTransform
{
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static AffineTransform identity() { return AffineTransform(); }

    Point apply(const Point& p) const
    {
        return Point(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty);
    }

    // The map that applies this one first and then `then`.
    AffineTransform concat(const AffineTransform& then) const;

    AffineTransform invert() const;

    // Bounding box of the mapped rectangle.
    Rect apply(const Rect& r) const;
};

} // namespace engine
