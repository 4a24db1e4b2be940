/*
 * Checks that ill-formed UTF-8 is repaired with replacement characters and that conversion to and
 * from UTF-16 repairs it in the same way.
 */
#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

#include <string>

using engine::Utf8;

namespace
{

// U+FFFD, the replacement character, in UTF-8.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8, IllFormedPartsBecomeOneReplacementEach)
{
    struct Case
    {
        const char* name;
        std::string in;
        std::string out;
    };
    // A sequence that starts well and breaks off gives one replacement, as E4 B8 does; bytes that
    // can never belong together give one each, as the three of ED A0 80 do. Some literals are
    // split because a following "a" or "b" would be read as part of the hex escape.
    const Case cases[] = {
        {"ascii", "http://a/b?c=1", "http://a/b?c=1"},
        {"two, three and four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
         "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {"nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"stray continuation",
         "a\x80"
         "b",
         "a" + kFffd + "b"},
        {"cut at the end", "a\xE4\xB8", "a" + kFffd},
        {"broken by ascii",
         "\xE4\xB8"
         "a",
         kFffd + "a"},
        {"overlong two bytes", "\xC0\xAF", kFffd + kFffd},
        {"overlong three bytes", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
        {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
        {"past U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
        {"no such lead",
         "\xFF"
         "a",
         kFffd + "a"},
        {"last code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.out, Utf8::sanitize(c.in)) << c.name;
        // Input counts as well formed exactly when the repair leaves it unchanged.
        EXPECT_EQ(c.in == c.out, Utf8::isWellFormed(c.in)) << c.name;
        EXPECT_TRUE(Utf8::isWellFormed(Utf8::sanitize(c.in))) << c.name;
        EXPECT_EQ(c.out, Utf8::fromUtf16(Utf8::toUtf16(c.in))) << c.name;
    }
}

TEST(Utf8, Utf16TakesSurrogatePairsAndReplacesUnpairedOnes)
{
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten DE00.
    EXPECT_EQ((std::u16string{0x4E2D, 0xD83D, 0xDE00}),
              Utf8::toUtf16("\xE4\xB8\xAD\xF0\x9F\x98\x80"));
    EXPECT_EQ("\xF0\x9F\x98\x80", Utf8::fromUtf16(std::u16string{0xD83D, 0xDE00}));
    EXPECT_EQ(kFffd + "a", Utf8::fromUtf16(std::u16string{0xD83D, u'a'}));
    EXPECT_EQ(kFffd, Utf8::fromUtf16(std::u16string{0xDE00}));
    EXPECT_EQ("a" + kFffd, Utf8::fromUtf16(std::u16string{u'a', 0xD83D}));
}

} // namespace
