/*
 * Chooses a simple look for a picture from its name alone, so something recognisable can be drawn
 * in its place. forPicture reduces the name to its base and searches the stone table; a match
 * gives a fixed shape and colour, lightened for the lit variant. Other names become a labelled box
 * whose hue comes from a hash of the name, so a name keeps its colour from run to run. outline
 * then gives the shape's corners in a unit square with y upwards, for the caller to scale.
 */
#include "engine/render/PlaceholderArt.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine
{

namespace
{
// One row of the stone table. The name must equal the picture's base name without the lit suffix,
// and case matters.
struct StoneLook
{
    const char* name;
    PlaceholderArt::Shape shape;
    // Number of tips, read for STAR only; the other shapes leave it at 0.
    int points;
    Color4B fill;
    const char* label;
};

// The stone pictures are named after the stone types of the board rules.
const StoneLook STONES[] = {
    {"red", PlaceholderArt::Shape::CIRCLE, 0, Color4B(220, 50, 40, 255), ""},
    {"yellow", PlaceholderArt::Shape::DIAMOND, 0, Color4B(245, 205, 40, 255), ""},
    {"blue", PlaceholderArt::Shape::TRIANGLE_DOWN, 0, Color4B(50, 110, 235, 255), ""},
    {"green", PlaceholderArt::Shape::TRIANGLE_UP, 0, Color4B(60, 185, 70, 255), ""},
    {"purple", PlaceholderArt::Shape::HEXAGON, 0, Color4B(150, 60, 195, 255), ""},
    {"hui", PlaceholderArt::Shape::SQUARE, 0, Color4B(135, 135, 135, 255), ""},
    {"test7", PlaceholderArt::Shape::STAR, 4, Color4B(255, 250, 220, 255), ""},
    {"tongpei", PlaceholderArt::Shape::STAR, 8, Color4B(255, 255, 255, 255), "*"},
    {"MatchS3", PlaceholderArt::Shape::STAR, 3, Color4B(255, 170, 0, 255), "3"},
    {"MatchS4", PlaceholderArt::Shape::STAR, 4, Color4B(255, 170, 0, 255), "4"},
    {"MatchS5", PlaceholderArt::Shape::STAR, 5, Color4B(255, 170, 0, 255), "5"},
    {"MatchS6", PlaceholderArt::Shape::STAR, 6, Color4B(255, 170, 0, 255), "6"},
    {"MatchS7", PlaceholderArt::Shape::STAR, 7, Color4B(255, 170, 0, 255), "7"},
    {"MatchS8", PlaceholderArt::Shape::STAR, 8, Color4B(255, 170, 0, 255), "8"},
};

const char LIT_SUFFIX[] = "_l";
const Color4B STONE_OUTLINE(30, 30, 30, 255);
const Color4B LIT_OUTLINE(255, 255, 255, 255);
// How far a lit stone's colour goes towards white.
const float LIT_LIGHTEN = 0.4f;
// A box's colour: the name picks the hue; saturation and value are fixed.
const float BOX_SATURATION = 0.45f;
const float BOX_VALUE = 0.8f;
const uint8_t BOX_ALPHA = 255;
// A factor on BOX_VALUE, not an amount taken off: 0.8 * 0.6 gives the outline a value of 0.48.
const float BOX_OUTLINE_DARKEN = 0.6f;
// Inner radius of a star, as a part of the outer one.
const float STAR_INNER = 0.45f;

uint32_t hashName(const std::string& s)
{
    // FNV-1a.
    uint32_t h = 2166136261u;
    for (char c : s)
    {
        // The cast keeps bytes above 0x7F from being sign-extended where char is signed, so the
        // hash is the same on each platform. The product wraps at 32 bits, as the algorithm
        // expects.
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h;
}

// Hue, s and v are fractions from 0 to 1. The hue circle has six sectors; in each, one channel is
// at full chroma c, one at the ramp x and one at 0, and m then lifts all three to the wanted
// value. Hue 0 with s 0.45 and v 0.8 gives c 0.36, x 0 and m 0.44, so (204, 112, 112).
Color4B fromHsv(float hue, float s, float v, uint8_t alpha)
{
    float c = v * s;
    float h = hue * 6;
    float x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    // The remainder folds a hue of exactly 1 back into sector 0.
    switch (static_cast<int>(h) % 6)
    {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    float m = v - c;
    auto byte = [](float f) { return static_cast<uint8_t>(std::lround(f * 255)); };
    return Color4B(byte(r + m), byte(g + m), byte(b + m), alpha);
}

// Linear step from one channel value to another: from 50 to 255 with t 0.4 gives 132.
uint8_t towards(uint8_t from, uint8_t to, float t)
{
    return static_cast<uint8_t>(std::lround(from + (to - from) * t));
}

// Corners evenly spaced on the circle that fills the unit square, counterclockwise from the start
// angle; 0 degrees is the right edge and 90 the top.
std::vector<Point> regular(int corners, float startDegrees)
{
    std::vector<Point> points;
    for (int i = 0; i < corners; ++i)
    {
        float a = (startDegrees + 360.0f * i / corners) * static_cast<float>(M_PI) / 180;
        points.push_back(Point(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
    }
    return points;
}
} // namespace

std::string PlaceholderArt::baseName(const std::string& name)
{
    // The folder goes first, so that a dot in a folder name is not taken for the extension. The
    // cut is at the first dot: "art/red_l.big.png" gives "red_l".
    std::size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    std::size_t dot = base.find('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

PlaceholderArt PlaceholderArt::forPicture(const std::string& name)
{
    PlaceholderArt art;
    std::string base = baseName(name);
    std::string stone = base;
    const std::size_t suffix = std::strlen(LIT_SUFFIX);
    // The strict comparison keeps a name that is nothing but the suffix from becoming an empty
    // stone name.
    bool lit =
        stone.size() > suffix && stone.compare(stone.size() - suffix, suffix, LIT_SUFFIX) == 0;
    if (lit)
    {
        stone.resize(stone.size() - suffix);
    }
    for (const StoneLook& look : STONES)
    {
        if (stone != look.name)
        {
            continue;
        }
        art.m_stone = true;
        art.m_lit = lit;
        art.m_shape = look.shape;
        art.m_points = look.points;
        art.m_fill = look.fill;
        art.m_outline = lit ? LIT_OUTLINE : STONE_OUTLINE;
        art.m_label = look.label;
        if (lit)
        {
            // Lit red, for example, goes from (220, 50, 40) to (234, 132, 126); alpha is kept.
            art.m_fill = Color4B(towards(look.fill.r, 255, LIT_LIGHTEN),
                                 towards(look.fill.g, 255, LIT_LIGHTEN),
                                 towards(look.fill.b, 255, LIT_LIGHTEN), look.fill.a);
        }
        return art;
    }
    // The full base is hashed and shown, so on a box the lit suffix is an ordinary part of the
    // name. The remainder keeps the hue below 1, and names with equal remainders share a colour.
    float hue = static_cast<float>(hashName(base) % 360) / 360;
    art.m_fill = fromHsv(hue, BOX_SATURATION, BOX_VALUE, BOX_ALPHA);
    art.m_outline = fromHsv(hue, BOX_SATURATION, BOX_VALUE * BOX_OUTLINE_DARKEN, 255);
    art.m_label = base;
    return art;
}

std::vector<Point> PlaceholderArt::outline() const
{
    const int CIRCLE_CORNERS = 32;
    switch (m_shape)
    {
    case Shape::CIRCLE:
        return regular(CIRCLE_CORNERS, 0);
    case Shape::DIAMOND:
        return regular(4, 0);
    case Shape::TRIANGLE_UP:
        return regular(3, 90);
    case Shape::TRIANGLE_DOWN:
        return regular(3, -90);
    case Shape::HEXAGON:
        return regular(6, 0);
    case Shape::STAR:
    {
        std::vector<Point> outer = regular(m_points, 90);
        // Each inner corner lies half a step after its tip: with 5 points the first tip is at 90
        // degrees and the first notch at 126. m_points must not be 0 here, as it divides; the
        // table's stars have 3 to 8.
        std::vector<Point> inner = regular(m_points, 90 + 180.0f / m_points);
        std::vector<Point> star;
        for (int i = 0; i < m_points; ++i)
        {
            // Tip and notch alternate, so the path has twice m_points corners and joins up in
            // order.
            star.push_back(outer[i]);
            const Point& p = inner[i];
            star.push_back(
                Point(0.5f + (p.x - 0.5f) * STAR_INNER, 0.5f + (p.y - 0.5f) * STAR_INNER));
        }
        return star;
    }
    case Shape::SQUARE:
    {
        // The margin leaves a side of 0.76, which sets the square stone apart from a box filling
        // the whole unit square.
        const float inset = 0.12f;
        return {Point(inset, inset), Point(1 - inset, inset), Point(1 - inset, 1 - inset),
                Point(inset, 1 - inset)};
    }
    case Shape::BOX:
    default:
        return {Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)};
    }
}

} // namespace engine
