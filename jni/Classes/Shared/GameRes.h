#ifndef GAME_SHARED_GAMERES_H
#define GAME_SHARED_GAMERES_H

#include <map>
#include <string>
#include <vector>

#include <tinyxml.h>

// The game's design data, read from the data files. Each file is kept as a
// parsed document with a table of its rows; row pointers stay valid until
// the next load re-parses the file.
//
// A file is read from the writable data folder when a whole copy lies there,
// otherwise from the shipped resources; a whole shipped copy is then saved
// to the writable folder so that the next start reads that copy. A file that
// is whole in neither place is logged as an error, named by getLoadError, and
// leaves its table empty.
class GameRes
{
public:
    typedef std::map<int, TiXmlElement*> RowMap;

    // Loads every data file; without force only the first complete load does
    // the work. False when a file could not be read.
    static bool loadRes(bool force);
    // The first file the last load could not read and why, as
    // "PATH: REASON"; empty after a complete load.
    static const std::string& getLoadError() { return s_loadError; }

    // Creates one directory with mode 0777; true when it exists afterwards
    // as the result of this call or an earlier one.
    static bool createDirectory(const std::string& path);

    static TiXmlElement* resFindCreatureData(int id);
    static TiXmlElement* resFindRoleData(int id);
    static TiXmlElement* resFindSkillData(int id);
    static TiXmlElement* resFindEffectData(int id);
    static TiXmlElement* resFindQuest(int id);
    static TiXmlElement* resFindRandomCardData(int id);
    static TiXmlElement* resFindItemData(int id);
    static TiXmlElement* resFindLevelMinRankData(int id);
    static TiXmlElement* resFindEquipmentData(int id);
    static TiXmlElement* resFindDaylyData(int id);
    static TiXmlElement* resFindGemEffectData(int id);
    static TiXmlElement* resFindProductData(int id);

    // Row number index (from 0) among the skillLearn rows of that magic.
    static TiXmlElement* resFindSkillLearn(int magic, int index);
    static TiXmlElement* resFindTutorialData(int step, int page);
    // Experience needed at a level; -1 for a level not in the table.
    static int resFindLevelUpExp(int level);
    // Gold to upgrade equipment of a level; 0 for a level not in the table.
    static int resFindUpgradeCost(int level);
    // The interface text of a key; the key itself when there is none.
    static std::string resGetUIMessage(const std::string& key);

    // Writes a data document to the writable data folder under its file name,
    // through a temporary file renamed into place. False when it could not be
    // written; an older copy then stays as it was.
    static bool saveDataFile(TiXmlDocument& doc, const std::string& fileName);

    // Upper-case hexadecimal MD5 of a file (32 characters); empty when the
    // file cannot be read.
    static std::string fileMd5(const std::string& path);

    // True for the bare name of one of the data files that loadRes reads.
    static bool isDataFileName(const std::string& name);
    // True for a name that stays inside the data folder: not empty, not "."
    // or "..", and without a path separator.
    static bool isPlainFileName(const std::string& name);

    // Reads the game service's list of data files and their MD5s (the root
    // of its answer): each listed file becomes current (4) when its local
    // MD5 equals the listed one, else it needs a download (2), also when it
    // is unknown here. The whole check becomes 1. A null root is an
    // invariant failure.
    static bool getServerData(TiXmlElement* root);

    // Stores a downloaded data file: the bytes as served, once they parse as
    // an XML document, replace the writable copy in one step; the file is
    // then current and its MD5 recorded. False, with nothing changed, for a
    // name that is not plain, a body that does not parse or a failed write.
    static bool saveFile(const std::string& served, const std::string& fileName);

    // Parsed documents, one per data file.
    static TiXmlDocument doc_creature;
    static TiXmlDocument doc_role;
    static TiXmlDocument doc_skill;
    static TiXmlDocument doc_effect;
    static TiXmlDocument doc_skillLearn;
    static TiXmlDocument doc_uimessage;
    static TiXmlDocument doc_levelUp;
    static TiXmlDocument doc_WeaponLevelUp;
    static TiXmlDocument doc_quest;
    static TiXmlDocument doc_tutorial;
    static TiXmlDocument doc_randomCard;
    static TiXmlDocument doc_item;
    static TiXmlDocument doc_levelMinRank;
    static TiXmlDocument doc_equipment;
    static TiXmlDocument doc_dayly;
    static TiXmlDocument doc_gemEffect;
    static TiXmlDocument doc_product;
    static TiXmlDocument doc_glory;

    static RowMap s_creatureRes;
    static RowMap s_roleRes;
    static RowMap s_skillRes;
    static RowMap s_effectRes;
    static std::map<int, std::vector<TiXmlElement*>> s_skillLearns;
    static std::map<std::string, std::string> s_uimessages;
    static std::map<int, int> s_levelUpExp;
    static std::map<int, int> s_equipmentUpgradeCost;
    static RowMap s_questMap;
    static std::map<int, RowMap> s_tutorialRes;
    static RowMap s_randomCardRes;
    static RowMap s_itemRes;
    static RowMap s_levelMinRankRes;
    static RowMap s_equipmentRes;
    static RowMap s_daylyRes;
    static RowMap s_gemEffectRes;
    static RowMap s_productRes;

    // MD5 of each data file as it lies in the writable data folder.
    static std::map<std::string, std::string> m_fieMd5Map;

    // The data check against the game service.
    enum
    {
        FILE_STALE = 2,       // differs from the listed copy: download needed
        FILE_DOWNLOADING = 3, // download under way
        FILE_CURRENT = 4,
    };
    enum
    {
        CHECK_NONE = 0,
        CHECK_LISTED = 1,  // the list was read; downloads may be under way
        CHECK_CURRENT = 4, // every listed file is current
    };
    // MD5 of each file as the game service lists it.
    static std::map<std::string, std::string> m_serverDataMd5;
    // State of each listed file; a file a later list leaves out keeps its state.
    static std::map<std::string, int> m_fileCheckState;
    static int s_DataCheckState;

private:
    static bool s_loaded;
    static std::string s_loadError;
};

#endif
