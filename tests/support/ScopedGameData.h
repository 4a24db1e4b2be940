#ifndef GAME_TESTS_SUPPORT_SCOPEDGAMEDATA_H
#define GAME_TESTS_SUPPORT_SCOPEDGAMEDATA_H

#include <string>

#include "GameRes.h"
#include "engine/files/FileUtils.h"
#include "support/ScopedTempDir.h"

// Points the engine's resource root at a folder of shipped data (the
// project's assets/ unless told otherwise) and its writable root at a fresh
// temporary folder, for as long as the object lives. With load set the game
// data are loaded from there at once.
class ScopedGameData
{
public:
    explicit ScopedGameData(bool load = true,
                            const std::string& resourceRoot = std::string(GAME_SOURCE_DIR) +
                                                              "/assets/")
        : m_oldResource(FileUtils::getInstance().getResourceRoot())
        , m_oldWritable(FileUtils::getInstance().getWritablePath())
    {
        FileUtils::getInstance().setResourceRoot(resourceRoot);
        FileUtils::getInstance().setWritablePath(m_writable.path());
        if (load)
        {
            GameRes::loadRes(true);
        }
    }
    ~ScopedGameData()
    {
        FileUtils::getInstance().setResourceRoot(m_oldResource);
        FileUtils::getInstance().setWritablePath(m_oldWritable);
    }
    ScopedGameData(const ScopedGameData&) = delete;
    ScopedGameData& operator=(const ScopedGameData&) = delete;

    // The writable root, ending with '/'.
    const std::string& writablePath() const { return m_writable.path(); }
    // Where the writable copy of a data file lies.
    std::string writableCopy(const std::string& fileName) const
    {
        return m_writable.path() + "data/" + fileName;
    }

private:
    ScopedTempDir m_writable;
    std::string m_oldResource;
    std::string m_oldWritable;
};

#endif
