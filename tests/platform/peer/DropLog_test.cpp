#include "peer/DropLog.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DropLogTest, LinesPastTheLimitAreSummedUpPerInterval)
{
    std::vector<std::string> out;
    DropLog log([&](const std::string& l) { out.push_back(l); }, 2, 1000);
    auto add = [&](uint64_t at, const char* reason)
    { log.add(reason, std::string("line ") + reason + std::to_string(at), at); };

    add(0, "a");
    add(10, "b");
    add(20, "a");
    add(30, "b");
    add(40, "a");
    log.tick(500);  // nothing yet: the interval is not over
    log.tick(1000); // the summary of the three held back
    add(1001, "b");
    add(1002, "b");
    log.tick(2500); // nothing held back: no summary
    add(2600, "a");

    std::vector<std::string> expected = {
        "line a0",    "line b10",   "drop: 3 more in 1000 ms (a 2, b 1)",
        "line b1001", "line b1002", "line a2600",
    };
    EXPECT_EQ(expected, out);
}
