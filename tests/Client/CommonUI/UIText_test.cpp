#include "CommonUI/UIText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Interface texts are downloaded: only the numbers the caller gives fill
// them, and a text that asks for anything else is shown as it stands.
TEST(UIText, OnlyTheCallersNumbersFillTheText)
{
    struct Case
    {
        const char* text;
        std::vector<int> numbers;
        const char* shown;
    };
    const Case cases[] = {
        {"Energy +%d", {40}, "Energy +40"},
        {"%i and %d", {1, -2}, "1 and -2"},
        {"100%% sure: %d", {3}, "100% sure: 3"},
        {"no places", {}, "no places"},
        // Conversions the caller did not supply.
        {"%s%s%s", {40}, "%s%s%s"},
        {"%n", {40}, "%n"},
        {"%x", {40}, "%x"},
        {"%5d", {40}, "%5d"},
        {"%d %d", {40}, "%d %d"},
        {"no places", {40}, "no places"},
        {"trailing %", {40}, "trailing %"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.shown, uitext::fillNumbers(c.text, c.numbers)) << c.text;
    }
    EXPECT_EQ("+7", uitext::fillNumber("+%d", 7));
}

// The same rule for strings; a string that looks like a format stays text.
TEST(UIText, OnlyTheCallersStringsFillTheText)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> strings;
        const char* shown;
    };
    const Case cases[] = {
        {"Spend %s for %s?", {"50 diamonds", "one card"}, "Spend 50 diamonds for one card?"},
        {"%s: 100%%", {"%d%n"}, "%d%n: 100%"},
        {"%s %d", {"a", "b"}, "%s %d"},
        {"%s", {"a", "b"}, "%s"},
        {"%s %s %s", {"a", "b"}, "%s %s %s"},
        {"%-10s", {"a"}, "%-10s"},
        {"end %", {"a"}, "end %"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.shown, uitext::fillStrings(c.text, c.strings)) << c.text;
    }
}

} // namespace
