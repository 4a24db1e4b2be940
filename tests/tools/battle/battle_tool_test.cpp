#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

struct ToolRun
{
    int status = -1;
    std::string out;
};

ToolRun battle(const std::string& args)
{
    ToolRun r;
    const std::string command =
        std::string(GAME_BINARY_DIR) + "/tools/battle/battle " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        return r;
    }
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
    {
        r.out.append(buf, n);
    }
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        out.push_back(line);
    }
    return out;
}

bool anyStartsWith(const std::vector<std::string>& ls, const std::string& prefix)
{
    for (const std::string& l : ls)
    {
        if (l.compare(0, prefix.size(), prefix) == 0)
        {
            return true;
        }
    }
    return false;
}

TEST(BattleTool, PlaysTheDefaultBattleToAWinnerLineByLine)
{
    const ToolRun r = battle("--seed 11");
    ASSERT_EQ(0, r.status) << r.out;
    const std::vector<std::string> ls = lines(r.out);
    ASSERT_GT(ls.size(), 10u);
    EXPECT_EQ("seed 11, stage 0, hero fresh, monster 101", ls[0]);
    for (const char* kind : {"battle begins:", "turn 1: ", "the computer takes over ",
                             "move: swap (", "mana: ", "hit: ", "summon: ", "death: hero "})
    {
        EXPECT_TRUE(anyStartsWith(ls, kind)) << kind << "\n" << r.out;
    }
    EXPECT_EQ(0u, ls.back().find("winner: ")) << ls.back();
    EXPECT_EQ(std::string::npos, r.out.find("stone 0")) << "runs are named by colour";
}

TEST(BattleTool, TheMonsterIsBuiltAtLevelOneAsOnTheMap)
{
    const ToolRun r = battle("--seed 11");
    ASSERT_EQ(0, r.status) << r.out;
    const std::vector<std::string> ls = lines(r.out);
    ASSERT_TRUE(anyStartsWith(ls, "battle begins: ")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("against side 2: Bandit Chief#1 (250 hp)")) << r.out;
}

TEST(BattleTool, TheSameSeedAndRowsPlayTheSameBattle)
{
    const ToolRun a = battle("--seed 4 --hero 2 --monster 102 --stage 10102");
    const ToolRun b = battle("--seed 4 --hero 2 --monster 102 --stage 10102");
    ASSERT_EQ(0, a.status) << a.out;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(std::string::npos, a.out.find("Pyromancer#")) << a.out;
    EXPECT_NE(std::string::npos, a.out.find("Necromancer#")) << a.out;
    EXPECT_NE(a.out, battle("--seed 5 --hero 2 --monster 102 --stage 10102").out);
}

TEST(BattleTool, BadArgumentsAndMissingRows)
{
    struct Case
    {
        const char* args;
        int status;
    };
    const Case cases[] = {
        {"--seed", 2},         {"--seed x", 2},  {"--hero -1", 2}, {"--colour 3", 2},
        {"--monster 9999", 3}, {"--hero 77", 3}, {"--help", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.status, battle(c.args).status) << c.args;
    }
}

} // namespace
