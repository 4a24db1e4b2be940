// Arbitrary bytes as one data file of the writable data folder: the first
// byte picks the file, the rest is its contents. The store must load (a bad
// copy gives way to the shipped one), every lookup must answer, and the
// records must import whatever rows the file holds.
#include "CardData.h"
#include "CommonUI/Reward.h"
#include "Equipment.h"
#include "GameRes.h"
#include "Item.h"
#include "ItemManager.h"
#include "RandomCardData.h"
#include "engine/files/FileUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
const char* const kFiles[] = {
    "creature.xml",   "role.xml",    "skill.xml",         "effect.xml",    "skillLearn.xml",
    "uimessage.xml",  "levelUp.xml", "WeaponLevelUp.xml", "quest.xml",     "tutorial.xml",
    "randomCard.xml", "item.xml",    "levelMinRank.xml",  "equipment.xml", "dayly.xml",
    "gemEffect.xml",  "product.xml", "glory.xml"};
const size_t kFileCount = sizeof(kFiles) / sizeof(kFiles[0]);

// Entry i is the document loaded from kFiles[i], so both lists need the same length and order: a
// first byte of 20 gives 20 % 18 = 2, which is skill.xml and doc_skill. kFileCount measures kFiles
// alone, so a name added there without a document here would index past the end.
TiXmlDocument* const kDocs[] = {
    &GameRes::doc_creature,     &GameRes::doc_role,          &GameRes::doc_skill,
    &GameRes::doc_effect,       &GameRes::doc_skillLearn,    &GameRes::doc_uimessage,
    &GameRes::doc_levelUp,      &GameRes::doc_WeaponLevelUp, &GameRes::doc_quest,
    &GameRes::doc_tutorial,     &GameRes::doc_randomCard,    &GameRes::doc_item,
    &GameRes::doc_levelMinRank, &GameRes::doc_equipment,     &GameRes::doc_dayly,
    &GameRes::doc_gemEffect,    &GameRes::doc_product,       &GameRes::doc_glory};

std::string g_root;

void removeRoot()
{
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
}

std::string setUp()
{
    // mkdtemp writes the final name over the Xs, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/datafile-fuzz-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr)
    {
        std::abort();
    }
    g_root = tmpl;
    std::atexit(removeRoot);
    FileUtils::getInstance().setResourceRoot(std::string(GAME_SOURCE_DIR) + "/assets/");
    FileUtils::getInstance().setWritablePath(tmpl);
    GameRes::loadRes(true);
    // tmpl has no closing slash and data/ is joined on directly, so the result relies on
    // getWritablePath giving a path that ends in one.
    return FileUtils::getInstance().getWritablePath() + "data/";
}

// Each row goes through all the record classes used here, whichever file it came from, so the
// importers also meet rows with foreign or missing attributes. root must not be null.
void importRows(TiXmlElement* root)
{
    ItemManager bag;
    bag.fillData(root);
    for (TiXmlElement* row = root->FirstChildElement(); row != nullptr;
         row = row->NextSiblingElement())
    {
        CardData card;
        card.import(row);
        // The level, and further down cardIndex and exp, come from the imported row, so these
        // calls must cope with whatever numbers the file leads to.
        card.UpGrowWithPower(card.level);
        RandomCardData draw;
        draw.import(row);
        Reward reward;
        reward.fromLocalXml(row);
        Item item;
        item.fillData(row);
        Equipment piece;
        piece.import(row);
        piece.bonusAmount(card.cardIndex, card.exp);
        for (TiXmlElement* e = row->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        {
            reward.fromLocalXml(e);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dataDir = setUp();
    if (size == 0)
    {
        return 0;
    }
    const size_t index = data[0] % kFileCount;
    const std::string path = dataDir + kFiles[index];
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (fp == nullptr)
    {
        std::abort();
    }
    // An input of one byte writes an empty file. The file must be closed before loadRes, or
    // buffered bytes might not be there when it reads.
    std::fwrite(data + 1, 1, size - 1, fp);
    std::fclose(fp);

    GameRes::loadRes(true);

    // The input's length serves as one more id, so the ids looked up vary between inputs without
    // taking bytes from the file's contents.
    const int probe = static_cast<int>(size);
    for (int id : {0, 1, 2, 101, 1001, probe})
    {
        GameRes::resFindCreatureData(id);
        GameRes::resFindRoleData(id);
        GameRes::resFindSkillData(id);
        GameRes::resFindEffectData(id);
        GameRes::resFindQuest(id);
        GameRes::resFindRandomCardData(id);
        GameRes::resFindItemData(id);
        GameRes::resFindLevelMinRankData(id);
        GameRes::resFindEquipmentData(id);
        GameRes::resFindDaylyData(id);
        GameRes::resFindGemEffectData(id);
        GameRes::resFindProductData(id);
        GameRes::resFindSkillLearn(id, 0);
        GameRes::resFindSkillLearn(1, id);
        GameRes::resFindTutorialData(1, id);
        GameRes::resFindLevelUpExp(id);
        GameRes::resFindUpgradeCost(id);
    }
    GameRes::resGetUIMessage("HP");
    if (TiXmlElement* root = kDocs[index]->RootElement())
    {
        importRows(root);
    }
    // The next input starts from the shipped copy again.
    ::unlink(path.c_str());
    return 0;
}
