#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <string>
#include <vector>

namespace engine
{

// How a picture that cannot be loaded is drawn instead, from its name: a
// box in a colour derived from the name, showing the base name; the board's
// stones (the six colours, the wildcard and the special stones, lit with
// "_l") as shapes of their own, so that a board can be read without art.
class PlaceholderArt
{
public:
    enum class Shape
    {
        BOX,
        CIRCLE,
        DIAMOND,
        TRIANGLE_UP,
        TRIANGLE_DOWN,
        HEXAGON,
        SQUARE,
        STAR
    };

    static PlaceholderArt forPicture(const std::string& name);

    Shape getShape() const { return m_shape; }
    // Points of a star.
    int getPoints() const { return m_points; }
    const Color4B& getFill() const { return m_fill; }
    const Color4B& getOutline() const { return m_outline; }
    bool isStone() const { return m_stone; }
    bool isLit() const { return m_lit; }
    // Written over the shape; empty for none.
    const std::string& getLabel() const { return m_label; }

    // The shape's outline in the unit box (0..1 on both axes, y upwards),
    // counter-clockwise; every point is seen from the centre (a fan).
    std::vector<Point> outline() const;

    // "ui/battle/red_l.png" -> "red_l".
    static std::string baseName(const std::string& name);

private:
    PlaceholderArt() = default;

    Shape m_shape = Shape::BOX;
    int m_points = 0;
    Color4B m_fill;
    Color4B m_outline;
    bool m_stone = false;
    bool m_lit = false;
    std::string m_label;
};

} // namespace engine
