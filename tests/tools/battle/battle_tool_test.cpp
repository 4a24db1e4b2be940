#include "support/ScopedTempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// A copy of the shipped assets that a test may break.
class DataCopy
{
public:
    DataCopy()
    {
        std::filesystem::copy(std::string(GAME_SOURCE_DIR) + "/assets", m_dir.path(),
                              std::filesystem::copy_options::recursive);
    }
    const std::string& root() const { return m_dir.path(); }
    std::string read(const std::string& relative) const
    {
        std::ifstream in(m_dir.path() + relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void put(const std::string& relative, const std::string& text) const
    {
        std::ofstream(m_dir.path() + relative, std::ios::binary | std::ios::trunc) << text;
    }
    void remove(const std::string& relative) const
    {
        std::filesystem::remove(m_dir.path() + relative);
    }

private:
    ScopedTempDir m_dir;
};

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

TEST(BattleTool, ADataFileThatCannotBeReadIsNamedInOneLine)
{
    struct Case
    {
        const char* file;
        bool removed;
        std::size_t keep; // bytes kept of the shipped file
        const char* reason;
    };
    const Case cases[] = {
        {"data/creature.xml", true, 0, "missing"},
        {"data/role.xml", false, 0, "empty"},
        {"data/skill.xml", false, 400, "not a whole XML document"},
    };
    for (const Case& c : cases)
    {
        DataCopy data;
        if (c.removed)
        {
            data.remove(c.file);
        }
        else
        {
            data.put(c.file, data.read(c.file).substr(0, c.keep));
        }
        const ToolRun r = battle("--seed 1 --data " + data.root());
        EXPECT_EQ(3, r.status) << c.file;
        EXPECT_EQ("battle: cannot read data file " + data.root() + c.file + ": " + c.reason + "\n",
                  r.out);
    }
}

TEST(BattleTool, AHeroSkillWithoutItsRowIsLeftOut)
{
    DataCopy data;
    std::string skills = data.read("data/skill.xml");
    const std::size_t row = skills.find("<skill id=\"101\"");
    ASSERT_NE(std::string::npos, row);
    skills.replace(row, std::strlen("<skill id=\"101\""), "<skill id=\"9101\"");
    data.put("data/skill.xml", skills);
    const ToolRun r = battle("--seed 11 --hero 1 --data " + data.root());
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find("[warning] creature 1: skill 101 is not in the skill data, skipped"))
        << r.out;
}

} // namespace
