#pragma once

#include "engine/base/Geometry.h"

#include <string>

namespace engine
{

// The fixed rule by which the headless engine measures text, so that
// layout arithmetic is the same on every machine: a character below U+0080
// is half the font size wide, any other character (or a byte that is not
// UTF-8, as GBK text) the full font size; a line is the font size high.
// Lines break at '\n' and, with a wrap width, before the character that
// would overflow it.
class TextMetrics
{
public:
    static float charWidth(unsigned int codePoint, float fontSize);
    static float lineWidth(const std::string& text, float fontSize);
    // Width of the widest line and height of all lines.
    static Size measure(const std::string& text, float fontSize, float wrapWidth = 0);
    static unsigned int lineCount(const std::string& text, float fontSize, float wrapWidth = 0);
};

} // namespace engine
