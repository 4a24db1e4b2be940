#ifndef GAME_CLIENT_COMMONUI_CTEXTURE2DCACHE_H
#define GAME_CLIENT_COMMONUI_CTEXTURE2DCACHE_H

#include <string>
#include <vector>

namespace engine
{
class SpriteFrame;
class Texture2D;
} // namespace engine

// The pictures and sprite frames that the game itself put into the engine's
// caches, in order of addition, so that they can be dropped together
// without touching what others cached (the interface sheets of start-up).
class CTexture2DCache
{
public:
    void recordTexture(const std::string& name) { m_textureNames.push_back(name); }
    void recordFrame(const std::string& name) { m_frameNames.push_back(name); }

    // Removes every recorded frame from the frame cache, then every
    // recorded picture from the texture cache, and forgets them.
    void removeRecorded();

    const std::vector<std::string>& getTextureNames() const { return m_textureNames; }
    const std::vector<std::string>& getFrameNames() const { return m_frameNames; }

private:
    std::vector<std::string> m_textureNames;
    std::vector<std::string> m_frameNames;
};

extern CTexture2DCache g_Texture2DCache;

// The cached texture of a picture; else loads it and records its name (also
// when it could not be loaded). Null when there is no picture.
engine::Texture2D* findTexture2D(const std::string& name);
// The cached sprite frame of that name; else a frame of the whole picture of
// the same name (findTexture2D), cached and recorded. Null when there is no
// picture either.
engine::SpriteFrame* findFrame(const std::string& name);
// Drops what findTexture2D and findFrame added.
void clearGameCache();

#endif
