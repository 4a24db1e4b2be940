/*
 * Checks how the game data is loaded, saved and looked up. The shipped files are read on a first
 * start and saved as writable copies with an MD5 each; later starts prefer those copies and return
 * to the shipped file when a copy is damaged. GameRes keeps its tables and digests in static
 * members, so each loading or lookup test first creates a ScopedGameData, which supplies the
 * folders and, unless told otherwise, runs the load. Tests then edit a copy or a shipped file,
 * load again with loadRes and query the rows.
 */
#include "GameRes.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "CommonUI/GameAnimationManager.h"
#include "Creature.h"
#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "support/ScopedGameData.h"
#include "support/ScopedTempDir.h"

namespace fs = std::filesystem;

namespace
{
// The bare names serve as keys of the digest map and as names of the writable copies, even for
// uimessage.xml, which ships in another folder. Two checks compare this list's length with what
// the load produced, so a newly saved data file must be added here. animations.xml is absent
// because it is never saved.
const char* const kDataFiles[] = {
    "creature.xml",   "role.xml",    "skill.xml",         "effect.xml",    "skillLearn.xml",
    "uimessage.xml",  "levelUp.xml", "WeaponLevelUp.xml", "quest.xml",     "tutorial.xml",
    "randomCard.xml", "item.xml",    "levelMinRank.xml",  "equipment.xml", "dayly.xml",
    "gemEffect.xml",  "product.xml", "glory.xml"};

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// line runs. If the folder does not exist, nothing is written and no error is raised.
void writeAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

int intAttr(const TiXmlElement* e, const char* name)
{
    // A value unlikely in the data: QueryIntAttribute leaves it alone when the attribute is
    // missing or not a number, and the comparison then fails visibly.
    int v = -12345;
    e->QueryIntAttribute(name, &v);
    return v;
}

std::string strAttr(const TiXmlElement* e, const char* name)
{
    const char* v = e->Attribute(name);
    // Building a std::string from null is undefined, so a missing attribute becomes empty text and
    // looks the same as an empty one.
    return v != nullptr ? v : "";
}

// A copy of the shipped data under a temporary resource root, so that a
// test can change a shipped file.
class ShippedCopy
{
public:
    // Each instance copies the whole assets tree, so a test can break files without touching the
    // source folder. Paths are joined without a separator, which relies on the temporary path
    // ending in one.
    ShippedCopy()
    {
        fs::copy(std::string(GAME_SOURCE_DIR) + "/assets", m_dir.path(),
                 fs::copy_options::recursive);
    }
    const std::string& root() const { return m_dir.path(); }
    void put(const std::string& relative, const std::string& text)
    {
        writeAll(m_dir.path() + relative, text);
    }
    void remove(const std::string& relative) { fs::remove(m_dir.path() + relative); }

private:
    ScopedTempDir m_dir;
};
} // namespace

TEST(GameResLoad, FirstStartSavesEveryShippedFileWithItsMd5)
{
    ScopedGameData data;
    // Counted before the loop indexes the map, since indexing a standard map with an absent name
    // would add it.
    EXPECT_EQ(sizeof(kDataFiles) / sizeof(kDataFiles[0]), GameRes::m_fieMd5Map.size());
    for (const char* name : kDataFiles)
    {
        SCOPED_TRACE(name);
        const std::string copy = data.writableCopy(name);
        ASSERT_TRUE(FileUtils::getInstance().isFileExist(copy));
        TiXmlDocument doc;
        doc.Parse(readAll(copy).c_str());
        EXPECT_FALSE(doc.Error());
        EXPECT_TRUE(doc.RootElement() != nullptr);

        const std::string md5 = GameRes::m_fieMd5Map[name];
        ASSERT_EQ(32u, md5.size());
        for (char c : md5)
        {
            // The cast to unsigned char matters because isdigit is undefined for negative char
            // values. Lower-case hex digits are refused.
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'));
        }
        // The stored digest has to match the copy on disk, worked out again from its bytes.
        EXPECT_EQ(GameRes::fileMd5(copy), md5);
    }
    // The saved copies are the only files: no temporary file is left behind.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(data.writablePath() + "data"))
    {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(sizeof(kDataFiles) / sizeof(kDataFiles[0]), files);
}

TEST(GameResLoad, Md5IsTheUpperCaseDigestOfTheFileBytes)
{
    ScopedTempDir dir;
    writeAll(dir.path() + "abc", "abc");
    EXPECT_EQ("900150983CD24FB0D6963F7D28E17F72", GameRes::fileMd5(dir.path() + "abc"));
    writeAll(dir.path() + "empty", "");
    // An empty file still has a digest, while a missing one gives empty text, so the two can be
    // told apart.
    EXPECT_EQ("D41D8CD98F00B204E9800998ECF8427E", GameRes::fileMd5(dir.path() + "empty"));
    EXPECT_EQ("", GameRes::fileMd5(dir.path() + "missing"));
}

TEST(GameResLoad, LaterStartsReadTheWritableCopies)
{
    ScopedGameData data;
    ASSERT_EQ(100, GameRes::resFindLevelUpExp(1));
    const std::string edited = "<levelUps><levelUp lv=\"1\" exp=\"999\"/></levelUps>";
    writeAll(data.writableCopy("levelUp.xml"), edited);

    // The copy on disk already says 999, but without the force flag a complete load is kept and
    // the old 100 is still answered.
    GameRes::loadRes(false); // already loaded: nothing happens
    EXPECT_EQ(100, GameRes::resFindLevelUpExp(1));

    GameRes::loadRes(true);
    EXPECT_EQ(999, GameRes::resFindLevelUpExp(1));
    // The edited copy replaces the shipped table as a whole and is not merged with it: level 2 is
    // gone and answers -1.
    EXPECT_EQ(-1, GameRes::resFindLevelUpExp(2));
    // A writable copy that was read is not saved again.
    EXPECT_EQ(edited, readAll(data.writableCopy("levelUp.xml")));
    EXPECT_EQ(GameRes::fileMd5(data.writableCopy("levelUp.xml")),
              GameRes::m_fieMd5Map["levelUp.xml"]);
}

TEST(GameResLoad, DamagedWritableCopyFallsBackToTheShippedOneAndIsReplaced)
{
    const char* const damaged[] = {
        "",                                                   // empty file
        "<levelUps><levelUp lv=\"1\" exp=\"5\"/><levelUp lv", // torn write
        "not xml at all",
        "<!-- only a comment -->",
        // a UTF-8 document cut inside a multi-byte character
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><levelUps><levelUp lv=\"1\" \xe4",
    };
    for (const char* text : damaged)
    {
        SCOPED_TRACE(text);
        // A new setup for each text writes whole copies again, so one damaged case cannot affect
        // the next.
        ScopedGameData data;
        // Taken before the damage, as the reference for the repaired copy further down.
        const std::string good = readAll(data.writableCopy("levelUp.xml"));
        writeAll(data.writableCopy("levelUp.xml"), text);
        GameRes::loadRes(true);
        // The torn text has a readable row with exp 5 for level 1, so 100 shows that the rows
        // before the break were not used. Level 5 confirms that the full shipped table is in
        // place.
        EXPECT_EQ(100, GameRes::resFindLevelUpExp(1));
        EXPECT_EQ(800, GameRes::resFindLevelUpExp(5));
        EXPECT_EQ(good, readAll(data.writableCopy("levelUp.xml")));
        EXPECT_EQ(GameRes::fileMd5(data.writableCopy("levelUp.xml")),
                  GameRes::m_fieMd5Map["levelUp.xml"]);
    }
}

// Loading must not depend on saving. With no copy written, the digest is empty while the rows are
// still available.
TEST(GameResLoad, UnwritableDataFolderStillLoadsFromTheShippedCopies)
{
    // Passing false puts off the load, so that the blocking file can be placed before the data
    // folder would be created.
    ScopedGameData data(false);
    // A plain file where the data folder should be: nothing can be saved.
    writeAll(data.writablePath() + "data", "");
    GameRes::loadRes(true);
    EXPECT_TRUE(GameRes::resFindCreatureData(1001) != nullptr);
    EXPECT_EQ("", GameRes::m_fieMd5Map["creature.xml"]);
}

TEST(GameResLoad, AnimationsComeFromTheShippedFileOnly)
{
    ScopedGameData data(false);
    // No load has run yet, so the folder is made by hand; otherwise writeAll would silently write
    // nothing and the decoy file would never exist.
    GameRes::createDirectory(data.writablePath() + "data");
    writeAll(data.writableCopy("animations.xml"),
             "<animations><animation id=\"2\" animationType=\"fixAnim\"/></animations>");
    GameRes::loadRes(true);
    const TiXmlElement* anim = GameAnimationManager::getInstance().findAnimationData(2);
    ASSERT_TRUE(anim != nullptr);
    // The decoy copy says "fixAnim" for the same id, so "pngs" can only have come from the shipped
    // file.
    EXPECT_EQ("pngs", strAttr(anim, "animationType"));
    EXPECT_EQ(6, intAttr(anim, "frames"));
    EXPECT_TRUE(GameAnimationManager::getInstance().findAnimationData(9999) == nullptr);
}

// A shipped file that is missing, empty or not whole is named, read not at
// all and not saved; the other files load as usual, and once the shipped
// file is whole again the next start reads it.
TEST(GameResLoad, ShippedFilesThatCannotBeReadAreNamedAndNotSaved)
{
    struct Case
    {
        const char* file;   // under the resource root
        const char* text;   // its content; null: removed
        const char* reason; // what the load says
    };
    const std::string quest = readAll(std::string(GAME_SOURCE_DIR) + "/assets/data/quest.xml");
    // Half of a valid file. It is a named variable because the table below keeps a pointer to its
    // text, which must stay alive through the loop.
    const std::string torn = quest.substr(0, quest.size() / 2);
    const Case cases[] = {
        {"data/quest.xml", nullptr, "missing"},
        {"data/quest.xml", "", "empty"},
        {"data/quest.xml", torn.c_str(), "not a whole XML document"},
        {"langruage/uimessage.xml", "garbage", "not a whole XML document"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(c.reason);
        ShippedCopy shipped;
        const std::string good = readAll(shipped.root() + c.file);
        // Null means remove the file, while empty text means keep it with no content; the two lead
        // to different reasons.
        if (c.text)
        {
            shipped.put(c.file, c.text);
        }
        else
        {
            shipped.remove(c.file);
        }
        // Set up without loading, as the test makes the failing load itself. Being declared after
        // the shipped copy, it is destroyed first, while that folder still exists.
        ScopedGameData data(false, shipped.root());
        // Cleared so that the line found below was logged by this load.
        engine::Logger::getInstance().clear();
        EXPECT_FALSE(GameRes::loadRes(true));
        EXPECT_EQ(shipped.root() + c.file + ": " + c.reason, GameRes::getLoadError());
        // The error text uses the full path, while the log line and the writable copy go by the
        // bare file name.
        const std::string name = fs::path(c.file).filename().string();
        EXPECT_TRUE(engine::Logger::getInstance().hasLine(
            "data file " + name + " could not be read: " + GameRes::getLoadError()));
        EXPECT_FALSE(fs::exists(data.writableCopy(name)));
        // The quest check applies to the quest cases alone; in the uimessage case the second half
        // makes it pass. The creature row below shows that the other files were still loaded.
        EXPECT_TRUE(GameRes::resFindQuest(1) == nullptr || name != "quest.xml");
        EXPECT_TRUE(GameRes::resFindCreatureData(1001) != nullptr);

        shipped.put(c.file, good);
        // After a failed load even a call without the force flag reads again, unlike after a
        // complete one, where it does nothing.
        EXPECT_TRUE(GameRes::loadRes(false)) << "an incomplete load is not the loaded store";
        EXPECT_EQ("", GameRes::getLoadError());
        EXPECT_TRUE(fs::exists(data.writableCopy(name)));
        EXPECT_TRUE(GameRes::resFindQuest(1) != nullptr);
    }
}

// A fighter whose skill has no row in the skill data goes without that skill.
TEST(GameResLoad, ASkillWithoutItsRowIsSkippedAndLogged)
{
    ShippedCopy shipped;
    TiXmlDocument skills;
    ASSERT_TRUE(skills.LoadFile(shipped.root() + "data/skill.xml"));
    for (TiXmlElement* row = skills.RootElement()->FirstChildElement(); row;
         row = row->NextSiblingElement())
    {
        if (intAttr(row, "id") == 901)
        {
            // RemoveChild deletes the row, so the loop has to stop here: its step expression would
            // otherwise read a freed node.
            skills.RootElement()->RemoveChild(row);
            break;
        }
    }
    ASSERT_TRUE(skills.SaveFile(shipped.root() + "data/skill.xml"));
    // Created after the edited file was saved, because this constructor loads the data straight
    // away.
    ScopedGameData data(true, shipped.root());
    ASSERT_TRUE(GameRes::resFindSkillData(901) == nullptr);

    engine::Logger::getInstance().clear();
    Creature wolf;
    // The creature is still imported, name included. Its one skill, 901, is left out of the map
    // instead of being stored as an empty entry, and the log names both ids.
    wolf.import(GameRes::resFindCreatureData(1002));
    EXPECT_EQ("Grey Wolf", wolf.m_name);
    EXPECT_TRUE(wolf.m_skills.empty());
    EXPECT_TRUE(engine::Logger::getInstance().hasLine(
        "creature 1002: skill 901 is not in the skill data, skipped"));
}

// A missing glory file leaves its document without a root, and the remaining data is still loaded.
TEST(GameResLoad, GloryNeedsNoRoot)
{
    ShippedCopy shipped;
    shipped.remove("data/glory.xml");
    ScopedGameData data(true, shipped.root());
    EXPECT_TRUE(GameRes::doc_glory.RootElement() == nullptr);
    EXPECT_TRUE(GameRes::resFindItemData(1) != nullptr);
}

TEST(GameResLookup, RowLookupsAnswerForShippedRowsAndNullOtherwise)
{
    ScopedGameData data;
    struct Case
    {
        const char* what;
        // Lookups with the same signature are called through this pointer. Those that take two
        // keys or return a number or text are tested separately below.
        TiXmlElement* (*find)(int);
        int id;
        const char* attr;
        const char* value;
    };
    const Case cases[] = {
        {"creature", &GameRes::resFindCreatureData, 1002, "m_name", "Grey Wolf"},
        {"role", &GameRes::resFindRoleData, 5, "m_name", "Warlock"},
        {"skill", &GameRes::resFindSkillData, 201, "cast_type", "creature"},
        {"effect", &GameRes::resFindEffectData, 5001, "m_name", "Dread"},
        {"quest", &GameRes::resFindQuest, 2, "name", "Wolf Pelts"},
        {"random card", &GameRes::resFindRandomCardData, 1, "name", "Golden Draw"},
        {"item", &GameRes::resFindItemData, 9, "name", "Lucky Box"},
        {"level min rank", &GameRes::resFindLevelMinRankData, 30810, "id", "30810"},
        {"equipment", &GameRes::resFindEquipmentData, 302, "name", "Crystal Staff"},
        {"dayly", &GameRes::resFindDaylyData, 1, "iconName", "signin.png"},
        {"gem effect", &GameRes::resFindGemEffectData, 2, "name2", "Vigour"},
        {"product", &GameRes::resFindProductData, 4, "icon", "shop/gold_pack.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TiXmlElement* row = c.find(c.id);
        // Asserted, not just expected, because strAttr would go on to use a null row.
        ASSERT_TRUE(row != nullptr);
        EXPECT_EQ(c.value, strAttr(row, c.attr));
        // Neither a negative id nor 0 has a row in these tables, and the answer must be null and
        // not some default row.
        EXPECT_TRUE(c.find(-7) == nullptr);
        EXPECT_TRUE(c.find(0) == nullptr);
    }
}

TEST(GameResLookup, SkillLearnTutorialLevelsAndTexts)
{
    ScopedGameData data;
    ASSERT_TRUE(GameRes::resFindSkillLearn(1, 0) != nullptr);
    EXPECT_EQ(101, intAttr(GameRes::resFindSkillLearn(1, 0), "skillId"));
    EXPECT_EQ(604, intAttr(GameRes::resFindSkillLearn(1, 2), "skillId"));
    EXPECT_EQ(103, intAttr(GameRes::resFindSkillLearn(1, 3), "skillId"));
    // The second argument is a position counted from 0, so with ten rows 9 is the last valid one
    // and 10 is just past the end.
    EXPECT_TRUE(GameRes::resFindSkillLearn(1, 10) == nullptr); // index == number of rows
    EXPECT_TRUE(GameRes::resFindSkillLearn(1, -1) == nullptr);
    EXPECT_TRUE(GameRes::resFindSkillLearn(9, 0) == nullptr);

    ASSERT_TRUE(GameRes::resFindTutorialData(1, 3) != nullptr);
    EXPECT_EQ(1, intAttr(GameRes::resFindTutorialData(1, 3), "upsidedown"));
    EXPECT_TRUE(GameRes::resFindTutorialData(1, 4) == nullptr);
    EXPECT_TRUE(GameRes::resFindTutorialData(7, 1) == nullptr);

    EXPECT_EQ(200, GameRes::resFindLevelUpExp(2));
    // The two number lookups answer differently for an unknown level: -1 for experience, but 0 for
    // the upgrade cost.
    EXPECT_EQ(-1, GameRes::resFindLevelUpExp(10));
    EXPECT_EQ(-1, GameRes::resFindLevelUpExp(0));
    EXPECT_EQ(400, GameRes::resFindUpgradeCost(3));
    EXPECT_EQ(0, GameRes::resFindUpgradeCost(10));

    EXPECT_EQ("White Magic", GameRes::resGetUIMessage("Write Magic"));
    // An unknown key comes back as its own text, so a caller still has something to show.
    EXPECT_EQ("No Such Key", GameRes::resGetUIMessage("No Such Key"));
    EXPECT_EQ("", GameRes::resGetUIMessage(""));
}

TEST(GameResLookup, LaterRowsReplaceEarlierOnesAndEmptyTextsStayEmpty)
{
    ScopedGameData data;
    // Two rows share id 1 and one has no id. The later duplicate wins and the row without a key is
    // not stored, which leaves a single entry.
    writeAll(data.writableCopy("item.xml"),
             "<items><item id=\"1\" name=\"first\"/><item name=\"no key\"/>"
             "<item id=\"1\" name=\"second\"/></items>");
    writeAll(data.writableCopy("tutorial.xml"),
             "<t><p step=\"1\" page=\"1\" dialog=\"a\"/><p step=\"1\" page=\"2\" dialog=\"b\"/>"
             "<p step=\"1\" page=\"1\" dialog=\"c\"/><p step=\"2\" dialog=\"no page\"/></t>");
    writeAll(data.writableCopy("uimessage.xml"),
             "<m><s key=\"A\">one</s><s key=\"A\">two</s><s key=\"Blank\"></s>"
             "<s key=\"Elem\"><b/>x</s></m>");
    writeAll(data.writableCopy("WeaponLevelUp.xml"),
             "<w><r lv=\"1\"/><r lv=\"2\" gold=\"9\"/></w>");
    // Forced, because the constructor has already loaded the original copies.
    GameRes::loadRes(true);

    EXPECT_EQ("second", strAttr(GameRes::resFindItemData(1), "name"));
    EXPECT_EQ(1u, GameRes::s_itemRes.size());
    EXPECT_EQ("c", strAttr(GameRes::resFindTutorialData(1, 1), "dialog"));
    EXPECT_EQ("b", strAttr(GameRes::resFindTutorialData(1, 2), "dialog"));
    // A row with a step but no page is left out, not filed under page 0.
    EXPECT_TRUE(GameRes::resFindTutorialData(2, 0) == nullptr);
    EXPECT_EQ("two", GameRes::resGetUIMessage("A"));
    // A known key with empty text stays empty; falling back to the key is for unknown keys.
    EXPECT_EQ("", GameRes::resGetUIMessage("Blank"));
    // For an element TinyXML gives the tag name as the value, so the answer is "b" and not the
    // text "x" that follows it.
    EXPECT_EQ("b", GameRes::resGetUIMessage("Elem")); // the first child node's value
    // Level 1 has a row without a gold attribute and costs 0, the same answer as for a level
    // without a row.
    EXPECT_EQ(0, GameRes::resFindUpgradeCost(1));
    EXPECT_EQ(9, GameRes::resFindUpgradeCost(2));
}

TEST(GameResDirectory, CreatesOnceAndAcceptsAnExistingFolder)
{
    ScopedTempDir dir;
    EXPECT_TRUE(GameRes::createDirectory(dir.path() + "d"));
    EXPECT_TRUE(fs::is_directory(dir.path() + "d"));
    EXPECT_TRUE(GameRes::createDirectory(dir.path() + "d"));
    // Only the last folder of a path is created: "no" does not exist, so the call fails and does
    // not build the parents.
    EXPECT_FALSE(GameRes::createDirectory(dir.path() + "no/such"));
}
