/*
 * Maps full paths to textures, so that different names resolving to one path share one object. A
 * miss reads just the first 24 bytes of the file, enough for a PNG size, and otherwise ends in a
 * fixed size or null. The map owns one reference to each entry and hands out borrowed pointers; a
 * caller that keeps one must retain it, or a purge may free it.
 */
#include "engine/textures/TextureCache.h"

#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "engine/textures/Texture2D.h"

#include <fstream>

namespace engine
{

namespace
{
bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool isPvr(const std::string& path)
{
    return endsWith(path, ".pvr") || endsWith(path, ".pvr.ccz") || endsWith(path, ".pvr.gz");
}
} // namespace

const Size TextureCache::MISSING_PICTURE_SIZE(64, 64);

TextureCache& TextureCache::getInstance()
{
    static TextureCache cache;
    return cache;
}

TextureCache::~TextureCache()
{
    removeAllTextures();
}

Texture2D* TextureCache::addImage(const std::string& name)
{
    if (name.empty())
        return nullptr;
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    auto it = m_textures.find(path);
    if (it != m_textures.end())
        return it->second;

    Size size = MISSING_PICTURE_SIZE;
    bool known = false;
    std::ifstream in(path, std::ios::binary);
    if (in)
    {
        unsigned char header[24] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        // gcount is the number of bytes really read, so a file shorter than 24 bytes is refused
        // instead of being judged by the zero padding.
        known = Texture2D::readPngSize(header, static_cast<std::size_t>(in.gcount()), size);
        if (!known && isPvr(path))
        {
            // The headless engine does not decode PVR headers.
            size = MISSING_PICTURE_SIZE;
            // Counts as known, so a PVR file that opens is returned without a warning even with
            // placeholders off.
            known = true;
        }
        if (!known)
            logWarning("picture not readable: %s", path.c_str());
    }
    else
        logWarning("picture missing: %s", path.c_str());
    // A failure leaves no entry, so the next call tries the file again; a placeholder is cached
    // and stays until its entry is removed.
    if (!known && !m_placeholders)
        return nullptr;
    if (!known)
        size = MISSING_PICTURE_SIZE;

    // The cache holds the one reference.
    Texture2D* texture = new Texture2D;
    texture->m_path = path;
    texture->m_size = size;
    if (isPvr(path))
        texture->setPremultipliedAlpha(Texture2D::getPVRImagesHavePremultipliedAlpha());
    m_textures[path] = texture;
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& name) const
{
    auto it = m_textures.find(FileUtils::getInstance().fullPathForFilename(name));
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture)
{
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it)
        if (it->second == texture)
        {
            m_textures.erase(it);
            texture->release();
            return;
        }
}

void TextureCache::removeTextureForKey(const std::string& name)
{
    auto it = m_textures.find(FileUtils::getInstance().fullPathForFilename(name));
    if (it == m_textures.end())
        return;
    Texture2D* texture = it->second;
    m_textures.erase(it);
    texture->release();
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = m_textures.begin(); it != m_textures.end();)
    {
        // A count of 1 is the cache's own reference, so this release frees the texture.
        if (it->second->retainCount() == 1)
        {
            it->second->release();
            it = m_textures.erase(it);
        }
        else
            ++it;
    }
}

void TextureCache::removeAllTextures()
{
    std::map<std::string, Texture2D*> textures;
    // The map is emptied before the first release, so code run by a destructor finds no dying
    // texture in the cache.
    textures.swap(m_textures);
    for (auto& entry : textures)
        entry.second->release();
}

} // namespace engine
