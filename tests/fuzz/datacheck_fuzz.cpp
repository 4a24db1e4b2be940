// Arbitrary bytes as what the game service sends during the data check: the
// first byte picks a file name, the rest is taken both as the list answer
// and as the downloaded body of that file. Every listed name is tracked by
// its MD5, only plain names are ever saved, and whatever the store accepts
// as a download must load again.
#include "GameRes.h"
#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"

#include <cstddef>
#include <cstdint>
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
    "gemEffect.xml",  "product.xml", "glory.xml",         "../skill.xml",  "notes.txt"};
const size_t kFileCount = sizeof(kFiles) / sizeof(kFiles[0]);

std::string g_root;

void removeRoot()
{
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
}

std::string setUp()
{
    char tmpl[] = "/tmp/datacheck-fuzz-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr)
    {
        std::abort();
    }
    g_root = tmpl;
    std::atexit(removeRoot);
    FileUtils::getInstance().setResourceRoot(std::string(GAME_SOURCE_DIR) + "/assets/");
    FileUtils::getInstance().setWritablePath(tmpl);
    GameRes::loadRes(true);
    return FileUtils::getInstance().getWritablePath() + "data/";
}

void checkList()
{
    if (GameRes::s_DataCheckState != GameRes::CHECK_LISTED)
    {
        std::abort();
    }
    for (const auto& entry : GameRes::m_serverDataMd5)
    {
        const auto local = GameRes::m_fieMd5Map.find(entry.first);
        const bool same = local != GameRes::m_fieMd5Map.end() && local->second == entry.second;
        const auto state = GameRes::m_fileCheckState.find(entry.first);
        if (state == GameRes::m_fileCheckState.end() ||
            state->second != (same ? GameRes::FILE_CURRENT : GameRes::FILE_STALE))
        {
            std::abort();
        }
    }
    if (GameRes::m_fileCheckState.size() != GameRes::m_serverDataMd5.size())
    {
        std::abort();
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
    engine::Logger::getInstance().clear();
    const std::string name = kFiles[data[0] % kFileCount];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

    GameRes::m_serverDataMd5.clear();
    GameRes::m_fileCheckState.clear();
    TiXmlDocument list;
    list.Parse(body.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (!list.Error() && list.RootElement() != nullptr)
    {
        GameRes::getServerData(list.RootElement());
        checkList();
    }

    if (GameRes::saveFile(body, name))
    {
        if (!GameRes::isPlainFileName(name) ||
            GameRes::m_fileCheckState[name] != GameRes::FILE_CURRENT ||
            GameRes::m_fieMd5Map[name] != GameRes::fileMd5(dataDir + name))
        {
            std::abort();
        }
        // A saved file must load (a file without a root would fail an assertion).
        GameRes::loadRes(true);
        // The next input starts from the shipped copy again.
        ::unlink((dataDir + name).c_str());
        if (!GameRes::isDataFileName(name))
        {
            GameRes::m_fieMd5Map.erase(name);
        }
        GameRes::loadRes(true);
    }
    return 0;
}
