/*
 * Points, sizes and axis-aligned rectangles as small value types that start at zero. A Rect stores
 * its lower-left corner and size, and the far edges and middles are computed from these on each
 * call, so changing origin moves the whole rectangle. The tests for points and overlap build on
 * those edge getters.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine
{

// A point or a vector in design units.
struct Point
{
    float x = 0;
    float y = 0;

    Point() = default;
    Point(float x_, float y_)
        : x(x_)
        , y(y_)
    {
    }

    Point operator+(const Point& o) const { return Point(x + o.x, y + o.y); }
    Point operator-(const Point& o) const { return Point(x - o.x, y - o.y); }
    Point operator-() const { return Point(-x, -y); }
    Point operator*(float s) const { return Point(x * s, y * s); }
    // Compares exactly, with no tolerance, so results of different calculations may differ by
    // rounding.
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
};

struct Size
{
    float width = 0;
    float height = 0;

    Size() = default;
    Size(float w, float h)
        : width(w)
        , height(h)
    {
    }

    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

// An axis-aligned rectangle: origin is its lower-left corner.
struct Rect
{
    Point origin;
    Size size;

    Rect() = default;
    Rect(float x, float y, float w, float h)
        : origin(x, y)
        , size(w, h)
    {
    }

    float getMinX() const { return origin.x; }
    float getMinY() const { return origin.y; }
    // Sizes are not normalised: a negative width puts this edge left of getMinX(), and
    // containsPoint() then rejects every point.
    float getMaxX() const { return origin.x + size.width; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMidY() const { return origin.y + size.height / 2; }

    // Edges count as inside.
    bool containsPoint(const Point& p) const
    {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }

    // Looks for a gap on either axis and negates the result. Touching edges count as meeting: x
    // ranges 0 to 10 and 10 to 15 intersect, because 10 < 10 is false.
    bool intersectsRect(const Rect& r) const
    {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }

    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

} // namespace engine
