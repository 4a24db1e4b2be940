/*
 * Runs the built battle tool through the shell and checks its exit status and printed text,
 * linking none of its code. battle() returns both, lines() splits the text, and DataCopy gives a
 * test its own asset tree to damage and pass with --data. The other tests play with the shipped
 * assets, so their expectations depend on the rows there and on the exact wording. The statuses
 * expected are 0 for a battle or help, 2 for unusable arguments and 3 for a missing row or
 * unreadable data.
 */
#include "support/ScopedTempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // Stays -1 when the pipe could not be opened, which matches no status a test expects.
    int status = -1;
    std::string out;
};

ToolRun battle(const std::string& args)
{
    ToolRun r;
    // The arguments reach the shell unquoted, so spaces separate them and a path in them must hold
    // no shell characters. Errors are joined to standard output, so one string holds everything
    // the tool said.
    const std::string command =
        std::string(GAME_BINARY_DIR) + "/tools/battle/battle " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        return r;
    }
    char buf[4096];
    size_t n = 0;
    // Reads until the tool closes its end. Closing the pipe earlier would cut the text short and
    // could end the tool with SIGPIPE.
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
    {
        r.out.append(buf, n);
    }
    const int raw = pclose(pipe);
    // pclose() gives a wait status, not the exit code: on Linux an exit with 3 arrives as 768. The
    // code is only meaningful after a normal exit.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    // The newline at the end of the text adds no empty line, so back() is the last line printed.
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
        // Copies what is inside assets, not the folder itself, so data/ ends up directly below
        // root().
        std::filesystem::copy(std::string(GAME_SOURCE_DIR) + "/assets", m_dir.path(),
                              std::filesystem::copy_options::recursive);
    }
    const std::string& root() const { return m_dir.path(); }
    // Paths are joined by plain concatenation: the name has no leading slash, and the folder's
    // path has to end in one.
    std::string read(const std::string& relative) const
    {
        std::ifstream in(m_dir.path() + relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void put(const std::string& relative, const std::string& text) const
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the tool is started on it.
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
        // A line shorter than the prefix is compared as far as it goes and counts as different, so
        // no length check is needed.
        if (l.compare(0, prefix.size(), prefix) == 0)
        {
            return true;
        }
    }
    return false;
}

// The default battle: the first hero row against the first monster row.
TEST(BattleTool, TheDefaultBattleReadsLineByLineToItsWinner)
{
    // The seed fixes the battle: the winner and the 8 turns below belong to seed 9 and change with
    // the rules or the order of random draws.
    const ToolRun r = battle("--seed 9");
    ASSERT_EQ(0, r.status) << r.out;
    const std::vector<std::string> ls = lines(r.out);
    ASSERT_GT(ls.size(), 10u);
    EXPECT_EQ("Paladin#2 (300 hp, 30 attack, mana 0/6 of each colour) against Bandit Chief#1 "
              "(245 hp, 20 attack, mana 0/6 of each colour)",
              ls[0]);
    EXPECT_EQ("seed 9, stage 0, hero row 1, monster row 101", ls[1]);
    // Each kind of line has to occur somewhere; their order is not checked.
    for (const char* kind : {"turn 1: ", "the computer takes over ", "move: swap (",
                             "mana: ", "hit: ", "summon: ", "change: Footman#3 cannot attack"})
    {
        EXPECT_TRUE(anyStartsWith(ls, kind)) << kind << "\n" << r.out;
    }
    EXPECT_EQ("winner: Paladin#2 after 8 turns", ls.back());
    EXPECT_EQ(1, std::count(ls.begin(), ls.end(), "death: Bandit Chief#1 falls"));
    EXPECT_EQ(std::string::npos, r.out.find(" m_")) << "properties are named in words";
    EXPECT_EQ(std::string::npos, r.out.find("stone 0")) << "runs are named by colour";
}

TEST(BattleTool, TheSameSeedAndRowsPlayTheSameBattle)
{
    const ToolRun a = battle("--seed 4 --hero 2 --monster 102 --stage 10102");
    // The same options written with "=" must give the same output, byte for byte.
    const ToolRun b = battle("--seed=4 --hero=2 --monster=102 --stage=10102");
    ASSERT_EQ(0, a.status) << a.out;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(0u, a.out.find("Pyromancer#")) << a.out;
    EXPECT_NE(std::string::npos, a.out.find("Necromancer#")) << a.out;
    // Another seed has to change the battle, or a tool that ignored --seed would pass.
    EXPECT_NE(a.out, battle("--seed 5 --hero 2 --monster 102 --stage 10102").out);
    // Hero 0 plays a fresh hero instead of a data row. The newlines around the text make it match
    // a whole line.
    EXPECT_NE(
        std::string::npos,
        battle("--seed 4 --hero 0").out.find("\nseed 4, stage 0, hero fresh, monster row 101\n"));
}

TEST(BattleTool, TheBoardFollowsEveryMove)
{
    const ToolRun r = battle("--seed 9 --board");
    ASSERT_EQ(0, r.status) << r.out;
    const std::vector<std::string> ls = lines(r.out);
    std::size_t moves = 0;
    for (std::size_t i = 0; i < ls.size(); ++i)
    {
        if (ls[i].compare(0, 6, "move: ") != 0)
        {
            continue;
        }
        ++moves;
        // The column header follows the move at i + 1 and rows 0 to 6 take i + 2 to i + 8, so the
        // label 6 is expected eight lines on. The assertion keeps both lookups inside the list.
        ASSERT_LT(i + 8, ls.size());
        EXPECT_EQ("    0  1  2  3  4  5  6 ", ls[i + 1]);
        EXPECT_EQ(0u, ls[i + 8].find(" 6  ")) << ls[i + 8];
    }
    // Without a single move the loop above would check nothing and still pass.
    EXPECT_GT(moves, 0u);
}

TEST(BattleTool, ArgumentsThatCannotBeUsedAreNamed)
{
    struct Case
    {
        const char* args;
        int status;
        const char* firstLine;
    };
    // Status 2 is for arguments refused as written, such as 3x with its trailing letter or a
    // number beyond 32 bits. Status 3 is for a proper number that names no row, and the message
    // then lists the rows there are.
    const Case cases[] = {
        {"--seed", 2, "battle: --seed needs a value"},
        {"--seed x", 2, "battle: bad number for --seed: x"},
        {"--stage=3x", 2, "battle: bad number for --stage: 3x"},
        {"--hero -1", 2, "battle: bad number for --hero: -1"},
        {"--monster 99999999999", 2, "battle: bad number for --monster: 99999999999"},
        {"--colour 3", 2, "battle: unknown option --colour (see battle --help)"},
        {"--colour=3", 2, "battle: unknown option --colour (see battle --help)"},
        {"-x", 2, "battle: unknown option -x (see battle --help)"},
        {"--board=yes", 2, "battle: --board takes no value"},
        {"extra", 2, "battle: unexpected argument extra (see battle --help)"},
        {"--monster 9999", 3,
         "battle: no role row 9999 for the monster; monster rows: 101 Bandit Chief, "
         "102 Necromancer, 103 Dragon Lord"},
        {"--hero 77", 3,
         "battle: no role row 77 for the hero; hero rows: 1 Paladin, 2 Pyromancer, 3 Guardian, "
         "4 Ranger, 5 Warlock"},
    };
    for (const Case& c : cases)
    {
        const ToolRun r = battle(c.args);
        EXPECT_EQ(c.status, r.status) << c.args;
        // Compares the whole output, so the message must be the only line.
        EXPECT_EQ(std::string(c.firstLine) + "\n", r.out) << c.args;
    }
}

TEST(BattleTool, HelpListsTheOptionsAndTheRowsOfTheData)
{
    const ToolRun r = battle("--help");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(0u, r.out.find("usage: battle ")) << r.out;
    for (const char* part :
         {"--seed N", "--stage CODE", "--hero ROW", "--monster ROW", "--data DIR", "--board",
          "ENGINE_LOG_ECHO",
          "\nHero rows: 1 Paladin, 2 Pyromancer, 3 Guardian, 4 Ranger, 5 Warlock\n",
          "\nMonster rows: 101 Bandit Chief, 102 Necromancer, 103 Dragon Lord\n"})
    {
        EXPECT_NE(std::string::npos, r.out.find(part)) << part;
    }
    // Help does not depend on the data: with an unreadable folder it still exits with 0 and gives
    // the reason in place of the rows.
    const ToolRun none = battle("--help --data /nonexistent");
    EXPECT_EQ(0, none.status);
    EXPECT_NE(
        std::string::npos,
        none.out.find("No rows: cannot read data file /nonexistent/data/creature.xml: missing"))
        << none.out;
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
        // A new copy for each case, so the damage of one does not reach the next.
        DataCopy data;
        if (c.removed)
        {
            data.remove(c.file);
        }
        else
        {
            // Keeping 0 bytes leaves an empty file; keeping 400 cuts the document off in the
            // middle.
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
    // Renumbers the row instead of deleting it, so the file stays well formed and only the lookup
    // of skill 101 fails.
    skills.replace(row, std::strlen("<skill id=\"101\""), "<skill id=\"9101\"");
    data.put("data/skill.xml", skills);
    const ToolRun r = battle("--seed 11 --hero 1 --data " + data.root());
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find("[warning] creature 1: skill 101 is not in the skill data, skipped"))
        << r.out;
}

} // namespace
