/*
 * Fills a text's conversion places with the caller's values in one left-to-right scan. The integer
 * and string entry points differ only in how they make the value list and which conversion letters
 * they accept. One misfit anywhere gives back the whole original text, so a half-filled result is
 * never returned.
 */
#include "UIText.h"

namespace uitext
{
namespace
{
// Puts values[k] into the k-th place whose conversion is one of
// conversions; the text as it stands when any place or count does not fit.
std::string fill(const std::string& text, const char* conversions,
                 const std::vector<std::string>& values)
{
    const std::string accepted(conversions);
    std::string out;
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            out += text[i];
            continue;
        }
        if (i + 1 >= text.size())
        {
            return text;
        }
        // A single character after the percent sign decides, so "%02d" or "%5s" fits nothing and
        // returns the text unchanged.
        const char conversion = text[++i];
        if (conversion == '%')
        {
            out += '%';
        }
        else if (accepted.find(conversion) != std::string::npos && used < values.size())
        {
            out += values[used++];
        }
        else
        {
            return text;
        }
    }
    // Leftover values count as a misfit too: "Lv %d" with 3 and 4 comes back as "Lv %d".
    return used == values.size() ? out : text;
}
} // namespace

std::string fillNumbers(const std::string& text, const std::vector<int>& numbers)
{
    std::vector<std::string> values;
    values.reserve(numbers.size());
    for (int number : numbers)
    {
        values.push_back(std::to_string(number));
    }
    return fill(text, "di", values);
}

std::string fillNumber(const std::string& text, int number)
{
    return fillNumbers(text, std::vector<int>(1, number));
}

std::string fillStrings(const std::string& text, const std::vector<std::string>& strings)
{
    return fill(text, "s", strings);
}
} // namespace uitext
