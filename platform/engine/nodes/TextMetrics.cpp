/*
 * Measures text by fixed character widths, with no font involved. decode turns the bytes into code
 * points, and layout walks these once, breaking lines and tracking the widest; measure and
 * lineCount each run that walk and keep the part they need. lineWidth does no breaking: it skips
 * newlines and adds up the whole text.
 */
#include "engine/nodes/TextMetrics.h"

#include <algorithm>
#include <vector>

namespace engine
{

namespace
{
// Code points of the text; a byte that starts no valid sequence counts as a
// character of its own.
std::vector<unsigned int> decode(const std::string& s)
{
    std::vector<unsigned int> out;
    std::size_t i = 0;
    while (i < s.size())
    {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a continuation byte or a
        // value that can start no sequence.
        std::size_t len = c < 0x80         ? 1
                          : (c >> 5) == 6  ? 2
                          : (c >> 4) == 14 ? 3
                          : (c >> 3) == 30 ? 4
                                           : 0;
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k)
            ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (!ok)
        {
            // The offset lifts the byte above 0x80, so charWidth gives it the full width. Only one
            // byte is consumed, and decoding resumes at the next.
            out.push_back(0x10000u + c); // a stray high byte: full width
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: for C3 A9, 0xC3 & 0x1F is 3, and the next
        // byte makes it 0xE9.
        unsigned int cp = len == 1 ? c : c & (0xFF >> (len + 1));
        for (std::size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}
} // namespace

float TextMetrics::charWidth(unsigned int cp, float fontSize)
{
    return cp < 0x80 ? fontSize / 2 : fontSize;
}

float TextMetrics::lineWidth(const std::string& text, float fontSize)
{
    float w = 0;
    for (unsigned int cp : decode(text))
        if (cp != '\n')
            w += charWidth(cp, fontSize);
    return w;
}

// Empty text is one line, and a trailing newline adds another. At font size 20 and wrap 50,
// "abcdef" breaks before the f: five characters of 10 fit exactly, giving two lines with a widest
// of 50.
static void layout(const std::string& text, float fontSize, float wrap, float& widest,
                   unsigned int& lines)
{
    widest = 0;
    lines = 1;
    float x = 0;
    for (unsigned int cp : decode(text))
    {
        if (cp == '\n')
        {
            widest = std::max(widest, x);
            x = 0;
            ++lines;
            continue;
        }
        float w = TextMetrics::charWidth(cp, fontSize);
        // The test x > 0 lets a character wider than the wrap width stand alone, without an empty
        // line before it.
        if (wrap > 0 && x > 0 && x + w > wrap)
        {
            widest = std::max(widest, x);
            x = 0;
            ++lines;
        }
        x += w;
    }
    widest = std::max(widest, x);
}

Size TextMetrics::measure(const std::string& text, float fontSize, float wrapWidth)
{
    float widest;
    unsigned int lines;
    layout(text, fontSize, wrapWidth, widest, lines);
    return Size(widest, lines * fontSize);
}

unsigned int TextMetrics::lineCount(const std::string& text, float fontSize, float wrapWidth)
{
    float widest;
    unsigned int lines;
    layout(text, fontSize, wrapWidth, widest, lines);
    return lines;
}

} // namespace engine
