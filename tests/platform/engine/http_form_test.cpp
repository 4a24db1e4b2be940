/*
 * Pins the percent-encoding that HttpForm applies to values and the text it builds from chained
 * fields, comparing both with literal strings.
 */
#include "engine/http/HttpForm.h"

#include <gtest/gtest.h>

using engine::HttpForm;

namespace
{

TEST(HttpForm, EncodesEveryReservedByte)
{
    struct Case
    {
        const char* value;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b", "a%20b"},
        {"a&b=c", "a%26b%3Dc"},
        {"+%", "%2B%25"},
        {"\xe6\xb1\x89", "%E6%B1%89"},
        {"\r\n\t", "%0D%0A%09"},
        {"/?#[]@!$'()*,;:", "%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A"},
        {"\x7f\xff", "%7F%FF"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.encoded, HttpForm::encode(c.value)) << c.value;
    }
    // The NUL needs a std::string with an explicit length; as a C string in the table it would
    // count as an empty value.
    EXPECT_EQ("%00", HttpForm::encode(std::string(1, '\0')));
}

TEST(HttpForm, JoinsFieldsInOrder)
{
    HttpForm form;
    EXPECT_EQ("", form.str());
    form.add("uid", "42").add("cardSlot1", 7).add("name", "a&b=c").add("neg", -3);
    EXPECT_EQ("uid=42&cardSlot1=7&name=a%26b%3Dc&neg=-3", form.str());
}

} // namespace
