/*
 * Pins down how WebCall reads numbers from service answers, which host texts it accepts and how it
 * joins them into a URL. The tests are tables run against static functions, with no network or
 * shared state. Result codes are read strictly, other numbers leniently.
 */
#include "WebCall.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{

// Space around the number and one sign are allowed, anything else after the digits is not: "1a"
// and "1.0" are no codes. Values beyond int are still codes and clamp to the nearest limit, so
// 2147483648 reads as INT_MAX.
TEST(WebCall, AResultCodeIsOneWholeDecimalInteger)
{
    struct Case
    {
        const char* text;
        bool isCode;
        int code;
    };
    const Case cases[] = {{"0", true, 0},
                          {"1", true, 1},
                          {" -3\n", true, -3},
                          {"+12", true, 12},
                          {"\t7 ", true, 7},
                          {"2147483647", true, INT_MAX},
                          {"2147483648", true, INT_MAX},
                          {"99999999999999999999", true, INT_MAX},
                          {"-2147483648", true, INT_MIN},
                          {"-99999999999999999999", true, INT_MIN},
                          {"", false, 0},
                          {"  ", false, 0},
                          {"abc", false, 0},
                          {"1a", false, 0},
                          {"1 2", false, 0},
                          {"0x10", false, 0},
                          {"1.0", false, 0},
                          {"-", false, 0},
                          {"+-1", false, 0}};
    for (const Case& c : cases)
    {
        // A value no case expects, to show that a refused text leaves the caller's variable
        // untouched.
        int code = 1234;
        EXPECT_EQ(c.isCode, WebCall::readCode(c.text, code)) << c.text;
        EXPECT_EQ(c.isCode ? c.code : 1234, code) << c.text;
    }
}

// Reading stops at the first character that does not fit, so "-7.5" gives -7. There is no sign of
// failure: "abc" and a real 0 look the same to the caller.
TEST(WebCall, OtherNumbersReadTheirLeadingIntegerOrZero)
{
    struct Case
    {
        const char* text;
        int value;
    };
    const Case cases[] = {{"42", 42},
                          {" 42abc", 42},
                          {"-7.5", -7},
                          {"abc", 0},
                          {"", 0},
                          {"99999999999", INT_MAX},
                          {"-99999999999", INT_MIN},
                          {"+3", 3}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.value, WebCall::readNumber(c.text)) << c.text;
    }
}

TEST(WebCall, ServiceHostsAreAHostAPortAndAPlainPathPrefix)
{
    const char* accepted[] = {"127.0.0.1",           "127.0.0.1:8080",    "game.example.com",
                              "game.example.com/v1", "localhost:80/a/b/", "a-b.c.example/x_y~z",
                              "10.0.0.255:65535"};
    for (const char* text : accepted)
    {
        EXPECT_TRUE(WebCall::isServiceHost(text)) << text;
    }
    const char* refused[] = {"",          "u@h",   "h?q",   "h#f",      "h\\x", "h x",  "h\x01",
                             "http://h",  "h:",    "h:0",   "h:123456", ":1",   "h..x", ".h",
                             "256.1.1.1", "1.1.1", "h/%41", "h/a?b",    "-h",   "h-"};
    for (const char* text : refused)
    {
        EXPECT_FALSE(WebCall::isServiceHost(text)) << text;
    }
}

// The scheme is added here, which is why isServiceHost refuses a text that already has one; the
// port stays with the host.
TEST(WebCall, UrlsFollowTheServiceForm)
{
    EXPECT_EQ("http://h:1/magic_entrance.asmx/getEntrance",
              WebCall::serviceUrl("h:1", WebCall::ENTRANCE_SERVICE, "getEntrance"));
}

} // namespace
