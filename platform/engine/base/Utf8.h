#pragma once

#include <string>

namespace engine
{

// UTF-8 as the platform's strings need it. Text from outside may be cut or
// broken: every ill-formed sequence (a stray or missing continuation byte,
// an overlong form, a surrogate, a value past U+10FFFF) becomes one U+FFFD
// per maximal ill-formed part, as Unicode recommends.
class Utf8
{
public:
    static constexpr char32_t REPLACEMENT = 0xFFFD;

    static bool isWellFormed(const std::string& text);
    // The text with each ill-formed part replaced.
    static std::string sanitize(const std::string& text);

    static std::u16string toUtf16(const std::string& text);
    // An unpaired surrogate becomes U+FFFD.
    static std::string fromUtf16(const std::u16string& text);
};

} // namespace engine
