/*
 * Plain value types for colours and blend settings, compared field by field and opaque white by
 * default. Nothing is clamped or converted between the byte and float forms. The blend factors are
 * an unscoped enum over unsigned int, so they can be passed straight to BlendFunc, which stores
 * raw numbers.
 */
#pragma once

#include <cstdint>

namespace engine
{

// Three channels from 0 to 255 without alpha; an int argument outside that range wraps, so 256
// becomes 0.
struct Color3B
{
    uint8_t r = 255, g = 255, b = 255;

    Color3B() = default;
    Color3B(uint8_t r_, uint8_t g_, uint8_t b_)
        : r(r_)
        , g(g_)
        , b(b_)
    {
    }
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }

    static Color3B white() { return Color3B(255, 255, 255); }
    static Color3B black() { return Color3B(0, 0, 0); }
};

struct Color4B
{
    uint8_t r = 255, g = 255, b = 255, a = 255;

    Color4B() = default;
    Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_)
        : r(r_)
        , g(g_)
        , b(b_)
        , a(a_)
    {
    }
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// A colour with float channels from 0 to 1 (particle colours).
struct Color4F
{
    float r = 1, g = 1, b = 1, a = 1;

    Color4F() = default;
    Color4F(float r_, float g_, float b_, float a_)
        : r(r_)
        , g(g_)
        , b(b_)
        , a(a_)
    {
    }
    // Exact float comparison: channels that differ only by rounding are unequal.
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Blend factors, with the GL constant values.
enum BlendFactor : unsigned int
{
    BLEND_ZERO = 0,
    BLEND_ONE = 1,
    BLEND_SRC_COLOR = 0x0300,
    BLEND_ONE_MINUS_SRC_COLOR = 0x0301,
    BLEND_SRC_ALPHA = 0x0302,
    BLEND_ONE_MINUS_SRC_ALPHA = 0x0303,
    BLEND_DST_ALPHA = 0x0304,
    BLEND_ONE_MINUS_DST_ALPHA = 0x0305,
    BLEND_DST_COLOR = 0x0306,
    BLEND_ONE_MINUS_DST_COLOR = 0x0307
};

// Source and destination factors of a blend. The default pair suits colours already multiplied by
// their alpha, as the source is added unscaled.
struct BlendFunc
{
    unsigned int src = BLEND_ONE;
    unsigned int dst = BLEND_ONE_MINUS_SRC_ALPHA;

    BlendFunc() = default;
    BlendFunc(unsigned int s, unsigned int d)
        : src(s)
        , dst(d)
    {
    }
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
};

} // namespace engine
