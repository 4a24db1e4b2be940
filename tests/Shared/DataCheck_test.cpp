/*
 * Runs the data check of GameRes against lists built in memory. getServerData takes the server's
 * file names and values, stores them and marks each listed file current or stale; saveFile then
 * writes a served body, notes its MD5 and marks the file current. The tests read the outcome from
 * the static maps of GameRes, the files in the data folder and the log. Since those maps outlive a
 * test, the fixture empties the check state before and after each one.
 */
#include "GameRes.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "support/FakeWebService.h"
#include "support/ScopedGameData.h"

namespace fs = std::filesystem;

namespace
{
// Binary mode keeps line ends as they are, so results can be compared byte for byte. A file that
// cannot be opened gives an empty string, just like an empty file.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string shipped(const std::string& name)
{
    return readAll(std::string(GAME_SOURCE_DIR) + "/assets/data/" + name);
}

typedef std::vector<std::pair<std::string, std::string>> List;

// A data-check answer listing the given (file name, value) pairs.
class ListAnswer
{
public:
    // InsertEndChild stores a copy of the node it is given, so a row needs its attributes before
    // it is inserted, and root needs its rows before it goes into the document.
    explicit ListAnswer(const List& entries)
    {
        TiXmlElement root("ArrayOfDataCheck");
        for (const auto& e : entries)
        {
            TiXmlElement row("dataCheck");
            row.SetAttribute("fileName", e.first);
            row.SetAttribute("value", e.second);
            root.InsertEndChild(row);
        }
        m_doc.InsertEndChild(root);
    }
    // The tree belongs to m_doc, so the pointer is good only while this object lives. Tests may
    // add further children through it.
    TiXmlElement* root() { return m_doc.RootElement(); }

private:
    TiXmlDocument m_doc;
};

std::string lower(std::string s)
{
    for (char& c : s)
    {
        // std::tolower is undefined for negative values other than EOF, which a plain char can
        // hold, hence the cast to unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

class DataCheckStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameRes::m_serverDataMd5.clear();
        GameRes::m_fileCheckState.clear();
        GameRes::s_DataCheckState = GameRes::CHECK_NONE;
        // The data member is built before SetUp runs, so anything logged while it was set up is
        // dropped here and logged() looks at lines from the test body.
        engine::Logger::getInstance().clear();
    }
    void TearDown() override
    {
        GameRes::m_serverDataMd5.clear();
        GameRes::m_fileCheckState.clear();
        GameRes::s_DataCheckState = GameRes::CHECK_NONE;
    }

    // Gives -1 for a name that is not tracked. It uses find because operator[] would insert the
    // name and upset the size checks on the map.
    int state(const std::string& name) const
    {
        auto it = GameRes::m_fileCheckState.find(name);
        return it == GameRes::m_fileCheckState.end() ? -1 : it->second;
    }

    bool logged(const std::string& part) const
    {
        return engine::Logger::getInstance().hasLineContaining(part);
    }

    ScopedGameData data;
};
} // namespace

// The comparison is exact text: a value in another letter case, a wrong one, a missing one, or one
// for a file without a local MD5 makes the file stale.
TEST_F(DataCheckStateTest, EachListedFileIsCurrentOnlyWhenItsValueEqualsTheLocalMd5)
{
    const std::string skill = GameRes::m_fieMd5Map["skill.xml"];
    const std::string item = GameRes::m_fieMd5Map["item.xml"];
    const std::string quest = GameRes::m_fieMd5Map["quest.xml"];
    // A data file this build has never loaded locally.
    GameRes::m_fieMd5Map.erase("dayly.xml");
    ListAnswer answer({{"skill.xml", skill},
                       {"item.xml", lower(item)}, // case matters
                       {"quest.xml", "0123"},
                       {"dayly.xml", "00000000000000000000000000000000"}});
    // A value that is missing compares as empty.
    answer.root()
        ->InsertEndChild(TiXmlElement("dataCheck"))
        ->ToElement()
        ->SetAttribute("fileName", "role.xml");
    // Other children are not entries.
    TiXmlElement other("notACheck");
    // The entry carries the true local MD5, so if its element name were ignored the file would
    // show up as FILE_CURRENT instead of being untracked.
    other.SetAttribute("fileName", "effect.xml");
    other.SetAttribute("value", GameRes::m_fieMd5Map["effect.xml"]);
    answer.root()->InsertEndChild(other);

    EXPECT_TRUE(GameRes::getServerData(answer.root()));

    EXPECT_EQ(GameRes::CHECK_LISTED, GameRes::s_DataCheckState);
    EXPECT_EQ(GameRes::FILE_CURRENT, state("skill.xml"));
    EXPECT_EQ(GameRes::FILE_STALE, state("item.xml"));
    EXPECT_EQ(GameRes::FILE_STALE, state("quest.xml"));
    EXPECT_EQ(GameRes::FILE_STALE, state("dayly.xml"));
    EXPECT_EQ(GameRes::FILE_STALE, state("role.xml"));
    EXPECT_EQ(-1, state("effect.xml"));
    // Four rows from the list plus role.xml make five; effect.xml is not counted.
    EXPECT_EQ(5u, GameRes::m_fileCheckState.size());
    // The server's value is kept as it was sent, here in lower case, and not brought into the
    // local form.
    EXPECT_EQ(lower(item), GameRes::m_serverDataMd5["item.xml"]);
    EXPECT_EQ("", GameRes::m_serverDataMd5["role.xml"]);
    EXPECT_EQ(5u, GameRes::m_serverDataMd5.size());
}

// Values are replaced as a whole on each call, while states are updated name by name.
TEST_F(DataCheckStateTest, ANewListReplacesTheServerValuesButKeepsStatesOfFilesItLeavesOut)
{
    ListAnswer first({{"skill.xml", "1"}, {"item.xml", "2"}});
    GameRes::getServerData(first.root());
    // Set by hand so that the later CHECK_LISTED must come from the second call and not be left
    // over from the first.
    GameRes::s_DataCheckState = GameRes::CHECK_CURRENT;

    ListAnswer second({{"item.xml", GameRes::m_fieMd5Map["item.xml"]}});
    GameRes::getServerData(second.root());
    EXPECT_EQ(GameRes::CHECK_LISTED, GameRes::s_DataCheckState);
    EXPECT_EQ(1u, GameRes::m_serverDataMd5.size());
    // Still stale from the value "1" in the first list, as the second list does not name this
    // file.
    EXPECT_EQ(GameRes::FILE_STALE, state("skill.xml"));
    EXPECT_EQ(GameRes::FILE_CURRENT, state("item.xml"));

    ListAnswer empty({});
    GameRes::getServerData(empty.root());
    EXPECT_TRUE(GameRes::m_serverDataMd5.empty());
    EXPECT_EQ(2u, GameRes::m_fileCheckState.size());
}

// Tracking and saving use different rules: getServerData accepts any of these names, and saveFile
// turns down those that isPlainFileName rejects.
TEST_F(DataCheckStateTest, EveryListedNameIsTrackedButOnlyPlainNamesAreSaved)
{
    const char* const notPlain[] = {"",
                                    ".",
                                    "..",
                                    "../skill.xml",
                                    "data/skill.xml",
                                    "/etc/passwd",
                                    "sub\\skill.xml",
                                    "skill.xml/",
                                    "./skill.xml",
                                    "sub/\x01.xml"};
    // Not our data files, but names that stay inside the data folder.
    const char* const plain[] = {"Skill.xml", "animations.xml", "notes.txt", "skill.xml\n"};
    List entries;
    for (const char* name : notPlain)
    {
        entries.emplace_back(name, "X");
    }
    for (const char* name : plain)
    {
        entries.emplace_back(name, "X");
    }
    ListAnswer answer(entries);
    GameRes::getServerData(answer.root());

    // The 14 names are all different, so each has its own map entry; "Skill.xml" and "skill.xml\n"
    // are not folded into another name.
    EXPECT_EQ(entries.size(), GameRes::m_fileCheckState.size());
    EXPECT_EQ(entries.size(), GameRes::m_serverDataMd5.size());
    for (const auto& entry : entries)
    {
        EXPECT_EQ(GameRes::FILE_STALE, state(entry.first)) << entry.first;
    }
    for (const char* name : notPlain)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(GameRes::isPlainFileName(name));
        EXPECT_FALSE(GameRes::saveFile("<x/>", name));
        // A refused save leaves the state that getServerData gave the file.
        EXPECT_EQ(GameRes::FILE_STALE, state(name));
    }
    EXPECT_TRUE(logged("refused file name \"../skill.xml\""));
    // The control byte 0x01 in the name is written to the log as a question mark.
    EXPECT_TRUE(logged("refused file name \"sub/?.xml\""));
    // Nothing was written outside the data folder.
    EXPECT_FALSE(fs::exists(data.writablePath() + "skill.xml"));
    EXPECT_FALSE(fs::exists(data.writablePath() + "data/sub"));

    for (const char* name : plain)
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(GameRes::isPlainFileName(name));
        // Being plain is about the form of the name, while isDataFileName asks whether it is one
        // of the game's own files. Letter case counts there, so "Skill.xml" is not one.
        EXPECT_FALSE(GameRes::isDataFileName(name));
        EXPECT_TRUE(GameRes::saveFile("<x/>", name));
        // The listed value was "X", which is not the MD5 of the body, so saveFile marks the file
        // current without comparing against the server's value.
        EXPECT_EQ(GameRes::FILE_CURRENT, state(name));
        EXPECT_EQ("<x/>", readAll(data.writableCopy(name)));
    }
    EXPECT_TRUE(GameRes::isDataFileName("glory.xml"));
    EXPECT_TRUE(GameRes::isDataFileName("uimessage.xml"));
}

TEST_F(DataCheckStateTest, NullListIsAnInvariantFailure)
{
    // The call runs in a child process that has to die with "false" in its error output, so the
    // state of this process is untouched.
    EXPECT_DEATH(GameRes::getServerData(nullptr), "false");
}

TEST_F(DataCheckStateTest, ASavedFileHoldsTheServedBytesAndSettlesTheNextCheck)
{
    // The shipped text with its comments and layout, which the parser's own
    // output would not reproduce; one row changed.
    std::string served = shipped("levelUp.xml");
    const std::string row = "lv=\"1\" exp=\"100\"";
    // Has to stop the test here, because replace would throw if find returned npos.
    ASSERT_NE(std::string::npos, served.find(row));
    served.replace(served.find(row), row.size(), "lv=\"1\" exp=\"123\"");
    const std::string md5 = FakeWebService::md5Hex(served);
    ListAnswer answer({{"levelUp.xml", md5}});
    GameRes::getServerData(answer.root());
    ASSERT_EQ(GameRes::FILE_STALE, state("levelUp.xml"));

    // Puts the file in the state of a running download, so that FILE_CURRENT below can only come
    // from saveFile.
    GameRes::m_fileCheckState["levelUp.xml"] = GameRes::FILE_DOWNLOADING;
    EXPECT_TRUE(GameRes::saveFile(served, "levelUp.xml"));
    EXPECT_EQ(served, readAll(data.writableCopy("levelUp.xml")));
    EXPECT_EQ(GameRes::FILE_CURRENT, state("levelUp.xml"));
    EXPECT_EQ(md5, GameRes::m_fieMd5Map["levelUp.xml"]);
    // The tables change only with the reload.
    EXPECT_EQ(100, GameRes::resFindLevelUpExp(1));
    // The reload reads the saved copy: level 1 goes from 100 to 123, and the MD5 stays the one
    // noted by saveFile.
    GameRes::loadRes(true);
    EXPECT_EQ(123, GameRes::resFindLevelUpExp(1));
    EXPECT_EQ(md5, GameRes::m_fieMd5Map["levelUp.xml"]);

    // The same list again finds the file current.
    GameRes::getServerData(answer.root());
    EXPECT_EQ(GameRes::FILE_CURRENT, state("levelUp.xml"));
}

// The bodies are empty text, plain text, a cut-off tag, a comment without a root element and a
// mismatched end tag, plus half of a real file. None may touch the state, the file on disk or the
// local MD5.
TEST_F(DataCheckStateTest, ABodyThatIsNotAWholeDocumentIsNotSaved)
{
    const std::string full = shipped("levelUp.xml");
    const char* const bodies[] = {"", "not xml", "<levelUps><levelUp lv=\"1\"",
                                  "<!-- nothing but a comment -->",
                                  "<?xml version=\"1.0\"?>\n<levelUps></levelUp>"};
    const std::string before = readAll(data.writableCopy("levelUp.xml"));
    const std::string md5 = GameRes::m_fieMd5Map["levelUp.xml"];
    std::vector<std::string> cases(std::begin(bodies), std::end(bodies));
    cases.push_back(full.substr(0, full.size() / 2)); // torn transfer
    for (const std::string& body : cases)
    {
        SCOPED_TRACE(body);
        GameRes::m_fileCheckState["levelUp.xml"] = GameRes::FILE_DOWNLOADING;
        EXPECT_FALSE(GameRes::saveFile(body, "levelUp.xml"));
        EXPECT_EQ(GameRes::FILE_DOWNLOADING, state("levelUp.xml"));
        EXPECT_EQ(before, readAll(data.writableCopy("levelUp.xml")));
        EXPECT_EQ(md5, GameRes::m_fieMd5Map["levelUp.xml"]);
    }
    EXPECT_TRUE(logged("levelUp.xml does not parse"));
}

TEST_F(DataCheckStateTest, AFailedWriteIsReportedAndChangesNothing)
{
    // The data folder is gone and a plain file stands in its place.
    const std::string folder = data.writablePath() + "data";
    fs::remove_all(folder);
    // The unnamed stream is closed at the end of this statement, so the text is on disk before
    // saveFile runs. No path below the folder name can be opened any more.
    std::ofstream(folder) << "in the way";
    GameRes::m_fileCheckState["levelUp.xml"] = GameRes::FILE_DOWNLOADING;
    const std::string md5 = GameRes::m_fieMd5Map["levelUp.xml"];

    EXPECT_FALSE(GameRes::saveFile(shipped("levelUp.xml"), "levelUp.xml"));
    // State and MD5 keep their old values, so saveFile may change them only once the write has
    // succeeded.
    EXPECT_EQ(GameRes::FILE_DOWNLOADING, state("levelUp.xml"));
    EXPECT_EQ(md5, GameRes::m_fieMd5Map["levelUp.xml"]);
    EXPECT_EQ("in the way", readAll(folder));
}

TEST_F(DataCheckStateTest, SavingLeavesNoTemporaryFileBehind)
{
    const std::string folder = data.writablePath() + "data";
    // Builds a new directory iterator on each call, since counting uses it up. Subfolders are not
    // entered.
    const auto count = [&]
    { return std::distance(fs::directory_iterator(folder), fs::directory_iterator()); };
    const auto before = count();
    EXPECT_TRUE(GameRes::saveFile(shipped("glory.xml"), "glory.xml"));
    // Equal counts need glory.xml to be in the folder beforehand: replacing it keeps the number,
    // while a new file or a leftover would raise it by one.
    EXPECT_EQ(before, count());
}
