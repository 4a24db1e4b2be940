/*
 * Composes, inverts and applies 2D affine maps by writing out the matrix arithmetic, with no state
 * beyond the six fields.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>

namespace engine
{

AffineTransform AffineTransform::concat(const AffineTransform& t2) const
{
    AffineTransform r;
    r.a = a * t2.a + b * t2.c;
    r.b = a * t2.b + b * t2.d;
    r.c = c * t2.a + d * t2.c;
    r.d = c * t2.b + d * t2.d;
    // The first map's offset passes through t2 as well: moving by 10 and then scaling by 2 gives
    // tx = 20, the reverse order 10.
    r.tx = tx * t2.a + ty * t2.c + t2.tx;
    r.ty = tx * t2.b + ty * t2.d + t2.ty;
    return r;
}

AffineTransform AffineTransform::invert() const
{
    float det = a * d - b * c;
    AffineTransform r;
    // A map that flattens the plane has no inverse; the caller gets the identity.
    if (det == 0)
        return r;
    float inv = 1.0f / det;
    r.a = inv * d;
    r.b = -inv * b;
    r.c = -inv * c;
    r.d = inv * a;
    r.tx = inv * (c * ty - d * tx);
    r.ty = inv * (b * tx - a * ty);
    return r;
}

Rect AffineTransform::apply(const Rect& rect) const
{
    // All four corners are needed, since a rotation can make any of them the extreme.
    Point p[4] = {
        apply(Point(rect.getMinX(), rect.getMinY())), apply(Point(rect.getMaxX(), rect.getMinY())),
        apply(Point(rect.getMinX(), rect.getMaxY())), apply(Point(rect.getMaxX(), rect.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Point& q : p)
    {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace engine
