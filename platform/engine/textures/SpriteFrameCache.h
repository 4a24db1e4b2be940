#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine
{

class SpriteFrame;
class Texture2D;

// Sprite frames by name, mostly from sprite sheets: a property list (.plist)
// that names the frames of one picture. A sheet is read once; its frames
// stay until they are removed.
class SpriteFrameCache
{
public:
    static SpriteFrameCache& getInstance();

    // Reads a sheet through the file utilities; the picture is the sheet's
    // own texture entry, else the sheet's name with ".png". False when the
    // sheet cannot be read or parsed.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // Adds the frames described by sheet text over a texture (or, without
    // one, over the picture the sheet names, relative to sheetPath).
    bool addSpriteFramesWithText(const std::string& text, const std::string& sheetPath,
                                 Texture2D* texture);
    bool isSheetLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames a sheet added, and forgets that it was read.
    void removeSpriteFramesFromFile(const std::string& plist);
    // Drops the frames that only the cache holds.
    void removeUnusedSpriteFrames();
    void removeAllSpriteFrames();
    std::size_t getFrameCount() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    bool parse(const std::string& text, const std::string& sheetPath,
               const std::string& textureFile, Texture2D* texture, std::vector<std::string>* names);

    std::map<std::string, SpriteFrame*> m_frames;
    std::map<std::string, std::vector<std::string>> m_sheets;
};

} // namespace engine
