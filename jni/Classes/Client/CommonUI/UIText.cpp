#include "UIText.h"

namespace uitext
{
std::string fillNumbers(const std::string& text, const std::vector<int>& numbers)
{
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
        const char conversion = text[++i];
        if (conversion == '%')
        {
            out += '%';
        }
        else if ((conversion == 'd' || conversion == 'i') && used < numbers.size())
        {
            out += std::to_string(numbers[used++]);
        }
        else
        {
            return text;
        }
    }
    return used == numbers.size() ? out : text;
}

std::string fillNumber(const std::string& text, int number)
{
    return fillNumbers(text, std::vector<int>(1, number));
}

std::string fillStrings(const std::string& text, const std::vector<std::string>& strings)
{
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
        const char conversion = text[++i];
        if (conversion == '%')
        {
            out += '%';
        }
        else if (conversion == 's' && used < strings.size())
        {
            out += strings[used++];
        }
        else
        {
            return text;
        }
    }
    return used == strings.size() ? out : text;
}
} // namespace uitext
