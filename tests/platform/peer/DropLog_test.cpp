#include "peer/DropLog.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Step
{
    uint64_t at;
    const char* reason; // null: a tick
};

} // namespace

TEST(DropLogTest, LinesPastTheLimitAreSummedUpPerInterval)
{
    std::vector<std::string> out;
    DropLog log([&](const std::string& l) { out.push_back(l); }, 2, 1000);
    const Step steps[] = {
        {0, "a"},   {10, "b"},  {20, "a"},  {30, "b"},  {40, "a"},
        {500, nullptr}, // nothing yet: the interval is not over
        {1000, nullptr},  // summary of the three held back
        {1001, "b"}, {1002, "b"},
        {2500, nullptr},  // nothing held back: no summary
        {2600, "a"},
    };
    for (const Step& s : steps)
    {
        if (s.reason)
        {
            log.add(s.reason, std::string("line ") + s.reason + std::to_string(s.at), s.at);
        }
        else
        {
            log.tick(s.at);
        }
    }
    std::vector<std::string> expected = {
        "line a0", "line b10", "drop: 3 more in 1000 ms (a 2, b 1)",
        "line b1001", "line b1002", "line a2600",
    };
    EXPECT_EQ(expected, out);
}
