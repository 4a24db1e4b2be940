/*
 * Converts between UTF-8 and UTF-16 and checks or repairs UTF-8. The reading side goes through
 * next(), which decodes one character, moves the position and reports whether the bytes were well
 * formed. The writing side goes through append(), which encodes one code point. Broken input
 * therefore never stops a conversion: it turns into replacement characters on the way.
 */
#include "engine/base/Utf8.h"

#include <cstddef>

namespace engine
{

namespace
{
const char32_t kSurrogateFirst = 0xD800;
const char32_t kLowSurrogateFirst = 0xDC00;
const char32_t kSurrogateLast = 0xDFFF;
const char32_t kFirstSupplementary = 0x10000;

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Decodes the character at text[at]: its code point, or REPLACEMENT for an
// ill-formed part; at moves past what was read.
char32_t next(const std::string& text, std::size_t& at, bool& wellFormed)
{
    // Callers ensure at < text.size(). The lead byte is consumed whatever it is, so their loops
    // advance even on broken input.
    const unsigned char lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80)
    {
        wellFormed = true;
        return lead;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The allowed range of the second byte narrows overlongs, surrogates and
    // values past U+10FFFF down to one check.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        value = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
        {
            // A smaller second byte would encode a value below U+0800, which fits in two bytes.
            low = 0xA0;
        }
        else if (lead == 0xED)
        {
            // From 0xA0 on, the value would fall in the surrogate range, U+D800 to U+DFFF.
            high = 0x9F;
        }
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
        {
            // Below 0x90 the value would be under U+10000 and fit in three bytes.
            low = 0x90;
        }
        else if (lead == 0xF4)
        {
            // Above 0x8F the value would pass U+10FFFF.
            high = 0x8F;
        }
    }
    else
    {
        // Reached by stray continuation bytes (0x80 to 0xBF), 0xC0 and 0xC1, which could only
        // start overlong forms, and 0xF5 upwards.
        wellFormed = false;
        return Utf8::REPLACEMENT;
    }
    for (std::size_t i = 1; i < length; ++i)
    {
        // A sequence cut off by the end of the text yields one replacement for all its bytes.
        if (at >= text.size())
        {
            wellFormed = false;
            return Utf8::REPLACEMENT;
        }
        const unsigned char c = static_cast<unsigned char>(text[at]);
        const bool inRange = i == 1 ? (c >= low && c <= high) : isContinuation(c);
        if (!inRange)
        {
            // The byte that breaks the sequence starts the next character.
            wellFormed = false;
            return Utf8::REPLACEMENT;
        }
        // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (c & 0x3F);
        ++at;
    }
    wellFormed = true;
    return value;
}

// Writes the shortest form for c, which must be a valid code point and no surrogate; next() and
// fromUtf16() only pass such values.
void append(std::string& out, char32_t c)
{
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < kFirstSupplementary)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

bool Utf8::isWellFormed(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        bool wellFormed = false;
        next(text, at, wellFormed);
        // The flag decides, not the returned character, since valid text may itself contain
        // U+FFFD.
        if (!wellFormed)
        {
            return false;
        }
    }
    return true;
}

std::string Utf8::sanitize(const std::string& text)
{
    if (isWellFormed(text))
    {
        return text;
    }
    std::string out;
    std::size_t at = 0;
    while (at < text.size())
    {
        bool wellFormed = false;
        append(out, next(text, at, wellFormed));
    }
    return out;
}

std::u16string Utf8::toUtf16(const std::string& text)
{
    std::u16string out;
    // Enough for any input, as no character takes more UTF-16 units than UTF-8 bytes.
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size())
    {
        bool wellFormed = false;
        const char32_t c = next(text, at, wellFormed);
        if (c < kFirstSupplementary)
        {
            out += static_cast<char16_t>(c);
        }
        else
        {
            // Splits the 20 bits left after the subtraction into two halves: U+1F600 gives v =
            // 0xF600, hence D83D and DE00.
            const char32_t v = c - kFirstSupplementary;
            out += static_cast<char16_t>(kSurrogateFirst + (v >> 10));
            out += static_cast<char16_t>(kLowSurrogateFirst + (v & 0x3FF));
        }
    }
    return out;
}

std::string Utf8::fromUtf16(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char32_t c = text[i];
        if (c >= kSurrogateFirst && c <= kSurrogateLast)
        {
            const bool high = c < kLowSurrogateFirst;
            if (high && i + 1 < text.size() && text[i + 1] >= kLowSurrogateFirst &&
                text[i + 1] <= kSurrogateLast)
            {
                c = kFirstSupplementary + ((c - kSurrogateFirst) << 10) +
                    (text[i + 1] - kLowSurrogateFirst);
                // The low half has been used up; without this step it would be read again as
                // unpaired.
                ++i;
            }
            else
            {
                c = REPLACEMENT;
            }
        }
        append(out, c);
    }
    return out;
}

} // namespace engine
