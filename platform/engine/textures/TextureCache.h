#pragma once

#include "engine/base/Geometry.h"

#include <cstddef>
#include <map>
#include <string>

namespace engine
{

class Texture2D;

// The pictures loaded so far, by full path. A PNG file gives its size from
// its header; a picture that is missing or unreadable is logged and, while
// placeholders are on (the default, since the host's pictures are not
// here), stands in with a fixed size.
class TextureCache
{
public:
    static const Size MISSING_PICTURE_SIZE;

    static TextureCache& getInstance();

    // The texture of a picture, loaded on first use; null when it cannot be
    // had (placeholders off).
    Texture2D* addImage(const std::string& name);
    // The cached texture of a picture, or null; nothing is loaded.
    Texture2D* textureForKey(const std::string& name) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    // Drops the textures that only the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return m_textures.size(); }

    void setPlaceholdersForMissing(bool on) { m_placeholders = on; }
    bool isPlaceholdersForMissing() const { return m_placeholders; }

private:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    std::map<std::string, Texture2D*> m_textures;
    bool m_placeholders = true;
};

} // namespace engine
