/*
 * Loads the game's XML data into documents and lookup tables, and compares the writable copies
 * with a list from the game service. loadRes hands each entry of kDataFiles to loadFile, which
 * chooses a copy, fills the table and records the MD5 of the writable file. The tables point into
 * the documents, so a table has to be cleared before its document is parsed again. getServerData
 * marks listed files as current or stale from the recorded MD5s. saveFile replaces a file on disk
 * but leaves the loaded document alone, so its new rows appear once loadRes parses the files
 * again.
 */
#include "GameRes.h"

#include <cassert>
#include <cstdio>

// Has to stand before the md5.h include: Crypto++ offers the name CryptoPP::Weak::MD5, used in
// fileMd5, only when this is defined.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/files.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/md5.h>

#include "CommonUI/GameAnimationManager.h"
#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"

// Each document owns the elements its table points to; clearing or parsing it again leaves earlier
// row pointers dangling.
TiXmlDocument GameRes::doc_creature;
TiXmlDocument GameRes::doc_role;
TiXmlDocument GameRes::doc_skill;
TiXmlDocument GameRes::doc_effect;
TiXmlDocument GameRes::doc_skillLearn;
TiXmlDocument GameRes::doc_uimessage;
TiXmlDocument GameRes::doc_levelUp;
TiXmlDocument GameRes::doc_WeaponLevelUp;
TiXmlDocument GameRes::doc_quest;
TiXmlDocument GameRes::doc_tutorial;
TiXmlDocument GameRes::doc_randomCard;
TiXmlDocument GameRes::doc_item;
TiXmlDocument GameRes::doc_levelMinRank;
TiXmlDocument GameRes::doc_equipment;
TiXmlDocument GameRes::doc_dayly;
TiXmlDocument GameRes::doc_gemEffect;
TiXmlDocument GameRes::doc_product;
TiXmlDocument GameRes::doc_glory;

GameRes::RowMap GameRes::s_creatureRes;
GameRes::RowMap GameRes::s_roleRes;
GameRes::RowMap GameRes::s_skillRes;
GameRes::RowMap GameRes::s_effectRes;
std::map<int, std::vector<TiXmlElement*>> GameRes::s_skillLearns;
std::map<std::string, std::string> GameRes::s_uimessages;
std::map<int, int> GameRes::s_levelUpExp;
std::map<int, int> GameRes::s_equipmentUpgradeCost;
GameRes::RowMap GameRes::s_questMap;
std::map<int, GameRes::RowMap> GameRes::s_tutorialRes;
GameRes::RowMap GameRes::s_randomCardRes;
GameRes::RowMap GameRes::s_itemRes;
GameRes::RowMap GameRes::s_levelMinRankRes;
GameRes::RowMap GameRes::s_equipmentRes;
GameRes::RowMap GameRes::s_daylyRes;
GameRes::RowMap GameRes::s_gemEffectRes;
GameRes::RowMap GameRes::s_productRes;

// Keyed by bare file name, the form in which getServerData looks a listed file up.
std::map<std::string, std::string> GameRes::m_fieMd5Map;
std::map<std::string, std::string> GameRes::m_serverDataMd5;
std::map<std::string, int> GameRes::m_fileCheckState;
int GameRes::s_DataCheckState = GameRes::CHECK_NONE;
bool GameRes::s_loaded = false;
std::string GameRes::s_loadError;

namespace
{
typedef void (*FillFn)(TiXmlElement* root);

// Visits the direct child elements of root whatever their tag name; root must not be null.
template <class F> void forEachRow(TiXmlElement* root, F f)
{
    for (TiXmlElement* row = root->FirstChildElement(); row != nullptr;
         row = row->NextSiblingElement())
    {
        f(row);
    }
}

// False for a missing attribute and for one that is not a number. The value then stays as it was,
// so callers either skip the row or keep a default they set first.
bool intAttribute(const TiXmlElement* row, const char* name, int& value)
{
    return row->QueryIntAttribute(name, &value) == TIXML_SUCCESS;
}

// Rows keyed by one int attribute; a later row with the same key wins.
void fillRows(TiXmlElement* root, GameRes::RowMap& table, const char* key)
{
    forEachRow(root,
               [&](TiXmlElement* row)
               {
                   int k;
                   if (intAttribute(row, key, k))
                   {
                       table[k] = row;
                   }
               });
}

void fillIntValues(TiXmlElement* root, std::map<int, int>& table, const char* key,
                   const char* valueName)
{
    forEachRow(root,
               [&](TiXmlElement* row)
               {
                   int k;
                   if (intAttribute(row, key, k))
                   {
                       // A row with a key but no readable value is still entered, with 0. For
                       // levelUp.xml this makes resFindLevelUpExp return 0 for that level instead
                       // of -1.
                       int v = 0;
                       intAttribute(row, valueName, v);
                       table[k] = v;
                   }
               });
}

// How one data file is loaded. clear and fill are plain function pointers, so the lambdas given
// for them in kDataFiles cannot capture anything.
struct DataFile
{
    const char* name;    // file name in the data folders
    const char* shipped; // shipped copy under the resource root
    TiXmlDocument* doc;
    void (*clear)();
    // May be null for a file that is parsed but has no table, as with glory.xml.
    FillFn fill;
    // When false, loadFile logs no error and returns no failure for a file that is whole in
    // neither place.
    bool needsRoot;
};

// Both loadRes and isDataFileName walk this array, so a new entry is loaded and recognized at
// once. Its order also decides which of several failures getLoadError reports.
const DataFile kDataFiles[] = {
    {"creature.xml", "data/creature.xml", &GameRes::doc_creature,
     [] { GameRes::s_creatureRes.clear(); },
     [](TiXmlElement* r) { fillRows(r, GameRes::s_creatureRes, "id"); }, true},
    {"role.xml", "data/role.xml", &GameRes::doc_role, [] { GameRes::s_roleRes.clear(); },
     [](TiXmlElement* r) { fillRows(r, GameRes::s_roleRes, "id"); }, true},
    {"skill.xml", "data/skill.xml", &GameRes::doc_skill, [] { GameRes::s_skillRes.clear(); },
     [](TiXmlElement* r) { fillRows(r, GameRes::s_skillRes, "id"); }, true},
    {"effect.xml", "data/effect.xml", &GameRes::doc_effect, [] { GameRes::s_effectRes.clear(); },
     [](TiXmlElement* r) { fillRows(r, GameRes::s_effectRes, "id"); }, true},
    {"skillLearn.xml", "data/skillLearn.xml", &GameRes::doc_skillLearn,
     [] { GameRes::s_skillLearns.clear(); },
     [](TiXmlElement* r)
     {
         // Rows of one magic stay in file order, which is what the index of resFindSkillLearn
         // counts. Unlike in fillRows, a repeated key adds a row instead of replacing one.
         forEachRow(r,
                    [](TiXmlElement* row)
                    {
                        int magic;
                        if (intAttribute(row, "magic", magic))
                        {
                            GameRes::s_skillLearns[magic].push_back(row);
                        }
                    });
     },
     true},
    {"uimessage.xml", "langruage/uimessage.xml", &GameRes::doc_uimessage,
     [] { GameRes::s_uimessages.clear(); },
     [](TiXmlElement* r)
     {
         forEachRow(r,
                    [](TiXmlElement* row)
                    {
                        const char* key = row->Attribute("key");
                        if (key != nullptr)
                        {
                            // An element without content has no child node and is stored as an
                            // empty text. resGetUIMessage then returns that empty text, not the
                            // key.
                            const TiXmlNode* text = row->FirstChild();
                            GameRes::s_uimessages[key] =
                                text != nullptr ? text->ValueStr() : std::string();
                        }
                    });
     },
     true},
    {"levelUp.xml", "data/levelUp.xml", &GameRes::doc_levelUp,
     [] { GameRes::s_levelUpExp.clear(); },
     [](TiXmlElement* r) { fillIntValues(r, GameRes::s_levelUpExp, "lv", "exp"); }, true},
    {"WeaponLevelUp.xml", "data/WeaponLevelUp.xml", &GameRes::doc_WeaponLevelUp,
     [] { GameRes::s_equipmentUpgradeCost.clear(); },
     [](TiXmlElement* r) { fillIntValues(r, GameRes::s_equipmentUpgradeCost, "lv", "gold"); },
     true},
    {"quest.xml", "data/quest.xml", &GameRes::doc_quest, [] { GameRes::s_questMap.clear(); },
     [](TiXmlElement* r) { fillRows(r, GameRes::s_questMap, "id"); }, true},
    {"tutorial.xml", "data/tutorial.xml", &GameRes::doc_tutorial,
     [] { GameRes::s_tutorialRes.clear(); },
     [](TiXmlElement* r)
     {
         forEachRow(r,
                    [](TiXmlElement* row)
                    {
                        int step;
                        int page;
                        // A row needs both numbers; with only one of them it is left out.
                        if (intAttribute(row, "step", step) && intAttribute(row, "page", page))
                        {
                            GameRes::s_tutorialRes[step][page] = row;
                        }
                    });
     },
     true},
    {"randomCard.xml", "data/randomCard.xml", &GameRes::doc_randomCard,
     [] { GameRes::s_randomCardRes.clear(); },
     [](TiXmlElement* r) { fillRows(r, GameRes::s_randomCardRes, "id"); }, true},
    {"item.xml", "data/item.xml", &GameRes::doc_item, [] { GameRes::s_itemRes.clear(); },
     [](TiXmlElement* r) { fillRows(r, GameRes::s_itemRes, "id"); }, true},
    {"levelMinRank.xml", "data/levelMinRank.xml", &GameRes::doc_levelMinRank,
     [] { GameRes::s_levelMinRankRes.clear(); },
     [](TiXmlElement* r) { fillRows(r, GameRes::s_levelMinRankRes, "id"); }, true},
    {"equipment.xml", "data/equipment.xml", &GameRes::doc_equipment,
     [] { GameRes::s_equipmentRes.clear(); },
     [](TiXmlElement* r) { fillRows(r, GameRes::s_equipmentRes, "id"); }, true},
    {"dayly.xml", "data/dayly.xml", &GameRes::doc_dayly, [] { GameRes::s_daylyRes.clear(); },
     [](TiXmlElement* r) { fillRows(r, GameRes::s_daylyRes, "id"); }, true},
    {"gemEffect.xml", "data/gemEffect.xml", &GameRes::doc_gemEffect,
     [] { GameRes::s_gemEffectRes.clear(); },
     [](TiXmlElement* r) { fillRows(r, GameRes::s_gemEffectRes, "id"); }, true},
    {"product.xml", "data/product.xml", &GameRes::doc_product,
     [] { GameRes::s_productRes.clear(); },
     [](TiXmlElement* r) { fillRows(r, GameRes::s_productRes, "id"); }, true},
    {"glory.xml", "data/glory.xml", &GameRes::doc_glory, [] {}, nullptr, false},
};

// A document is usable when it parsed without error to a root element; a
// torn or half-downloaded file fails this even when its start parsed.
bool parseWhole(TiXmlDocument& doc, const std::string& text)
{
    // Parse appends to what the document already holds, so without Clear the root found below
    // could belong to the old tree.
    doc.Clear();
    doc.ClearError();
    // Bytes as they are: TinyXML's UTF-8 mode reads past the end of a text
    // that ends inside a multi-byte character.
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    // A text with only a declaration or comments parses without error, so the root is tested as
    // well.
    return !doc.Error() && doc.RootElement() != nullptr;
}

// Reads one file into its document and table. An empty text on success; else
// why the file could not be read, as "PATH: REASON".
std::string loadFile(const DataFile& file)
{
    FileUtils& fu = FileUtils::getInstance();
    // Must precede any parse, because parseWhole deletes the elements the table points to. It also
    // leaves the table empty when no whole copy turns up.
    file.clear();

    const std::string writable = fu.getWritablePath() + "data/" + file.name;
    std::string text;
    bool fromShipped = true;
    bool whole = false;
    // A writable copy that cannot be read leads to the shipped one without a message, while a
    // damaged one is logged first.
    if (fu.getFileData(writable, text))
    {
        if (parseWhole(*file.doc, text))
        {
            fromShipped = false;
            whole = true;
        }
        else
        {
            engine::logWarning("data file %s is damaged, using the shipped copy", writable.c_str());
        }
    }
    std::string failure;
    if (fromShipped)
    {
        const std::string shipped = fu.fullPathForFilename(file.shipped);
        text.clear();
        if (!fu.getFileData(shipped, text))
        {
            failure = shipped + ": missing";
            // Nothing was parsed from the shipped copy on this path, so the document may still
            // hold the previous load's tree or the start of a damaged writable copy.
            file.doc->Clear();
        }
        else if (text.empty())
        {
            failure = shipped + ": empty";
            file.doc->Clear();
        }
        else if (!(whole = parseWhole(*file.doc, text)))
        {
            // Reached when the parse in the condition set whole to false; a good shipped copy
            // skips this and leaves failure empty.
            failure = shipped + ": not a whole XML document";
        }
    }

    if (file.needsRoot && !whole)
    {
        // Nothing of a file that is not whole is used.
        file.doc->Clear();
        engine::logError("data file %s could not be read: %s", file.name, failure.c_str());
    }
    // Null after the Clear above, so fill does not run for a required file that failed.
    TiXmlElement* root = file.doc->RootElement();
    if (root != nullptr && file.fill != nullptr)
    {
        file.fill(root);
    }
    // This also replaces a damaged writable copy. It has to happen before the MD5 is taken below,
    // since that is read from the writable file.
    if (fromShipped && whole)
    {
        GameRes::saveDataFile(*file.doc, file.name);
    }
    // The digest is empty when no writable file exists, for instance after a failed save on a
    // first start.
    GameRes::m_fieMd5Map[file.name] = GameRes::fileMd5(writable);
    return file.needsRoot ? failure : std::string();
}

// A name from outside, fit for one log line: at most 64 characters, anything
// but printable ASCII shown as '?'.
std::string loggable(const std::string& name)
{
    std::string out;
    for (char c : name.substr(0, 64))
    {
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    if (name.size() > 64)
    {
        out += "...";
    }
    return out;
}

// Null for an id without a row. The element belongs to its document, so callers must not delete it
// or keep it across a load.
TiXmlElement* findRow(const GameRes::RowMap& table, int id)
{
    GameRes::RowMap::const_iterator it = table.find(id);
    return it != table.end() ? it->second : nullptr;
}
} // namespace

bool GameRes::loadRes(bool force)
{
    // s_loaded is set only by a load without failures, so after a failed one even a call without
    // force reads all files again.
    if (!force && s_loaded)
    {
        return true;
    }
    // Comes before the loop because loadFile saves shipped copies into this folder.
    createDirectory(FileUtils::getInstance().getWritablePath() + "data");
    s_loadError.clear();
    // Goes on after a failure, so the tables of the readable files are filled even when the load
    // as a whole returns false.
    for (const DataFile& file : kDataFiles)
    {
        const std::string failure = loadFile(file);
        // Keeps the first failure; later ones appear only in the log lines of loadFile.
        if (s_loadError.empty())
        {
            s_loadError = failure;
        }
    }
    GameAnimationManager::getInstance().load();
    s_loaded = s_loadError.empty();
    return s_loaded;
}

bool GameRes::createDirectory(const std::string& path)
{
    return FileUtils::getInstance().createDirectory(path);
}

// This finder and the similar ones below differ only in their table. They return null before the
// first load too, as the tables are then empty.
TiXmlElement* GameRes::resFindCreatureData(int id)
{
    return findRow(s_creatureRes, id);
}
TiXmlElement* GameRes::resFindRoleData(int id)
{
    return findRow(s_roleRes, id);
}
TiXmlElement* GameRes::resFindSkillData(int id)
{
    return findRow(s_skillRes, id);
}
TiXmlElement* GameRes::resFindEffectData(int id)
{
    return findRow(s_effectRes, id);
}
TiXmlElement* GameRes::resFindQuest(int id)
{
    return findRow(s_questMap, id);
}
TiXmlElement* GameRes::resFindRandomCardData(int id)
{
    return findRow(s_randomCardRes, id);
}
TiXmlElement* GameRes::resFindItemData(int id)
{
    return findRow(s_itemRes, id);
}
TiXmlElement* GameRes::resFindLevelMinRankData(int id)
{
    return findRow(s_levelMinRankRes, id);
}
TiXmlElement* GameRes::resFindEquipmentData(int id)
{
    return findRow(s_equipmentRes, id);
}
TiXmlElement* GameRes::resFindDaylyData(int id)
{
    return findRow(s_daylyRes, id);
}
TiXmlElement* GameRes::resFindGemEffectData(int id)
{
    return findRow(s_gemEffectRes, id);
}
TiXmlElement* GameRes::resFindProductData(int id)
{
    return findRow(s_productRes, id);
}

TiXmlElement* GameRes::resFindSkillLearn(int magic, int index)
{
    std::map<int, std::vector<TiXmlElement*>>::const_iterator it = s_skillLearns.find(magic);
    // With three rows for a magic, index 0 to 2 gives a row, while 3 or -1 gives null.
    if (it == s_skillLearns.end() || index < 0 || static_cast<size_t>(index) >= it->second.size())
    {
        return nullptr;
    }
    return it->second[static_cast<size_t>(index)];
}

TiXmlElement* GameRes::resFindTutorialData(int step, int page)
{
    std::map<int, RowMap>::const_iterator it = s_tutorialRes.find(step);
    // The outer table is keyed by step and the inner one by page; null when either is absent.
    return it != s_tutorialRes.end() ? findRow(it->second, page) : nullptr;
}

int GameRes::resFindLevelUpExp(int level)
{
    std::map<int, int>::const_iterator it = s_levelUpExp.find(level);
    // -1 keeps an absent level apart from a stored 0.
    return it != s_levelUpExp.end() ? it->second : -1;
}

int GameRes::resFindUpgradeCost(int level)
{
    std::map<int, int>::const_iterator it = s_equipmentUpgradeCost.find(level);
    // An absent level and a stored cost of 0 give the same answer, so callers cannot tell them
    // apart.
    return it != s_equipmentUpgradeCost.end() ? it->second : 0;
}

std::string GameRes::resGetUIMessage(const std::string& key)
{
    std::map<std::string, std::string>::const_iterator it = s_uimessages.find(key);
    return it != s_uimessages.end() ? it->second : key;
}

bool GameRes::saveDataFile(TiXmlDocument& doc, const std::string& fileName)
{
    const std::string path = FileUtils::getInstance().getWritablePath() + "data/" + fileName;
    // SaveFile writes the tree in TinyXML's own layout, so the result need not match the bytes the
    // document was parsed from.
    const bool ok = FileUtils::getInstance().writeFileAtomically(path, [&doc](FILE* fp)
                                                                 { return doc.SaveFile(fp); });
    if (!ok)
    {
        engine::logError("could not save data file %s", path.c_str());
    }
    return ok;
}

std::string GameRes::fileMd5(const std::string& path)
{
    // Returns without logging, since loadFile also asks for files that have no writable copy.
    if (!FileUtils::getInstance().isFileExist(path))
    {
        return std::string();
    }
    std::string digest;
    try
    {
        CryptoPP::Weak::MD5 md5;
        // The first true makes the constructor pump the whole file through, so digest is complete
        // after this statement. Each filter is owned by the object it is passed to and needs no
        // delete. The last true selects upper-case digits.
        CryptoPP::FileSource source(
            path.c_str(), true,
            new CryptoPP::HashFilter(
                md5, new CryptoPP::HexEncoder(new CryptoPP::StringSink(digest), true)));
    }
    catch (const CryptoPP::Exception& e)
    {
        engine::logError("could not read %s: %s", path.c_str(), e.what());
        // Drops whatever the digest may hold, so a failed read never yields a partial MD5.
        return std::string();
    }
    return digest;
}

bool GameRes::isDataFileName(const std::string& name)
{
    for (const DataFile& file : kDataFiles)
    {
        // An exact comparison: "item.xml" matches, "Item.xml" and "data/item.xml" do not.
        if (name == file.name)
        {
            return true;
        }
    }
    return false;
}

bool GameRes::isPlainFileName(const std::string& name)
{
    // "../item.xml" fails on its separator, but ".." has none and needs its own test. The
    // backslash is refused on every platform.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

bool GameRes::getServerData(TiXmlElement* root)
{
    if (root == nullptr)
    {
        assert(false);
        return false;
    }
    m_serverDataMd5.clear();
    for (TiXmlElement* e = root->FirstChildElement("dataCheck"); e != nullptr;
         e = e->NextSiblingElement("dataCheck"))
    {
        const char* name = e->Attribute("fileName");
        const char* value = e->Attribute("value");
        // Attribute returns null when the attribute is absent, and a std::string must not be built
        // from null.
        const std::string fileName = name != nullptr ? name : "";
        const std::string md5 = value != nullptr ? value : "";
        m_serverDataMd5[fileName] = md5;
        // find is used because operator[] would add an entry for a file unknown here. The digests
        // are compared as text, so a listed one in lower case counts as stale against the
        // upper-case result of fileMd5.
        std::map<std::string, std::string>::const_iterator local = m_fieMd5Map.find(fileName);
        m_fileCheckState[fileName] =
            local != m_fieMd5Map.end() && local->second == md5 ? FILE_CURRENT : FILE_STALE;
    }
    // Set even when every listed file is already current; this method does not set CHECK_CURRENT.
    s_DataCheckState = CHECK_LISTED;
    return true;
}

bool GameRes::saveFile(const std::string& served, const std::string& fileName)
{
    // Tested first because the name becomes part of a path below; the refused name goes through
    // loggable before it is logged.
    if (!isPlainFileName(fileName))
    {
        engine::logWarning("data check: refused file name \"%s\"", loggable(fileName).c_str());
        return false;
    }
    // A local document serves only to test the text, so the loaded documents and the row pointers
    // into them stay valid.
    TiXmlDocument doc;
    if (!parseWhole(doc, served))
    {
        engine::logWarning("data check: %s does not parse, not saved", fileName.c_str());
        return false;
    }
    const std::string path = FileUtils::getInstance().getWritablePath() + "data/" + fileName;
    // Writes the served bytes, not the parsed document, because TinyXML's layout could change the
    // MD5.
    if (!FileUtils::getInstance().writeFileAtomically(path, served))
    {
        engine::logWarning("data check: could not save %s", fileName.c_str());
        return false;
    }
    m_fileCheckState[fileName] = FILE_CURRENT;
    // Taken from the file just written, so a later getServerData compares what is really on disk.
    m_fieMd5Map[fileName] = fileMd5(path);
    return true;
}
